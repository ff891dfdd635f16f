// quenzar-replay [--drawn] [--pack] DATA_DIR: the server's worker. Plays one
// recording from standard input through the game's own loop over the
// headless backend and writes what the game itself made of it, for the
// server to count or not. Its frames are not drawn, as nobody sees them;
// --drawn draws them all, as a check that the verdict is the same. With
// --pack the recording is played on a pack of levels the server keeps,
// sent ahead of it: a line with the pack's length in bytes, then the
// pack's text, then the recording; it must have been made on that pack.
//   game SCORE LEVEL FRAMES     a new game from level 1 played to its end
//   name NAME                   the name it saved, when it reached the entry
//   course HEX                  the digest of its course, frame by frame
//   refused WHY                 anything else
// Status 0 with a verdict written; anything else is the worker failing.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "app/game.h"
#include "app/levelpack.h"
#include "app/options.h"
#include "core/levelrules.h"
#include "course.h"
#include "platform/folders.h"
#include "replay/playback.h"
#include "replay/script.h"
#include "runner.h"
#include "save/scores.h"
#include "world/levelfile.h"
#include "world/world.h"
#include "worker_limits.h"

// A game of all fifty levels takes far fewer frames; a recording that
// never ends must not hold a worker for ever.
constexpr uint32_t FRAME_BUDGET = 2000000;

static FILE* verdict;

// Far more than a game of fifty levels takes to replay.
constexpr rlim_t REPLAY_CPU_SECONDS = 30;

static int refuse(const std::string& why)
{
    fprintf(verdict, "refused %s\n", why.c_str());
    return fclose(verdict) == 0 ? 0 : 3;
}

struct Game {
    bool begun = false, ended = false, named = false;
    uint32_t startFrame = 0, score = 0, frames = 0;
    int32_t level = 0;
    std::string name;
    std::string refused;
    Course course;
};

// The pack sent ahead of the recording, read as the game reads a pack:
// false when the server sent none, *why set when it is no pack. Its rules
// were held when it was proven and kept, and are not held again here: on
// fifty levels they cost twice the replay of a five-minute game.
static bool readPack(std::vector<SourceLevel>* levels, std::string* why)
{
    std::string line;
    int64_t size = 0;
    if (readScriptLine(stdin, &line) != SCRIPT_READ_LINE || line.empty() || line.size() > 9 ||
        line.find_first_not_of("0123456789") != std::string::npos ||
        (size_t)(size = atoll(line.c_str())) > MAX_PACK_BYTES)
        return false;
    std::string text((size_t)size, '\0');
    if (fread(&text[0], 1, text.size(), stdin) != text.size())
        return false;
    std::vector<LevelFault> faults;
    parseLevels(text, 1, LEVEL_COUNT, levels, &faults);
    if (!faults.empty())
        *why = "the board's pack is not written as a pack is: " + faultLine("pack", faults[0]);
    else if (levels->empty())
        *why = "the board's pack holds no level";
    return true;
}

static bool inPlay(int32_t state)
{
    return state == STATE_PLAYING || state == STATE_PAUSED || state == STATE_LIFE_LOST || state == STATE_LEVEL_DONE;
}

// Follows the game's state after each line: its start, its end and the
// name entry after it. One pass may drain several keys, so each step is
// known by where the state went, not by the states it passed through: a
// game leaves play only at its game over or its last level done, and the
// table is shown after an end only once a name was saved. A recording of
// the page holds every game since the page opened: the last game that
// ended is the one it is sent for, kept in *done while a later one is
// followed. Each frame done in play goes into the game's course, the one
// of the line it began on too; the line that ends it does its frame after
// the end, as only a key ends a game.
static void follow(Game* g, Game* done, int32_t before, uint32_t framesBefore)
{
    int32_t now = session.gameState;
    if (g->ended && inPlay(now) && !inPlay(before)) {
        *done = *g;
        *g = Game{};
    }
    if (!g->begun && inPlay(now) && !inPlay(before)) {
        g->begun = true;
        g->startFrame = session.framesDone;
        if (world.levelIndex != 0 || world.score != 0 || world.lives != START_LIVES)
            g->refused = "not a new game from level 1 with the starting score and lives (begun at level " +
                         std::to_string(world.levelIndex + 1) + ")";
    }
    if (g->begun && !g->ended && !inPlay(now)) {
        g->ended = true;
        g->score = world.score;
        g->level = world.levelIndex < levelCount ? world.levelIndex + 1 : levelCount;
        g->frames = session.framesDone - g->startFrame;
    }
    if (g->begun && !g->ended && session.framesDone != framesBefore)
        courseFrame(&g->course);
    if (g->ended && !g->named && now == STATE_HISCORES) {
        const HiscoreEntry& e = hiscoreTable[hiscoreRow >= 0 && hiscoreRow < HISCORE_ROWS ? hiscoreRow : 0];
        // The table pads a short name with spaces in front; the board
        // shows the name as typed.
        std::string name(e.name, strnlen(e.name, HISCORE_NAME_BYTES));
        size_t first = name.find_first_not_of(' '), last = name.find_last_not_of(' ');
        g->name = first == std::string::npos ? "" : name.substr(first, last - first + 1);
        g->named = true;
    }
}

