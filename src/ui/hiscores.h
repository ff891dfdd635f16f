// The keys of the game's end and of the name entry for the table of scores.
#pragma once
#include <cstdint>
#include "save/scores.h"

// The key handlers answer with the state the key leads to, or STATE_UNCHANGED.
int32_t onGameEndKey(int32_t key);
int32_t onEnterNameKey(int32_t key);
