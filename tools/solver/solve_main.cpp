// quenzar-solve [--dir DIR] [--levels FILE] [--frames N] [--out FOLDER] LEVEL...
// Plays each level (1 to 50) with the player bot and prints one line for
// each: found, unwinnable or timed out, and what it cost. With --out, the
// way found for level N goes to FOLDER/NN.txt as a quenzar-headless script.
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include "app/levelpack.h"
#include "runner.h"
#include "solver.h"
#include "world/levelfile.h"

static int usage()
{
    fprintf(stderr, "usage: quenzar-solve [--dir DIR] [--levels FILE] [--frames N] [--out FOLDER] LEVEL...\n");
    return 2;
}

static bool writeScript(const std::string& path, const SolveResult& r)
{
    FILE* f = fopen(path.c_str(), "w");
    if (!f)
        return false;
    for (const std::string& line : r.script)
        fprintf(f, "%s\n", line.c_str());
    return fclose(f) == 0;
}

int main(int argc, char** argv)
{
    SolveBudget budget;
    const char* dir = nullptr;
    const char* pack = nullptr;
    std::string out;
    std::vector<int> levels;
    for (int i = 1; i < argc; i++) {
        char* end = nullptr;
        if (i + 1 < argc && strcmp(argv[i], "--dir") == 0) {
            dir = argv[++i];
        } else if (i + 1 < argc && strcmp(argv[i], "--levels") == 0) {
            pack = argv[++i];
        } else if (i + 1 < argc && strcmp(argv[i], "--frames") == 0) {
            if (!readBudgetFrames(argv[++i], &budget.frames)) {
                fprintf(stderr, "quenzar-solve: invalid value '%s' for '--frames' (%s)\n", argv[i], budgetRange());
                return 2;
            }
        } else if (i + 1 < argc && strcmp(argv[i], "--out") == 0) {
            std::error_code ec;
            out = *argv[++i] ? std::filesystem::absolute(argv[i], ec).string() : "";
            if (out.empty())
                return usage();
        } else {
            long n = strtol(argv[i], &end, 10);
            if (end == argv[i] || *end || n < 1 || n > 50)
                return usage();
            levels.push_back((int)n);
        }
    }
    if (levels.empty())
        return usage();
    // Files on the command line are named from where it was started,
    // whatever the order; the game's data is then read from DIR.
    // A pack of the player's own, as quenzar-headless --levels plays it.
    if (pack && !chooseLevelPack(pack))
        return 2;
    if (dir && chdir(dir) != 0) {
        fprintf(stderr, "quenzar-solve: cannot change to %s: %s\n", dir, strerror(errno));
        return 2;
    }
    // A fresh game reads the levels, as quenzar-headless does, from here.
    if (!runnerStart("")) {
        fprintf(stderr, "quenzar-solve: the game does not start\n");
        return 2;
    }
    for (int n : levels)
        if (n > levelCount) {
            fprintf(stderr, "quenzar-solve: there is no level %d: the levels played hold 1 to %d\n", n,
                    (int)levelCount);
            return 2;
        }
    int status = 0;
    for (int n : levels) {
        SolveResult r = solveLevel(n - 1, budget);
        printf("level %d: %s", n, solveOutcomeName(r.outcome));
        if (r.outcome == SOLVE_FOUND)
            printf(" in %u frames, %u bombs", r.frames, r.bombs);
        else
            printf(": %s", r.reason.c_str());
        printf("; %u monsters, %llu states tried, %llu frames stepped, %.3f s\n", r.monsters,
               (unsigned long long)r.statesTried, (unsigned long long)r.framesStepped, r.seconds);
        fflush(stdout);
        if (r.outcome != SOLVE_FOUND) {
            status = 1;
            continue;
        }
        if (!out.empty()) {
            char name[16];
            snprintf(name, sizeof name, "/%02d.txt", n);
            if (!writeScript(out + name, r)) {
                fprintf(stderr, "quenzar-solve: cannot write %s%s\n", out.c_str(), name);
                return 2;
            }
        }
    }
    return status;
}
