// The SDL window, its events as the game's messages, time, keys, pointer.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <ctime>
#include "platform/keycodes.h"
#include "platform/platform.h"
#include "platform/sdl/i_local.h"

SDL_Window* sdlWindow = nullptr;
SdlOptions sdlOptions;

void sdlUseOptions(const SdlOptions& options)
{
    sdlOptions = options;
}

static std::deque<PlatformMessage> queue;
static bool destroyed = false;

static void post(const PlatformMessage& m)
{
    queue.push_back(m);
}

static char errorText[256] = "";

void sdlFailed(const char* what)
{
    snprintf(errorText, sizeof errorText, "%s: %s", what, SDL_GetError());
}

const char* platformError()
{
    return errorText;
}

// A closed terminal hangs up: passed on as the signal SDL turns into a
// quit, so the game ends as on an interrupt, its recording whole.
static void hangUp(int)
{
    raise(SIGTERM);
}

static void quitOnHangUp()
{
    struct sigaction was;
    if (sigaction(SIGHUP, nullptr, &was) != 0 || was.sa_handler != SIG_DFL)
        return;  // nohup's ignoring it stays
    struct sigaction sa = {};
    sa.sa_handler = hangUp;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGHUP, &sa, nullptr);
}

static bool startVideo()
{
    // Without this, SDL backs even the window's own surface with a GL
    // texture, which without a GPU is a rasteriser in software.
    if (!sdlOptions.gpuRenderer)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The game reads keys, never typed text, so the table of composed
    // characters that X would read for typing is not wanted: reading it
    // was most of the time before the window showed.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        sdlFailed("SDL could not start its video");
        return false;
    }
    // With no screen SDL falls back to drawing nowhere; a game nobody can
    // see has not started. Asked for by name, those drivers are fine.
    const char* driver = SDL_GetCurrentVideoDriver();
    bool invisible = driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0);
    if (invisible && !SDL_getenv("SDL_VIDEODRIVER")) {
        snprintf(errorText, sizeof errorText, "no screen to show a window on (SDL found only its \"%s\" video driver)", driver);
        SDL_Quit();
        return false;
    }
    quitOnHangUp();
    // Without game controllers the game is played from the keyboard alone.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    return true;
}

static void setIcon(const uint8_t* rgba, size_t bytes)
{
    if (!rgba || bytes != 64 * 64 * 4)
        return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom((void*)rgba, 64, 64, 32, 64 * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon)
        return;
    SDL_SetWindowIcon(sdlWindow, icon);
    SDL_FreeSurface(icon);
}

static int fittingScale()
{
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0)
        return 1;
    int scale = 1;
    // Leave room for the window's frame.
    while (640 * (scale + 1) <= bounds.w && 480 * (scale + 1) + 40 <= bounds.h)
        scale++;
    return scale;
}

// A game whose window is not the active one waits, its picture still: the
// title says so, lest it look hung.
static std::string windowTitle;

static void showPaused(bool paused)
{
    SDL_SetWindowTitle(sdlWindow, (windowTitle + (paused ? " (paused)" : "")).c_str());
}

// Full screen, as a run starts with nothing kept.
static PlatformWindowKeep keptWindow = {true, 0, 0};
static int windowedWidth = 0, windowedHeight = 0;

bool platformWindowToKeep(PlatformWindowKeep* window)
{
    if (sdlOptions.windowChosen || !sdlWindow)
        return false;
    bool full = (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN) != 0;
    if (!full)
        SDL_GetWindowSize(sdlWindow, &windowedWidth, &windowedHeight);
    window->fullscreen = full;
    window->width = windowedWidth ? windowedWidth : keptWindow.width;
    window->height = windowedHeight ? windowedHeight : keptWindow.height;
    return true;
}

bool platformOpenWindow(const char* title, const uint8_t* icon, size_t iconBytes, const PlatformWindowKeep& kept)
{
    keptWindow = kept;
    if (!startVideo())
        return false;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    int fits = fittingScale();
    int scale = sdlOptions.scale ? sdlOptions.scale : fits;
    if (scale > fits) {
        fprintf(stderr, "quenzar: a window at --scale %d does not fit the screen; it is made at %d\n", scale, fits);
        scale = fits;
    }
    int width = 640 * scale, height = 480 * scale;
    bool windowed = sdlOptions.windowed;
    // The window as the last run left it, unless the command line chose.
    if (!sdlOptions.windowChosen && keptWindow.width > 0) {
        windowed = !keptWindow.fullscreen;
        width = keptWindow.width;
        height = keptWindow.height;
        SDL_Rect bounds;
        if (SDL_GetDisplayUsableBounds(0, &bounds) == 0 && (width > bounds.w || height > bounds.h)) {
            width = 640 * fits;
            height = 480 * fits;
        }
    } else if (!sdlOptions.windowChosen) {
        windowed = !keptWindow.fullscreen;
    }
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
    if (!windowed)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    sdlWindow = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!sdlWindow) {
        sdlFailed("the window could not be made");
        return false;
    }
    windowTitle = title;
    SDL_SetWindowMinimumSize(sdlWindow, 640, 480);
    setIcon(icon, iconBytes);
    SDL_ShowWindow(sdlWindow);
    SDL_RaiseWindow(sdlWindow);
    // Shown and raised, the window is the active one; later focus changes
    // arrive as events. Some X servers without a window manager never send
    // the first one.
    post({PMSG_ACTIVATE, 1, 0});
    return true;
}

