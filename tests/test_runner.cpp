// quenzar-headless as other programs use it: a process, a script, a dump.
#include <gtest/gtest.h>
#include <algorithm>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include "app/session.h"
#include "key_lines.h"
#include "platform/headless/headless.h"
#include "runner.h"
#include "read_text.h"

namespace {

// The presses these scripts make, each a whole line.
const std::string F12 = keyLine("key", VK_F12) + "\n";
const std::string SPACE = keyLine("key", VK_SPACE) + "\n";

// A scratch folder holding links to the built game data.
std::string gameFolder(const char* name)
{
    std::string dir = testing::TempDir() + "runner_" + name + "_" + std::to_string(getpid());
    std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "' && ln -s '" QUENZAR_DATA_DIR "'/* '" + dir + "/'";
    EXPECT_EQ(system(cmd.c_str()), 0);
    return dir;
}

// Runs the runner on a script; its exit status.
int runScript(const std::string& dir, const std::string& script, const std::string& extra = "")
{
    std::string path = dir + "/script.txt";
    std::ofstream(path) << script;
    std::string cmd = std::string(QUENZAR_HEADLESS_PATH) + " --dir '" + dir + "' --script '" + path + "' " + extra;
    int status = system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(Runner, ExitStatusFollowsTheGame)
{
    std::string dir = gameFolder("status");
    struct Case {
        std::string script;
        const char* extra;
        int want;
    };
    const Case cases[] = {
        {"frames 2\n" + F12 + "frames 1\n", "", 0},                          // F12 on the title
        {"frames 1\n" + SPACE + "frames 1\n" + F12 + "frames 1\n", "", 0},  // F12 on the main menu
        {"frames 1\nclose\nframes 1\n", "", 0},
        {"frames 5\n", "", 0},                                               // the script ends first
        {"frames 1\n", "--fail window", 1},
        {"frames 1\n", "--fail display", 1},
        {"frames 1\n", "--fail atlas", 1},
        {"frames 1\n" + F12 + "frames 1\n", "--fail sound", 0},
        {"frames 1\nbogus 3\nframes 1\n", "", 2},                          // a line it cannot take
        {"frames 1\n" + F12 + "frames 1\nbogus 3\n", "", 0},               // the game ended before it
        {"frames 1\n", "--fail nothing", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runScript(dir, c.script, c.extra), c.want) << c.script << c.extra;
}

// The first line it cannot take ends the run, and says where and why.
TEST(Runner, BadLineStopsTheScript)
{
    std::string dir = gameFolder("badline");
    EXPECT_EQ(runScript(dir, "frames 1\n# fine\nframes x\ndump after.json\n", "2> '" + dir + "/err.txt'"), 2);
    EXPECT_EQ(readText(dir + "/err.txt"), "quenzar-headless: line 3: cannot take: frames x\n");
    EXPECT_EQ(readText(dir + "/after.json"), "") << "nothing after the bad line runs";
}

// A start that fails says in one line what failed.
TEST(Runner, FailedStartSaysWhatFailed)
{
    std::string dir = gameFolder("failedstart");
    const char* const cases[][2] = {
        {"window", "quenzar: no window: "},
        {"display", "quenzar: no display: "},
        {"atlas", "quenzar: no atlas: "},
    };
    for (const auto& c : cases) {
        std::string err = dir + "/err.txt";
        EXPECT_EQ(runScript(dir, "frames 1\n", std::string("--fail ") + c[0] + " 2> '" + err + "'"), 1) << c[0];
        std::string text = readText(err);
        EXPECT_EQ(text.rfind(c[1], 0), 0u) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    }
}

// What start-up leaves out it says, one line each, and the game goes on;
// a start with everything present says nothing.
TEST(Runner, StartSaysWhatIsMissing)
{
    struct Case {
        const char* remove;
        const char* said;
    };
    const Case cases[] = {
        {"", ""},
        {"data.dat", "quenzar: no levels: data.dat is missing or cannot be read\n"},
        {"music.wav", "quenzar: no sound music.wav: the file is missing or not a WAV the game plays\n"},
    };
    for (const Case& c : cases) {
        std::string dir = gameFolder("missing");
        if (*c.remove) {
            ASSERT_EQ(remove((dir + "/" + c.remove).c_str()), 0);
        }
        EXPECT_EQ(runScript(dir, "frames 2\n", "2> '" + dir + "/err.txt'"), 0) << c.remove;
        EXPECT_EQ(readText(dir + "/err.txt"), c.said) << c.remove;
    }
}

// A level file that is there but ends early, whether empty, cut or of
// random bytes, is named in one line; the game starts all the same, and a
// folder by the name is no level file at all.
TEST(Runner, StartSaysALevelFileIsShort)
{
    std::string whole = readText(std::string(QUENZAR_DATA_DIR) + "/data.dat");
    ASSERT_GT(whole.size(), 10000u);
    std::string noise(7000, '\0');
    uint32_t x = 12345;
    for (char& c : noise) {
        x = x * 1103515245u + 12345u;
        c = (char)(x >> 24);
    }
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"cut inside the sprite table", whole.substr(0, 5000)},
        {"cut inside the last level", whole.substr(0, whole.size() - 1)},
        {"random", noise},
    };
    const std::string said = "quenzar: the level file data.dat is short or unreadable: the levels it lacks are empty\n";
    for (const Case& c : cases) {
        std::string dir = gameFolder("short");
        ASSERT_EQ(remove((dir + "/data.dat").c_str()), 0);
        std::ofstream(dir + "/data.dat", std::ios::binary) << c.bytes;
        EXPECT_EQ(runScript(dir, "frames 2\n" + SPACE + "frames 2\n", "2> '" + dir + "/err.txt'"), 0) << c.what;
        EXPECT_EQ(readText(dir + "/err.txt"), said) << c.what;
    }
    std::string dir = gameFolder("short");
    std::ofstream(dir + "/more.dat", std::ios::binary) << whole << "after the last level";
    ASSERT_EQ(rename((dir + "/more.dat").c_str(), (dir + "/data.dat").c_str()), 0);
    EXPECT_EQ(runScript(dir, "frames 2\n", "2> '" + dir + "/err.txt'"), 0);
    EXPECT_EQ(readText(dir + "/err.txt"), "") << "bytes after the 50th level are no fault";
}

TEST(Runner, DumpHoldsTheGameState)
{
    std::string dir = gameFolder("dump");
    ASSERT_EQ(runScript(dir, "# comment line\nframes 3 # three frames\n" + SPACE + "frames 1\ndump state.json\n"), 0);
    std::string json = readText(dir + "/state.json");
    for (const char* key : {"\"frame\":4", "\"timeMs\":", "\"gameState\":\"STATE_MAIN_MENU\"", "\"score\":0",
                            "\"lives\":3", "\"levelIndex\":0", "\"continueLevel\":0", "\"blastPower\":1",
                            "\"bombCapacity\":1", "\"bombsOnMap\":0", "\"respawnX\":0", "\"respawnY\":0",
                            "\"deathPending\":false", "\"deathCountdown\":50", "\"playFramePeriodMs\":60",
                            "\"windowActive\":true", "\"map\":[[", "\"players\":[", "\"monsters\":[",
                            "\"bombs\":[", "\"items\":[", "\"flamesDrawn\":[", "\"settings\":{\"soundOn\":true",
                            "\"menu\":{\"mainSel\":0", "\"keyNameText\":[", "\"optionText\":[", "\"textEntry\":\"\"",
                            "\"hiscoreRow\":", "\"keyBindings\":[32,38,40,37,39]", "\"hiscores\":[{\"name\":",
                            "\"heartPhase\":[", "\"cursorCount\":", "\"sounds\":["})
        EXPECT_NE(json.find(key), std::string::npos) << key << "\n" << json;
    if (system("command -v python3 >/dev/null 2>&1") == 0) {
        std::string check = "python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); "
                            "assert len(d[\"map\"])==11 and len(d[\"hiscores\"])==10' '" + dir + "/state.json'";
        EXPECT_EQ(system(check.c_str()), 0) << "the dump is valid JSON";
    }
}

TEST(Runner, StartEntersALevelBetweenFrames)
{
    std::string dir = gameFolder("start");
    ASSERT_EQ(runScript(dir, "frames 1\nstart 4\nframes 1\ndump s.json\n"), 0);
    std::string json = readText(dir + "/s.json");
    EXPECT_NE(json.find("\"gameState\":\"STATE_PLAYING\""), std::string::npos);
    EXPECT_NE(json.find("\"levelIndex\":4"), std::string::npos);
    EXPECT_EQ(json.find("\"players\":[]"), std::string::npos) << "the level's player is there";
}

TEST(Runner, InactiveWindowAdvancesTheClockOnly)
{
    std::string dir = gameFolder("inactive");
    ASSERT_EQ(runScript(dir, "frames 2\nactivate 0\nframes 10\ndump a.json\nactivate 1\nframes 1\ndump b.json\n"), 0);
    std::string a = readText(dir + "/a.json"), b = readText(dir + "/b.json");
    EXPECT_NE(a.find("\"frame\":2,"), std::string::npos) << a.substr(0, 60);
    EXPECT_NE(a.find("\"windowActive\":false"), std::string::npos);
    EXPECT_NE(a.find("\"timeMs\":" + std::to_string(12 * 91)), std::string::npos) << a.substr(0, 60);
    EXPECT_NE(b.find("\"frame\":3,"), std::string::npos) << b.substr(0, 60);
}

// A queued activation is taken at once: the frame it lets through comes at
// the time the window became active, not a frame period later.
TEST(Runner, ReactivationFrameComesAtOnce)
{
    std::string dir = gameFolder("reactivate");
    struct Case {
        std::string script;
        const char* frame;
        uint32_t timeMs;
    };
    const Case cases[] = {
        {"frames 2\nactivate 0\nframes 4\nactivate 1\nframes 1\n", "\"frame\":3,", 6 * 91},
        {"frames 2\nactivate 0\nframes 10\nactivate 1\nframes 1\n", "\"frame\":3,", 12 * 91},
        {"frames 2\nactivate 0\nframes 4\nactivate 1\nframes 3\n", "\"frame\":5,", 8 * 91},
        // A key while inactive is taken at once too, and the due time still passes.
        {"frames 2\nactivate 0\nframes 4\n" + keyLine("key", VK_DOWN) + "\nframes 1\nactivate 1\nframes 1\n", "\"frame\":3,",
         7 * 91},
        {"frames 2\nactivate 0\nactivate 1\nframes 1\n", "\"frame\":3,", 3 * 91},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(runScript(dir, c.script + "dump r.json\n"), 0) << c.script;
        std::string json = readText(dir + "/r.json");
        EXPECT_NE(json.find(c.frame), std::string::npos) << c.script << json.substr(0, 60);
        EXPECT_NE(json.find("\"timeMs\":" + std::to_string(c.timeMs) + ","), std::string::npos)
            << c.script << json.substr(0, 60);
        EXPECT_NE(json.find("\"windowActive\":true"), std::string::npos) << c.script;
    }
}

// A .ppm shot holds the presented frame's own colours, pixel for pixel.
TEST(Runner, PpmShotHoldsTheFrame)
{
    std::string path = testing::TempDir() + "runner_shot_" + std::to_string(getpid()) + ".ppm";
    std::string error;
    runnerStart("");
    ASSERT_TRUE(runnerCommand("frames 2", &error)) << error;
    ASSERT_TRUE(runnerCommand("shot " + path, &error)) << error;
    std::string ppm = readText(path);
    const std::string header = "P6\n640 480\n255\n";
    ASSERT_EQ(ppm.size(), header.size() + 640 * 480 * 3);
    EXPECT_EQ(ppm.substr(0, header.size()), header);
    const uint8_t* frame = headlessFrame();
    const PaletteEntry* palette = headlessFramePalette();
    ASSERT_NE(frame, nullptr);
    long wrong = 0;
    for (size_t i = 0; i < 640 * 480; i++) {
        const uint8_t* p = (const uint8_t*)ppm.data() + header.size() + 3 * i;
        const PaletteEntry& c = palette[frame[i]];
        wrong += p[0] != c.red || p[1] != c.green || p[2] != c.blue;
    }
    EXPECT_EQ(wrong, 0);
    remove(path.c_str());
}

TEST(Runner, ShotIsA640By480RgbPng)
{
    std::string dir = gameFolder("shot");
    ASSERT_EQ(runScript(dir, "frames 1\nshot title.png\n"), 0);
    std::string png = readText(dir + "/title.png");
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    auto be32 = [&](size_t at) {
        return (uint32_t)(uint8_t)png[at] << 24 | (uint32_t)(uint8_t)png[at + 1] << 16
               | (uint32_t)(uint8_t)png[at + 2] << 8 | (uint8_t)png[at + 3];
    };
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(be32(16), 640u);
    EXPECT_EQ(be32(20), 480u);
    EXPECT_EQ((uint8_t)png[24], 8) << "8 bits per channel";
    EXPECT_EQ((uint8_t)png[25], 2) << "RGB";
}

TEST(Runner, ScriptFromStandardInput)
{
    std::string dir = gameFolder("stdin");
    std::string cmd = "printf 'frames 1\\n" + keyLine("key", VK_F12) + "\\nframes 1\\n' | " + std::string(QUENZAR_HEADLESS_PATH) + " --dir '" + dir + "'";
    int status = system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Runner, WholeGameFromTitleToTheTableAndBackNextRun)
{
    std::string dir = gameFolder("wholegame");
    std::string script = "frames 1\n" + SPACE + "frames 1\n"  // title to the main menu
                         + SPACE + "frames 1\n";             // Play: a new game
    for (int life = 0; life < 4; life++)
        script += SPACE + "frames 41\nframes 50\n" + SPACE + "frames 1\n";  // bomb, blast, countdown, Space
    script += "dump over.json\n" + SPACE + "frames 1\n";  // the score enters the table
    for (int32_t vk : {(int32_t)'A', (int32_t)'B', (int32_t)'1', VK_SPACE, (int32_t)'X', VK_BACK, (int32_t)'C'})
        script += keyLine("key", vk) + "\n";
    script += "frames 1\n"
              "dump typing.json\n" +
              keyLine("key", VK_RETURN) + "\nframes 1\ndump end.json\n";
    ASSERT_EQ(runScript(dir, script), 0);
    std::string over = readText(dir + "/over.json");
    EXPECT_NE(over.find("\"gameState\":\"STATE_GAME_OVER\""), std::string::npos) << over.substr(0, 200);
    std::string typing = readText(dir + "/typing.json");
    EXPECT_NE(typing.find("\"gameState\":\"STATE_ENTER_NAME\""), std::string::npos);
    EXPECT_NE(typing.find("\"textEntry\":\"AB1 C\""), std::string::npos);
    EXPECT_NE(typing.find("\"hiscores\":[{\"name\":\"AB1 C\""), std::string::npos) << "the row shows the name as typed";
    std::string end = readText(dir + "/end.json");
    EXPECT_NE(end.find("\"gameState\":\"STATE_HISCORES\""), std::string::npos);

    // A second run in the same folder loads the name from the file.
    ASSERT_EQ(runScript(dir, "frames 1\ndump again.json\n"), 0);
    std::string again = readText(dir + "/again.json");
    EXPECT_NE(again.find("\"hiscores\":[{\"name\":\"AB1 C   \""), std::string::npos) << "padded to eight on load";
    EXPECT_NE(again.find("{\"name\":\"        \",\"score\":0}"), std::string::npos) << "the empty rows come back as spaces";
}

// A line is a line whatever its length: a long comment hides all of it,
// and the line numbers after it still count lines.
TEST(Runner, LongLinesAreOneLine)
{
    std::string dir = gameFolder("longline");
    for (size_t pad : {4094u, 4095u, 4096u, 8190u, 100000u}) {
        std::string script = "frames 1\n#" + std::string(pad, 'x') + F12 + "frames 2\nbogus\n";
        EXPECT_EQ(runScript(dir, script, "2> '" + dir + "/err.txt'"), 2) << pad;
        EXPECT_EQ(readText(dir + "/err.txt"), "quenzar-headless: line 4: cannot take: bogus\n") << pad;
    }
    std::string wide = "frames" + std::string(9000, ' ') + "3\ndump wide.json\n";
    ASSERT_EQ(runScript(dir, wide), 0);
    EXPECT_NE(readText(dir + "/wide.json").find("\"frame\":3,"), std::string::npos);
}

// More fields than a command takes make a bad line, as fewer do; and what
// the message quotes of a bad line is short, its control bytes escaped.
TEST(Runner, ExtraFieldsAndWildLinesAreBadLines)
{
    std::string dir = gameFolder("extra");
    struct Case {
        std::string line;
        std::string said;
    };
    const Case cases[] = {
        {"key 32 33 34 35", "cannot take: key 32 33 34 35"},
        {"frames 1 2", "cannot take: frames 1 2"},
        {"close 1 # a comment", "cannot take: close 1 "},
        {"dump a.json b.json", "cannot take: dump a.json b.json"},
        {"\x1b]0;x\x07\r\x1b[2J", "cannot take: \\x1b]0;x\\x07\\x0d\\x1b[2J"},
        {std::string(10 * 1024 * 1024, 'k'), "cannot take: " + std::string(48, 'k') + "..."},
    };
    for (const Case& c : cases) {
        std::string err = dir + "/err.txt";
        unlink((dir + "/after.json").c_str());
        EXPECT_EQ(runScript(dir, "frames 1\n" + c.line + "\ndump after.json\n", "2> '" + err + "'"), 2) << c.said;
        EXPECT_EQ(readText(err), "quenzar-headless: line 2: " + c.said + "\n");
        EXPECT_EQ(readText(dir + "/after.json"), "") << "nothing after the bad line runs";
    }
}

// A number that does not fit its field is an error of its line, never cut
// down to one that does.
TEST(Runner, NumbersMustFitTheirField)
{
    std::string dir = gameFolder("numbers");
    const char* const bad[] = {
        "key 4294967419",               // 2^32 + F12
        "hold 4294967328", "release -2147483649",
        "mouse 4294967296 0", "click 0 4294967536", "mouse 1",
        "activate 4294967297",
        "start 4294967301",             // 2^32 + 5
        "frames 99999999999999999999", "frames 9223372036854775808", "frames -1",
        "key 12a", "key", "start 0x5",
    };
    for (const char* line : bad) {
        std::string err = dir + "/err.txt";
        EXPECT_EQ(runScript(dir, std::string("frames 1\n") + line + "\nframes 1\n", "2> '" + err + "'"), 2) << line;
        EXPECT_EQ(readText(err), std::string("quenzar-headless: line 2: cannot take: ") + line + "\n");
    }
    const char* const good[] = {
        "key 2147483647", "key -2147483648", "hold -2147483648", "release 2147483647",
        "mouse -2147483648 2147483647", "click 2147483647 -2147483648", "activate -1",
        "frames 0", "start -2147483648", "start 2147483647",
    };
    for (const char* line : good)
        EXPECT_EQ(runScript(dir, std::string("frames 1\n") + line + "\nframes 1\ndump ok.json\n"), 0) << line;
}

// Counts far beyond any game: the loop stops with the game, and reaching
// the count is never worked out in a way that can overflow.
TEST(Runner, HugeFrameCountsEndWithTheGame)
{
    for (const char* n : {"4611686018427387904", "9223372036854775807", "2305843009213693952"}) {
        std::string error;
        runnerStart("");
        ASSERT_TRUE(runnerCommand("frames 1", &error)) << error;
        ASSERT_TRUE(runnerCommand(keyLine("key", VK_F12), &error)) << error;
        ASSERT_TRUE(runnerCommand(std::string("frames ") + n, &error)) << error;
        EXPECT_TRUE(runnerEnded()) << n;
    }
}

// A script that cannot be read, at its start or on the way, is no script:
// the run fails with the reason instead of ending as if it were whole.
TEST(Runner, UnreadableScriptIsAnError)
{
    std::string dir = gameFolder("unreadable");
    std::string err = dir + "/err.txt";
    const std::string headless = QUENZAR_HEADLESS_PATH;
    const std::string cases[] = {
        headless + " --dir '" + dir + "' --script '" + dir + "'",
        headless + " --dir '" + dir + "' < '" + dir + "'",
        headless + " --dir '" + dir + "' --script '" + dir + "/missing.txt'",
    };
    for (const std::string& cmd : cases) {
        int status = system((cmd + " 2> '" + err + "'").c_str());
        ASSERT_TRUE(WIFEXITED(status)) << cmd;
        EXPECT_EQ(WEXITSTATUS(status), 2) << cmd;
        std::string text = readText(err);
        EXPECT_TRUE(text.find("Is a directory") != std::string::npos ||
                    text.find("No such file or directory") != std::string::npos) << cmd << ": " << text;
    }
}

namespace {

// A script whose reading fails once `failAt` bytes are read, delivered a
// few bytes a read as a pipe would; past its text it simply ends.
struct FailingScript {
    std::string text;
    size_t failAt;
    size_t pos;
};

ssize_t readFailing(void* cookie, char* buf, size_t size)
{
    FailingScript* s = (FailingScript*)cookie;
    if (s->pos >= s->text.size())
        return 0;
    if (s->pos >= s->failAt) {
        errno = EIO;
        return -1;
    }
    size_t n = std::min({size, (size_t)7, s->failAt - s->pos, s->text.size() - s->pos});
    memcpy(buf, s->text.data() + s->pos, n);
    s->pos += n;
    return (ssize_t)n;
}

}  // namespace

// Reading that fails part way is not the end of the script: the run stops
// with status 2 and the reason, the lines read whole before it have run,
// and the line it cut is not run, even when it looks whole.
TEST(Runner, ReadErrorPartWayStopsTheScript)
{
    std::string many;
    for (int i = 0; i < 1000; i++)
        many += "frames 1\n";
    struct Case {
        std::string text;
        size_t failAt;
        int wantStatus;
        uint32_t wantFrames;
    };
    const Case cases[] = {
        {"frames 1\nframes 20\n", 9, 2, 1},       // at a line's end
        {"frames 1\nframes 20\n", 15, 2, 1},      // in a line
        {"frames 1\nframes 20\n", 17, 2, 1},      // "frames 2" of "frames 20"
        {"frames 1\nframes 20\n", 18, 2, 1},      // all but the newline
        {"frames 1\nframes 20\n", 0, 2, 0},       // before anything
        {many, 5000, 2, 555},                      // after buffers full of lines
        {"frames 1\nframes 20\n", 19, 0, 21},     // the whole text read: its end
        {"frames 1\nframes 20", 1000, 0, 21},      // a last line without newline
    };
    for (const Case& c : cases) {
        FailingScript cookie = {c.text, c.failAt, 0};
        FILE* script = fopencookie(&cookie, "r", {readFailing, nullptr, nullptr, nullptr});
        ASSERT_NE(script, nullptr);
        ASSERT_TRUE(runnerStart(""));
        testing::internal::CaptureStderr();
        int status = runnerRunScript(script);
        std::string err = testing::internal::GetCapturedStderr();
        fclose(script);
        EXPECT_EQ(status, c.wantStatus) << c.failAt;
        EXPECT_EQ(session.framesDone, c.wantFrames) << c.failAt;
        if (c.wantStatus == 2)
            EXPECT_EQ(err, std::string("quenzar-headless: cannot read the script: ") + strerror(EIO) + "\n") << c.failAt;
        else
            EXPECT_EQ(err, "") << c.failAt;
    }
}
