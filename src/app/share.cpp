// The recording of a game whose name was saved, sent to the shared table.
// The table replays a recording from the program's start and counts its
// last game, so each game goes with the whole run before it.
#include "app/share.h"
#include <cstdio>
#include "app/options.h"
#include "app/session.h"
#include "replay/playback.h"
#include "replay/record.h"
#include "save/kept.h"

void (*sendGameTo)(const std::string& server, const std::string& recording, const std::string& pack) = nullptr;

struct Sharing {
    bool on = false;
    int32_t stateBefore = STATE_TITLE;  // at the top of the last pass
};
static Sharing sharing;

void startSharing()
{
    sharing = Sharing{};
    sharing.on = sendGameTo && !shareServer.empty() && !playingBack();
    if (sharing.on)
        recordInMemory();
}

void shareSavedGame()
{
    if (!sharing.on)
        return;
    bool saved = sharing.stateBefore == STATE_ENTER_NAME && session.gameState == STATE_HISCORES;
    sharing.stateBefore = session.gameState;
    if (!saved)
        return;
    // The table would refuse it: said here, with nothing sent.
    if (session.gameBegunAt != 0)
        fprintf(stderr, "quenzar: the game was not sent to the table at %s: it began with Continue, "
                        "and the table counts only games begun with New game at level 1\n",
                shareServer.c_str());
    else
        sendGameTo(shareServer, recordedText(), runOptions.levelPack ? runOptions.levelPack : "");
}
