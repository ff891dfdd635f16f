// The rules a level must keep to be played: one player with a way out of
// his first bomb, monsters with room to move, one exit, and nothing walled
// off for good. The build's levels and the players' packs keep the same.
#pragma once
#include <vector>
#include "core/levelsource.h"

// Cells a player at 6 px a frame covers before a bomb laid at his feet goes
// off 41 frames later, with a margin for the turns.
constexpr int ESCAPE_STEPS = 5;
// A monster may not start this close (in cells, along rows and columns) to the player.
constexpr int MONSTER_CLEARANCE = 3;
// A new player's shield lasts 50 frames, in which a monster walks 250 px:
// no monster may have a floor walk to the start this short.
constexpr int MONSTER_WALK_CLEARANCE = 7;

// Adds one fault per broken rule; none means the level may be played.
void checkLevel(const SourceLevel& level, std::vector<LevelFault>* faults);
// Every level, and no code used twice.
void checkLevels(const std::vector<SourceLevel>& levels, std::vector<LevelFault>* faults);
