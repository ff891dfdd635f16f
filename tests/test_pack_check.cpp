// A pack's levels proven one after another within a budget for the whole
// pack: each level gets what the ones before it left, and a level reached
// with nothing left is not winnable, said so.
#include <gtest/gtest.h>
#include <cstdio>
#include <regex>
#include <string>
#include "app/levelpack.h"
#include "read_text.h"
#include "runner.h"
#include "solver/pack_check.h"

namespace {

struct Proved {
    bool every;
    std::string lines;
    uint64_t left;
};

Proved prove(const PackLevels& pack, uint64_t* packFrames)
{
    useLevelPack(pack.levels);
    runnerStart("");
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    bool every = provePackLevels(pack, "pack", SolveBudget{}, out, packFrames);
    fclose(out);
    Proved p{every, std::string(text, size), packFrames ? *packFrames : 0};
    free(text);
    runnerStop();
    useLevelPack({});
    return p;
}

TEST(PackCheck, ThePacksBudgetIsSharedByItsLevelsInTheirOrder)
{
    PackLevels pack;
    ASSERT_TRUE(readPackLevels(readText(QUENZAR_SOURCE_DIR "/levels/examples/pack.txt"), "pack", &pack));
    ASSERT_EQ(pack.levels.size(), 3u);
    const std::string winnable = "level 1: winnable in [0-9]+ frames\n"
                                 "level 2: winnable in [0-9]+ frames\n"
                                 "level 3: winnable in [0-9]+ frames\n";

    Proved alone = prove(pack, nullptr);
    EXPECT_TRUE(alone.every);
    EXPECT_TRUE(std::regex_match(alone.lines, std::regex(winnable))) << alone.lines;

    // Plenty: the same lines, and what the levels stepped is counted off.
    uint64_t plenty = 100000000;
    Proved counted = prove(pack, &plenty);
    EXPECT_TRUE(counted.every);
    EXPECT_EQ(counted.lines, alone.lines);
    EXPECT_LT(counted.left, 100000000u);
    EXPECT_GT(counted.left, 100000000u - 3 * SolveBudget{}.frames);

    // Enough for the first level and ten frames more: the second gets the
    // ten, and the third finds nothing left at all.
    PackLevels first = pack;
    first.levels.resize(1);
    uint64_t firstFrames = 100000000;
    ASSERT_TRUE(prove(first, &firstFrames).every);
    uint64_t tight = 100000000 - firstFrames + 10;
    Proved starved = prove(pack, &tight);
    EXPECT_FALSE(starved.every);
    EXPECT_EQ(starved.left, 0u);
    const std::string budget = std::to_string(100000000 - firstFrames + 10);
    EXPECT_TRUE(std::regex_match(starved.lines,
                                 std::regex("level 1: winnable in [0-9]+ frames\n"
                                            "level 2: not winnable: no way found within 10 world frames.*\n"
                                            "level 3: not winnable: the pack's budget of " + budget +
                                            " world frames was spent before it\n")))
        << starved.lines;
}

}  // namespace
