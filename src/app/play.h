// A game in play: its keys, the world's work of a frame, the death
// countdown. Each answers with the state it leads to, or STATE_UNCHANGED.
#pragma once
#include <cstdint>

int32_t onPlayKey(int32_t key);
int32_t onLifeLostKey(int32_t key);
int32_t onLevelDoneKey(int32_t key);

// The world's part of a frame of play, before it is drawn.
int32_t playFrameWork();
// After the frame is presented: the death countdown runs down.
int32_t countDownDeath();
