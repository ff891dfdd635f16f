// The state the game is in, and the countdown of a death in play: set by the
// world's rules and the menus, read by the loop that routes keys and frames.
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

constexpr int32_t DEATH_FRAMES = 50;

extern int32_t gameState;
extern bool deathPending;
extern int32_t deathCountdown;
extern uint32_t framesDone;        // frames worked and presented since start

const char* gameStateName(int32_t state);

// No death under way: the countdown back at its full length.
void clearDeath();
// The state, the death countdown and the frame count to their start values.
void resetGameState();
