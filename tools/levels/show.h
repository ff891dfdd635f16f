// A level as the game sets it up, written back in the notation.
#pragma once
#include <string>
#include "core/levelsource.h"

// The world as it stands after `start N`: its grid, with the player, the
// monsters and the items where the game put them, under a header naming
// the level and what a new game starts with.
std::string levelAsSetUp(const SourceLevel& level, const std::string& file);
