// Starting a game, lives lost, levels completed.
#pragma once
#include <cstdint>

void startGame(int32_t level);
void onLifeLostKey(int32_t key);
void onLevelDoneKey(int32_t key);
