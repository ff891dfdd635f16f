// The browser page: its events as the game's messages, its clock, and the
// game run from its animation callback.
#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>
#include <cstdio>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>
#include "platform/folders.h"
#include "platform/keycodes.h"
#include "platform/web/w_local.h"
#include "platform/web/web.h"

static std::deque<PlatformMessage> queue;
static bool held[VK_LAST + 1];
static bool active = false;
static bool waited = false;  // the pass ended in a wait
static char errorText[160] = "";

static bool (*startGame)() = nullptr;
static int (*onePass)() = nullptr;
static const char* (*stateSource)() = nullptr;

void webPostMessage(int kind, int32_t a, int32_t b)
{
    queue.push_back({kind, a, b});
}

// What the page and its tests may ask: what a frame costs, and the input so
// far as a script for quenzar-headless ("" when not recording).
EM_JS(void, exposeToPage, (const char* recordPath), {
    var path = UTF8ToString(recordPath);
    window.quenzarFrameCost = function() { return {frames: _webCostFrames(), ms: _webCostMs()}; };
    window.quenzarRecording = function() {
        _webFlushRecording();
        return FS.analyzePath(path).exists ? FS.readFile(path, {encoding: "utf8"}) : "";
    };
});

static const char* const RECORD_PATH = "/tmp/quenzar.rec";

void webUseSavedFiles(bool use)
{
    if (use)
        filesUseFolders(WEB_SAVE_FOLDER, {WEB_DATA_FOLDER});
    else
        filesUseNoUserFolder({WEB_DATA_FOLDER});
}

void webInit()
{
    webUseSavedFiles(true);
    exposeToPage(RECORD_PATH);
}

const char* webRecordPath()
{
    return RECORD_PATH;
}

// The hashes cost a frame's time, which the page's player need not pay.
bool webRecordFrameHashes()
{
    return EM_ASM_INT({ return new URLSearchParams(location.search).has("record") ? 1 : 0; });
}

// In a frame of the page's level editor (?play), what the editor left for
// its game to play: window.parent.quenzarPlayRequest, {file (the bytes of a
// level file), count, levels, level}.
WebPlayRequest webPlayRequest()
{
    WebPlayRequest request;
    int32_t size = EM_ASM_INT({
        var play = null;
        try {
            if (parent !== window && new URLSearchParams(location.search).has("play"))
                play = parent.quenzarPlayRequest;
        } catch (e) {}
        Module.quenzarPlay = play && ArrayBuffer.isView(play.file) ? play : null;
        return Module.quenzarPlay ? play.file.length : 0;
    });
    if (size <= 0)
        return request;
    request.levelFile.resize((size_t)size);
    char levels[32] = "";
    int32_t numbers[2] = {0, 0};
    EM_ASM({
        var play = Module.quenzarPlay;
        HEAPU8.set(play.file, $0);
        var name = String(play.levels || "").slice(0, 31);
        for (var i = 0; i < name.length; i++)
            HEAPU8[$1 + i] = name.charCodeAt(i) & 127;
        HEAP32[$2 >> 2] = play.count | 0;
        HEAP32[($2 >> 2) + 1] = play.level | 0;
    }, request.levelFile.data(), levels, numbers);
    request.levels = levels;
    request.count = numbers[0];
    request.level = numbers[1];
    return request;
}

static void (*flushRecording)() = nullptr;

void webOnRecordingRead(void (*flush)())
{
    flushRecording = flush;
}

void webFailed(const char* why)
{
    snprintf(errorText, sizeof errorText, "%s", why);
}

// The page's picture always fits the page, so nothing of a window is kept.
bool platformWindowToKeep(PlatformWindowKeep*)
{
    return false;
}

const char* platformError()
{
    return errorText;
}

static int (*watchGame)(const char* path, const WebPlayRequest* pack) = nullptr;
static int (*stopWatching)() = nullptr;

void webOnWatch(int (*watch)(const char* path, const WebPlayRequest* pack), int (*stop)())
{
    watchGame = watch;
    stopWatching = stop;
}

void webWatchEnded(bool back)
{
    EM_ASM({ if (Module.quenzarWatchEnded) Module.quenzarWatchEnded($0 ? true : false); }, back);
}

