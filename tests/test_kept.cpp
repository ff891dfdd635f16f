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
#include "core/keys.h"
#include "core/settings.h"
#include "headless_fixture.h"
#include "platform/headless/headless.h"
#include "world/world.h"

namespace {

class Kept : public testing::Test {
protected:
    std::string oldDir, dir, file;

    void SetUp() override
    {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldDir = cwd;
        char tmpl[] = "/tmp/quenzar-kept-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        ASSERT_EQ(chdir(dir.c_str()), 0);
        for (const char* f : {"data.dat", "tada.wav", "blast.wav", "kill.wav", "win.wav", "music.wav", "pickup.wav", "mdeat.wav"})
            ASSERT_EQ(symlink((std::string(QUENZAR_DATA_DIR) + "/" + f).c_str(), f), 0);
        file = dir + "/settings";
        runnerKeepSettings(file.c_str());
    }
    void TearDown() override
    {
        runnerKeepSettings(nullptr);
        startFresh();
        (void)!chdir(oldDir.c_str());
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // A start of the game; what it said on standard error.
    std::string start(const char* fail = "")
    {
        testing::internal::CaptureStderr();
        startFresh(fail);
        return testing::internal::GetCapturedStderr();
    }
};

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(Kept, AMissingFileGivesTheDefaultsAndNothingIsWrittenUntilAChange)
{
    EXPECT_EQ(start(), "");
    EXPECT_EQ(memcmp(keyBindings, DEFAULT_BINDINGS, sizeof keyBindings), 0);
    EXPECT_TRUE(settings.soundOn);
    EXPECT_EQ(settings.speed, SPEED_LOW);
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
    playFramePeriodMs = SPEED_FRAME_PERIODS_MS[SPEED_HIGH];
    world.continueLevel = 29;
    runFrames(1);
    EXPECT_EQ(readText("progress"), "# Where Quenzar goes on from: the level reached last.\nlevel = 30\n");
    EXPECT_EQ(start(), "");
    const int32_t want[KEY_SLOTS] = {'B', 'W', 'S', VK_UP, '7'};
    EXPECT_EQ(memcmp(keyBindings, want, sizeof want), 0);
    EXPECT_FALSE(settings.soundOn);
    EXPECT_FALSE(settings.musicOn);
    EXPECT_EQ(settings.speed, SPEED_HIGH);
    EXPECT_EQ(playFramePeriodMs, 40);
    EXPECT_EQ(world.continueLevel, 29);
    std::string text = readText(file);
    for (const char* line : {"up = W\n", "down = S\n", "left = UP\n", "right = 7\n", "bomb = B\n", "sound = off\n",
                             "music = off\n", "speed = high\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
}

// Sound off for want of a device is the game's doing, not the player's:
// a later change of another value keeps the player's "on".
TEST_F(Kept, OnlyWhatChangedInTheRunIsWritten)
{
    writeText(file, "sound = on\nspeed = medium\n");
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
    std::string text;
    const char* said;  // in the one line, after the file's name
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
        {"a second line for one key", "sound = off\nsound = on\n", ": line 2: a second line for \"sound\"",
         [] { EXPECT_FALSE(settings.soundOn); }},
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

// What is no file at all gives every default, one line, and no wait.
TEST_F(Kept, AFolderOrALinkToAPipeIsNoSettingsFile)
{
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
        EXPECT_EQ(failed.rfind("quenzar: the settings were not kept: ", 0), 0u) << failed;
        struct stat st;
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode));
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

TEST(KeptText, WhatIsWrittenReadsBack)
{
    KeptValues v = defaultKept();
    const int32_t keys[KEY_SLOTS] = {'0', 'Z', VK_LEFT, VK_SPACE, 'Q'};
    memcpy(v.keys, keys, sizeof keys);
    v.soundOn = false;
    v.speed = SPEED_MEDIUM;
    v.window = {false, 1366, 768};
    v.continueLevel = 49;
    for (KeptFile kind : {KEPT_SETTINGS, KEPT_PROGRESS}) {
        std::string text = keptText(v, kind);
        FILE* f = fmemopen(&text[0], text.size(), "r");
        ASSERT_NE(f, nullptr);
        KeptValues back = defaultKept();
        KeptReport r;
        readKept(f, kind, &back, &r);
        fclose(f);
        EXPECT_EQ(r.badLines, 0) << text;
        if (kind == KEPT_SETTINGS) {
            EXPECT_EQ(memcmp(back.keys, keys, sizeof keys), 0) << text;
            EXPECT_FALSE(back.soundOn);
            EXPECT_EQ(back.speed, SPEED_MEDIUM);
            EXPECT_FALSE(back.window.fullscreen);
            EXPECT_EQ(back.window.width, 1366);
            EXPECT_EQ(back.window.height, 768);
        } else {
            EXPECT_EQ(back.continueLevel, 49) << text;
        }
    }
}

}  // namespace
