// The bot's frame, the loop's own given its keys, and the script of a run of them.
#include "step.h"
#include <string>
#include <vector>
#include "app/game.h"
#include "core/keys.h"
#include "world/world.h"

// DIR_NONE gives 0, which is no key to press, so scriptOf checks for it before asking.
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

// The frame the loop does, given its keys, and not shown: no heart steps,
// as none is drawn.
StepOutcome stepFrame(uint8_t input)
{
    // One direction comes out of the byte, so at most one of the four flags below is set.
    Direction held = heldDirection(input);
    FrameInput in = {};
    in.takesKeys = true;
    in.left = held == DIR_LEFT;
    in.right = held == DIR_RIGHT;
    in.up = held == DIR_UP;
    in.down = held == DIR_DOWN;
    in.layBomb = (input & BOMB_PRESSED) != 0;
    runFrame(in, false);
    // Tested before the level's end, so a frame that brings both counts as a life lost.
    if (!world.playerList)
        return STEP_LIFE_LOST;
    return session.gameState == STATE_LEVEL_DONE ? STEP_LEVEL_DONE : STEP_GOES_ON;
}

// Right, right, right with the bomb, then nothing gives, after the two opening lines: hold right,
// frames 2, bomb key, frames 1, release right, frames 1.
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
            // The frames counted so far ran under the old keys, so they must be written before any
            // key line.
            flush();
            // The old key goes up before the new one goes down, so the script never holds two
            // directions.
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
    // The last run has no later change to write it out.
    flush();
    return lines;
}
