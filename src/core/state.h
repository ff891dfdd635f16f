// The game's states and their names. Which state the game is in is the
// application's own (app/session.h), set by app/states alone.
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

// A key handler's answer when the key leaves the game in its state.
constexpr int32_t STATE_UNCHANGED = -1;
// A menu's answers that are no state, carried out by the application: a
// game from the first level, one from the level to continue from, the end.
constexpr int32_t ANSWER_NEW_GAME = -2;
constexpr int32_t ANSWER_GO_ON = -3;
constexpr int32_t ANSWER_QUIT = -4;

const char* gameStateName(int32_t state);
