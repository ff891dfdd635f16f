// The game's command line: the options of the window and of its measuring.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "platform/folders.h"
#include "platform/platform.h"
#include "platform/playback.h"
#include "platform/record.h"
#include "platform/sdl/i_local.h"

// Turns the command line into settings the rest of the SDL backend reads from globals, and into
// calls that choose folders and start playback or recording. One loop takes the options from left
// to right and only notes file and folder names; no folder is set and no recording is opened until
// the whole line has been accepted. The first refused option, or --help or --version, ends the run
// there. The result is an exit status, or -1 when the line was taken and nothing asks for an exit.
bool sdlWindowed = false;
// 0 means no --scale was given; parseScale can never store it, since it refuses numbers below 1.
int sdlScale = 0;
const char* sdlTimingPath = nullptr;
bool sdlSpin = false;

static const char USAGE[] =
    "usage: quenzar [OPTION]...\n"
    "A maze game of bombs, blasts and monsters.\n"
    "\n"
    "  --windowed                 play in a window, the largest whole-number scale that fits\n"
    "  --scale N                  play in a window N times 640 x 480 (1 to 64)\n"
    "  --renderer software|gpu    show frames through the window's own surface (the\n"
    "                             default) or SDL's accelerated renderer\n"
    "  --timing FILE              write how late each frame is shown, for measuring\n"
    "  --spin                     never sleep between frames (a baseline for measuring)\n"
    "  --dir DIR                  keep everything in DIR: the game's data and its table\n"
    "  --record FILE              write the game's input to FILE, a script that\n"
    "                             quenzar-headless replays to the same frames\n"
    "  --playback FILE            play a recording from --record in the window: its\n"
    "                             input in place of the keyboard and mouse (F12 and\n"
    "                             closing the window still quit); the game quits\n"
    "                             where the recording ends\n"
    "  --help                     show this and exit\n"
    "  --version                  show the version and exit\n"
    "\n"
    "The data is looked for beside the program, then in " QUENZAR_DATA_FOLDER ";\n"
    "the table of scores is kept in $XDG_DATA_HOME/quenzar (~/.local/share/quenzar).\n"
    "\n"
    "Exit status: 0 after a quit, 1 when the game cannot start, 2 for a command\n"
    "line it does not take.\n";

// Returns the exit status itself, so a caller can refuse and leave in one statement. Pass "" as
// arg when there is nothing to quote.
static int badCommandLine(const char* what, const char* arg)
{
    fprintf(stderr, "quenzar: %s%s\n", what, arg);
    fputs(USAGE, stderr);
    return 2;
}

// A whole number from 1 to 64, nothing after it.
static bool parseScale(const char* text, int* scale)
{
    // strtol leaves end at the first character it did not use: "3x" stops at the x and is refused,
    // and text without digits leaves end at text. A number too big for a long comes back as the
    // largest or smallest long, so the range test refuses it too. *scale is written only on
    // success.
    char* end = nullptr;
    long n = strtol(text, &end, 10);
    if (end == text || *end != 0 || n < 1 || n > 64)
        return false;
    *scale = (int)n;
    return true;
}

// The user's folder for the table of scores, as the XDG base directories
// say: $XDG_DATA_HOME/quenzar, or ~/.local/share/quenzar.
static std::string userFolder()
{
    // Only an absolute path counts; a relative or empty value falls through to HOME.
    const char* data = getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
        return std::string(data) + "/quenzar";
    const char* home = getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.local/share/quenzar";
    return "";
}

// The game's data beside the program first, so that a build runs from any
// folder, then where it is installed.
static std::vector<std::string> dataFolders()
{
    std::vector<std::string> folders;
    // SDL hands over a string the caller must free, and push_back has copied it by then. When SDL
    // cannot tell the folder, only the installed one is searched.
    if (char* base = SDL_GetBasePath()) {
        folders.push_back(base);
        SDL_free(base);
    }
    folders.push_back(QUENZAR_DATA_FOLDER);
    return folders;
}

int platformInit(int argc, char** argv)
{
    // These point into argv and are not copied. An option given twice keeps its last value.
    const char* dir = nullptr;
    const char* recordPath = nullptr;
    const char* playbackPath = nullptr;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--help") == 0) {
            fputs(USAGE, stdout);
            return 0;
        } else if (strcmp(argv[i], "--version") == 0) {
            printf("quenzar %s\n", QUENZAR_VERSION);
            return 0;
        } else if (strcmp(argv[i], "--windowed") == 0) {
            sdlWindowed = true;
        } else if (strcmp(argv[i], "--scale") == 0) {
            // Checked before ++i steps onto the value, because argv[argc] is null. The next
            // argument is taken as the value whatever it looks like, so "--record --spin" records
            // to a file named --spin.
            if (i + 1 >= argc)
                return badCommandLine("--scale needs a number", "");
            if (!parseScale(argv[++i], &sdlScale))
                return badCommandLine("--scale takes a whole number from 1 to 64, not ", argv[i]);
            // A scale means a window, so --windowed need not be given as well.
            sdlWindowed = true;
        } else if (strcmp(argv[i], "--renderer") == 0) {
            if (i + 1 >= argc)
                return badCommandLine("--renderer needs software or gpu", "");
            const char* how = argv[++i];
            if (strcmp(how, "software") != 0 && strcmp(how, "gpu") != 0)
                return badCommandLine("--renderer takes software or gpu, not ", how);
            sdlUseRenderer = strcmp(how, "gpu") == 0;
        } else if (strcmp(argv[i], "--timing") == 0) {
            if (i + 1 >= argc)
                return badCommandLine("--timing needs a file", "");
            sdlTimingPath = argv[++i];
        } else if (strcmp(argv[i], "--spin") == 0) {
            sdlSpin = true;
        } else if (strcmp(argv[i], "--record") == 0) {
            if (i + 1 >= argc)
                return badCommandLine("--record needs a file", "");
            recordPath = argv[++i];
        } else if (strcmp(argv[i], "--playback") == 0) {
            if (i + 1 >= argc)
                return badCommandLine("--playback needs a file", "");
            playbackPath = argv[++i];
        } else if (strcmp(argv[i], "--dir") == 0) {
            if (i + 1 >= argc)
                return badCommandLine("--dir needs a folder", "");
            dir = argv[++i];
        } else {
            return badCommandLine("unknown option ", argv[i]);
        }
    }
    // With --dir one folder serves for both the table and the data, and neither the environment
    // nor the program's own folder is consulted.
    if (dir)
        filesUseFolders(dir, {dir});
    else
        filesUseFolders(userFolder(), dataFolders());
    // Before any window: a recording that cannot be played is a command
    // line the game does not take.
    std::string why;
    // Must come before recordTo, which empties its file on opening: a refused playback returns
    // with that file untouched, and a recording named by both options has been read whole before
    // it is overwritten.
    if (playbackPath && !playbackFrom(playbackPath, &why)) {
        fprintf(stderr, "quenzar: cannot play back %s\n", why.c_str());
        return 2;
    }
    // recordEnd writes the last pass and closes the file, so it is left to run at exit, however
    // deep exit is called. A file that cannot be opened costs only the recording: the game goes on
    // after the warning.
    if (recordPath) {
        if (recordTo(recordPath))
            atexit(recordEnd);
        else
            fprintf(stderr, "quenzar: no recording: %s cannot be written: %s\n", recordPath, strerror(errno));
    }
    return -1;
}
