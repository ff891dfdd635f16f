// quenzar-levels: the pack maker's tool. `check` holds each level of a pack
// to the game's rules and has the player bot finish it through the real
// game; `show` prints a level as the game sets it up, and draws it; `link`
// and `unlink` carry a pack in a share link of the page and back.
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include "app/levelpack.h"
#include "core/levelrules.h"
#include "core/levels.h"
#include "link.h"
#include "pack_check.h"
#include "runner.h"
#include "show.h"

namespace fs = std::filesystem;

static const char USAGE[] =
    "Usage: quenzar-levels check [--dir DIR] [--budget FRAMES] FILE\n"
    "       quenzar-levels show [--dir DIR] [--png OUT] FILE N\n"
    "       quenzar-levels link [--base URL] FILE\n"
    "       quenzar-levels unlink LINK\n"
    "check: each level of the pack FILE held to the game's rules and played by\n"
    "the player bot: 'level N: winnable in F frames' or 'level N: not winnable:\n"
    "REASON'; status 0 when every level is winnable, 1 when one is not, 2 for a\n"
    "pack that cannot be read.\n"
    "show: level N (from 1) as the game sets it up, in the notation; --png draws\n"
    "it with the game's own art.\n"
    "link: the page's share link of the pack FILE, the address URL (none unless\n"
    "told) followed by #pack=; unlink: the pack a link holds, on standard output.\n"
    "--dir: the game's data (default: beside this program, data/ beside it, then\n"
    "where the game is installed, else here); status 2 where it is not found.\n";

static int usage()
{
    fputs(USAGE, stderr);
    return 2;
}

static bool holdsData(const fs::path& folder)
{
    std::error_code ec;
    return fs::is_regular_file(folder / "data.dat", ec);
}

// The game's data where the game looks for it: beside the program, in
// data/ beside it (a build), then where it is installed, found first from
// the program's folder so that a staged install takes its own; else the
// current folder; else none.
static std::string dataFolder()
{
    std::vector<fs::path> folders;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path here = exe.parent_path();
        folders = {here, here / "data", here / QUENZAR_DATA_FROM_PROGRAM};
    }
    folders.push_back(QUENZAR_DATA_FOLDER);
    folders.push_back(".");
    for (const fs::path& folder : folders)
        if (holdsData(folder))
            return folder.lexically_normal().string();
    return "";
}

// The pack read without a fault of its notation, its faults said as the
// game says them.
static bool readPack(const std::string& path, PackLevels* pack)
{
    std::string text, fault;
    if (!readPackText(path, &text, &fault)) {
        fprintf(stderr, "quenzar-levels: %s\n", fault.c_str());
        return false;
    }
    bool read = readPackLevels(text, path, pack);
    printPackFaults(path, pack->faults);
    return read;
}

static bool enter(const std::string& dir)
{
    if (chdir(dir.c_str()) == 0)
        return true;
    fprintf(stderr, "quenzar-levels: cannot enter the data folder %s: %s\n", dir.c_str(), strerror(errno));
    return false;
}

// A fresh game holding the pack, in the data folder: 0, or the status to end with.
static int startPack(const std::vector<SourceLevel>& levels, const std::string& dir)
{
    useLevelPack(levels);
    if (!enter(dir))
        return 2;
    return runnerStart("") ? 0 : 1;
}

static int check(const std::string& path, const std::string& dir, uint64_t budgetFrames)
{
    PackLevels pack;
    if (!readPack(path, &pack))
        return 2;
    // The levels that keep the rules are played as a pack with the others;
    // the bot plays the levels the game holds when it is called.
    if (int failed = startPack(pack.levels, dir))
        return failed;
    SolveBudget budget;
    if (budgetFrames)
        budget.frames = budgetFrames;
    int status = provePackLevels(pack, path, budget, stdout) ? 0 : 1;
    runnerStop();
    return status;
}

// The pack as it is written, once the notation takes it: a link opens
// nothing the page cannot read.
static int linkPack(const std::string& path, const std::string& base)
{
    std::string text, fault;
    if (!readPackText(path, &text, &fault)) {
        fprintf(stderr, "quenzar-levels: %s\n", fault.c_str());
        return 2;
    }
    std::vector<SourceLevel> levels;
    std::vector<LevelFault> faults;
    parseLevels(text, 1, LEVEL_COUNT, &levels, &faults);
    if (!faults.empty()) {
        std::vector<std::string> lines;
        for (const LevelFault& f : faults)
            lines.push_back(faultLine(path, f));
        printPackFaults(path, lines);
        return 2;
    }
    printf("%s\n", packLink(text, base).c_str());
    return 0;
}

