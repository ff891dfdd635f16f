#include "world/bombs.h"
#include "world/world.h"
// placeholder until bombs land
void updateBombs() {}
void explodeBomb(Bomb*) {}
void spreadBlast(Bomb*) {}
