// Gamepads through SDL's game-controller interface, plugged in at any time,
// turned into the key presses and held keys the game already takes.
#include "platform/platform.h"
#include "platform/sdl/i_local.h"

// How far the left stick must lean before it holds a direction.
constexpr int STICK_DEAD_ZONE = 12000;
// A fifth pad finds no free slot in openPad and is not opened.
constexpr int MAX_PADS = 4;

static SDL_GameController* pads[MAX_PADS];
// -1 stands for no key, so buttons press nothing until sdlSetPadKeys is called.
static PadKeys padKeys = {-1, -1, -1, -1, -1, -1, -1};

void sdlSetPadKeys(const PadKeys& keys)
{
    padKeys = keys;
}

static void openPad(int deviceIndex)
{
    for (SDL_GameController*& pad : pads) {
        if (!pad) {
            // pad is a reference, so this fills the slot. If opening fails it stays null and the
            // slot remains free.
            pad = SDL_GameControllerOpen(deviceIndex);
            return;
        }
    }
}

static void closePad(SDL_JoystickID id)
{
    for (SDL_GameController*& pad : pads) {
        if (pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) {
            SDL_GameControllerClose(pad);
            pad = nullptr;
        }
    }
}

static int32_t keyOfButton(int button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return padKeys.up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return padKeys.down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return padKeys.left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return padKeys.right;
    case SDL_CONTROLLER_BUTTON_A: return padKeys.south;
    case SDL_CONTROLLER_BUTTON_START: return padKeys.start;
    case SDL_CONTROLLER_BUTTON_BACK: return padKeys.back;
    default: return -1;
    }
}

bool sdlPadEvent(const SDL_Event& e, int32_t* key)
{
    *key = -1;
    switch (e.type) {
    // For an added device `which` is an index for opening it; for a removed one it is the instance
    // id, which is why closePad compares ids.
    case SDL_CONTROLLERDEVICEADDED: openPad(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: closePad(e.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN: *key = keyOfButton(e.cbutton.button); return true;
    // Taken without a key: releases and stick movement are seen by sdlPadHeld, which reads the
    // pad's state when asked.
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION: return true;
    default: return false;
    }
}

// The d-pad or the stick holds the direction.
static bool padHolds(SDL_GameController* pad, SDL_GameControllerButton button, SDL_GameControllerAxis axis, int sign)
{
    if (SDL_GameControllerGetButton(pad, button))
        return true;
    // SDL's vertical axis is negative upwards, so up passes sign -1: a reading of -20000 becomes
    // 20000 and is past 12000. A lean of exactly 12000 does not count.
    return sign * SDL_GameControllerGetAxis(pad, axis) > STICK_DEAD_ZONE;
}

bool sdlPadHeld(int32_t vk)
{
    // One pad holding the direction is enough. Only the four directions are looked up, so a key
    // bound to another button alone gives false.
    for (SDL_GameController* pad : pads) {
        if (!pad)
            continue;
        if (vk == padKeys.up && padHolds(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_AXIS_LEFTY, -1))
            return true;
        if (vk == padKeys.down && padHolds(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_AXIS_LEFTY, 1))
            return true;
        if (vk == padKeys.left && padHolds(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_AXIS_LEFTX, -1))
            return true;
        if (vk == padKeys.right && padHolds(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_AXIS_LEFTX, 1))
            return true;
    }
    return false;
}
