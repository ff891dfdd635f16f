#include "world/player.h"
#include "world/world.h"
// placeholder until the player lands
void updatePlayers() {}
void collectItems(Player*) {}
void animatePlayer(Player*) {}
void onPlayKey(int32_t) {}
