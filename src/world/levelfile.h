// The level file: the sprite rectangles and the 50 level records.
#pragma once
#include <cstdint>
#include <cstdio>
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
    int32_t extra;
};

extern SpriteRect spriteRectTable[SPRITE_COUNT];
extern LevelRecord levelTable[LEVEL_COUNT];

// 1 when the header and sprite table were read without an error, else 0.
int loadLevelFile(const char* path);
// The same from a stream already open, read from where it stands and left
// open: a regular file's rules, a seek past the end included.
int readLevelFile(FILE* f);
// Both tables back to all zero, as before any load.
void clearLevelTables();
