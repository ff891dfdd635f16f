// The level file written as the game reads it.
#include "core/levelwrite.h"
#include <string>
#include "core/levels.h"

namespace {

const char FILE_TEXT[] = "Quenzar levels";
const uint8_t CODE_KEY = 0xA5;  // above 0x7F, so no printable code character scrambles to NUL
// The opaque block: a tag, the format version and the number of levels.
const char BLOCK_TAG[4] = {'Q', 'Z', 'L', 'V'};
const int32_t FORMAT_VERSION = 1;

void put8(std::vector<uint8_t>& out, uint8_t v) { out.push_back(v); }

void put32(std::vector<uint8_t>& out, int32_t v)
{
    uint32_t u = (uint32_t)v;
    for (int i = 0; i < 4; i++)
        out.push_back((u >> (8 * i)) & 0xFF);
}

// Exactly `size` bytes: the text, then NULs.
void putText(std::vector<uint8_t>& out, const std::string& text, size_t size, uint8_t key)
{
    for (size_t i = 0; i < size; i++)
        out.push_back(i < text.size() ? (uint8_t)text[i] ^ key : 0);
}

static_assert(30 + 30 + MAP_ROWS * MAP_COLUMNS * 4 + MAX_LEVEL_OBJECTS * 12 + 1 + 4 == LEVEL_RECORD_BYTES,
              "a record's fields add up to its size");

void putLevel(std::vector<uint8_t>& out, const SourceLevel& level, int number)
{
    putText(out, level.code, 30, CODE_KEY);
    putText(out, level.text, 30, 0);
    for (int r = 0; r < MAP_ROWS; r++)
        for (int c = 0; c < MAP_COLUMNS; c++)
            put32(out, level.grid[r][c]);
    for (int i = 0; i < MAX_LEVEL_OBJECTS; i++) {
        SourceObject o = i < (int)level.objects.size() ? level.objects[i] : SourceObject{0, 0, 0};
        put32(out, o.column);
        put32(out, o.row);
        put32(out, o.kind);
    }
    put8(out, (uint8_t)level.objects.size());
    put32(out, number);  // never read by the game; handy in a hex dump
}

}  // namespace

std::vector<uint8_t> levelFileBytes(const std::vector<SourceLevel>& levels, const std::vector<uint8_t>& sprites)
{
    std::vector<uint8_t> out;
    putText(out, FILE_TEXT, 30, 0);
    put8(out, CODE_KEY);
    std::vector<uint8_t> block(BLOCK_TAG, BLOCK_TAG + 4);
    put32(block, FORMAT_VERSION);
    put32(block, (int32_t)levels.size());
    put32(block, 0);
    put32(out, (int32_t)block.size());
    out.insert(out.end(), block.begin(), block.end());
    out.insert(out.end(), sprites.begin(), sprites.end());
    for (size_t k = 0; k < levels.size(); k++)
        putLevel(out, levels[k], (int)k + 1);
    return out;
}
