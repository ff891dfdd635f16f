// A game in play: its keys. Each answers with the state it leads to, or
// STATE_UNCHANGED; the frame of play is world/step's.
#pragma once
#include <cstdint>

int32_t onPlayKey(int32_t key);
int32_t onLifeLostKey(int32_t key);
int32_t onLevelDoneKey(int32_t key);
