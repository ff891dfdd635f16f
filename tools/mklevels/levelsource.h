// A level as written in levels/NN.txt, before it is packed into data.dat.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int SOURCE_ROWS = 11;
constexpr int SOURCE_COLUMNS = 15;
constexpr int MAX_CODE_CHARS = 29;  // the code and the text keep a NUL within 30 bytes
constexpr int MAX_TEXT_CHARS = 29;

struct SourceObject {
    int32_t column, row, kind;  // kind as in the level file: 1 player .. 7 extra life
};

struct SourceLevel {
    std::string code;
    std::string text;
    int32_t grid[SOURCE_ROWS][SOURCE_COLUMNS];
    std::vector<SourceObject> objects;  // the player first, then grid order
};

// Reads one level file. On failure returns false with a message naming the
// file and line in *error.
bool parseLevelText(const std::string& text, const std::string& name, SourceLevel* level,
                    std::string* error);
bool readLevelFile(const std::string& path, SourceLevel* level, std::string* error);
