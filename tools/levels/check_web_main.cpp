// The pack maker's check in a worker of the page: a pack's levels held to
// the game's rules and played by the player bot, answered as
// `quenzar-levels check` answers; and the way found played again frame by
// frame, for the page to show. The page's worker calls these functions.
#include <unistd.h>
#include <cstdio>
#include <string>
#include <vector>
#include "app/levelpack.h"
#include "core/levels.h"
#include "core/settings.h"
#include "platform/headless/headless.h"
#include "pack_check.h"
#include "runner.h"
#include "sound/synth/sounds.h"

// Where the program's file system holds the level file it was built with.
static const char DATA_FOLDER[] = "/data";

// Frames shown after the way's last, the level done.
constexpr size_t SHOW_END_FRAMES = 30;

// Said by the page's worker to the page.
extern "C" void proveProgress(double framesStepped);

namespace {

struct Prover {
    std::string name;  // the pack's file name, for the lines naming a place in it
    PackLevels pack;
    std::string faults;  // the notation's faults, one line each
    LevelAnswer answer;
    std::string script;  // the way found, as quenzar-headless lines
    std::vector<std::string> showing;  // the way's lines still to show, a frame at a time
    size_t shown = 0;
    std::vector<uint8_t> picture;  // the frame shown last, RGBA
    std::vector<uint8_t> playFile;  // a pack made for the page's game to play
    int playCount = 0;
    std::string playLevels;
};
Prover prover;

void tellProgress(uint64_t framesStepped)
{
    proveProgress((double)framesStepped);
}

// The bot plays no sound: each voice holds one silent sample, so that
// start-up finds every file it opens.
bool keepSilentSounds()
{
    for (const MadeSound& sound : madeSounds) {
        std::vector<uint8_t> bytes = waveBytes(Samples(1, 0.0f));
        std::string path = std::string(DATA_FOLDER) + "/" + sound.file;
        FILE* f = fopen(path.c_str(), "wb");
        if (!f)
            return false;
        bool written = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        if (fclose(f) != 0 || !written)
            return false;
    }
    return true;
}

}  // namespace

extern "C" {

// The pack `text`, named `name` in the lines that place a fault: its level
// count, or 0 when its notation is broken (proveFaults says where).
int proveOpen(const char* name, const char* text)
{
    static bool soundsKept = keepSilentSounds() && chdir(DATA_FOLDER) == 0;
    prover = Prover{};
    prover.name = name;
    bool read = readPackLevels(text, prover.name, &prover.pack);
    if (!read)
        for (const std::string& line : prover.pack.faults)
            prover.faults += line + "\n";
    if (read && prover.pack.levels.empty())
        prover.faults = prover.name + ": holds no level\n";
    if (!prover.faults.empty())
        return 0;
    useLevelPack(prover.pack.levels);
    if (!soundsKept || !runnerStart("")) {
        prover.faults = "the game does not start\n";
        return 0;
    }
    return (int)prover.pack.levels.size();
}

const char* proveFaults()
{
    return prover.faults.c_str();
}

// Level `index` (from 0) of the pack opened, with at most `budgetFrames`
// world frames (0 for the bot's own budget): "winnable in F frames" or
// "not winnable: REASON".
const char* proveLevel(int index, double budgetFrames)
{
    if (index < 0 || index >= (int)prover.pack.levels.size()) {
        prover.answer = LevelAnswer{};
        prover.answer.line = "not winnable: the pack holds no level " + std::to_string(index + 1);
        return prover.answer.line.c_str();
    }
    SolveBudget budget;
    if (budgetFrames >= 1)
        budget.frames = (uint64_t)budgetFrames;
    budget.progress = tellProgress;
    prover.answer = answerLevel(prover.pack, prover.pack.levels[index], prover.name, budget);
    prover.script.clear();
    for (const std::string& line : prover.answer.solved.script)
        prover.script += line + "\n";
    return prover.answer.line.c_str();
}

int proveWinnable() { return prover.answer.winnable; }
double proveFrames() { return prover.answer.solved.frames; }
double proveFramesStepped() { return (double)prover.answer.solved.framesStepped; }
double proveStatesTried() { return (double)prover.answer.solved.statesTried; }
double proveSeconds() { return prover.answer.solved.seconds; }
const char* proveScript() { return prover.script.c_str(); }

// The pack `text` made into the level file the page's game plays, from
// level `level` (from 0), the start moved to (column, row) unless column is
// -1: its size, or 0 when the pack or the start is refused (the lines
// why on standard error). The pack opened for the bot stays as it was.
int provePlayFile(const char* text, int level, int column, int row)
{
    static const char PATH[] = "/tmp/play.txt";
    FILE* f = fopen(PATH, "wb");
    bool written = f && fputs(text, f) >= 0;
    if (f && fclose(f) != 0)
        written = false;
    bool chosen = written && (column < 0 ? chooseLevelPack(PATH) : choosePackStartingAt(PATH, level, column, row));
    prover.playFile = chosen ? levelPackFile() : std::vector<uint8_t>{};
    prover.playLevels = chosen ? playedLevels() : "";
    prover.playCount = chosen ? levelPackCount() : 0;
    useLevelPack(prover.pack.levels);
    return (int)prover.playFile.size();
}

const uint8_t* provePlayFileBytes() { return prover.playFile.data(); }
int provePlayCount() { return prover.playCount; }
const char* provePlayLevels() { return prover.playLevels.c_str(); }

// The way found played again from a fresh game, a frame at a time: false
// when there is none.
bool showStart()
{
    const std::vector<std::string>& script = prover.answer.solved.script;
    if (!prover.answer.winnable || script.empty() || !runnerStart(""))
        return false;
    prover.showing.clear();
    for (const std::string& line : script) {
        long n = 0;
        if (sscanf(line.c_str(), "frames %ld", &n) == 1)
            prover.showing.insert(prover.showing.end(), (size_t)n, "frames 1");
        else
            prover.showing.push_back(line);
    }
    // The level's end stays in sight a moment.
    prover.showing.insert(prover.showing.end(), SHOW_END_FRAMES, "frames 1");
    prover.shown = 0;
    return true;
}

// The next frame of the way as RGBA pixels, 640 x 480, or null after the last.
const uint8_t* showFrame()
{
    std::string error;
    while (prover.shown < prover.showing.size()) {
        const std::string& line = prover.showing[prover.shown++];
        if (!runnerCommand(line, &error))
            return nullptr;
        if (line != "frames 1")
            continue;
        if (!headlessFrame())
            continue;
        prover.picture = runnerFramePixels(4);
        return prover.picture.data();
    }
    return nullptr;
}

// The time the game gives a frame of play at its speed now, in ms.
int showFramePeriod()
{
    return playFramePeriodMs();
}

// Where the level's cells lie in a frame: left, top, width, height.
const int32_t* showField()
{
    static const int32_t field[4] = {FIELD_LEFT, FIELD_TOP, MAP_COLUMNS * TILE_SIZE, MAP_ROWS * TILE_SIZE};
    return field;
}

}  // extern "C"
