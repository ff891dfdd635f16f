// Levels as written in levels/NN.txt, and packs of them one after another,
// before they are packed into the level file.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
#include "core/grid.h"

constexpr int MAX_CODE_CHARS = 29;  // the code and the text keep a NUL within 30 bytes
constexpr int MAX_TEXT_CHARS = 29;

struct SourceObject {
    int32_t column, row, kind;  // kind as in the level file: 1 player .. 7 extra life
};

struct SourceLevel {
    int number = 0;  // from 1, as the faults name it
    std::string code;
    std::string text;
    int32_t grid[MAP_ROWS][MAP_COLUMNS] = {};
    std::vector<SourceObject> objects;  // the player first, then grid order
    // Where it stands in its file, lines and columns from 1.
    int firstLine = 0, codeLine = 0, codeColumn = 0, gridLine = 0;
};

// A broken rule of level `level`, at a place in its file.
struct LevelFault {
    int level, line, column;
    std::string text;  // what follows "level N "
    bool onCell = false;  // about the object on the grid cell it names, not the whole level
};

// Reads the levels written one after another in `text`, numbered from
// `firstNumber`; a level ends with its 11th grid row. At most `maxLevels`:
// one for a file of levels/, up to 50 for a pack. Every fault is added to
// *faults, and reading goes on past it.
void parseLevels(const std::string& text, int firstNumber, int maxLevels, std::vector<SourceLevel>* levels,
                 std::vector<LevelFault>* faults);

// "FILE:LINE:COLUMN: level N TEXT", the form compilers use.
std::string faultLine(const std::string& file, const LevelFault& fault);

// Fifty levels with room for comments; anything larger is no pack.
constexpr size_t MAX_PACK_BYTES = 1 << 20;

// The whole of an open file, or false with errno set: EFBIG for one larger
// than MAX_PACK_BYTES (a pack may be any file). The caller opens and closes.
bool readTextFile(FILE* f, std::string* text);
