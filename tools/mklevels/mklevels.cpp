// mklevels OUT/data.dat SPRITES.bin LEVELDIR
// Packs levels/01.txt .. levels/50.txt and the sprite table into the level
// file. A level that breaks a rule stops the build with a message and no file.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>
#include "core/levelrules.h"
#include "core/levels.h"
#include "core/levelsource.h"
#include "core/levelwrite.h"

namespace {

// Turns a directory of level texts and a sprite table into one packed level file. The old output
// is removed first, then the sprite table is read and the directory searched for misnamed texts.
// The texts are then parsed one at a time into a single list in number order. Faults are printed
// and counted as they come, so one run reports many of them. The rules that span levels run once
// all texts have parsed, and the output is written when the count is still zero.
std::string levelFileName(int number)
{
    char name[16];
    // Pads to two digits, so 7 gives 07.txt. The 16 bytes hold even the longest int: 11
    // characters, the 4 of .txt and the NUL.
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
    // One byte more than the table, so that a file too long gives a count that differs from
    // SPRITE_TABLE_BYTES instead of passing as a cut table.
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
    // With ec a directory that cannot be opened throws nothing here: the loop runs zero times and
    // the check after it reports the error.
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

    // Each file is read alone, so that its faults name its own lines; the
    // rules then see all fifty, as a pack's are seen.
    std::vector<SourceLevel> levels;
    std::vector<std::string> paths;
    std::vector<LevelFault> faults;
    for (int k = 1; k <= LEVEL_COUNT; k++) {
        std::string path = (levelDir / levelFileName(k)).string();
        std::string text;
        FILE* f = fopen(path.c_str(), "rb");
        bool read = f && readTextFile(f, &text);
        // Taken before fclose, which may change errno.
        int why = errno;
        if (f)
            fclose(f);
        if (!read) {
            fprintf(stderr, "mklevels: cannot read %s: %s\n", path.c_str(), strerror(why));
            failures++;
            continue;
        }
        std::vector<SourceLevel> one;
        // The vector is reused, and a fault left in it would be printed and counted again under
        // the next file.
        faults.clear();
        parseLevels(text, k, 1, &one, &faults);
        for (const LevelFault& f : faults)
            fprintf(stderr, "%s\n", faultLine(path, f).c_str());
        failures += (int)faults.size();
        levels.insert(levels.end(), one.begin(), one.end());
        // Adds this path once for each level just appended, which keeps paths parallel to levels.
        paths.resize(levels.size(), path);
    }
    if (failures == 0) {
        faults.clear();
        checkLevels(levels, &faults);
        // Fault levels count from 1: level 7 takes paths[6].
        for (const LevelFault& f : faults)
            fprintf(stderr, "%s\n", faultLine(paths[f.level - 1], f).c_str());
        failures += (int)faults.size();
    }
    if (failures > 0) {
        fprintf(stderr, "mklevels: %d problem(s); no level file written\n", failures);
        return 1;
    }

    std::vector<uint8_t> out = levelFileBytes(levels, sprites);
    std::string tmp = std::string(outPath) + ".tmp";
    FILE* f = fopen(tmp.c_str(), "wb");
    // fclose is part of the test, since buffered bytes may fail to reach the disk only then.
    if (!f || fwrite(out.data(), 1, out.size(), f) != out.size() || fclose(f) != 0) {
        fprintf(stderr, "mklevels: cannot write %s\n", tmp.c_str());
        return 1;
    }
    // The final name appears only after the bytes are written in full.
    if (std::rename(tmp.c_str(), outPath) != 0) {
        fprintf(stderr, "mklevels: cannot rename %s to %s\n", tmp.c_str(), outPath);
        return 1;
    }
    return 0;
}
