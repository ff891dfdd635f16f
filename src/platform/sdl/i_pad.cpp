// Gamepads through SDL's game-controller interface, plugged in at any time,
// turned into the key presses and held keys the game already takes.
#include "platform/keycodes.h"
#include "platform/platform.h"
#include "platform/sdl/i_local.h"

// How far the left stick must lean before it holds a direction.
constexpr int STICK_DEAD_ZONE = 12000;
// A pad plugged in when every slot is taken is ignored by openPad.
constexpr int MAX_PADS = 4;

// Null marks a free slot. A pad keeps its slot until it is removed.
static SDL_GameController* pads[MAX_PADS];
// Until sdlSetPadKeys is first called the directions are -1, which matches no key code.
static PadKeys padKeys = {-1, -1, -1, -1, -1, -1, -1, {}, false};

void sdlSetPadKeys(const PadKeys& keys)
{
    padKeys = keys;
}

// Takes SDL's device index. If the open fails the slot stays null, and so free for the next pad.
static void openPad(int deviceIndex)
{
    for (SDL_GameController*& pad : pads) {
        if (!pad) {
            pad = SDL_GameControllerOpen(deviceIndex);
            return;
        }
    }
}

// Takes an instance id, not the device index openPad had: SDL's removal event carries the id,
// which stays the same while other pads come and go.
static void closePad(SDL_JoystickID id)
{
    for (SDL_GameController*& pad : pads) {
        if (pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) {
            SDL_GameControllerClose(pad);
            pad = nullptr;
        }
    }
}

// SDL's buttons by the game's codes for them.
static const struct {
    SDL_GameControllerButton sdl;
    int32_t code;
} BUTTONS[] = {
    {SDL_CONTROLLER_BUTTON_A, VK_PAD_A},
    {SDL_CONTROLLER_BUTTON_B, VK_PAD_B},
    {SDL_CONTROLLER_BUTTON_X, VK_PAD_X},
    {SDL_CONTROLLER_BUTTON_Y, VK_PAD_Y},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, VK_PAD_LB},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, VK_PAD_RB},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, VK_PAD_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, VK_PAD_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, VK_PAD_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, VK_PAD_RIGHT},
    {SDL_CONTROLLER_BUTTON_START, VK_PAD_START},
    {SDL_CONTROLLER_BUTTON_BACK, VK_PAD_BACK},
};

// -1 for a button outside the table, which the caller drops without a key press.
static int32_t keyOfButton(int button)
{
    for (const auto& b : BUTTONS)
        if (b.sdl == button)
            return padKeyOfButton(padKeys, b.code);
    return -1;
}

static bool buttonHeld(SDL_GameController* pad, int32_t code)
{
    for (const auto& b : BUTTONS)
        if (b.code == code)
            return SDL_GameControllerGetButton(pad, b.sdl);
    return false;
}

// Button releases and stick movements are claimed with no key. They make no message, since
// sdlPadHeld reads the current state when asked.
bool sdlPadEvent(const SDL_Event& e, int32_t* key)
{
    *key = -1;
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: openPad(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: closePad(e.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN: *key = keyOfButton(e.cbutton.button); return true;
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION: return true;
    default: return false;
    }
}

bool sdlPadHeld(int32_t vk)
{
    // The three arrays and padKeys.buttons share one order: up, down, left, right. SDL's vertical
    // axis grows downwards, so up has sign -1: a reading of -20000 becomes 20000, past the dead
    // zone of 12000, and up is held. A reading of exactly 12000 holds nothing.
    const int32_t keys[4] = {padKeys.up, padKeys.down, padKeys.left, padKeys.right};
    const SDL_GameControllerAxis axes[4] = {SDL_CONTROLLER_AXIS_LEFTY, SDL_CONTROLLER_AXIS_LEFTY,
                                            SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTX};
    const int signs[4] = {-1, 1, -1, 1};
    for (SDL_GameController* pad : pads) {
        if (!pad)
            continue;
        // The direction's button or the stick holds it.
        for (int d = 0; d < 4; d++)
            if (vk == keys[d] && (buttonHeld(pad, padKeys.buttons[d]) ||
                                  signs[d] * SDL_GameControllerGetAxis(pad, axes[d]) > STICK_DEAD_ZONE))
                return true;
    }
    return false;
}
