// What the game keeps of its player between runs: read at start, written
// when it changes, a bad line costing that line alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include "save/kept.h"
#include "app/levelpack.h"
#include "level_fixture.h"
#include "core/keys.h"
#include "core/settings.h"
#include "child.h"
#include "headless_fixture.h"
#include "platform/folders.h"
#include "platform/headless/headless.h"
#include "scratch_folder.h"
#include "world/world.h"
#include "read_text.h"
#include "replay/script.h"
#include "save/start.h"

namespace {

class Kept : public InScratchFolder {
protected:
    std::string file;

    void SetUp() override
    {
        InScratchFolder::SetUp();
        for (const char* f : {"data.dat", "tada.wav", "blast.wav", "kill.wav", "win.wav", "music.wav", "pickup.wav", "mdeat.wav"})
            ASSERT_EQ(symlink((std::string(QUENZAR_DATA_DIR) + "/" + f).c_str(), f), 0);
        file = dir + "/settings";
        runnerKeepSettings(file.c_str());
    }
    void TearDown() override
    {
        runnerKeepSettings(nullptr);
        headlessWindowToKeep(nullptr);
        filesOnReplace(nullptr);
        startFresh();
        InScratchFolder::TearDown();
    }
    // A start of the game; what it said on standard error.
    std::string start(const char* fail = "")
    {
        testing::internal::CaptureStderr();
        startFresh(fail);
        return testing::internal::GetCapturedStderr();
    }
};

// The stream is a temporary and closes at the end of the statement, so the whole text is in the
// file before the game next reads it. Binary mode keeps odd bytes as they are.
void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

TEST_F(Kept, AMissingFileGivesTheDefaultsAndNothingIsWrittenUntilAChange)
{
    EXPECT_EQ(start(), "");
    EXPECT_EQ(memcmp(keyBindings, DEFAULT_BINDINGS, sizeof keyBindings), 0);
    EXPECT_TRUE(settings.soundOn);
    EXPECT_EQ(settings.speed, SPEED_LOW);
    // Frames are when changes get written, so five of them with nothing changed must leave both
    // files unmade.
    runFrames(5);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists("progress"));
}

