// The game states' names, as the dump shows them.
#include "core/state.h"

// Looks the number up in a table kept in the enum's order; numbers outside it, such as
// STATE_UNCHANGED (-1), give an empty string.
const char* gameStateName(int32_t state)
{
    static const char* const names[] = {
        "STATE_TITLE", "STATE_MAIN_MENU", "STATE_START_MENU", "STATE_REDEFINE_KEYS",
        "STATE_OPTIONS", "STATE_HISCORES", "STATE_PLAYING", "STATE_PAUSED",
        "STATE_LIFE_LOST", "STATE_LEVEL_DONE", "STATE_GAME_WON", "STATE_GAME_OVER",
        "STATE_ENTER_NAME",
    };
    if (state < 0 || state > STATE_ENTER_NAME)
        return "";
    return names[state];
}
