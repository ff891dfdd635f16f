// quenzar-headless [--dir DIR] [--script FILE] [--fail WHAT] [--frame-hashes FILE] [--levels FILE]
//                  [--settings FILE]
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include "app/levelpack.h"
#include <string>
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "runner.h"

// Turns the command line into one run of the game and an exit status. Options are read first, then
// the script, level pack and settings names are resolved against the starting folder, and only
// then does the process move to DIR. The run itself goes through the runner: settings and hashing
// are set, the game is started, the script is run, and the hashes are written last.
static int usage()
{
    fprintf(stderr, "usage: quenzar-headless [--dir DIR] [--script FILE] [--fail window|display|atlas|sound]\n"
                    "                        [--frame-hashes FILE] [--levels FILE] [--settings FILE]\n");
    return 2;
}

// One line a presented frame, in order: its number from 1 and its hash.
static bool writeHashes(const char* path)
{
    FILE* f = fopen(path, "w");
    if (!f)
        return false;
    // A reference to the runner's own list, which runnerStop empties, so this has to run before
    // any later stop or start.
    const std::vector<uint64_t>& hashes = runnerFrameHashes();
    for (size_t i = 0; i < hashes.size(); i++)
        fprintf(f, "%zu %016llx\n", i + 1, (unsigned long long)hashes[i]);
    // Buffered text may reach the disk only here, so a full disk can show up as a failed close.
    return fclose(f) == 0;
}

int main(int argc, char** argv)
{
    const char* dir = nullptr;
    const char* scriptPath = nullptr;
    const char* fail = "";
    const char* hashesPath = nullptr;
    const char* levelsPath = nullptr;
    const char* settingsPath = nullptr;
    for (int i = 1; i < argc; i++) {
        // An option given last, without its value, fails the bound test in every branch and ends
        // in usage with status 2.
        if (i + 1 < argc && strcmp(argv[i], "--dir") == 0)
            dir = argv[++i];
        else if (i + 1 < argc && strcmp(argv[i], "--script") == 0)
            scriptPath = argv[++i];
        else if (i + 1 < argc && strcmp(argv[i], "--fail") == 0)
            fail = argv[++i];
        else if (i + 1 < argc && strcmp(argv[i], "--frame-hashes") == 0)
            hashesPath = argv[++i];
        else if (i + 1 < argc && strcmp(argv[i], "--levels") == 0)
            levelsPath = argv[++i];
        else if (i + 1 < argc && strcmp(argv[i], "--settings") == 0)
            settingsPath = argv[++i];
        else
            return usage();
    }
    FILE* script = stdin;
    if (scriptPath) {
        // A script is a stream: from a pipe it waits for its driver, as
        // from standard input. Any other file is named as the rest are.
        struct stat st;
        const char* why = nullptr;
        bool pipe = stat(scriptPath, &st) == 0 && S_ISFIFO(st.st_mode);
        script = pipe ? fopen(scriptPath, "r") : platformOpenNamed(scriptPath, &why);
        // The fopen branch leaves why null, so errno supplies the reason.
        if (!script && !why)
            why = strerror(errno);
        if (!script) {
            fprintf(stderr, "quenzar-headless: cannot open %s: %s\n", scriptPath, why);
            return 2;
        }
    }
    // Named from where the runner was started, as the script is.
    if (levelsPath && !chooseLevelPack(levelsPath))
        return 2;
    std::string settingsFile;
    if (settingsPath) {
        char cwd[4096];
        // Made absolute before the chdir below: "s.txt" started from /work becomes /work/s.txt. If
        // getcwd fails, the name is kept as given.
        settingsFile = settingsPath[0] == '/' || !getcwd(cwd, sizeof cwd) ? settingsPath : std::string(cwd) + "/" + settingsPath;
    }
    if (dir && chdir(dir) != 0) {
        fprintf(stderr, "quenzar-headless: cannot change to %s\n", dir);
        return 2;
    }
    if (*fail && strcmp(fail, "window") != 0 && strcmp(fail, "display") != 0 &&
        strcmp(fail, "atlas") != 0 && strcmp(fail, "sound") != 0)
        return usage();
    runnerKeepSettings(settingsPath ? settingsFile.c_str() : nullptr);
    // Set before the start, because runnerStart already hashes a frame presented during start-up.
    runnerHashFrames(hashesPath != nullptr);
    // After a failed start the script is not read and the status is 1.
    int status = runnerStart(fail) ? runnerRunScript(script) : runnerStatus();
    if (script != stdin)
        fclose(script);
    // Opened after the chdir, so a relative name lands in DIR; a failed write replaces the
    // script's status with 2.
    if (hashesPath && !writeHashes(hashesPath)) {
        fprintf(stderr, "quenzar-headless: cannot write %s\n", hashesPath);
        return 2;
    }
    return status;
}
