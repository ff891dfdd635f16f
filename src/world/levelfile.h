// The level file: the sprite rectangles and the 50 level records.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>
#include "core/levels.h"

struct SpriteRect {
    int32_t left, top, width, height;
};

struct LevelObject {
    int32_t column, row, kind;
};

struct LevelRecord {
    char code[30];
    char text[30];
    int32_t grid[MAP_ROWS][MAP_COLUMNS];
    LevelObject objects[MAX_LEVEL_OBJECTS];
    int8_t objectCount;
    // The record's last int32, unused: only whether it could be read counts,
    // for a record read whole says the file goes on.
    int32_t extra;
};

extern SpriteRect spriteRectTable[SPRITE_COUNT];
extern LevelRecord levelTable[LEVEL_COUNT];
// The levels a game goes through: LEVEL_COUNT, or as many as a pack holds.
extern int32_t levelCount;
// The last load ended before the 50th record did: the levels it lacks are
// empty.
extern bool levelFileShort;

// 1 when the header and sprite table were read without an error, else 0.
int loadLevelFile(const char* path);
// The same from a stream already open, read from where it stands and left
// open: a regular file's rules, a seek past the end included.
int readLevelFile(FILE* f);
// The same from a level file made in memory.
int readLevelBytes(const std::vector<uint8_t>& bytes);
// The sprite table as the level file holds it.
std::vector<uint8_t> spriteTableBytes();
// Both tables back to all zero, as before any load, and the count to LEVEL_COUNT.
void clearLevelTables();