// The keys the game knows, as runs of SDL keys with consecutive codes;
// other keys are dropped rather than passed on, since SDL's codes for
// punctuation would alias arrows and letters.
struct KeyRun {
    SDL_Keycode first;
    int32_t vk;
    int count;
};
static const KeyRun keyTable[] = {
    {SDLK_a, VK_A, 26},          {SDLK_0, VK_0, 10},           {SDLK_F1, VK_F1, 12},
    {SDLK_KP_1, VK_NUMPAD1, 9},  {SDLK_KP_0, VK_NUMPAD0, 1},   {SDLK_BACKSPACE, VK_BACK, 1},
    {SDLK_TAB, VK_TAB, 1},       {SDLK_RETURN, VK_RETURN, 1},  {SDLK_KP_ENTER, VK_RETURN, 1},
    {SDLK_LSHIFT, VK_SHIFT, 1},  {SDLK_RSHIFT, VK_SHIFT, 1},   {SDLK_LCTRL, VK_CONTROL, 1},
    {SDLK_RCTRL, VK_CONTROL, 1}, {SDLK_LALT, VK_ALT, 1},       {SDLK_RALT, VK_ALT, 1},
    {SDLK_PAUSE, VK_PAUSE, 1},   {SDLK_ESCAPE, VK_ESCAPE, 1},  {SDLK_SPACE, VK_SPACE, 1},
    {SDLK_PAGEUP, VK_PAGE_UP, 1}, {SDLK_PAGEDOWN, VK_PAGE_DOWN, 1}, {SDLK_END, VK_END, 1},
    {SDLK_HOME, VK_HOME, 1},     {SDLK_LEFT, VK_LEFT, 1},      {SDLK_UP, VK_UP, 1},
    {SDLK_RIGHT, VK_RIGHT, 1},   {SDLK_DOWN, VK_DOWN, 1},      {SDLK_INSERT, VK_INSERT, 1},
    {SDLK_DELETE, VK_DELETE, 1}, {SDLK_KP_MULTIPLY, VK_MULTIPLY, 1}, {SDLK_KP_PLUS, VK_ADD, 1},
    {SDLK_KP_MINUS, VK_SUBTRACT, 1}, {SDLK_KP_PERIOD, VK_DECIMAL, 1}, {SDLK_KP_DIVIDE, VK_DIVIDE, 1},
};

static int32_t virtualKey(SDL_Keycode k)
{
    for (const KeyRun& run : keyTable)
        if (k >= run.first && k < run.first + run.count)
            return run.vk + (k - run.first);
    return -1;
}

// Alt+Enter and F11 switch between the window and full screen; the game
// never sees them.
static bool toggleKey(const SDL_Keysym& k)
{
    bool ctrl = (k.mod & KMOD_CTRL) != 0, alt = (k.mod & KMOD_ALT) != 0;
    bool enter = k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER;
    return k.sym == SDLK_F11 || (enter && alt && !ctrl);
}

