// The runner's script reader, line by line after a fresh start. Lines that
// would write outside the scratch folder, or run for minutes, are changed
// into harmless ones first.
#include <cstdlib>
#include <sstream>
#include <string>
#include "harness.h"
#include "runner.h"

// Frames a whole input may run, shared by its `frames` lines.
constexpr long long MOST_FRAMES = 120;

static std::string tamed(const std::string& line, long long* framesLeft)
{
    std::istringstream in(line);
    std::string cmd, arg;
    in >> cmd >> arg;
    if ((cmd == "shot" || cmd == "dump") && !arg.empty())
        return cmd + (cmd == "shot" ? " out.png" : " out.json");
    if (cmd == "frames") {
        long long n = strtoll(arg.c_str(), nullptr, 10);
        if (n > *framesLeft)
            n = *framesLeft;
        if (n > 0)
            *framesLeft -= n;
        if (n != strtoll(arg.c_str(), nullptr, 10))
            return "frames " + std::to_string(n);
    }
    return line;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzEnterScratch();
    if (!runnerStart(""))
        return 0;
    std::string script((const char*)data, size);
    size_t at = 0;
    long long lines = 0;
    long long framesLeft = MOST_FRAMES;
    while (at <= script.size() && !runnerEnded() && lines++ < 200) {
        size_t end = script.find('\n', at);
        if (end == std::string::npos)
            end = script.size();
        std::string error;
        if (!runnerCommand(tamed(script.substr(at, end - at), &framesLeft), &error))
            break;
        at = end + 1;
    }
    // All the run took is given back, so that what it did not give back is a leak.
    runnerStop();
    return 0;
}
