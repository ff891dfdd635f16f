// The window's messages and where each goes: keys to the state in force,
// the pointer and a finger's tap to the screen under them, and the keys a
// gamepad presses in each state.
#include "app/input.h"
#include "app/game.h"
#include "app/states.h"
#include "core/messages.h"
#include "display/display.h"
#include "display/surface/resources.h"
#include "platform/platform.h"
#include "replay/replay.h"
#include "save/kept.h"
#include "ui/hiscores.h"
#include "ui/menulayout.h"
#include "ui/menus.h"
#include "world/player.h"
#include "world/world.h"

bool createMainWindow()
{
    size_t iconBytes = 0;
    const uint8_t* icon = findResource(ICON_RESOURCE_ID, &iconBytes);
    return platformOpenWindow("Quenzar", icon, iconBytes, windowToOpen());
}

void windowProc(const PlatformMessage& msg)
{
    switch (msg.kind) {
    case PMSG_ACTIVATE:
        session.windowActive = msg.a != 0;
        break;
    case PMSG_DESTROY:
        releaseDisplay();
        postQuitMessage();
        break;
    case PMSG_KEYDOWN:
        routeKey(msg.a);
        break;
    case PMSG_MOUSEMOVE:
        routeMouse((uint16_t)msg.a, (uint16_t)msg.b, false);
        break;
    case PMSG_CLICK:
        routeMouse((uint16_t)msg.a, (uint16_t)msg.b, true);
        break;
    case PMSG_TAP:
        routeTap((uint16_t)msg.a, (uint16_t)msg.b);
        break;
    default: break;
    }
}

void routeKey(int32_t key)
{
    if (const StateRow* row = stateRow(session.gameState))
        enterState(row->onKey(key));
    if (key == QUIT_KEY)
        quitGame();
}

static bool inside(const HitBox& r, uint16_t x, uint16_t y)
{
    // The edges themselves are outside: a box from 10 to 20 takes 11 to 19.
    return r.left < x && x < r.right && r.top < y && y < r.bottom;
}

// Selects the item under the pointer; a click then acts as Space on it.
template <int N>
static void hitList(const MenuItem (&items)[N], int32_t* field, uint16_t x, uint16_t y, bool click)
{
    // The first box that holds the point wins. When none does, the earlier selection stays and a
    // click does nothing.
    for (int i = 0; i < N; i++) {
        if (inside(items[i].hit, x, y)) {
            *field = i;
            if (click)
                routeKey(VK_SPACE);
            return;
        }
    }
}

static void hitReturn(bool* hot, uint16_t x, uint16_t y, bool click)
{
    *hot = inside(returnButton.hit, x, y);
    // Unlike a list selection, the flag just set also goes false when the pointer leaves the
    // button.
    if (*hot && click)
        routeKey(VK_SPACE);
}

void pointerOnTitle(uint16_t, uint16_t, bool click)
{
    if (click)
        routeKey(VK_SPACE);
}

void pointerOnMainMenu(uint16_t x, uint16_t y, bool click)
{
    hitList(mainMenuItems, &menu.mainSel, x, y, click);
}

void pointerOnRedefineKeys(uint16_t x, uint16_t y, bool click)
{
    // While a new key is awaited the pointer is ignored, as a click would otherwise send Space as
    // that key.
    if (!menu.redefineWaiting)
        hitList(redefineItems, &menu.redefineSel, x, y, click);
}

void pointerOnOptions(uint16_t x, uint16_t y, bool click)
{
    hitList(optionsItems, &menu.optionsSel, x, y, click);
}

void pointerOnHiscores(uint16_t x, uint16_t y, bool click)
{
    hitReturn(&menu.hiscoresReturnHot, x, y, click);
}

void pointerOnEnterName(uint16_t x, uint16_t y, bool click)
{
    hitReturn(&menu.enterNameReturnHot, x, y, click);
}

void routeMouse(uint16_t x, uint16_t y, bool click)
{
    const StateRow* row = stateRow(session.gameState);
    if (row && row->onPointer)
        row->onPointer(x, y, click);
}

void routeTap(uint16_t x, uint16_t y)
{
    const StateRow* row = stateRow(session.gameState);
    if (row && row->onTap)
        row->onTap(x, y);
    else
        routeMouse(x, y, true);
}

// In play the bomb's button lays a bomb with the bound key; everywhere
// else it acts as Space, and the direction buttons move as the bound keys do.
void beginPass()
{
    int32_t south = session.gameState == STATE_PLAYING ? keyBindings[KEY_BOMB] : VK_SPACE;
    PadKeys keys = {keyBindings[KEY_UP],
                    keyBindings[KEY_DOWN],
                    keyBindings[KEY_LEFT],
                    keyBindings[KEY_RIGHT],
                    south,
                    PAUSE_KEY,
                    VK_ESCAPE,
                    {padBindings[KEY_UP], padBindings[KEY_DOWN], padBindings[KEY_LEFT], padBindings[KEY_RIGHT],
                     padBindings[KEY_BOMB], VK_PAD_START, VK_PAD_BACK},
                    false};
    // A name is typed by the pad's own buttons where they sit, not the keys they stand for.
    if (session.gameState == STATE_ENTER_NAME)
        keys = {VK_PAD_UP,
                VK_PAD_DOWN,
                VK_PAD_LEFT,
                VK_PAD_RIGHT,
                VK_PAD_A,
                VK_PAD_START,
                VK_PAD_BACK,
                {VK_PAD_UP, VK_PAD_DOWN, VK_PAD_LEFT, VK_PAD_RIGHT, VK_PAD_A, VK_PAD_START, VK_PAD_BACK},
                false};
    // A row waiting for its binding takes the pad button itself.
    keys.raw = session.gameState == STATE_REDEFINE_KEYS && menu.redefineWaiting;
    replayBeginPass(keys);
}

void pollMovementKeys()
{
    if (session.gameState != STATE_PLAYING)
        return;
    FrameInput held = {};
    held.left = replayKeyHeld(keyBindings[KEY_LEFT]);
    held.right = replayKeyHeld(keyBindings[KEY_RIGHT]);
    held.up = replayKeyHeld(keyBindings[KEY_UP]);
    held.down = replayKeyHeld(keyBindings[KEY_DOWN]);
    steerPlayer(held);
}
