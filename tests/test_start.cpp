// A recording carries the start it was made from (the player's settings,
// the level to go on from, the table) and plays from it wherever it is
// played: through the runner, as the board's worker plays it, and through
// the loop as --playback plays it.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
#include "app/game.h"
#include "core/keys.h"
#include "core/settings.h"
#include "headless_fixture.h"
#include "platform/headless/headless.h"
#include "read_text.h"
#include "replay/playback.h"
#include "replay/record.h"
#include "replay/script.h"
#include "save/scores.h"
#include "save/start.h"
#include "scratch_folder.h"
#include "world/world.h"

namespace {

// A table's file of two rows: ANNA 12345 and BOB 10, the rest empty.
std::string twoRowTable()
{
    std::string bytes(HISCORE_FILE_BYTES, '\0');
    bytes.replace(0, 4, "ANNA");
    bytes[20] = 0x39, bytes[21] = 0x30;  // 12345
    bytes.replace(24, 3, "BOB");
    bytes[44] = 10;
    return bytes;
}

class Start : public InScratchFolder {
protected:
    void SetUp() override
    {
        InScratchFolder::SetUp();
        for (const char* f : {"data.dat", "tada.wav", "blast.wav", "kill.wav", "win.wav", "music.wav", "pickup.wav", "mdeat.wav"})
            ASSERT_EQ(symlink((std::string(QUENZAR_DATA_DIR) + "/" + f).c_str(), f), 0);
    }
    void TearDown() override
    {
        recordEnd();
        runnerKeepSettings(nullptr);
        runnerHashFrames(false);
        startFresh();
        InScratchFolder::TearDown();
    }
    void write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    }
};

// The player's own game: keys W, S, A, D and X, the high speed, the music
// off, level 3 to go on from and a table of two. From the title, Play
// opens the start menu (there is a level to go on from), New game begins,
// the player walks down and right with the keys of their own and lays a bomb.
const char* const PLAYED[] = {
    "activate 1", "frames 3", "key 13", "frames 2", "key 13", "frames 2", "key 13", "frames 3",
    "hold 83",    "frames 9", "release 83", "hold 68", "frames 7", "key 88", "release 68", "frames 40",
};

}  // namespace

