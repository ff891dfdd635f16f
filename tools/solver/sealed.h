// What no input can change: solid walls stand for good, and a blast runs
// only over cells that are not solid.
#pragma once
#include <string>

// Why the level in play can never be finished, when its walls alone prove
// it: no player, no exit, a monster or the exit that no run of non-solid
// cells joins to the player, so neither he nor any blast can reach it, or
// a player who can flee no bomb he lays while a monster lives or the exit
// lies under a wall. Empty when the walls prove nothing.
std::string sealedAway();
