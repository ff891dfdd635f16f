// Bombs burning down, and the blasts they make.
#pragma once

struct Bomb;

constexpr int BOMB_FUSE = 40;

void updateBombs();
void explodeBomb(Bomb* bomb);
void spreadBlast(Bomb* bomb);
