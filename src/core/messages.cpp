/*
 * Orders the quit after earlier messages by draining the window's queue when it is posted;
 * nextMessage then gives the held messages, the quit, and newer messages, in that order.
 */
#include "core/messages.h"
#include <deque>
#include "platform/platform.h"

// Messages taken from the window when the quit was posted, to come first.
static std::deque<PlatformMessage> beforeQuit;
static bool quitPosted = false;

void postQuitMessage()
{
    PlatformMessage msg;
    while (platformPollMessage(&msg))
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
        // Cleared on delivery, so the quit comes once; *msg is left unset.
        quitPosted = false;
        *quit = true;
        return true;
    }
    return platformPollMessage(msg);
}

void resetMessages()
{
    beforeQuit.clear();
    quitPosted = false;
}
