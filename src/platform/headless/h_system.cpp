// The headless machine: no window, a virtual clock, scripted input.
#include <cstring>
#include <deque>
#include <set>
#include <string>
#include "platform/headless/h_local.h"
#include "platform/headless/headless.h"
#include "platform/surface.h"

static std::deque<PlatformMessage> queue;
static std::set<int32_t> held;
static std::set<std::string> failing;
static uint32_t clockMs = 0;
static int cursorCount = 0;
static bool classRegistered = false;
static bool windowCreated = false;

bool headlessFails(const char* what)
{
    return failing.count(what) != 0;
}

bool headlessSetFail(const char* what)
{
    static const char* const steps[] = {"window", "display", "atlas", "sound"};
    for (const char* s : steps) {
        if (strcmp(s, what) == 0) {
            failing.insert(what);
            return true;
        }
    }
    return false;
}

void headlessResetVideo();

void headlessReset()
{
    queue.clear();
    held.clear();
    failing.clear();
    clockMs = 0;
    cursorCount = 0;
    classRegistered = false;
    windowCreated = false;
    headlessResetVideo();
    headlessResetSound();
}

void headlessPostMessage(int kind, int32_t a, int32_t b)
{
    queue.push_back({kind, a, b});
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

int headlessCursorCount()
{
    return cursorCount;
}

bool headlessWindowCreated()
{
    return windowCreated;
}

bool platformRegisterWindowClass(const char*)
{
    if (headlessFails("window"))
        return false;
    classRegistered = true;
    return true;
}

bool platformCreateWindow(const char*, const char*, int)
{
    if (!classRegistered || headlessFails("window"))
        return false;
    windowCreated = true;
    return true;
}

void platformShowWindow()
{
    // A window that shows itself becomes the active one.
    queue.push_back({PMSG_ACTIVATE, 1, 0});
}

bool platformPeekMessage(PlatformMessage* msg)
{
    if (queue.empty())
        return false;
    *msg = queue.front();
    queue.pop_front();
    return true;
}

void platformPostQuit()
{
    queue.push_back({PMSG_QUIT, 0, 0});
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

bool platformIsForeground()
{
    return windowCreated;
}

bool platformKeyHeld(int32_t vk)
{
    return held.count(vk) != 0;
}

int platformShowCursor(bool show)
{
    cursorCount += show ? 1 : -1;
    return cursorCount;
}

uint32_t platformTimeMs()
{
    return clockMs;
}

uint32_t platformTimerMinPeriod()
{
    return 1;
}

void platformTimerBeginPeriod(uint32_t) {}
void platformTimerEndPeriod(uint32_t) {}
void platformInit(int, char**) {}