// Recorded with the player's start and played from the recording alone,
// nothing of the player's kept anywhere: the same frames, the same dump.
TEST_F(Start, APlayersOwnGameReplaysFromItsRecordingAlone)
{
    write("settings", "up = W\ndown = S\nleft = A\nright = D\nbomb = X\nspeed = high\nmusic = off\n");
    write("progress", "level = 3\n");
    write("hiscores.dat", twoRowTable());
    const std::string recordingPath = dir + "/game.txt";
    runnerKeepSettings((dir + "/settings").c_str());
    runnerHashFrames(true);
    ASSERT_TRUE(recordTo(recordingPath.c_str()));
    ASSERT_TRUE(runnerStart(""));
    for (const char* line : PLAYED)
        run(line);
    ASSERT_EQ(session.gameState, STATE_PLAYING) << "the game is under way with the player's keys";
    recordEnd();
    std::string played = runnerDumpJson();
    std::vector<uint64_t> playedFrames = runnerFrameHashes();

    std::string recording = readText(recordingPath);
    std::string hex;
    for (unsigned char b : twoRowTable()) {
        char two[3];
        snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    EXPECT_NE(recording.find("\nsettings up=W down=S left=A right=D bomb=X music=off speed=high\n"
                             "progress level=3\ntable " + hex + "\n"),
              std::string::npos)
        << recording;

    // Nothing of the player's is left to read: the recording is all there is.
    runnerKeepSettings(nullptr);
    for (const char* name : {"settings", "progress", "hiscores.dat"})
        ASSERT_EQ(remove((dir + "/" + name).c_str()), 0) << name;
    ASSERT_TRUE(runnerStart(""));
    FILE* script = fopen(recordingPath.c_str(), "r");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(runnerRunScript(script), 0);
    fclose(script);
    EXPECT_EQ(runnerDumpJson(), played);
    EXPECT_EQ(runnerFrameHashes(), playedFrames);
    EXPECT_FALSE(std::ifstream(dir + "/hiscores.dat").good()) << "a carried table is never saved";

    // As --playback plays it: the loop from start-up, its input the recording's.
    std::string error;
    runnerStop();
    ASSERT_TRUE(playbackFrom(recordingPath.c_str(), &error)) << error;
    resetProgram();
    ASSERT_TRUE(startUp());
    EXPECT_EQ(keyBindings[KEY_UP], 'W');
    EXPECT_EQ(keyBindings[KEY_BOMB], 'X');
    EXPECT_EQ(settings.speed, SPEED_HIGH);
    EXPECT_EQ(settings.musicOn, 0);
    EXPECT_EQ(world.continueLevel, 2);
    EXPECT_EQ(hiscoreTable[1].score, 10u);
    std::vector<uint64_t> shown;
    uint32_t flips = 0;
    int status = -1;
    for (int passes = 0; status < 0 && passes < 10000; passes++) {
        if (headlessFlipCount() != flips) {
            flips = headlessFlipCount();
            shown.push_back(hashFrame(headlessFrame(), headlessFramePalette()));
        }
        status = runLoopPass();
    }
    EXPECT_EQ(status, 0) << "the recording over, the window is closed";
    EXPECT_EQ(shown, playedFrames);
    playbackEnd();
}

// A game from a fresh start carries no start: its recording is as it
// always was, the header and then its passes.
TEST_F(Start, AFreshStartCarriesNothing)
{
    const std::string recordingPath = dir + "/fresh.txt";
    ASSERT_TRUE(recordTo(recordingPath.c_str()));
    ASSERT_TRUE(runnerStart(""));
    run("activate 1");
    runFrames(2);
    recordEnd();
    std::string recording = readText(recordingPath);
    EXPECT_EQ(recording.substr(0, recording.find("\n# shown")), "# quenzar recording 1: replay with quenzar-headless --script");
    EXPECT_TRUE(startLines().empty());
}

// A start's line the game cannot take is refused with the line, the word
// and why: by the runner, as quenzar-headless and the worker take it, and
// by the reader behind --playback, which also refuses one after a pass.
TEST_F(Start, AStartTheGameCannotTakeIsRefusedWithItsLine)
{
    struct Case {
        const char* line;
        const char* why;  // "" when it is taken; null for no line of the language
    };
    const std::string tooLong = "table " + std::string(482, '0');
    const Case cases[] = {
        {"settings speed=high up=W", ""},
        {"settings up=DOWN down=UP", ""},
        {"progress level=50", ""},
        {"table 414e4e41", ""},
        {"table ", nullptr},
        {"settings speed=warp", "\"speed=warp\": speed takes low, medium or high"},
        {"settings music=off up=F12", "\"up=F12\": \"F12\" is no key the game can bind"},
        {"settings up=DOWN", "\"up=DOWN\": \"up\" would share its key with \"down\""},
        {"settings colour=red", "\"colour=red\": unknown key \"colour\""},
        {"settings speed=low speed=high", "\"speed=high\": a second line for \"speed\""},
        {"settings speed", "\"speed\": no \"key = value\""},
        {"progress level=51", "\"level=51\": level takes a number from 1 to 50"},
        {"progress speed=high", "\"speed=high\": unknown key \"speed\""},
        {"table 414", "a table is an even number of hex digits, at most 480"},
        {"table 41XY", "a table is written in the hex digits 0-9 and a-f"},
        {tooLong.c_str(), "a table is an even number of hex digits, at most 480"},
    };
    for (const Case& c : cases) {
        ScriptStep step;
        bool parsed = parseScriptLine(c.line, &step);
        EXPECT_EQ(parsed, c.why != nullptr) << c.line;
        if (!parsed)
            continue;
        EXPECT_EQ(startStepFault(step), c.why) << c.line;
        startFresh();
        std::string error;
        EXPECT_EQ(runnerCommand(c.line, &error), *c.why == 0) << c.line;
        if (*c.why) {
            EXPECT_EQ(error, "cannot take: " + quoteScriptText(c.line) + ": " + c.why);
        }
    }

    startFresh();
    runFrames(1);
    std::string error;
    EXPECT_FALSE(runnerCommand("settings speed=high", &error));
    EXPECT_EQ(error, "cannot take: settings speed=high: a start's line after the first pass");

    const std::string path = dir + "/late.txt";
    write("late.txt", "# quenzar recording 1\nsettings speed=high\nactivate 1\nframe\nprogress level=2\n");
    EXPECT_FALSE(playbackFrom(path.c_str(), &error));
    EXPECT_EQ(error, path + ": line 5: a start's line after the first pass: progress level=2");
}

// The game says which level the last one began at, so that a client of the
// shared board, which counts new games from level 1 alone, can tell a game
// begun with Continue before sending it.
TEST_F(Start, TheLevelAGameBeganAtIsKnown)
{
    struct Case {
        const char* start;                 // a start's line, or ""
        std::vector<std::string> choice;   // after Play
        int32_t begunAt;
    };
    const Case cases[] = {
        {"", {}, 0},                                    // no level to go on from: Play is a new game
        {"progress level=3", {"key 13"}, 0},            // New game, from the start menu
        {"progress level=3", {"key 40", "key 13"}, 2},  // Continue
    };
    for (const Case& c : cases) {
        startFresh();
        EXPECT_EQ(session.gameBegunAt, -1);
        if (*c.start)
            run(c.start);
        for (const char* line : {"activate 1", "frames 3", "key 13", "frames 2", "key 13", "frames 2"})
            run(line);
        for (const std::string& line : c.choice) {
            run(line);
            runFrames(1);
        }
        ASSERT_EQ(session.gameState, STATE_PLAYING) << c.start;
        EXPECT_EQ(session.gameBegunAt, c.begunAt) << c.start;
        EXPECT_EQ(world.levelIndex, c.begunAt) << c.start;
    }
}
