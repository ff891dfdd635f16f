// The level file's sizes and object kinds, shared by the game that reads it
// and the tool that writes it, and the text notation levels are drawn in.
#pragma once
#include "core/atlas.h"
#include "core/grid.h"

constexpr int LEVEL_COUNT = 50;
constexpr int MAX_LEVEL_OBJECTS = 100;
constexpr int LEVEL_RECORD_BYTES = 1925;
constexpr int SPRITE_TABLE_BYTES = SPRITE_COUNT * 16;

// What a level record places on a cell, besides its tile.
enum ObjectKind {
    OBJ_NONE = 0,
    OBJ_PLAYER = 1,
    OBJ_MONSTER = 2,
    OBJ_BLAST_POWER = 3,
    OBJ_EXTRA_BOMB = 4,
    OBJ_SHIELD = 5,
    OBJ_EXIT = 6,
    OBJ_EXTRA_LIFE = 7,
};

// A level drawn as text, one character per cell: the tile it leaves and the
// object on it. A capital item lies on floor, its small letter under a
// breakable wall.
struct CellNotation {
    char ch;
    int32_t tile;
    int32_t object;
};

constexpr CellNotation LEVEL_NOTATION[] = {
    {'.', SPRITE_FLOOR, OBJ_NONE},
    {'#', SPRITE_SOLID_WALL, OBJ_NONE},
    {'=', SPRITE_SOLID_WALL_B, OBJ_NONE},
    {'%', SPRITE_SOLID_WALL_C, OBJ_NONE},
    {'+', SPRITE_BREAKABLE_WALL, OBJ_NONE},
    {'P', SPRITE_FLOOR, OBJ_PLAYER},
    {'M', SPRITE_FLOOR, OBJ_MONSTER},
    {'E', SPRITE_FLOOR, OBJ_EXIT},
    {'e', SPRITE_BREAKABLE_WALL, OBJ_EXIT},
    {'F', SPRITE_FLOOR, OBJ_BLAST_POWER},
    {'f', SPRITE_BREAKABLE_WALL, OBJ_BLAST_POWER},
    {'B', SPRITE_FLOOR, OBJ_EXTRA_BOMB},
    {'b', SPRITE_BREAKABLE_WALL, OBJ_EXTRA_BOMB},
    {'S', SPRITE_FLOOR, OBJ_SHIELD},
    {'s', SPRITE_BREAKABLE_WALL, OBJ_SHIELD},
    {'L', SPRITE_FLOOR, OBJ_EXTRA_LIFE},
    {'l', SPRITE_BREAKABLE_WALL, OBJ_EXTRA_LIFE},
};

// The meaning of a character of the notation, or null when it has none.
constexpr const CellNotation* findCellNotation(char ch)
{
    return findEntry(LEVEL_NOTATION, [ch](const CellNotation& n) { return n.ch == ch; });
}
