// The game's queue of window messages, with the quit it posts itself.
#include "core/messages.h"
#include <deque>
#include "replay/replay.h"

// Messages taken from the window when the quit was posted, to come first.
static std::deque<PlatformMessage> beforeQuit;
static bool quitPosted = false;

void postQuitMessage()
{
    PlatformMessage msg;
    while (replayPollMessage(&msg))
        beforeQuit.push_back(msg);
    quitPosted = true;
}

bool nextMessage(PlatformMessage* msg, bool* quit)
{
    *quit = false;
    if (!beforeQuit.empty()) {
        *msg = beforeQuit.front();
        beforeQuit.pop_front();
        return true;
    }
    if (quitPosted) {
        quitPosted = false;
        *quit = true;
        return true;
    }
    return replayPollMessage(msg);
}

void resetMessages()
{
    beforeQuit.clear();
    quitPosted = false;
}
