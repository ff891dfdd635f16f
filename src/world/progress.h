// Starting a game, a life lost, a level completed.
#pragma once
#include <cstdint>

// A new game's values and its first level set up, the music started.
void startGame(int32_t level);
// The next life on the respawn cell; false, with the music stopped and the
// level kept for continuing, when none is left.
bool nextLife();
// The next level set up; false, with the music stopped, after the last.
bool nextLevel();
