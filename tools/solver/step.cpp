#include "step.h"
#include "app/input.h"
#include "app/play.h"
#include "app/states.h"
#include "core/keys.h"
#include "platform/headless/headless.h"
#include "world/animate.h"
#include "world/world.h"

int32_t directionKey(Direction dir)
{
    switch (dir) {
    case DIR_UP: return keyBindings[KEY_UP];
    case DIR_DOWN: return keyBindings[KEY_DOWN];
    case DIR_LEFT: return keyBindings[KEY_LEFT];
    case DIR_RIGHT: return keyBindings[KEY_RIGHT];
    default: return 0;
    }
}

// The direction the backend holds now: it lets go of its keys only when it
// is reset, which a fresh game does.
static Direction keysHeld = DIR_NONE;

void keysLetGo()
{
    keysHeld = DIR_NONE;
}

StepOutcome stepFrame(uint8_t input)
{
    Direction held = heldDirection(input);
    if (held != keysHeld) {
        if (keysHeld != DIR_NONE)
            headlessSetKeyHeld(directionKey(keysHeld), false);
        if (held != DIR_NONE)
            headlessSetKeyHeld(directionKey(held), true);
        keysHeld = held;
    }
    // A pass of the loop: the held keys polled, then the messages taken,
    // then the frame.
    pollMovementKeys();
    if (input & BOMB_PRESSED)
        routeKey(keyBindings[KEY_BOMB]);
    framesDone++;
    enterState(playFrameWork());
    // No hearts are shown, so none step: they are pictures only.
    advanceAnimations(0);
    if (!playerList)
        return STEP_LIFE_LOST;
    return gameState == STATE_LEVEL_DONE ? STEP_LEVEL_DONE : STEP_GOES_ON;
}
