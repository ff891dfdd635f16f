#include "step.h"
#include <initializer_list>
#include "app/input.h"
#include "core/keys.h"
#include "core/state.h"
#include "platform/headless/headless.h"
#include "world/animate.h"
#include "world/bombs.h"
#include "world/monsters.h"
#include "world/player.h"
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

StepOutcome stepFrame(uint8_t input)
{
    Direction held = heldDirection(input);
    for (Direction d : {DIR_UP, DIR_DOWN, DIR_LEFT, DIR_RIGHT})
        headlessSetKeyHeld(directionKey(d), d == held);
    // A pass of the loop: the held keys polled, then the messages taken,
    // then the frame.
    pollMovementKeys();
    if (input & BOMB_PRESSED)
        routeKey(keyBindings[KEY_BOMB]);
    framesDone++;
    updatePlayers();
    updateMonsters();
    updateBombs();
    // No hearts are shown, so none step: they are pictures only.
    advanceAnimations(0);
    if (!playerList)
        return STEP_LIFE_LOST;
    return gameState == STATE_LEVEL_DONE ? STEP_LEVEL_DONE : STEP_GOES_ON;
}