// The game's key codes of the keys it knows, from the key's place on the
// keyboard (KeyboardEvent.code), so that every layout plays alike; -1 for
// the rest.
static int32_t virtualKey(const char* code)
{
    if (strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && !code[4])
        return code[3];
    if (strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && !code[6])
        return code[5];
    if (code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
        int n = code[1] - '0';
        if (code[2] >= '0' && code[2] <= '9' && !code[3])
            n = n * 10 + code[2] - '0';
        else if (code[2])
            return -1;
        return n >= 1 && n <= 12 ? VK_F1 + n - 1 : -1;
    }
    if (strncmp(code, "Numpad", 6) == 0 && code[6] >= '0' && code[6] <= '9' && !code[7])
        return VK_NUMPAD0 + code[6] - '0';
    static const struct {
        const char* code;
        int32_t vk;
    } named[] = {
        {"Backspace", VK_BACK},         {"Tab", VK_TAB},
        {"Enter", VK_RETURN},           {"NumpadEnter", VK_RETURN},
        {"ShiftLeft", VK_SHIFT},        {"ShiftRight", VK_SHIFT},
        {"ControlLeft", VK_CONTROL},    {"ControlRight", VK_CONTROL},
        {"AltLeft", VK_ALT},            {"AltRight", VK_ALT},
        {"Pause", VK_PAUSE},            {"Escape", VK_ESCAPE},
        {"Space", VK_SPACE},            {"PageUp", VK_PAGE_UP},
        {"PageDown", VK_PAGE_DOWN},     {"End", VK_END},
        {"Home", VK_HOME},              {"ArrowLeft", VK_LEFT},
        {"ArrowUp", VK_UP},             {"ArrowRight", VK_RIGHT},
        {"ArrowDown", VK_DOWN},         {"Insert", VK_INSERT},
        {"Delete", VK_DELETE},          {"NumpadMultiply", VK_MULTIPLY},
        {"NumpadAdd", VK_ADD},          {"NumpadSubtract", VK_SUBTRACT},
        {"NumpadDecimal", VK_DECIMAL},  {"NumpadDivide", VK_DIVIDE},
    };
    for (const auto& n : named)
        if (strcmp(code, n.code) == 0)
            return n.vk;
    return -1;
}

// The browser's own keys: F11 (full screen), F10, and keys with Alt but not
// Ctrl, as in a window of the desktop. With Ctrl or Meta the game still
// hears the key, but the browser keeps its shortcut (reload, close).
static bool browserKey(const EmscriptenKeyboardEvent* e, int32_t vk)
{
    return vk == VK_F11 || vk == VK_F10 || vk == VK_ALT || (e->altKey && !e->ctrlKey);
}

static void setActive(bool now);

// A key, a click or a tap on a page that has the focus ends a wait, as the
// paused line promises, whatever focus events the page did or did not see.
static void wake()
{
    if (EM_ASM_INT({ return document.hasFocus() && !document.hidden ? 1 : 0; }))
        setActive(true);
}

void webKeyDown(int32_t vk)
{
    if (vk < 0 || vk > VK_LAST)
        return;
    webGesture();
    wake();
    held[vk] = true;
    queue.push_back({PMSG_KEYDOWN, vk, 0});
}

void webPressKeys(const std::vector<int32_t>& keys)
{
    for (int32_t vk : keys)
        queue.push_back({PMSG_KEYDOWN, vk, 0});
}

void webKeyUp(int32_t vk)
{
    if (vk >= 0 && vk <= VK_LAST)
        held[vk] = false;
}

static EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* e, void*)
{
    int32_t vk = virtualKey(e->code);
    if (vk < 0 || browserKey(e, vk))
        return EM_FALSE;
    webKeyDown(vk);
    return !(e->ctrlKey || e->metaKey);
}

static EM_BOOL onKeyUp(int, const EmscriptenKeyboardEvent* e, void*)
{
    int32_t vk = virtualKey(e->code);
    if (vk < 0)
        return EM_FALSE;
    webKeyUp(vk);
    return !browserKey(e, vk) && !(e->ctrlKey || e->metaKey);
}

// While the page shows something else over the picture (the shared
// table), the game waits as if the page had lost its focus.
static bool shelved = false;

// Keys let go while the page had no focus never come up here.
static void setActive(bool now)
{
    now = now && !shelved;
    if (!now)
        memset(held, 0, sizeof held);
    if (now == active)
        return;
    active = now;
    queue.push_back({PMSG_ACTIVATE, now ? 1 : 0, 0});
    // The game waits, its picture still: the page says why.
    EM_ASM({ if (Module.quenzarPaused) Module.quenzarPaused($0); }, !now);
}

static EM_BOOL onFocus(int type, const EmscriptenFocusEvent*, void*)
{
    setActive(type == EMSCRIPTEN_EVENT_FOCUS);
    return EM_FALSE;
}

static EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*)
{
    setActive(!e->hidden && EM_ASM_INT({ return document.hasFocus() ? 1 : 0; }));
    return EM_FALSE;
}