int main(int argc, char** argv)
{
    bool drawn = false, packed = false;
    int first = 1;
    for (; first < argc - 1; first++) {
        if (strcmp(argv[first], "--drawn") == 0 && !drawn)
            drawn = true;
        else if (strcmp(argv[first], "--pack") == 0 && !packed)
            packed = true;
        else
            break;
    }
    if (first != argc - 1) {
        fprintf(stderr, "usage: quenzar-replay [--drawn] [--pack] DATA_DIR < [PACK] RECORDING\n");
        return 2;
    }
    const char* data = argv[argc - 1];
    if (!limitWorker(REPLAY_CPU_SECONDS))
        return 3;
    // The game's own lines go nowhere: the verdict alone is written out.
    int out = dup(1);
    int null = open("/dev/null", O_RDWR);
    if (out < 0 || null < 0 || dup2(null, 1) < 0 || !(verdict = fdopen(out, "w")))
        return 3;
    // The game's data is read from its folder; nothing is kept, so every
    // recording starts from the defaults, or from the start it carries.
    filesUseNoUserFolder({data});
    // The table is the one the recording carries, or none: never one that
    // a game played with --dir on the data folder left there.
    filesPlace("hiscores.dat", "");
    runnerKeepSettings(nullptr);
    runnerHashFrames(false);
    runOptions.unseen = !drawn;
    if (packed) {
        std::vector<SourceLevel> levels;
        std::string why;
        if (!readPack(&levels, &why))
            return 3;
        if (!why.empty())
            return refuse(why);
        useLevelPack(levels);
        filesPlace(packHiscoreFile(levels).c_str(), "");
    }

    std::string line;
    ScriptRead read = readScriptLine(stdin, &line);
    if (read != SCRIPT_READ_LINE || !isRecordingHeader(line))
        return refuse("not a recording this game plays (its first line is not \"# quenzar recording 1\")");
    if (!runnerStart(drawn ? "" : "sound"))
        return 3;
    Game game, done;
    // On a pack, the recording's levels are those of its levels line
    // before its first command, as quenzar-headless takes them.
    bool levelsChecked = !packed;
    // A game the board does not count is followed to its end all the
    // same: a game after it may be the one sent.
    for (long lineNumber = 2; !runnerEnded(); lineNumber++) {
        read = readScriptLine(stdin, &line);
        if (read == SCRIPT_READ_END)
            break;
        if (read == SCRIPT_READ_FAILED)
            return 3;
        std::string error;
        int32_t before = session.gameState;
        uint32_t framesBefore = session.framesDone;
        if (read == SCRIPT_READ_TOO_LONG || !recordingHoldsLine(line))
            return refuse("line " + std::to_string(lineNumber) + ": not in a recording: " + quoteScriptText(line));
        std::string levels;
        bool levelsLine = recordingLevelsOf(line, &levels);
        ScriptStep step;
        if (!levelsChecked && (levelsLine || !parseScriptLine(line, &step) || step.command != SCRIPT_NOTHING)) {
            levelsChecked = true;
            std::string unlike = levelsUnlike(levels);
            if (!unlike.empty())
                return refuse(unlike);
        }
        // A start the game cannot take, or one after the first pass.
        if (!runnerCommand(line, &error))
            return refuse("line " + std::to_string(lineNumber) + ": " + error);
        if (levelsLine && !packed)
            return refuse("made on a pack of levels: this board takes the game's own levels alone");
        follow(&game, &done, before, framesBefore);
        if (session.framesDone > FRAME_BUDGET)
            return refuse("over the frame budget of " + std::to_string(FRAME_BUDGET) + " frames");
    }
    // A game begun after the last one that ended, and never ended itself or
    // not one the board counts, leaves that one the game sent.
    if (!game.ended && done.ended)
        game = done;
    if (!game.refused.empty())
        return refuse(game.refused);
    if (!game.begun)
        return refuse("no game was begun");
    if (!game.ended)
        return refuse("the game did not end: the recording stops at level " + std::to_string(world.levelIndex + 1));
    fprintf(verdict, "game %u %d %u\n", game.score, game.level, game.frames);
    if (game.named)
        fprintf(verdict, "name %s\n", game.name.c_str());
    fprintf(verdict, "course %s\n", courseHex(game.course).c_str());
    return fclose(verdict) == 0 ? 0 : 3;
}
