// Start-up, the main loop, the game states and shutdown.
#pragma once
#include <cstdint>

enum GameState {
    STATE_TITLE,
    STATE_MAIN_MENU,
    STATE_START_MENU,
    STATE_REDEFINE_KEYS,
    STATE_OPTIONS,
    STATE_HISCORES,
    STATE_PLAYING,
    STATE_PAUSED,
    STATE_LIFE_LOST,
    STATE_LEVEL_DONE,
    STATE_GAME_WON,
    STATE_GAME_OVER,
    STATE_ENTER_NAME,
};

constexpr uint32_t MENU_FRAME_PERIOD_MS = 90;
constexpr int32_t DEATH_FRAMES = 50;

extern int32_t gameState;
extern bool frameDue;
extern uint32_t lastFrameTime;
extern int32_t playFramePeriodMs;  // 60, 50 or 40 by the speed setting
extern bool deathPending;
extern int32_t deathCountdown;
extern uint32_t framesDone;        // frames worked and presented since start

const char* gameStateName(int32_t state);

// Start-up up to the main loop; false, with one line on standard error,
// when the program must end (exit status 1).
bool startUp();
// One pass of the main loop. Returns -1 while the game goes on, else the
// exit status (0) once the quit message has been taken and shutdown is done.
int runLoopPass();
// The whole program: start-up, then passes until the end. The exit status:
// 0 after a quit, 1 when start-up failed.
int gameMain();

// Ends the program from any state: releases the display, posts the quit.
void quitGame();

// The frame period in force for the current state.
uint32_t currentFramePeriod();