void webPointer(int kind, int x, int y)
{
    x = x < 0 ? 0 : x >= PLATFORM_FRAME_WIDTH ? PLATFORM_FRAME_WIDTH - 1 : x;
    y = y < 0 ? 0 : y >= PLATFORM_FRAME_HEIGHT ? PLATFORM_FRAME_HEIGHT - 1 : y;
    if (kind == PMSG_CLICK || kind == PMSG_TAP)
        wake();
    queue.push_back({kind, x, y});
}

// The canvas is shown scaled; its box in CSS pixels spans the picture.
static void pushMouse(int kind, const EmscriptenMouseEvent* e)
{
    double width, height;
    if (emscripten_get_element_css_size("#canvas", &width, &height) != EMSCRIPTEN_RESULT_SUCCESS || width < 1 || height < 1)
        return;
    webPointer(kind, (int)(e->targetX * PLATFORM_FRAME_WIDTH / width), (int)(e->targetY * PLATFORM_FRAME_HEIGHT / height));
}

static EM_BOOL onMouseMove(int, const EmscriptenMouseEvent* e, void*)
{
    pushMouse(PMSG_MOUSEMOVE, e);
    return EM_FALSE;
}

static EM_BOOL onMouseDown(int, const EmscriptenMouseEvent* e, void*)
{
    if (e->button != 0)
        return EM_FALSE;
    webGesture();
    pushMouse(PMSG_CLICK, e);
    return EM_TRUE;
}

bool platformOpenWindow(const char* title, const uint8_t*, size_t, const PlatformWindowKeep&)
{
    // The page's own icon stands for the window's.
    emscripten_set_window_title(title);
    // Once: each setting adds a listener, and a game begun again after a
    // watch would hear every key twice.
    static bool listening = false;
    if (!listening) {
        listening = true;
        const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
        emscripten_set_keydown_callback(window, nullptr, EM_TRUE, onKeyDown);
        emscripten_set_keyup_callback(window, nullptr, EM_TRUE, onKeyUp);
        // Not captured: an element's focus and blur (the name field's, a
        // button's) are no news of the window's.
        emscripten_set_focus_callback(window, nullptr, EM_FALSE, onFocus);
        emscripten_set_blur_callback(window, nullptr, EM_FALSE, onFocus);
        emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, onVisibility);
        emscripten_set_mousemove_callback("#canvas", nullptr, EM_TRUE, onMouseMove);
        emscripten_set_mousedown_callback("#canvas", nullptr, EM_TRUE, onMouseDown);
    }
    // A shown window is the active one, as on the desktop; a game begun
    // again after a watch is told so afresh.
    active = false;
    setActive(true);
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

// The page cannot block: a wait ends the passes, and the next animation
// callback runs them again. A frame that falls due between two callbacks
// has a timer of its own, so that frames come when they fall due, as on the
// desktop, and not only at the screen's refresh.
static bool ended = false;
static long timer = 0;
static uint32_t timerDue = 0;
static void runPasses();

static void timerFired(void*)
{
    timer = 0;
    if (!ended)
        runPasses();
}

void platformWaitMessage()
{
    waited = true;
}

void platformWaitUntil(uint32_t dueMs)
{
    waited = true;
    if (timer && (int32_t)(dueMs - timerDue) >= 0)
        return;
    if (timer)
        emscripten_clear_timeout(timer);
    int32_t wait = (int32_t)(dueMs - platformTimeMs());
    timer = emscripten_set_timeout(timerFired, wait > 0 ? wait : 0, nullptr);
    timerDue = dueMs;
}

bool platformKeyHeld(int32_t vk)
{
    return (vk >= 0 && vk <= VK_LAST && held[vk]) || webPadHeld(vk);
}

void platformBeginPass(const PadKeys* padKeys)
{
    webPollPads(*padKeys);
}

void platformShowPointer(bool visible)
{
    EM_ASM({ Module.canvas.style.cursor = $0 ? "" : "none"; }, visible);
}

uint32_t platformTimeMs()
{
    return (uint32_t)(uint64_t)emscripten_get_now();
}

// ---- The loop ------------------------------------------------------------------

EM_JS(void, showEnded, (int status), {
    if (Module.quenzarEnded)
        Module.quenzarEnded(status);
});

static void end(int status)
{
    ended = true;
    EM_ASM({ Module.quenzarRunning = false; });
    if (timer)
        emscripten_clear_timeout(timer);
    timer = 0;
    emscripten_cancel_main_loop();
    webCloseSound();
    showEnded(status);
}

// What the passes that showed a frame cost, for window.quenzarFrameCost().
static uint32_t costFrames = 0;
static double costMs = 0;

