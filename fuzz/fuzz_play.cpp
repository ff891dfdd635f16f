// A level file from the input, a level of it set up and a few dozen frames
// played and drawn, so that odd sprite rectangles, tile codes and object
// records go through the real update and drawing code.
//
// Input: the level to start, a byte choosing the held keys, then data.dat.
#include <string>
#include "harness.h"
#include "runner.h"

static void run(const std::string& line)
{
    std::string error;
    fuzzCheck(runnerCommand(line, &error), error.c_str());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzEnterScratch();
    if (size < 2)
        return 0;
    fuzzWriteFile("data.dat", data + 2, size - 2);
    if (!runnerStart(""))
        return 0;
    run("activate 1");
    run("frames 1");
    // Any number, the game's own range or not: start takes what a menu might.
    run("start " + std::to_string((int8_t)data[0]));
    static const int keys[] = {37, 38, 39, 40};
    for (int step = 0; step < 4 && !runnerEnded(); step++) {
        int key = keys[(data[1] >> (2 * step)) & 3];
        run("hold " + std::to_string(key));
        if (data[1] & (1 << step))
            run("key 32");
        run("frames 12");
        run("release " + std::to_string(key));
    }
    return 0;
}
