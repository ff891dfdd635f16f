// The headless machine: no window, a virtual clock, scripted input.
#include <cstring>
#include <deque>
#include <set>
#include <string>
#include "platform/headless/h_local.h"
#include "platform/headless/headless.h"

static std::deque<PlatformMessage> queue;
static std::set<int32_t> held;
static std::set<std::string> failing;
static uint32_t clockMs = 0;
static bool pointerShown = true;
static bool windowCreated = false;

bool headlessFails(const char* what)
{
    return failing.count(what) != 0;
}

bool headlessSetFail(const char* what)
{
    static const char* const steps[] = {"window", "display", "sound"};
    for (const char* s : steps) {
        if (strcmp(s, what) == 0) {
            failing.insert(what);
            return true;
        }
    }
    return false;
}

void headlessReset()
{
    queue.clear();
    held.clear();
    failing.clear();
    clockMs = 0;
    pointerShown = true;
    windowCreated = false;
    headlessResetVideo();
    headlessResetSound();
}

void headlessPostMessage(int kind, int32_t a, int32_t b)
{
    queue.push_back({kind, a, b});
}

bool headlessMessageQueued()
{
    return !queue.empty();
}

void headlessSetKeyHeld(int32_t vk, bool isHeld)
{
    if (isHeld)
        held.insert(vk);
    else
        held.erase(vk);
}

void headlessSetTime(uint32_t ms)
{
    clockMs = ms;
}

uint32_t headlessTime()
{
    return clockMs;
}

bool headlessPointerShown()
{
    return pointerShown;
}

bool headlessWindowCreated()
{
    return windowCreated;
}

// No window of its own, unless a test gives one.
static bool windowGiven = false;
static PlatformWindowKeep windowNow;

void headlessWindowToKeep(const PlatformWindowKeep* window)
{
    windowGiven = window != nullptr;
    if (window)
        windowNow = *window;
}

bool platformWindowToKeep(PlatformWindowKeep* window)
{
    if (windowGiven)
        *window = windowNow;
    return windowGiven;
}

const char* platformError()
{
    return "switched off for the test";
}

bool platformOpenWindow(const char*, const uint8_t*, size_t, const PlatformWindowKeep&)
{
    if (headlessFails("window"))
        return false;
    windowCreated = true;
    queue.push_back({PMSG_ACTIVATE, 1, 0});
    return true;
}

bool platformPollMessage(PlatformMessage* msg)
{
    if (queue.empty())
        return false;
    *msg = queue.front();
    queue.pop_front();
    return true;
}

// The script is the only source of messages; it never blocks on one.
void platformWaitMessage() {}

// The clock runs only when the game would wait: straight to the due time.
void platformWaitUntil(uint32_t dueMs)
{
    if (!queue.empty())
        return;
    if ((int32_t)(dueMs - clockMs) > 0)
        clockMs = dueMs;
}

bool platformKeyHeld(int32_t vk)
{
    return held.count(vk) != 0;
}

// Scripts press keys; there is no gamepad, and the runner itself counts
// the passes it runs.
void platformBeginPass(const PadKeys*) {}

void platformShowPointer(bool visible)
{
    pointerShown = visible;
}

uint32_t platformTimeMs()
{
    return clockMs;
}
