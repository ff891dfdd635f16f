// The board as the bot reads it: cells, walking distances over floor, the
// arms a blast would have. Guides for choosing plans; the game itself
// judges each plan when it is played.
#pragma once
#include <cstdint>
#include <vector>
#include "world/world.h"

constexpr int CELLS = MAP_ROWS * MAP_COLUMNS;

struct Cell {
    int32_t c, r;
};

inline int cellIndex(int32_t c, int32_t r) { return r * MAP_COLUMNS + c; }
inline bool walkable(int32_t c, int32_t r) { return onGrid(c, r) && world.map[r][c] == TILE_FLOOR; }
inline bool solidWall(int32_t code) { return code == TILE_SOLID || code == TILE_SOLID_B || code == TILE_SOLID_C; }
inline bool isExit(int32_t kind) { return kind == ITEM_EXIT || kind == ITEM_EXIT_OPEN_1 || kind == ITEM_EXIT_OPEN_2; }
inline bool isBonus(int32_t kind)
{
    return kind == ITEM_BLAST_POWER || kind == ITEM_EXTRA_BOMB || kind == ITEM_SHIELD || kind == ITEM_EXTRA_LIFE;
}

inline Cell playerCell() { return {columnUnder(world.playerList->x), rowUnder(world.playerList->y)}; }

constexpr int32_t STEPS[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};  // up, down, left, right

// Walking distances over floor from one cell, and the way back.
struct Reach {
    int16_t dist[CELLS];
    int16_t from[CELLS];
};

void walkFrom(Cell start, Reach* reach);
// Marks the cells a blast from (c, r) would cover at the power of now.
void markCross(int32_t c, int32_t r, bool covered[CELLS]);
// Steps along rows and columns to the nearest of `monsters`, walls or not.
int monsterDistance(Cell c, const std::vector<Cell>& monsters);
int32_t countMonsters();
