#include "step.h"
#include <string>
#include <vector>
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
    session.framesDone++;
    enterState(playFrameWork());
    // No hearts are shown, so none step: they are pictures only.
    advanceAnimations(session.framesDone, 0);
    if (!world.playerList)
        return STEP_LIFE_LOST;
    return session.gameState == STATE_LEVEL_DONE ? STEP_LEVEL_DONE : STEP_GOES_ON;
}

std::vector<std::string> scriptOf(int32_t level, const std::vector<uint8_t>& inputs)
{
    std::vector<std::string> lines = {"activate 1", "start " + std::to_string(level)};
    Direction held = DIR_NONE;
    long run = 0;
    auto flush = [&]() {
        if (run > 0)
            lines.push_back("frames " + std::to_string(run));
        run = 0;
    };
    for (uint8_t in : inputs) {
        Direction d = heldDirection(in);
        if (d != held || (in & BOMB_PRESSED)) {
            flush();
            if (d != held && held != DIR_NONE)
                lines.push_back("release " + std::to_string(directionKey(held)));
            if (d != held && d != DIR_NONE)
                lines.push_back("hold " + std::to_string(directionKey(d)));
            if (in & BOMB_PRESSED)
                lines.push_back("key " + std::to_string(keyBindings[KEY_BOMB]));
            held = d;
        }
        run++;
    }
    flush();
    return lines;
}
