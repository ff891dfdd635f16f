// The player: movement with corner rounding, pickups, keys in play.
#pragma once
#include <cstdint>

struct Player;

void updatePlayers();
void collectItems(Player* player);
void animatePlayer(Player* player);
void onPlayKey(int32_t key);
