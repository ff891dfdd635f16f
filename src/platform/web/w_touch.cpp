// The page's touch controls and a phone's keyboard: each control presses
// and lets go of the key the game has bound to it, as the keyboard would,
// so the game never learns where a key came from.
#include <emscripten.h>
#include <cstdio>
#include <cstring>
#include "platform/keycodes.h"
#include "platform/web/w_local.h"
#include "platform/web/web.h"

static bool wantsName = false;

// The page's controls, in its order: Up, Down, Left, Right, Bomb, Pause,
// Give up, Quit. While the game waits for a name, Bomb is Done: a space
// there would be typed into the name.
static int32_t keyOfControl(int control)
{
    const PadKeys& keys = webPadKeys();
    switch (control) {
    case 0: return keys.up;
    case 1: return keys.down;
    case 2: return keys.left;
    case 3: return keys.right;
    case 4: return wantsName ? VK_RETURN : keys.south;
    case 5: return keys.start;
    case 6: return keys.back;
    case 7: return VK_F12;
    default: return -1;
    }
}

// A control held while the game's state changed lets go of the key it
// pressed, not of the key now bound.
static int32_t pressed[8] = {-1, -1, -1, -1, -1, -1, -1, -1};

extern "C" EMSCRIPTEN_KEEPALIVE void webControl(int control, int down)
{
    if (control < 0 || control >= 8)
        return;
    if (down) {
        if (pressed[control] >= 0)
            webKeyUp(pressed[control]);
        pressed[control] = keyOfControl(control);
        webKeyDown(pressed[control]);
    } else if (pressed[control] >= 0) {
        webKeyUp(pressed[control]);
        pressed[control] = -1;
    }
}

// A finger's tap at a game pixel: the pointer goes there, then clicks.
extern "C" EMSCRIPTEN_KEEPALIVE void webTap(int x, int y)
{
    webGesture();
    webPointer(PMSG_MOUSEMOVE, x, y);
    webPointer(PMSG_TAP, x, y);
}

// A key the phone's keyboard typed: a letter, a digit or a space by its
// character; Backspace and Enter have calls of their own, so that the page
// needs none of the game's key codes.
static void typeKey(int32_t vk)
{
    webKeyDown(vk);
    webKeyUp(vk);
}

extern "C" EMSCRIPTEN_KEEPALIVE void webTypeKey(int c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ')
        typeKey(c);
}

extern "C" EMSCRIPTEN_KEEPALIVE void webTypeBackspace()
{
    typeKey(VK_BACK);
}

extern "C" EMSCRIPTEN_KEEPALIVE void webTypeEnter()
{
    typeKey(VK_RETURN);
}

void webShowState(const char* state)
{
    static char shown[32] = "";
    if (strcmp(state, shown) == 0)
        return;
    snprintf(shown, sizeof shown, "%s", state);
    wantsName = strcmp(state, "STATE_ENTER_NAME") == 0;
    EM_ASM({ if (Module.quenzarStateShown) Module.quenzarStateShown(UTF8ToString($0)); }, state);
}