// Every kept value survives a restart: set in one run, in force in the next.
TEST_F(Kept, EveryKeptValueSurvivesARestart)
{
    start();
    keyBindings[KEY_UP] = 'W';
    keyBindings[KEY_DOWN] = 'S';
    keyBindings[KEY_LEFT] = VK_UP;
    keyBindings[KEY_RIGHT] = '7';
    keyBindings[KEY_BOMB] = 'B';
    settings.soundOn = false;
    settings.musicOn = false;
    settings.speed = SPEED_HIGH;
    world.continueLevel = 29;
    runFrames(1);
    EXPECT_EQ(readText("progress"), "# Where Quenzar goes on from: the level reached last.\nlevel = 30\n");
    EXPECT_EQ(start(), "");
    const int32_t want[KEY_SLOTS] = {'B', 'W', 'S', VK_UP, '7'};
    EXPECT_EQ(memcmp(keyBindings, want, sizeof want), 0);
    EXPECT_FALSE(settings.soundOn);
    EXPECT_FALSE(settings.musicOn);
    EXPECT_EQ(settings.speed, SPEED_HIGH);
    EXPECT_EQ(playFramePeriodMs(), 40);
    EXPECT_EQ(world.continueLevel, 29);
    std::string text = readText(file);
    for (const char* line : {"up = W\n", "down = S\n", "left = UP\n", "right = 7\n", "bomb = B\n", "sound = off\n",
                             "music = off\n", "speed = high\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
}

// The shared table's address is the player's: read from the file, kept
// there through other writes, never carried by a recording nor taken
// from one's start.
TEST_F(Kept, TheTablesAddressIsThePlayersAlone)
{
    writeText(file, "server = https://Table.example:8080/q\n");
    EXPECT_EQ(start(), "");
    EXPECT_EQ(shareServer, "https://Table.example:8080/q");
    for (const std::string& line : startLines())
        EXPECT_EQ(line.find("server"), std::string::npos) << line;
    ScriptStep step;
    ASSERT_TRUE(parseScriptLine("settings server=http://elsewhere.example", &step));
    std::string why;
    EXPECT_TRUE(putStartInForce(step, &why)) << why;
    EXPECT_EQ(shareServer, "https://Table.example:8080/q");
    settings.speed = SPEED_HIGH;
    runFrames(1);
    EXPECT_NE(readText(file).find("server = https://Table.example:8080/q\n"), std::string::npos) << readText(file);
}

// A pack's levels are not the game's, however the pack was chosen: the
// game's progress is neither taken for it nor written by it.
TEST_F(Kept, APackNeitherReadsNorWritesTheProgress)
{
    const std::string progress = "# Where Quenzar goes on from: the level reached last.\nlevel = 30\n";
    writeText("progress", progress);
    std::vector<SourceLevel> pack;
    std::vector<LevelFault> faults;
    parseLevels(goodLevel, 1, 50, &pack, &faults);
    ASSERT_TRUE(faults.empty());
    useLevelPack(pack);
    start();
    EXPECT_EQ(world.continueLevel, 0) << "level 30 of a pack of one";
    world.continueLevel = 0;
    settings.speed = SPEED_HIGH;
    runFrames(1);
    useLevelPack({});
    EXPECT_EQ(readText("progress"), progress);
    EXPECT_NE(readText(file).find("speed = high\n"), std::string::npos) << "the settings are still kept";
}

// Sound off for want of a device is the game's doing, not the player's:
// a later change of another value keeps the player's "on".
TEST_F(Kept, OnlyWhatChangedInTheRunIsWritten)
{
    writeText(file, "sound = on\nspeed = medium\n");
    // The file says "on", yet the value in force after this start is off. Writing has to compare
    // with what the start left in force: only the speed differs from that, so the sound line must
    // keep the player's word.
    std::string said = start("sound");
    EXPECT_FALSE(settings.soundOn);
    EXPECT_EQ(settings.speed, SPEED_MEDIUM);
    settings.speed = SPEED_HIGH;
    runFrames(1);
    std::string text = readText(file);
    EXPECT_NE(text.find("sound = on\n"), std::string::npos) << text;
    EXPECT_NE(text.find("speed = high\n"), std::string::npos) << text;
}

struct BadCase {
    const char* what;
    // A std::string and not a C string, because one of the texts has a zero byte in its middle.
    std::string text;
    const char* said;  // in the one line, after the file's name
    // Looks at the values in force after the start. The lambdas capture nothing, so they convert
    // to a plain function pointer.
    void (*check)();
};

// A file of any bad shape: the good lines hold, the bad ones leave their
// defaults, one line says what was not taken, and the game starts.
TEST_F(Kept, ABadLineCostsThatLineAlone)
{
    const BadCase cases[] = {
        {"unknown key", "colour = red\nsound = off\n", ": line 1: unknown key \"colour\"",
         [] { EXPECT_FALSE(settings.soundOn); }},
        {"bad value", "speed = fast\nmusic = off\n", ": line 1: speed takes low, medium or high",
         [] {
             EXPECT_EQ(settings.speed, SPEED_LOW);
             EXPECT_FALSE(settings.musicOn);
         }},
        {"two actions on one key", "up = A\ndown = A\nleft = J\n", ": line 2: \"down\" would share its key with \"up\"",
         [] {
             EXPECT_EQ(keyBindings[KEY_UP], 'A');
             EXPECT_EQ(keyBindings[KEY_DOWN], VK_DOWN);
             EXPECT_EQ(keyBindings[KEY_LEFT], 'J');
         }},
        {"a key held by another's default", "up = DOWN\n", ": line 1: \"up\" would share its key with \"down\"",
         [] {
             EXPECT_EQ(keyBindings[KEY_UP], VK_UP);
             EXPECT_EQ(keyBindings[KEY_DOWN], VK_DOWN);
         }},
        {"a refused line freeing a key another line took", "left = UP\nup = DOWN\n",
         ": line 2: \"up\" would share its key with \"down\" (and 1 more line not taken)",
         [] {
             EXPECT_EQ(keyBindings[KEY_UP], VK_UP);
             EXPECT_EQ(keyBindings[KEY_DOWN], VK_DOWN);
             EXPECT_EQ(keyBindings[KEY_LEFT], VK_LEFT);
         }},
        {"no key the game can bind", "bomb = ENTER\nright = 5\n", ": line 1: \"ENTER\" is no key the game can bind",
         [] {
             EXPECT_EQ(keyBindings[KEY_BOMB], VK_SPACE);
             EXPECT_EQ(keyBindings[KEY_RIGHT], '5');
         }},
        {"binary bytes", std::string("sound = o\0ff\nspeed = high\n\x01\x02\xff\n", 28),
         ": line 1: a byte that is no text (and 1 more line not taken)",
         [] {
             EXPECT_TRUE(settings.soundOn);
             EXPECT_EQ(settings.speed, SPEED_HIGH);
         }},
        {"an endless line", "music = off\nup = " + std::string(3 << 20, 'A'), ": line 2: a line longer than 200 bytes (and 1 more line not taken)",
         [] {
             EXPECT_FALSE(settings.musicOn);
             EXPECT_EQ(keyBindings[KEY_UP], VK_UP);
         }},
        {"two actions on one pad button", "pad bomb = pad x\npad up = PAD X\npad left = pad lb\nbomb = X\n",
         ": line 2: \"pad up\" would share its button with \"pad bomb\"",
         [] {
             EXPECT_EQ(keyBindings[KEY_BOMB], 'X') << "a key and a pad button are apart";
             EXPECT_EQ(padBindings[KEY_BOMB], VK_PAD_X);
             EXPECT_EQ(padBindings[KEY_UP], VK_PAD_UP);
             EXPECT_EQ(padBindings[KEY_LEFT], VK_PAD_LB);
         }},
        {"a pad button held by another's default", "pad bomb = pad up\n",
         ": line 1: \"pad bomb\" would share its button with \"pad up\"",
         [] { EXPECT_EQ(padBindings[KEY_BOMB], VK_PAD_A); }},
        {"no pad button the game can bind", "pad up = PAD START\npad down = Y\n",
         ": line 1: \"PAD START\" is no pad button the game can bind (and 1 more line not taken)",
         [] {
             EXPECT_EQ(padBindings[KEY_UP], VK_PAD_UP);
             EXPECT_EQ(padBindings[KEY_DOWN], VK_PAD_DOWN);
         }},
        {"a second line for one key", "sound = off\nsound = on\n", ": line 2: a second line for \"sound\"",
         [] { EXPECT_FALSE(settings.soundOn); }},
        {"a window too large", "window = 50000x40000\n",
         ": line 1: window takes WIDTHxHEIGHT, from 640x480 to 40960x40960", [] {}},
        {"an address of another scheme", "server = ftp://example.org\nsound = off\n",
         ": line 1: server takes an http:// or https:// address",
         [] {
             EXPECT_EQ(shareServer, "");
             EXPECT_FALSE(settings.soundOn);
         }},
        {"an address of no host", "server = http:///api\n", ": line 1: server takes an http:// or https:// address",
         [] { EXPECT_EQ(shareServer, ""); }},
        {"an address with a space", "server = http://a b/\n", ": line 1: server takes an http:// or https:// address",
         [] { EXPECT_EQ(shareServer, ""); }},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        writeText(file, c.text);
        std::string said = start();
        std::string want = "quenzar: " + file + c.said + "; the defaults stand for what was not taken\n";
        EXPECT_EQ(said, want);
        c.check();
        EXPECT_EQ(readText(file), c.text) << "nothing is written back at start";
    }
}

int replaces = 0;
void countReplace()
{
    replaces++;
}

// A byte-order mark before the first line, as some editors write, is no
// part of the line.
TEST_F(Kept, AByteOrderMarkOnTheFirstLineIsTaken)
{
    writeText(file, "\xEF\xBB\xBFspeed = high\nsound = off\n");
    EXPECT_EQ(start(), "");
    EXPECT_EQ(settings.speed, SPEED_HIGH);
    EXPECT_FALSE(settings.soundOn);
}

// Another game wrote the file after this one read it: a write puts in only
// what this run changed, and what the other game set stays.
TEST_F(Kept, TwoGamesOnOneFileKeepEachOthersChanges)
{
    writeText(file, "sound = on\nspeed = low\n");
    start();
    writeText(file, "sound = on\nspeed = medium\n");  // the other game's Speed
    settings.soundOn = false;
    runFrames(1);
    EXPECT_EQ(readText(file), "sound = off\nspeed = medium\n");
    EXPECT_EQ(settings.speed, SPEED_LOW) << "this run's own speed is left in force";
}

// What the player wrote by hand stays where it was: comments, lines of no
// key the game knows, and lines it refused; only the lines of the values
// put change, and a value with no line gets one at the end.
TEST_F(Kept, AWriteKeepsCommentsUnknownLinesAndTheirPlaces)
{
    const std::string mine = "# my keys\r\nup = W\r\ncolour = red\n\n   # the speed I like\nspeed = fast\nSPEED = high\nwindow = 1x1";
    writeText(file, mine);
    start();
    settings.speed = SPEED_MEDIUM;
    runFrames(1);
    EXPECT_EQ(readText(file),
              "# my keys\r\nup = W\r\ncolour = red\n\n   # the speed I like\nspeed = medium\nwindow = 1x1");
    settings.musicOn = false;
    keyBindings[KEY_DOWN] = 'S';
    runFrames(1);
    EXPECT_EQ(readText(file), "# my keys\r\nup = W\ncolour = red\n\n   # the speed I like\nspeed = medium\n"
                              "window = 1x1\ndown = S\nleft = LEFT\nright = RIGHT\nbomb = SPACE\nmusic = off\n")
        << "the bindings go in together";
}

// A file that is there but cannot be read may hold what the player set:
// it is never written over, and one line says so.
TEST_F(Kept, AFileThatCannotBeReadIsNeverWrittenOver)
{
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
    writeText(file, "speed = high\n");
    ASSERT_EQ(chmod(file.c_str(), 0), 0);
    static std::string path;
    path = file;
    std::string got = inChild(65534, [] {
        testing::internal::CaptureStderr();
        startFresh();
        settings.speed = SPEED_MEDIUM;
        runFrames(1);
        settings.soundOn = false;
        runFrames(1);
        std::string said = testing::internal::GetCapturedStderr();
        struct stat st;
        if (stat(path.c_str(), &st) != 0)
            return said + "(gone)";
        return said + "mode " + std::to_string(st.st_mode & 07777);
    });
    if (got == "(skipped)")
        GTEST_SKIP() << "no other user to be";
    EXPECT_EQ(got, "quenzar: " + file + " cannot be read: Permission denied; the defaults stand for all it would "
                   "hold, and nothing is kept in it\nmode 0");
    ASSERT_EQ(chmod(file.c_str(), 0600), 0);
    EXPECT_EQ(readText(file), "speed = high\n");
}

// A settings file that cannot be written is said once for the run, not at
// every change.
TEST_F(Kept, AFileThatCannotBeWrittenIsSaidOnce)
{
    ASSERT_EQ(symlink("/dev/null", file.c_str()), 0);
    start();
    testing::internal::CaptureStderr();
    for (int32_t speed : {SPEED_MEDIUM, SPEED_HIGH, SPEED_LOW}) {
        settings.speed = speed;
        runFrames(1);
    }
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(said.rfind("quenzar: the settings were not kept: ", 0), 0u) << said;
}

// A window being resized is written once, at the size it comes to rest at,
// or at the end when the game ends first.
TEST_F(Kept, AResizedWindowIsWrittenOnceItHasSettled)
{
    writeText(file, "speed = high\n");
    PlatformWindowKeep w = {false, 800, 600};
    headlessWindowToKeep(&w);
    start();
    replaces = 0;
    filesOnReplace(countReplace);
    for (int step = 1; step < 30; step++) {
        w.width = 800 + 10 * step;
        headlessWindowToKeep(&w);
        runFrames(1);
    }
    EXPECT_EQ(replaces, 0) << "written while the size still moved";
    runFrames(10);
    EXPECT_EQ(replaces, 1);
    EXPECT_EQ(readText(file), "speed = high\nwindow = 1090x600\n");

    w = {false, 1000, 700};
    headlessWindowToKeep(&w);
    runFrames(1);
    run("key " + std::to_string(QUIT_KEY));
    runFrames(1);
    ASSERT_TRUE(runnerEnded());
    EXPECT_EQ(replaces, 2);
    EXPECT_EQ(readText(file), "speed = high\nwindow = 1000x700\n") << "the last size is kept at the end";
}

// A window shrunk below the least the reader takes (no window manager to
// hold the minimum) is kept at that least, so the next start takes it.
TEST_F(Kept, AWindowShrunkBelowTheLeastIsKeptAsTheLeast)
{
    PlatformWindowKeep w = {false, 800, 600};
    headlessWindowToKeep(&w);
    start();
    w = {false, 300, 200};
    headlessWindowToKeep(&w);
    runFrames(12);
    EXPECT_NE(readText(file).find("\nwindow = 640x480\n"), std::string::npos) << readText(file);
    EXPECT_EQ(start(), "") << "the game takes what it wrote";
}

// What is no file at all gives every default, one line, and no wait.
TEST_F(Kept, AFolderOrALinkToAPipeIsNoSettingsFile)
{
    // Opening a pipe for reading waits for a writer, and this one has none. A start that simply
    // opened the settings path would therefore get stuck.
    ASSERT_EQ(mkfifo("pipe", 0644), 0);
    const struct {
        const char* what;
        void (*make)(const std::string& file);
    } cases[] = {
        {"a folder", [](const std::string& f) { ASSERT_EQ(mkdir(f.c_str(), 0755), 0); }},
        {"a link to a pipe", [](const std::string& f) { ASSERT_EQ(symlink("pipe", f.c_str()), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make(file);
        // The start runs on a thread of its own so that the test can put a limit of five seconds
        // on it.
        std::future<std::string> said = std::async(std::launch::async, [this] { return start(); });
        ASSERT_EQ(said.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "stuck";
        std::string line = said.get();
        EXPECT_EQ(line, "quenzar: " + file + " is not a regular file; the defaults stand for all it would hold\n");
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
        EXPECT_EQ(memcmp(keyBindings, DEFAULT_BINDINGS, sizeof keyBindings), 0);
        // A change is then not kept, and said so; the pipe stays a pipe.
        settings.speed = SPEED_HIGH;
        testing::internal::CaptureStderr();
        runFrames(1);
        std::string failed = testing::internal::GetCapturedStderr();
        // Searching backwards from position 0 is a test for the beginning of the text; the reason
        // that follows is left open.
        EXPECT_EQ(failed.rfind("quenzar: the settings were not kept: ", 0), 0u) << failed;
        struct stat st;
        // stat follows the link, so it is the pipe itself that must not have become a regular
        // file.
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode));
        // Takes away the folder or the link, but not the pipe behind it, so the next case can use
        // the same path.
        std::filesystem::remove(file);
    }
}

// A run that keeps nothing reads and writes nothing, whatever it changes.
TEST_F(Kept, ARunWithoutSettingsKeepsNothing)
{
    writeText(file, "speed = high\n");
    runnerKeepSettings(nullptr);
    start();
    EXPECT_EQ(settings.speed, SPEED_LOW);
    settings.soundOn = false;
    world.continueLevel = 5;
    runFrames(2);
    EXPECT_EQ(readText(file), "speed = high\n");
    EXPECT_FALSE(std::filesystem::exists("progress"));
}

// The value of one line of a table, by its key.
int32_t* valueOf(KeptValues& v, KeptFile kind, const char* key)
{
    const KeptTable& t = keptTable(kind);
    for (int32_t i = 0; i < t.count; i++)
        if (strcmp(t.lines[i].key, key) == 0)
            return v.value[i];
    ADD_FAILURE() << "no line " << key;
    static int32_t none[2];
    return none;
}

KeptValues readString(const std::string& text, KeptFile kind, KeptReport* r)
{
    std::string copy = text;
    FILE* f = fmemopen(&copy[0], copy.size(), "r");
    KeptValues v = defaultKept(kind);
    if (!f) {
        ADD_FAILURE() << "no fmemopen";
        return v;
    }
    readKept(f, kind, &v, r);
    fclose(f);
    return v;
}

TEST(KeptText, WhatIsWrittenReadsBack)
{
    KeptValues v = defaultKept(KEPT_SETTINGS);
    const struct {
        const char* key;
        int32_t value[2];
    } lines[] = {{"bomb", {'0'}}, {"up", {'Z'}},       {"down", {VK_LEFT}},        {"left", {VK_SPACE}},
                 {"right", {'Q'}}, {"sound", {0}},     {"speed", {SPEED_MEDIUM}}, {"fullscreen", {0}},
                 {"window", {1366, 768}}, {"pad bomb", {VK_PAD_RB}}, {"pad up", {VK_PAD_A}}};
    for (const auto& l : lines)
        memcpy(valueOf(v, KEPT_SETTINGS, l.key), l.value, sizeof l.value);
    KeptValues p = defaultKept(KEPT_PROGRESS);
    *valueOf(p, KEPT_PROGRESS, "level") = 49;
    for (KeptFile kind : {KEPT_SETTINGS, KEPT_PROGRESS}) {
        const KeptValues& want = kind == KEPT_SETTINGS ? v : p;
        std::string text = keptText(want, kind);
        KeptReport r;
        KeptValues back = readString(text, kind, &r);
        EXPECT_EQ(r.badLines, 0) << text;
        EXPECT_EQ(memcmp(back.value, want.value, sizeof want.value), 0) << text;
    }
}

// A pad button left as the pad has it takes no line, so that files kept
// before pads could be remapped stay as they were; one moved is written.
TEST(KeptText, OnlyAMovedPadButtonIsWritten)
{
    KeptValues v = defaultKept(KEPT_SETTINGS);
    EXPECT_EQ(keptText(v, KEPT_SETTINGS).find("pad"), std::string::npos) << keptText(v, KEPT_SETTINGS);
    *valueOf(v, KEPT_SETTINGS, "pad left") = VK_PAD_LB;
    std::string text = keptText(v, KEPT_SETTINGS);
    EXPECT_NE(text.find("pad left = PAD LB\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("pad up"), std::string::npos) << text;
}

}  // namespace
