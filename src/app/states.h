// The game's states: the one place that sets them, and what each does with
// a key, the pointer and a frame.
#pragma once
#include <cstdint>
#include "app/session.h"

// One row per state. A handler answers with the state it leads to, or
// STATE_UNCHANGED; the game then moves there.
struct StateRow {
    int32_t (*onKey)(int32_t key);
    void (*onPointer)(uint16_t x, uint16_t y, bool click);  // none: the pointer does nothing
    int32_t (*frameWork)();     // before drawing; none: nothing moves
    void (*drawFrame)();        // draws, restoring lost surfaces as the state needs
    int32_t (*afterPresent)();  // once the frame is shown; none: nothing
    bool playSpeed;             // at the speed of play, else the menus' period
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
