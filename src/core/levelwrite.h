// The level file's bytes, as the game reads them: the header, the sprite
// table and one record a level.
#pragma once
#include <cstdint>
#include <vector>
#include "core/levelsource.h"

// `sprites` is the sprite table's SPRITE_TABLE_BYTES, as the atlas tool
// wrote it. The same levels and table give the same bytes.
std::vector<uint8_t> levelFileBytes(const std::vector<SourceLevel>& levels, const std::vector<uint8_t>& sprites);
