// The level file: the sprite rectangles and the 50 level records.
#pragma once
#include <cstdint>

constexpr int LEVEL_COUNT = 50;
constexpr int MAX_LEVEL_OBJECTS = 100;
constexpr int SPRITE_COUNT = 500;
constexpr int MAP_COLUMNS = 15;
constexpr int MAP_ROWS = 11;
constexpr int LEVEL_RECORD_BYTES = 1925;
constexpr int SPRITE_TABLE_BYTES = SPRITE_COUNT * 16;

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
// Both tables back to all zero, as before any load.
void clearLevelTables();