static void toggleFullScreen()
{
    bool full = (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(sdlWindow, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    sdlRedrawAll = true;
}

// F10, Alt, and keys pressed with Alt but not Ctrl held are the system's
// keys, not key presses of the game's window: the game never sees them.
static bool systemKey(const SDL_Keysym& k)
{
    bool ctrl = (k.mod & KMOD_CTRL) != 0;
    bool alt = (k.mod & KMOD_ALT) != 0 || k.sym == SDLK_LALT || k.sym == SDLK_RALT;
    return k.sym == SDLK_F10 || (alt && !ctrl);
}

static int clampTo(int v, int limit)
{
    return v < 0 ? 0 : v >= limit ? limit - 1 : v;
}

static void pushMouse(int kind, int x, int y)
{
    sdlWindowToGame(&x, &y);
    post({kind, clampTo(x, 640), clampTo(y, 480)});
}

static void translate(const SDL_Event& e)
{
    int32_t padKey;
    if (sdlPadEvent(e, &padKey)) {
        if (padKey >= 0)
            post({PMSG_KEYDOWN, padKey, 0});
        return;
    }
    switch (e.type) {
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            post({PMSG_ACTIVATE, 1, 0});
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
            post({PMSG_ACTIVATE, 0, 0});
        } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED) {
            sdlRedrawAll = true;
        } else if (e.window.event == SDL_WINDOWEVENT_CLOSE && !destroyed) {
            destroyed = true;
            post({PMSG_DESTROY, 0, 0});
        }
        break;
    case SDL_QUIT:
        if (!destroyed) {
            destroyed = true;
            post({PMSG_DESTROY, 0, 0});
        }
        break;
    case SDL_KEYDOWN: {
        if (toggleKey(e.key.keysym)) {
            if (!e.key.repeat)
                toggleFullScreen();
            break;
        }
        if (systemKey(e.key.keysym))
            break;
        int32_t vk = virtualKey(e.key.keysym.sym);
        if (vk >= 0)
            post({PMSG_KEYDOWN, vk, 0});
        break;
    }
    case SDL_MOUSEMOTION: pushMouse(PMSG_MOUSEMOVE, e.motion.x, e.motion.y); break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT)
            pushMouse(PMSG_CLICK, e.button.x, e.button.y);
        break;
    default: break;
    }
}

bool platformPollMessage(PlatformMessage* msg)
{
    SDL_Event e;
    while (SDL_PollEvent(&e))
        translate(e);
    if (queue.empty())
        return false;
    *msg = queue.front();
    queue.pop_front();
    if (msg->kind == PMSG_ACTIVATE && sdlWindow)
        showPaused(msg->a == 0);
    return true;
}

// Microseconds since the first call: the one clock of the backend.
static uint64_t clockUs()
{
    static const uint64_t start = SDL_GetPerformanceCounter();
    static const uint64_t frequency = SDL_GetPerformanceFrequency();
    uint64_t ticks = SDL_GetPerformanceCounter() - start;
    return ticks / frequency * 1000000 + ticks % frequency * 1000000 / frequency;
}

// --timing: for each frame shown after a wait, the time it fell due (ms)
// and how long after that it was shown (us), its work included.
static FILE* timing = nullptr;
static uint32_t waitedFor = 0;  // the due time of the last wait since a frame; 0: none

void sdlNoteFrameShown()
{
    if (!sdlOptions.timingPath)
        return;
    if (!timing && !(timing = fopen(sdlOptions.timingPath, "w"))) {
        fprintf(stderr, "quenzar: no timing: %s cannot be written: %s\n", sdlOptions.timingPath, strerror(errno));
        sdlOptions.timingPath = nullptr;
    }
    if (timing && waitedFor)
        fprintf(timing, "%u %lld\n", waitedFor, (long long)clockUs() - (long long)waitedFor * 1000);
    waitedFor = 0;
}

void platformBeginPass(const PadKeys* padKeys)
{
    sdlSetPadKeys(*padKeys);
}

void platformWaitMessage()
{
    if (queue.empty() && !sdlOptions.spin)
        SDL_WaitEvent(nullptr);
}

// Waits in the system until the millisecond before the due time, then the
// rest by the clock, so that the frame starts within a fraction of a
// millisecond of when it falls due. A message ends the wait at once.
void platformWaitUntil(uint32_t dueMs)
{
    waitedFor = dueMs;
    int64_t dueUs = (int64_t)dueMs * 1000;
    if (!queue.empty() || sdlOptions.spin)
        return;
    int64_t left = dueUs - (int64_t)clockUs();
    if (left > 1000 && SDL_WaitEventTimeout(nullptr, (int)(left / 1000) - (left % 1000 == 0)))
        return;
    while ((left = dueUs - (int64_t)clockUs()) > 0) {
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))
            return;
        SDL_PumpEvents();
        struct timespec pause = {0, left > 200 ? 200000 : left * 1000};
        nanosleep(&pause, nullptr);
    }
}

static bool scancodeHeld(const Uint8* state, SDL_Keycode k)
{
    SDL_Scancode s = SDL_GetScancodeFromKey(k);
    return s != SDL_SCANCODE_UNKNOWN && state[s];
}

bool platformKeyHeld(int32_t vk)
{
    if (sdlPadHeld(vk))
        return true;
    const Uint8* state = SDL_GetKeyboardState(nullptr);
    // Several SDL keys may give one code (both Shift keys): any of them held.
    for (const KeyRun& run : keyTable)
        if (vk >= run.vk && vk < run.vk + run.count && scancodeHeld(state, run.first + (vk - run.vk)))
            return true;
    return false;
}

void platformShowPointer(bool visible)
{
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

uint32_t platformTimeMs()
{
    return (uint32_t)(clockUs() / 1000);
}
