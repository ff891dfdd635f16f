// A pack of levels as the game reads one from --levels, on any bytes: every
// fault placed inside the text, and a pack that passes compiled and read
// back by the level file's own reader to the grids it was written with.
#include <cstring>
#include <string>
#include <vector>
#include "core/levelrules.h"
#include "core/levels.h"
#include "core/levelwrite.h"
#include "harness.h"
#include "world/levelfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text((const char*)data, size);
    int lines = 1;
    for (char c : text)
        lines += c == '\n';
    std::vector<SourceLevel> levels;
    std::vector<LevelFault> faults;
    parseLevels(text, 1, LEVEL_COUNT, &levels, &faults);
    if (faults.empty())
        checkLevels(levels, &faults);
    for (const LevelFault& f : faults) {
        fuzzCheck(f.line >= 1 && f.line <= lines, "a fault on a line the text does not have");
        fuzzCheck(f.column >= 1 && f.level >= 1 && f.level <= LEVEL_COUNT + 1, "a fault placed nowhere");
    }
    if (!faults.empty())
        return 0;
    fuzzCheck(!levels.empty() && levels.size() <= (size_t)LEVEL_COUNT, "a pack passed with no level or too many");
    std::vector<uint8_t> sprites(SPRITE_TABLE_BYTES, 0);
    std::vector<uint8_t> bytes = levelFileBytes(levels, sprites);
    clearLevelTables();
    fuzzCheck(readLevelBytes(bytes) == 1, "the compiled pack does not read back");
    for (size_t k = 0; k < levels.size(); k++) {
        fuzzCheck(memcmp(levelTable[k].grid, levels[k].grid, sizeof levels[k].grid) == 0,
                  "a grid read back is not the one written");
        fuzzCheck(levelTable[k].objectCount == (int8_t)levels[k].objects.size(), "the objects read back are not the ones written");
    }
    return 0;
}
