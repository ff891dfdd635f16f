// The desktop program's command line: the game's options, the window's for
// the backend, and those of testing and measuring.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <string>
#include <vector>
#include "app/options.h"
#include "app/share.h"
#include "app/watch.h"
#include "platform/folders.h"
#include "platform/net/net.h"
#include "platform/platform.h"
#include "platform/sdl/sdl.h"
#include "replay/playback.h"
#include "replay/record.h"
#include "replay/script.h"
#include "save/start.h"

static const char USAGE[] =
    "Usage: quenzar [OPTION]...\n"
    "A maze game of bombs, blasts and monsters.\n"
    "\n"
    "      --windowed             play in a window, the largest whole-number scale that fits\n"
    "      --scale=N              play in a window N times 640 x 480 (1 to 64)\n"
    "      --fullscreen           play in full screen\n"
    "      --fresh                start from every default and keep no setting or level\n"
    "      --dir=DIR              keep everything in DIR: the game's data and its table\n"
    "      --levels=FILE          play the levels of FILE, a pack of 1 to 50 written as\n"
    "                             the game's own are, with a table of scores of its own\n"
    "  -h, --help                 show this and exit\n"
    "  -V, --version              show the version and exit\n"
    "\n"
    "Keys: the arrows walk, Space lays a bomb, F3 pauses, Escape gives up a life,\n"
    "F12 quits; F11 or Alt+Enter switch between the window and full screen. The\n"
    "game keys can be redefined in the menu.\n"
    "\n"
    "Options for testing and measuring:\n"
    "      --renderer=software|gpu  show frames through the window's own surface (the\n"
    "                             default) or SDL's accelerated renderer\n"
    "      --timing=FILE          write how late each frame is shown\n"
    "      --spin                 never sleep between frames (a baseline for measuring)\n"
    "      --record=FILE          write the game's input to FILE, a script that\n"
    "                             quenzar-headless replays to the same frames\n"
    "      --playback=FILE        play a recording from --record in the window: its\n"
    "                             input in place of the keyboard and mouse (F12 and\n"
    "                             closing the window still quit); the game quits\n"
    "                             where the recording ends\n"
    "      --watch=URL            play a game of a shared table in the window, as\n"
    "                             --playback does: URL is its recording's address,\n"
    "                             as the table's Watch gives it; a game played on a\n"
    "                             pack is played on the pack the table keeps for it,\n"
    "                             or on the one --levels names\n"
    "\n"
    "The data is looked for beside the program, in data/ beside it, then in\n"
    QUENZAR_DATA_FOLDER ";\n"
    "the table of scores and the level to go on from are kept in $XDG_DATA_HOME/quenzar\n"
    "(~/.local/share/quenzar), the settings in $XDG_CONFIG_HOME/quenzar/settings\n"
    "(~/.config/quenzar/settings); --windowed, --scale and --fullscreen hold for the\n"
    "run they are given for and are not kept. A recording carries the settings, the\n"
    "level to go on from and the table it was made with, and is played from them\n"
    "alone, never touching the player's own. With a line \"server = URL\" in the\n"
    "settings, each game whose name is saved is sent to the shared table at URL, and\n"
    "what it answers is one line on standard error.\n"
    "\n"
    "Exit status: 0 after a quit, 1 when the game cannot start, 2 for a command\n"
    "line it does not take or a pack of levels that breaks a rule.\n";

// One line saying what, and where to look, as GNU tools answer.
static int badCommandLine(const char* format, const char* a, const char* b = "")
{
    fputs("quenzar: ", stderr);
    fprintf(stderr, format, a, b);
    fputs("\nTry 'quenzar --help'.\n", stderr);
    return 2;
}

// A whole number from 1 to 64, nothing after it.
static bool parseScale(const char* text, int* scale)
{
    char* end = nullptr;
    errno = 0;
    long n = strtol(text, &end, 10);
    if (end == text || *end != 0 || errno || n < 1 || n > 64)
        return false;
    *scale = (int)n;
    return true;
}

