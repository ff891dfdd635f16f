// The player: movement with corner rounding, pickups, bombs laid.
#pragma once
#include <cstdint>

struct Player;

constexpr int32_t PLAYER_STEP = 6;

// True when a player reached the open exit this frame.
bool updatePlayers();
bool collectItems(Player* player);
void animatePlayer(Player* player);
// A bomb on the cell under the first player's centre, while bombs are left.
void layBomb();
// The player gone at once, the death sounded, no countdown.
void giveUpLife();
