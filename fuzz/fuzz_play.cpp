// A level file from the input, a level of it set up and a few dozen frames
// played and drawn, so that odd sprite rectangles, tile codes and object
// records go through the real update and drawing code.
//
// Input: the level to start, a byte choosing the held keys, then data.dat.
//
// The game starts once per process (its start-up costs more than the play);
// each input then loads its level file over the tables, as start-up does,
// and starts a new game on the generator's start seed.
#include <string>
#include "core/levels.h"
#include "core/random.h"
#include "harness.h"
#include "platform/keycodes.h"
#include "runner.h"
#include "world/levelfile.h"

static void run(const std::string& line)
{
    std::string error;
    fuzzCheck(runnerCommand(line, &error), error.c_str());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = false;
    fuzzEnterScratch();
    if (!started) {
        fuzzCheck(runnerStart(""), "the game does not start");
        run("activate 1");
        run("frames 1");
        started = true;
    }
    if (size < 2)
        return 0;
    fuzzWriteFile("data.dat", data + 2, size - 2);
    clearLevelTables();
    loadLevelFile("data.dat");
    seedRandom(GAME_SEED);
    run("start " + std::to_string(data[0] % LEVEL_COUNT));
    static const int32_t keys[] = {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN};
    for (int step = 0; step < 4; step++) {
        int key = keys[(data[1] >> (2 * step)) & 3];
        run("hold " + std::to_string(key));
        if (data[1] & (1 << step))
            run("key " + std::to_string(VK_SPACE));
        run("frames 12");
        run("release " + std::to_string(key));
    }
    fuzzCheck(!runnerEnded(), "the game ended without being told to");
    return 0;
}