// An option as it was typed, without any "=value".
static std::string typed(const char* arg)
{
    const char* eq = strchr(arg, '=');
    return eq ? std::string(arg, eq) : std::string(arg);
}

// The game's data beside the program first, then in the data/ folder
// beside it (where a build makes it), so that a build runs from any folder,
// then where it is installed.
static std::vector<std::string> dataFolders()
{
    std::vector<std::string> folders;
    std::string base = programFolder();
    if (!base.empty()) {
        folders.push_back(base);
        folders.push_back(base + "data/");
    }
    folders.push_back(QUENZAR_DATA_FOLDER);
    return folders;
}

// Above any letter, so that getopt's optopt tells a long option from a short one.
enum { OPT_HELP = 256, OPT_VERSION, OPT_WINDOWED, OPT_SCALE, OPT_RENDERER, OPT_TIMING, OPT_SPIN, OPT_RECORD, OPT_PLAYBACK, OPT_DIR, OPT_LEVELS,
       OPT_FULLSCREEN, OPT_FRESH, OPT_WATCH };

static const option OPTIONS[] = {
    {"windowed", no_argument, nullptr, OPT_WINDOWED},
    {"scale", required_argument, nullptr, OPT_SCALE},
    {"fullscreen", no_argument, nullptr, OPT_FULLSCREEN},
    {"fresh", no_argument, nullptr, OPT_FRESH},
    {"dir", required_argument, nullptr, OPT_DIR},
    {"levels", required_argument, nullptr, OPT_LEVELS},
    {"help", no_argument, nullptr, OPT_HELP},
    {"version", no_argument, nullptr, OPT_VERSION},
    {"renderer", required_argument, nullptr, OPT_RENDERER},
    {"timing", required_argument, nullptr, OPT_TIMING},
    {"spin", no_argument, nullptr, OPT_SPIN},
    {"record", required_argument, nullptr, OPT_RECORD},
    {"playback", required_argument, nullptr, OPT_PLAYBACK},
    {"watch", required_argument, nullptr, OPT_WATCH},
    {nullptr, 0, nullptr, 0},
};

// getopt takes an option's unique beginning (--win): one that begins more
// than one is ambiguous rather than unknown.
static bool prefixOfMany(const std::string& name)
{
    int n = 0;
    for (const option* o = OPTIONS; o->name; o++)
        n += strncmp(o->name, name.c_str(), name.size()) == 0;
    return n > 1;
}

// Why the game cannot start as the recording played says, at the line that
// says it; "" when it can.
static std::string playedStartFault()
{
    for (const StartLine& start : playbackStart()) {
        ScriptStep step;
        std::string why = parseScriptLine(start.line, &step) ? startStepFault(step) : "no start's line";
        if (!why.empty())
            return "line " + std::to_string(start.number) + ": " + quoteScriptText(start.line) + ": " + why;
    }
    return "";
}

