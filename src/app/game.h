// Start-up, the main loop, the game states and shutdown.
#pragma once
#include <cstdint>
#include "core/settings.h"
#include "app/session.h"
#include "app/states.h"
#include "world/step.h"

constexpr uint32_t MENU_FRAME_PERIOD_MS = 90;

// Every subsystem's state back to its start values, as a new process has
// it: the world, the level and score tables, the menus, settings and keys,
// and the session (the game state, the frame count, the loop's clock).
// Touches no device; what the backends hold is theirs to reset.
void resetProgram();

// Start-up up to the main loop; false, with one line on standard error,
// when the program must end (exit status 1).
bool startUp();
// One frame, counted, in whatever state the game is: the loop's, or one
// stepped on its own with the keys it is given (the bot, the bench). A
// frame not shown is neither drawn nor presented, and moves no heart.
void runFrame(const FrameInput& in, bool shown);
// One pass of the main loop. Returns -1 while the game goes on, else the
// exit status (0) once the quit message has been taken and shutdown is done.
int runLoopPass();
// The whole program: start-up, then passes until the end. The exit status:
// 0 after a quit, 1 when start-up failed, 2 for a level pack refused.
int gameMain();

// The frame period in force for the current state.
uint32_t currentFramePeriod();
