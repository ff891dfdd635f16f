// mklevels OUT/data.dat SPRITES.bin LEVELDIR
// Packs levels/01.txt .. levels/50.txt and the sprite table into the level
// file. A level that breaks a rule stops the build with a message and no file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>
#include "core/levels.h"
#include "levelrules.h"
#include "levelsource.h"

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

void putLevel(std::vector<uint8_t>& out, const SourceLevel& level, int number)
{
    size_t start = out.size();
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
    if (out.size() - start != (size_t)LEVEL_RECORD_BYTES) {
        fprintf(stderr, "mklevels: internal error, record %d is %zu bytes\n", number, out.size() - start);
        exit(1);
    }
}

std::string levelFileName(int number)
{
    char name[16];
    snprintf(name, sizeof name, "%02d.txt", number);
    return name;
}

bool readSprites(const char* path, std::vector<uint8_t>* sprites)
{
    FILE* f = fopen(path, "rb");
    if (!f) {
        fprintf(stderr, "mklevels: cannot open the sprite table %s\n", path);
        return false;
    }
    sprites->assign(SPRITE_TABLE_BYTES + 1, 0);
    size_t n = fread(sprites->data(), 1, sprites->size(), f);
    fclose(f);
    if (n != (size_t)SPRITE_TABLE_BYTES) {
        fprintf(stderr, "mklevels: %s holds %zu bytes, the sprite table is %d\n", path, n, SPRITE_TABLE_BYTES);
        return false;
    }
    sprites->resize(SPRITE_TABLE_BYTES);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: mklevels OUT/data.dat SPRITES.bin LEVELDIR\n");
        return 2;
    }
    const char* outPath = argv[1];
    std::filesystem::path levelDir = argv[3];
    std::remove(outPath);  // a refused build must not leave an old file to ship

    std::vector<uint8_t> sprites;
    if (!readSprites(argv[2], &sprites))
        return 1;

    int failures = 0;
    std::set<std::string> expected;
    for (int k = 1; k <= LEVEL_COUNT; k++)
        expected.insert(levelFileName(k));
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(levelDir, ec)) {
        std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".txt" && !expected.count(name)) {
            fprintf(stderr, "mklevels: %s: not a level name (01.txt to 50.txt)\n", entry.path().c_str());
            failures++;
        }
    }
    if (ec) {
        fprintf(stderr, "mklevels: cannot list %s: %s\n", levelDir.c_str(), ec.message().c_str());
        return 1;
    }

    std::vector<SourceLevel> levels(LEVEL_COUNT);
    std::set<std::string> codes;
    for (int k = 1; k <= LEVEL_COUNT; k++) {
        std::string path = (levelDir / levelFileName(k)).string();
        std::string error;
        SourceLevel& level = levels[k - 1];
        if (!readLevelFile(path, &level, &error)) {
            fprintf(stderr, "mklevels: %s\n", error.c_str());
            failures++;
            continue;
        }
        std::vector<std::string> problems;
        checkLevel(level, &problems);
        if (!codes.insert(level.code).second)
            problems.push_back("the code " + level.code + " is used by an earlier level");
        for (const std::string& p : problems)
            fprintf(stderr, "mklevels: %s: %s\n", path.c_str(), p.c_str());
        failures += (int)problems.size();
    }
    if (failures > 0) {
        fprintf(stderr, "mklevels: %d problem(s); no level file written\n", failures);
        return 1;
    }

    std::vector<uint8_t> out;
    putText(out, FILE_TEXT, 30, 0);
    put8(out, CODE_KEY);
    std::vector<uint8_t> block(BLOCK_TAG, BLOCK_TAG + 4);
    put32(block, FORMAT_VERSION);
    put32(block, LEVEL_COUNT);
    put32(block, 0);
    put32(out, (int32_t)block.size());
    out.insert(out.end(), block.begin(), block.end());
    out.insert(out.end(), sprites.begin(), sprites.end());
    for (int k = 0; k < LEVEL_COUNT; k++)
        putLevel(out, levels[k], k + 1);

    std::string tmp = std::string(outPath) + ".tmp";
    FILE* f = fopen(tmp.c_str(), "wb");
    if (!f || fwrite(out.data(), 1, out.size(), f) != out.size() || fclose(f) != 0) {
        fprintf(stderr, "mklevels: cannot write %s\n", tmp.c_str());
        return 1;
    }
    if (std::rename(tmp.c_str(), outPath) != 0) {
        fprintf(stderr, "mklevels: cannot rename %s to %s\n", tmp.c_str(), outPath);
        return 1;
    }
    return 0;
}
