// The game's states: what each does with a key, the pointer and a frame,
// and the one place the game moves from one to another. Only restoreGame
// (app/snapshot) sets the state besides, putting a saved game back.
#pragma once
#include <cstdint>
#include "app/session.h"
#include "world/step.h"

// One row per state. A handler answers with the state it leads to, or
// STATE_UNCHANGED; the game then moves there.
struct StateRow {
    int32_t (*onKey)(int32_t key);
    void (*onPointer)(uint16_t x, uint16_t y, bool click);  // none: the pointer does nothing
    void (*onTap)(uint16_t x, uint16_t y);                  // none: a tap is a click
    void (*drawFrame)();  // the state's screen; none where the level is in view
    // Where the level is in view: the world's frame, drawn when shown.
    void (*stepFrame)(const FrameInput& in, bool shown);
    bool playSpeed;  // at the speed of play, else the menus' period
};

// The row of a state; null for a value that is no state.
const StateRow* stateRow(int32_t state);
// Moves the game to `next`, or does what a menu's answer asks;
// STATE_UNCHANGED leaves it where it is.
void enterState(int32_t next);
// A new game from `level`, the pointer hidden, as the menus start one.
void beginGame(int32_t level);
// Ends the program from any state: releases the display, posts the quit.
void quitGame();