static int unlinkPack(const std::string& address)
{
    std::string text, why;
    if (!packFromLink(address, &text, &why)) {
        fprintf(stderr, "quenzar-levels: %s\n", why.c_str());
        return 2;
    }
    fwrite(text.data(), 1, text.size(), stdout);
    return fflush(stdout) == 0 ? 0 : 1;
}

static int show(const std::string& path, const std::string& dir, const char* number, const std::string& png)
{
    PackLevels pack;
    if (!readPack(path, &pack))
        return 2;
    const std::vector<SourceLevel>& levels = pack.levels;
    char* end = nullptr;
    long n = strtol(number, &end, 10);
    if (end == number || *end || n < 1 || n > (long)levels.size()) {
        fprintf(stderr, "quenzar-levels: %s holds levels 1 to %zu, not %s\n", path.c_str(), levels.size(), number);
        return 2;
    }
    if (int failed = startPack(levels, dir))
        return failed;
    std::string error;
    if (!runnerCommand("activate 1", &error) || !runnerCommand("start " + std::to_string(n - 1), &error)) {
        fprintf(stderr, "quenzar-levels: the game did not start level %ld: %s\n", n, error.c_str());
        return 1;
    }
    fputs(levelAsSetUp(levels[n - 1], path).c_str(), stdout);
    int status = 0;
    if (!png.empty()) {
        // The first frame of play shows the level as set up.
        if (!runnerCommand("frames 1", &error) || !runnerWriteShot(png.c_str())) {
            fprintf(stderr, "quenzar-levels: cannot write %s\n", png.c_str());
            status = 1;
        }
    }
    runnerStop();
    return status;
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    std::string command = argv[1];
    std::string dir, png, base;
    uint64_t budget = 0;
    std::vector<const char*> args;
    for (int i = 2; i < argc; i++) {
        if (strcmp(argv[i], "--dir") == 0 && i + 1 < argc) {
            dir = argv[++i];
        } else if (strcmp(argv[i], "--png") == 0 && i + 1 < argc && command == "show") {
            // Named from here: the game runs in its data folder.
            std::error_code ec;
            png = *argv[++i] ? fs::absolute(argv[i], ec).string() : "";
            if (png.empty()) {
                fprintf(stderr, "quenzar-levels: invalid value '%s' for '--png' (the name of a file to write)\n",
                        argv[i]);
                return 2;
            }
        } else if (strcmp(argv[i], "--budget") == 0 && i + 1 < argc && command == "check") {
            if (!readBudgetFrames(argv[++i], &budget)) {
                fprintf(stderr, "quenzar-levels: invalid value '%s' for '--budget' (%s)\n", argv[i], budgetRange());
                return 2;
            }
        } else if (strcmp(argv[i], "--base") == 0 && i + 1 < argc && command == "link") {
            base = argv[++i];
        } else if (argv[i][0] == '-' && argv[i][1]) {
            return usage();
        } else {
            args.push_back(argv[i]);
        }
    }
    // Links need no game data.
    if (command == "link" && args.size() == 1)
        return linkPack(args[0], base);
    if (command == "unlink" && args.size() == 1)
        return unlinkPack(args[0]);
    if (command == "link" || command == "unlink")
        return usage();
    // Without the game's sprite table a level would be played and drawn as
    // nothing: a check passed or a picture written would be no answer.
    if (dir.empty())
        dir = dataFolder();
    if (dir.empty()) {
        fprintf(stderr, "quenzar-levels: no game data (data.dat) beside this program, in data/ beside it, in %s "
                "or here: name its folder with --dir DIR\n", QUENZAR_DATA_FOLDER);
        return 2;
    }
    if (!holdsData(dir)) {
        fprintf(stderr, "quenzar-levels: no game data in %s: data.dat is missing\n", dir.c_str());
        return 2;
    }
    if (command == "check" && args.size() == 1)
        return check(args[0], dir, budget);
    if (command == "show" && args.size() == 2)
        return show(args[0], dir, args[1], png);
    return usage();
}