extern "C" EMSCRIPTEN_KEEPALIVE uint32_t webCostFrames()
{
    return costFrames;
}

extern "C" EMSCRIPTEN_KEEPALIVE double webCostMs()
{
    return costMs;
}

// Passes run until one would wait: a frame that fell due is done in the
// callback it fell due in, as the native loop does it the moment it wakes.
static void runPasses()
{
    for (int i = 0; i < 16; i++) {
        waited = false;
        uint32_t shown = webFramesShown;
        double begun = emscripten_get_now();
        int status = onePass();
        if (webFramesShown != shown) {
            costFrames++;
            costMs += emscripten_get_now() - begun;
        }
        if (status >= 0) {
            end(status);
            return;
        }
        if (waited)
            return;
    }
}

// The game's state, from the moment it has started: before that there is
// no game to ask, only the values a start resets.
EM_JS(void, exposeState, (), {
    Module.quenzarRunning = true;
    window.quenzarState = function() { return JSON.parse(UTF8ToString(_webStateJson())); };
    window.quenzarGameBegunAt = function() { return _webGameBegunAt(); };
    if (Module.quenzarStarted)
        Module.quenzarStarted();
});

static void storageReady()
{
    if (!startGame()) {
        end(1);
        return;
    }
    exposeState();
    emscripten_set_main_loop(runPasses, 0, 0);
}

void webRun(bool (*start)(), int (*pass)())
{
    startGame = start;
    onePass = pass;
    webLoadSaved(storageReady);
}

// ---- The page's view ---------------------------------------------------------------

extern "C" EMSCRIPTEN_KEEPALIVE const char* webStateJson()
{
    return stateSource ? stateSource() : "{}";
}

extern "C" EMSCRIPTEN_KEEPALIVE void webShelve(int on)
{
    shelved = on != 0;
    setActive(!shelved && EM_ASM_INT({ return document.hasFocus() && !document.hidden ? 1 : 0; }));
}

// The page puts a recording to watch here, and the pack it was played on
// when it gives one (its level file, its count and its name), then asks
// for it to be played.
static std::vector<uint8_t> watched;
static WebPlayRequest watchedPack;
static char watchedLevels[17];
static const char* const WATCHED_PATH = "/tmp/quenzar-watched.rec";

extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* webWatchBuffer(uint32_t size)
{
    watched.assign(size, 0);
    return watched.data();
}

// The level file's bytes go in the buffer returned, the name's 16
// characters in webWatchPackLevels().
extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* webWatchPackBuffer(uint32_t size, int32_t count)
{
    watchedPack.levelFile.assign(size, 0);
    watchedPack.count = count;
    memset(watchedLevels, 0, sizeof watchedLevels);
    return watchedPack.levelFile.data();
}

extern "C" EMSCRIPTEN_KEEPALIVE char* webWatchPackLevels()
{
    return watchedLevels;
}

static bool keepWatched()
{
    FILE* f = fopen(WATCHED_PATH, "wb");
    if (!f)
        return false;
    bool ok = fwrite(watched.data(), 1, watched.size(), f) == watched.size();
    watched = std::vector<uint8_t>();
    return fclose(f) == 0 && ok;
}

// The page's Watch (on) and its way back (off): -1 refused, 0 done, 1 the
// game has ended, as it could not start again. A pack given is for this
// watch alone.
extern "C" EMSCRIPTEN_KEEPALIVE int webWatch(int on)
{
    WebPlayRequest pack;
    std::swap(pack, watchedPack);
    pack.levels.assign(watchedLevels, strnlen(watchedLevels, sizeof watchedLevels - 1));
    memset(watchedLevels, 0, sizeof watchedLevels);
    if (ended || !watchGame)
        return -1;
    if (on && !keepWatched()) {
        fprintf(stderr, "quenzar: cannot watch this game: the page has no room for its recording\n");
        return -1;
    }
    int status = on ? watchGame(WATCHED_PATH, pack.count ? &pack : nullptr) : stopWatching();
    if (status > 0)
        end(status);
    return status;
}

// The input so far, as a script, for window.quenzarRecording().
extern "C" EMSCRIPTEN_KEEPALIVE void webFlushRecording()
{
    if (flushRecording)
        flushRecording();
}

void webSetStateSource(const char* (*source)())
{
    stateSource = source;
}

static int32_t (*begunSource)() = nullptr;

extern "C" EMSCRIPTEN_KEEPALIVE int32_t webGameBegunAt()
{
    return begunSource ? begunSource() : 0;
}

void webSetBegunSource(int32_t (*source)())
{
    begunSource = source;
}
