// The recording of a game whose name was saved, sent to the shared table.
// The table replays a recording from the program's start to its first
// game's end, so only a run's first game can go; a later one says so.
#include "app/share.h"
#include <cstdio>
#include "app/session.h"
#include "replay/playback.h"
#include "replay/record.h"
#include "save/kept.h"

void (*sendGameTo)(const std::string& server, const std::string& recording) = nullptr;

struct Sharing {
    bool on = false;
    int32_t stateBefore = STATE_TITLE;  // at the top of the last pass
    int32_t gamesSaved = 0;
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
    if (sharing.gamesSaved++ == 0)
        sendGameTo(shareServer, recordedText());
    else
        fprintf(stderr, "quenzar: the game was not sent to the table at %s: only the first game of a run is, "
                        "as the table replays a game from the program's start\n",
                shareServer.c_str());
}
