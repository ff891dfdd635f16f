// The sizes of the level file, shared by the game that reads it and the
// tool that writes it.
#pragma once
#include "core/atlas.h"
#include "core/grid.h"

constexpr int LEVEL_COUNT = 50;
constexpr int MAX_LEVEL_OBJECTS = 100;
constexpr int LEVEL_RECORD_BYTES = 1925;
constexpr int SPRITE_TABLE_BYTES = SPRITE_COUNT * 16;
