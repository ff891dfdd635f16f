// One frame of the level in play, whoever runs it: the game's loop, the
// player bot, the bench. The frame takes its keys, moves the world by its
// rules, has the world shown, moves on what was shown and runs the death
// countdown; it says what happened, and the caller moves the game's state.
#pragma once
#include <cstdint>

// The keys a frame of play is given.
struct FrameInput {
    // False when the keys were taken as they came: the loop steers at the
    // start of every pass and lays a bomb as its key arrives.
    bool takesKeys;
    bool left, right, up, down;  // the ways held
    bool layBomb;
};

struct FrameReport {
    bool exitReached;  // the level is done
    bool lifeLost;     // the death countdown ran out
};

// Draws the world as the frame left it; false when its picture was lost.
// Null for a frame nobody sees.
typedef bool (*FrameShow)();

// The first player's steps from the ways held: left over right, either
// over up and down. A way not held leaves the other axis as it was.
void steerPlayer(const FrameInput& in);

// A frame of play; `frame` is its number, kept with what it shows.
FrameReport stepPlayFrame(const FrameInput& in, uint32_t frame, FrameShow show);
// A frame under an overlay: the world stands, what is shown moves on.
void stepStillFrame(uint32_t frame, FrameShow show);