int readCommandLine(int argc, char** argv)
{
    SdlOptions window;
    bool fresh = false;
    const char* dir = nullptr;
    const char* recordPath = nullptr;
    const char* playbackPath = nullptr;
    const char* watchUrl = nullptr;
    // ':' first: a missing value is told apart from an unknown option, and
    // getopt itself prints nothing.
    opterr = 0;
    int c;
    while ((c = getopt_long(argc, argv, ":hV", OPTIONS, nullptr)) != -1) {
        const char* arg = argv[optind - 1];
        switch (c) {
        case 'h':
        case OPT_HELP:
            fputs(USAGE, stdout);
            return 0;
        case 'V':
        case OPT_VERSION:
            printf("quenzar %s\n", QUENZAR_VERSION);
            return 0;
        case OPT_WINDOWED:
            window.windowed = true;
            window.windowChosen = true;
            break;
        case OPT_SCALE:
            if (!parseScale(optarg, &window.scale))
                return badCommandLine("invalid value '%s' for '--scale' (a whole number from 1 to 64)", optarg);
            window.windowed = true;
            window.windowChosen = true;
            break;
        case OPT_FULLSCREEN:
            window.windowed = false;
            window.scale = 0;
            window.windowChosen = true;
            break;
        case OPT_FRESH:
            fresh = true;
            break;
        case OPT_RENDERER:
            if (strcmp(optarg, "software") != 0 && strcmp(optarg, "gpu") != 0)
                return badCommandLine("invalid value '%s' for '--renderer' (software or gpu)", optarg);
            window.gpuRenderer = strcmp(optarg, "gpu") == 0;
            break;
        case OPT_TIMING:
            window.timingPath = optarg;
            break;
        case OPT_SPIN:
            window.spin = true;
            break;
        case OPT_RECORD:
            recordPath = optarg;
            break;
        case OPT_PLAYBACK:
            playbackPath = optarg;
            break;
        case OPT_WATCH:
            watchUrl = optarg;
            break;
        case OPT_DIR:
            dir = optarg;
            break;
        case OPT_LEVELS:
            runOptions.levelPack = optarg;
            break;
        case ':':
            return badCommandLine("option '%s' needs a value", arg);
        default:
            // A known long option given a value it does not take.
            if (optopt >= OPT_HELP)
                return badCommandLine("option '%s' takes no value", typed(arg).c_str());
            if (optopt) {
                char letter[2] = {(char)optopt, 0};
                return badCommandLine("unknown option '-%s'", letter);
            }
            if (prefixOfMany(typed(arg + 2)))
                return badCommandLine("option '%s' is ambiguous", typed(arg).c_str());
            return badCommandLine("unknown option '%s'", arg);
        }
    }
    if (optind < argc)
        return badCommandLine("unexpected argument '%s'", argv[optind]);
    sdlUseOptions(window);
    std::string user = userDataFolder();
    std::string config = userConfigFolder();
    if (dir) {
        filesUseFolders(dir, {dir});
        // A mistyped folder would start an empty board, and the first save
        // would make it.
        FILE* data = platformOpenRead("data.dat");
        if (!data) {
            fprintf(stderr, "quenzar: no game data in %s: data.dat is missing\n", dir);
            return 1;
        }
        fclose(data);
    } else if (user.empty()) {
        fprintf(stderr, "quenzar: no home folder (%s): the table of scores and the settings are not kept\n",
                whyNoHome().c_str());
        filesUseNoUserFolder(dataFolders());
        fresh = true;
    } else {
        filesUseFolders(user, dataFolders());
        if (config.empty())
            fresh = true;
        else
            filesPlace("settings", config + "/settings");
    }
    if (playbackPath && watchUrl)
        return badCommandLine("'--playback' and '--watch' each play a game: give one", "");
    // A recording carries the start it was made from, and is played from it
    // alone: nothing of the player's is read or kept while one plays.
    if (playbackPath || watchUrl)
        fresh = true;
    // Before any window: a recording that cannot be played is a command
    // line the game does not take.
    std::string why;
    if (watchUrl && !watchGame(watchUrl, runOptions.levelPack != nullptr))
        return 2;
    if (playbackPath && !playbackFrom(playbackPath, &why)) {
        fprintf(stderr, "quenzar: cannot play back %s\n", why.c_str());
        return 2;
    }
    const char* played = playbackPath ? playbackPath : watchUrl;
    if (played && !(why = playedStartFault()).empty()) {
        fprintf(stderr, "quenzar: cannot %s %s: %s\n", playbackPath ? "play back" : "watch", played, why.c_str());
        playbackEnd();
        return 2;
    }
    if (recordPath) {
        if (recordTo(recordPath))
            atexit(recordEnd);
        else
            fprintf(stderr, "quenzar: no recording: %s cannot be written: %s\n", recordPath, strerror(errno));
    }
    runOptions.keepSettings = !fresh;
    sendGameTo = netSendGame;
    atexit(netFinishSending);
    return -1;
}
