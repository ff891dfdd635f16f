// quenzar-prove [--name] DATA_DIR: the server's worker for a pack of levels.
// Reads a pack from standard input, holds it to the game's rules and has
// the player bot finish each level, as quenzar-levels check does, within a
// budget of world frames for the whole pack; then writes
//   LINE...               the checker's lines: the faults, then one a level
//   proven BOARD LEVELS   every level winnable; BOARD names the pack on the
//                         board, LEVELS as a recording made on it does
//   unproven              anything else
// --name only names a pack proven before, held to the rules but not played:
//   named BOARD LEVELS    or the faults and unproven
// Status 0 with a verdict written; anything else is the worker failing.
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include "app/levelpack.h"
#include "core/levelwrite.h"
#include "ids.h"
#include "pack_check.h"
#include "platform/folders.h"
#include "runner.h"
#include "worker_limits.h"

// The name the checker's lines give the pack sent.
static const char PACK_NAME[] = "pack";

// The whole pack may take five times the budget of one level, so that a
// pack of fifty hard levels cannot hold a worker for minutes; the game's
// own fifty take a tenth of it.
constexpr uint64_t PACK_FRAME_BUDGET = 5 * SolveBudget{}.frames;
// Well over what the pack's budget takes to step.
constexpr rlim_t PROVE_CPU_SECONDS = 120;

// The board of a pack: the SHA-256 of its levels as the game compiles them,
// without the atlas's sprite table, which is no part of a pack.
static std::string boardOf(const std::vector<SourceLevel>& levels)
{
    std::vector<uint8_t> bytes = levelFileBytes(levels, {});
    return sha256Hex(std::string(bytes.begin(), bytes.end()));
}

static int unproven(FILE* verdict, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        fprintf(verdict, "%s\n", line.c_str());
    fprintf(verdict, "unproven\n");
    return fclose(verdict) == 0 ? 0 : 3;
}

int main(int argc, char** argv)
{
    bool nameOnly = argc == 3 && strcmp(argv[1], "--name") == 0;
    if (argc != 2 + nameOnly) {
        fprintf(stderr, "usage: quenzar-prove [--name] DATA_DIR < PACK\n");
        return 2;
    }
    if (!limitWorker(PROVE_CPU_SECONDS))
        return 3;
    // The game's own lines go nowhere: the verdict alone is written out.
    int out = dup(1);
    int null = open("/dev/null", O_RDWR);
    FILE* verdict = nullptr;
    if (out < 0 || null < 0 || dup2(null, 1) < 0 || !(verdict = fdopen(out, "w")))
        return 3;
    std::string text;
    if (!readTextFile(stdin, &text)) {
        if (errno != EFBIG)
            return 3;
        return unproven(verdict, {std::string(PACK_NAME) + ": larger than a pack may be (" +
                                  std::to_string(MAX_PACK_BYTES) + " bytes)"});
    }
    PackLevels pack;
    if (!readPackLevels(text, PACK_NAME, &pack))
        return unproven(verdict, pack.faults);
    for (const std::string& line : pack.faults)
        fprintf(verdict, "%s\n", line.c_str());

    filesUseNoUserFolder({argv[argc - 1]});
    runnerKeepSettings(nullptr);
    runnerHashFrames(false);
    useLevelPack(pack.levels);
    std::string named = boardOf(pack.levels) + " " + playedLevels();
    if (nameOnly) {
        if (!pack.rules.empty())
            return unproven(verdict, {});
        fprintf(verdict, "named %s\n", named.c_str());
        return fclose(verdict) == 0 ? 0 : 3;
    }
    if (!runnerStart(""))
        return 3;
    uint64_t left = PACK_FRAME_BUDGET;
    bool every = provePackLevels(pack, PACK_NAME, SolveBudget{}, verdict, &left);
    runnerStop();
    if (!every)
        return unproven(verdict, {});
    fprintf(verdict, "proven %s\n", named.c_str());
    return fclose(verdict) == 0 ? 0 : 3;
}
