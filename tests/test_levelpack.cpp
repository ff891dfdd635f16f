// Packs of the player's own levels: refused with the place of each fault,
// played in place of the game's levels, with a table of scores of their own.
#include <gtest/gtest.h>
#include <algorithm>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "app/levelpack.h"
#include "core/state.h"
#include "headless_fixture.h"
#include "level_fixture.h"
#include "ui/hiscores.h"
#include "world/progress.h"
#include "world/world.h"
#include "read_text.h"

namespace {

namespace fs = std::filesystem;

// Returns the source text of a level by its number from 1, padded to two digits: 7 reads
// levels/07.txt.
std::string shipped(int number)
{
    char name[64];
    snprintf(name, sizeof name, QUENZAR_SOURCE_DIR "/levels/%02d.txt", number);
    return readText(name);
}

// A scratch folder of the build's data, made afresh.
std::string gameFolder(const char* name)
{
    // The process number keeps tests that run side by side out of each other's folders.
    std::string dir = testing::TempDir() + "levelpack_" + name + "_" + std::to_string(getpid());
    // A folder left by an earlier process of the same number must go first: create_symlink throws
    // where the name is taken. Removing the folder removes the links in it, not the files they
    // point to.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Links spare copying the data. A file opened for writing under a linked name is written
    // through the link, so the tests give their packs, scripts and logs other names.
    for (const auto& f : fs::directory_iterator(QUENZAR_DATA_DIR))
        fs::create_symlink(f.path(), dir + "/" + f.path().filename().string());
    return dir;
}

// What one run of the runner left: its exit status, or -1 if it did not exit by itself, as when a
// signal ended it, and all it wrote to standard error.
struct PackRun {
    int status;
    std::string err;
};

// quenzar-headless on a pack and a script, in `dir`.
PackRun runPack(const std::string& dir, const std::string& pack, const std::string& script)
{
    // The unnamed stream closes at the end of this statement, so the script is on disk before the
    // runner starts.
    std::ofstream(dir + "/script.txt") << script;
    // The single quotes keep a path with spaces in one piece. Only standard error is caught;
    // standard output goes to the test's own.
    std::string cmd = std::string(QUENZAR_HEADLESS_PATH) + " --dir '" + dir + "' --levels '" + pack
                      + "' --script '" + dir + "/script.txt' 2>'" + dir + "/err.txt'";
    int status = system(cmd.c_str());
    // system() returns a wait status, not an exit code, and WEXITSTATUS means something only after
    // WIFEXITED.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText(dir + "/err.txt")};
}

// The pack's levels as the game reads them, or a failed test.
std::vector<SourceLevel> levelsOf(const std::string& path)
{
    std::vector<SourceLevel> levels;
    std::vector<std::string> faults;
    // An EXPECT, since gtest's ASSERT macros need a function that returns void. After a failure
    // the caller goes on with whatever levels were read.
    EXPECT_TRUE(readLevelPack(path, &levels, &faults)) << (faults.empty() ? "" : faults[0]);
    return levels;
}

// Level 1 is the fixture (lines 1 to 14), the broken one level 2 from line 15,
// its grid rows on lines 18 to 28.
TEST(LevelPack, EachBrokenRuleIsRefusedWithItsPlace)
{
    std::string dir = gameFolder("faults");
    const std::string good = goodLevel;
    // The fixture without its first line, the 'code:' line, so that a case can put another in
    // front or leave it out.
    const std::string noCode = good.substr(good.find('\n') + 1);
    // Seven rows of 15 'f' tiles make 105 objects. The player, two monsters and the exit in the
    // rows left alone bring them to the 109 of the expected message.
    std::string full = good;
    for (int row = 2; row <= 8; row++)
        full = withGrid(full, row, "fffffffffffffff");
    std::string fiftyOne;
    for (int k = 1; k <= 51; k++)
        fiftyOne += "code: L" + std::to_string(k) + "\n" + noCode;
    struct Case {
        const char* what;
        std::string second;  // the text after level 1; the whole pack where `alone`
        // The expected report from behind the pack's path: line, column and message, both places
        // counted from 1.
        const char* line;
        bool alone;
    };
    const Case cases[] = {
        {"no monster", withGrid(withGrid(good, 0, "P..+..........."), 10, "..............e"),
         "18:1: level 2 has no monster", false},
        {"two exits", withGrid(good, 4, ".......E......."), "28:15: level 2 has a second exit", false},
        {"no exit", withGrid(good, 10, "M.............+"), "18:1: level 2 has no exit", false},
        {"no player", withGrid(good, 0, "...+..........M"), "18:1: level 2 has no player start 'P'", false},
        {"two players", withGrid(good, 4, "......P........"), "22:7: level 2 has a second player start", false},
        {"boxed in", withGrid(withGrid(good, 0, "P+.+..........M"), 1, "+#.#.#.#.#.#.#."),
         "18:1: level 2 has a player who cannot get clear of his first bomb within 5 floor cells", false},
        {"monster at the door", withGrid(good, 2, ".M.+.f........."),
         "20:2: level 2 has a monster that starts within 3 cells of the player", false},
        {"monster down an open corridor", withGrid(good, 0, "P.....M+......."),
         "18:7: level 2 has a monster that can walk to the player in 6 cells, before his shield runs out", false},
        {"monster walled in", withGrid(withGrid(good, 0, "P..+.........+M"), 1, ".#.#.#.#.#.#.#+"),
         "18:15: level 2 has a monster walled in on all four sides", false},
        {"exit walled in", withGrid(withGrid(good, 9, ".#.#.#.#.#.#.##"), 10, "M............#e"),
         "28:15: level 2 has an exit cut off from the player by solid walls", false},
        // Only the middle cell of the start corridor touches the way on,
        // and a bomb there catches the player wherever he goes.
        {"only a deadly bomb opens the way", withGrid(withGrid(good, 0, "P..#..........M"), 1, "#+##.#.#.#.#.#."),
         "18:15: level 2 has a monster that the smallest bombs cannot open a way to without catching the player",
         false},
        {"too many objects", full, "18:1: level 2 has 109 objects; at most 100 fit", false},
        {"short row", withGrid(good, 3, ".#.#.#.#.#.#.#"), "21:15: level 2 has a grid row of 14 characters, not 15",
         false},
        {"unknown tile", withGrid(good, 3, ".#.#.#.#.#.#.#?"), "21:15: level 2 has an unknown grid character '?'",
         false},
        {"a control character", withGrid(good, 3, ".#.#.#.\x1b#.#.#.#"),
         "21:8: level 2 has an unknown grid character of code 27", false},
        {"grid cut short", good.substr(0, good.rfind("M...")), "27:1: level 2 has 10 grid rows, not 11", false},
        {"no code", noCode, "15:1: level 2 has no 'code:' line", false},
        {"code too long", "code: ABCDEFGHIJKLMNOPQRSTUVWXYZ0123\n" + noCode,
         "15:7: level 2 has a code that is not 1 to 29 printable characters", false},
        {"code of another level", good, "15:7: level 2 has the code TEST of level 1", false},
        {"text too long", "code: T2\ntext: " + std::string(30, 'x') + "\n" + good.substr(good.find("grid:")),
         "16:7: level 2 has a text that is not at most 29 printable characters", false},
        {"a line of no notation", "code: T2\nwalls: many\n" + noCode,
         "16:1: level 2 has 'walls: many' where 'code:', 'text:' or 'grid:' belongs", false},
        {"fifty-one levels", fiftyOne, "701:1: level 51 is one too many: a pack holds at most 50", true},
        {"nothing but comments", "; a pack to come\n\n", "1:1: level 1 is missing: the file holds no level", true},
    };
    std::string pack = dir + "/pack.txt";
    // The path goes into the pattern as plain text: each character with a meaning in a regex, such
    // as the dot of pack.txt, gets a backslash in front.
    const std::regex faultForm(std::regex_replace(pack, std::regex("[.^$|()\\[\\]{}*+?\\\\]"), "\\$&")
                               + ":[0-9]+:[0-9]+: level [0-9]+ .*");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opening the stream empties the file, so nothing of the case before stays in the pack.
        std::ofstream(pack) << (c.alone ? "" : good) << c.second;
        PackRun run = runPack(dir, pack, "frames 1\n");
        EXPECT_EQ(run.status, 2);
        // A search and not a comparison, since one broken level may earn further faults. The
        // newline in the searched text makes the message end there, and the loop below holds the
        // other lines to the form.
        EXPECT_NE(run.err.find(pack + ":" + c.line + "\n"), std::string::npos) << run.err;
        std::istringstream lines(run.err);
        for (std::string line; std::getline(lines, line);)
            EXPECT_TRUE(std::regex_match(line, faultForm)) << line;
    }
    PackRun missing = runPack(dir, dir + "/no-such-pack.txt", "frames 1\n");
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, dir + "/no-such-pack.txt: cannot be read: No such file or directory\n");
    std::string huge = dir + "/huge.txt";
    // resize_file needs a file that exists. Growing an empty one to a single byte over the limit
    // makes the large pack without writing its contents.
    std::ofstream(huge).close();
    fs::resize_file(huge, MAX_PACK_BYTES + 1);
    PackRun tooLarge = runPack(dir, huge, "frames 1\n");
    EXPECT_EQ(tooLarge.status, 2);
    EXPECT_EQ(tooLarge.err, huge + ": cannot be read: File too large\n");
    // A file that is no pack: a line a fault, up to a hundred, then their count.
    std::string junk;
    // The 150 lines give 153 faults in all: 100 are printed and the last line counts the other 53,
    // which makes 101 lines.
    for (int k = 0; k < 150; k++)
        junk += "junk\n";
    std::ofstream(pack) << junk;
    PackRun noPack = runPack(dir, pack, "frames 1\n");
    EXPECT_EQ(noPack.status, 2);
    EXPECT_EQ(std::count(noPack.err.begin(), noPack.err.end(), '\n'), 101);
    EXPECT_NE(noPack.err.find("\n" + pack + ": 53 more faults\n"), std::string::npos) << noPack.err;
    fs::remove_all(dir);
}

// A pack as editors write it: CR LF line ends and a UTF-8 byte-order mark
// read as plain lines; CR alone is said for what it is.
TEST(LevelPack, LineEndsAndAByteOrderMarkAsEditorsWriteThem)
{
    // Puts `end` in place of each LF. The input must have LF ends itself: a CR already there would
    // be copied along.
    auto withEnds = [](const std::string& text, const std::string& end) {
        std::string out;
        for (char c : text)
            out += c == '\n' ? end : std::string(1, c);
        return out;
    };
    const std::string level = goodLevel;
    // The mark is the three bytes EF BB BF. A hex escape takes in all hex digits that follow, so
    // text that starts with one, such as the c of 'code', has to stay in a separate string.
    const struct {
        const char* what;
        std::string text;
    } read[] = {
        {"LF", level},
        {"CR LF", withEnds(level, "\r\n")},
        {"mark and LF", "\xEF\xBB\xBF" + level},
        {"mark and CR LF", "\xEF\xBB\xBF" + withEnds(level, "\r\n")},
        {"mark before a comment", "\xEF\xBB\xBF; my pack\n" + level},
    };
    for (const auto& c : read) {
        std::vector<SourceLevel> levels;
        std::vector<LevelFault> faults;
        parseLevels(c.text, 1, 50, &levels, &faults);
        EXPECT_TRUE(faults.empty()) << c.what << ": " << (faults.empty() ? "" : faults[0].text);
        // An ASSERT, since the lines below index the first level.
        ASSERT_EQ(levels.size(), 1u) << c.what;
        EXPECT_EQ(levels[0].code, "TEST") << c.what;
        // 'code: ' is six characters, so the code starts in column 7. With the three bytes of the
        // mark counted it would be 10.
        EXPECT_EQ(levels[0].codeColumn, 7) << c.what << ": columns count from after the mark";
    }
    std::vector<SourceLevel> levels;
    std::vector<LevelFault> faults;
    // The text starts with a semicolon and has no LF, so taken by LF alone the whole file is one
    // comment line and the level in it is lost. The reader must name that cause, and give no other
    // fault.
    parseLevels("; my pack\r" + withEnds(level, "\r"), 1, 50, &levels, &faults);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faultLine("p.txt", faults[0]),
              "p.txt:1:1: level 1 is missing: the file's lines end in a carriage return alone, where LF or CR LF belongs");
}

// In-process: the pack is chosen for every start until the game's own levels are.
class PackPlay : public testing::Test {
protected:
    // The chosen pack and the tables are shared by the whole process. An empty list chooses the
    // game's own levels again, and the fresh start puts them in place, so the next test does not
    // begin on this one's pack.
    void TearDown() override
    {
        useLevelPack({});
        startFresh();
    }
};

TEST_F(PackPlay, APackOfTheShippedLevelsIsTheirLevelFile)
{
    std::string dir = gameFolder("same");
    std::ofstream(dir + "/pack.txt") << shipped(1) << shipped(2) << shipped(3);
    startFresh();
    // Copied before the pack is chosen, because the next start overwrites the table.
    std::vector<LevelRecord> own(levelTable, levelTable + 3);
    useLevelPack(levelsOf(dir + "/pack.txt"));
    startFresh();
    EXPECT_EQ(levelCount, 3);
    // Compares whole records, so codes, texts and objects count as much as the grids.
    EXPECT_EQ(memcmp(own.data(), levelTable, 3 * sizeof(LevelRecord)), 0) << "compiled at start as the build compiles";
    // The start before this one filled the table with the game's levels. Level 4 must be blank
    // again, or a pack of three would have old levels behind it.
    LevelRecord none{};
    EXPECT_EQ(memcmp(&levelTable[3], &none, sizeof none), 0) << "no level of the game's own after the pack's";
    fs::remove_all(dir);
}

TEST_F(PackPlay, TheLastLevelOfAPackEndsTheGame)
{
    std::string dir = gameFolder("end");
    std::ofstream(dir + "/pack.txt") << goodLevel << shipped(7);
    useLevelPack(levelsOf(dir + "/pack.txt"));
    startFresh();
    run("activate 1");
    run("start 0");
    ASSERT_NE(world.playerList, nullptr);
    // Row 0, column 3 of the fixture is a '+', a breakable wall with tile 2. The next check is the
    // corner where the exit lies hidden under such a wall.
    EXPECT_EQ(world.map[0][3], 2) << "the pack's first level, not the game's";
    EXPECT_EQ(world.map[10][14], 2);
    // levelIndex counts from 0: the first call moves it from 0 to 1, the last index of a pack of
    // two, and the second call finds no level to go to.
    EXPECT_TRUE(nextLevel()) << "level 2 follows level 1";
    EXPECT_EQ(world.levelIndex, 1);
    EXPECT_FALSE(nextLevel()) << "a pack of two is won after its second";
    fs::remove_all(dir);
}

TEST_F(PackPlay, APackKeepsATableOfItsOwn)
{
    std::string dir = gameFolder("table");
    // The names of the score files carry no folder, so the test has to work inside its own. The
    // working directory belongs to the whole process and is set back at the end.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    std::ofstream("hiscores.dat", std::ios::binary) << readText(QUENZAR_SOURCE_DIR "/tests/replay/hiscores.dat");
    std::string gameTable = readText("hiscores.dat");
    std::ofstream("pack.txt") << goodLevel;
    std::ofstream("same.txt") << "; the same level, written with comments\n\n" << goodLevel << "\n; end\n";
    std::ofstream("other.txt") << withGrid(goodLevel, 4, "......B........");
    std::vector<SourceLevel> pack = levelsOf("pack.txt");
    // The name depends on the levels as read, not on the text of the file: comments and blank
    // lines leave it alone, while one changed cell gives another table.
    EXPECT_EQ(packHiscoreFile(pack), packHiscoreFile(levelsOf("same.txt")));
    EXPECT_NE(packHiscoreFile(pack), packHiscoreFile(levelsOf("other.txt")));
    EXPECT_NE(packHiscoreFile(pack), "hiscores.dat");

    // The order matters: the choice and the start come before the load, since the pack in play
    // decides which score file is read. No table of this pack exists yet, so the first score is 0
    // although the game's table lies in the same folder.
    useLevelPack(pack);
    startFresh();
    loadHiscores();
    EXPECT_EQ(hiscoreTable[0].score, 0u) << "the game's table is not the pack's";
    strcpy(hiscoreTable[0].name, "PACKER");
    // A score to recognise: it must reach the pack's file and be absent once the game's own table
    // is loaded again.
    hiscoreTable[0].score = 999999;
    saveHiscores();
    EXPECT_TRUE(fs::exists(packHiscoreFile(pack)));
    EXPECT_EQ(readText("hiscores.dat"), gameTable) << "a pack never touches the game's table";

    useLevelPack({});
    startFresh();
    loadHiscores();
    EXPECT_NE(hiscoreTable[0].score, 999999u);
    // Leaves the folder before it is deleted. Otherwise the process would stand in a directory
    // that is gone, and relative names would fail in later tests.
    ASSERT_EQ(chdir(QUENZAR_DATA_DIR), 0);
    fs::remove_all(dir);
}

TEST(LevelPack, TheRunnerPlaysAGoodPack)
{
    std::string dir = gameFolder("runner");
    std::ofstream(dir + "/pack.txt") << shipped(1) << goodLevel;
    // 'start' counts from 0, so 'start 1' plays the second level of the pack, which is what
    // levelIndex 1 in the dump confirms. The dump is written to the runner's --dir folder.
    PackRun run = runPack(dir, dir + "/pack.txt", "activate 1\nstart 1\nframes 3\ndump d.json\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::string dump = readText(dir + "/d.json");
    EXPECT_NE(dump.find("\"gameState\":\"STATE_PLAYING\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"levelIndex\":1"), std::string::npos) << dump;
    fs::remove_all(dir);
}

// A recording says the levels it was made on, the game's own when it says
// none; played on others it is refused at once, a script that is no
// recording never.
TEST(LevelPack, ARecordingPlaysOnlyOnTheLevelsItWasMadeOn)
{
    std::string dir = gameFolder("recorded");
    std::string pack = dir + "/pack.txt";
    std::ofstream(pack) << shipped(1) << goodLevel;
    // The pack is chosen here only to learn the name of its levels and then dropped. The runner is
    // another process and must come to the same 16 characters from the pack's file.
    useLevelPack(levelsOf(pack));
    const std::string made = playedLevels();
    useLevelPack({});
    ASSERT_EQ(made.size(), 16u);
    const std::string header = "# quenzar recording 1: replay with quenzar-headless --script\n";
    // How the messages name the two sides; the cases combine them in either order.
    const std::string own = "the game's own levels", packed = "the pack of levels " + made;
    struct Case {
        const char* what;
        bool onPack;
        std::string script, err;
    } cases[] = {
        {"own levels, played on a pack", true, header + "pass\n",
         "quenzar-headless: line 2: it was recorded on " + own + ", not on " + packed + "\n"},
        {"a pack's, played on the own", false, header + "# levels " + made + "\npass\n",
         "quenzar-headless: line 2: it was recorded on " + packed + ", not on " + own + "\n"},
        {"another pack's", true, header + "# levels 0123456789abcdef\npass\n",
         "quenzar-headless: line 2: it was recorded on the pack of levels 0123456789abcdef, not on " + packed + "\n"},
        {"the pack's, on the pack", true, header + "# a comment\n# levels " + made + "\npass\nframe\n", ""},
        {"the own, on the own", false, header + "pass\nframe\n", ""},
        {"a script that is no recording", true, "activate 1\nframes 2\n", ""},
    };
    for (const Case& c : cases) {
        std::ofstream(dir + "/script.txt") << c.script;
        // Built here and not through runPack, which always passes --levels: some of the cases need
        // the game's own levels.
        std::string cmd = std::string(QUENZAR_HEADLESS_PATH) + " --dir '" + dir + "'" +
                          (c.onPack ? " --levels '" + pack + "'" : "") + " --script '" + dir +
                          "/script.txt' 2>'" + dir + "/err.txt'";
        int status = system(cmd.c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.err.empty() ? 0 : 2) << c.what;
        EXPECT_EQ(readText(dir + "/err.txt"), c.err) << c.what;
    }
    fs::remove_all(dir);
}

}  // namespace

// A test run from a cell: the pack played is the one written with the start
// there, and a cell the start may not take chooses nothing.
TEST(LevelPack, AStartMovedToACellPlaysAsIfWrittenThere)
{
    std::string dir = gameFolder("moved");
    const std::string pack = dir + "/pack.txt", written = dir + "/written.txt";
    std::ofstream(pack) << goodLevel;
    // The fixture with its start taken from row 0, column 0 and written in row 4, column 2, the
    // cell of the one case that is accepted.
    std::ofstream(written) << withGrid(withGrid(goodLevel, 0, "...+..........M"), 4, "..P............");
    useLevelPack(levelsOf(written));
    const std::string movedLevels = playedLevels();
    // Level, column and row count from 0, so column 15 is the first one off the grid. The floor at
    // column 12 is refused for the monster at column 14: two cells apart, where a start needs more
    // than three.
    struct Case {
        const char* what;
        int32_t level, column, row;
        bool chosen;
    } cases[] = {
        {"open floor", 0, 2, 4, true},
        {"a solid wall", 0, 1, 1, false},
        {"a breakable wall", 0, 3, 0, false},
        {"a monster's cell", 0, 14, 0, false},
        {"floor two cells from a monster", 0, 12, 0, false},
        {"off the grid", 0, 15, 4, false},
        {"a level the pack lacks", 1, 2, 4, false},
    };
    for (const Case& c : cases) {
        // Drops the choice of the case before, so a refused start must leave the name empty and
        // cannot pass on an older pack.
        useLevelPack({});
        EXPECT_EQ(choosePackStartingAt(pack.c_str(), c.level, c.column, c.row), c.chosen) << c.what;
        EXPECT_EQ(playedLevels(), c.chosen ? movedLevels : "") << c.what;
    }
    EXPECT_EQ(readText(pack), goodLevel) << "the pack's file is left as it was";
    useLevelPack({});
    fs::remove_all(dir);
}

// A pack made into a level file, as the page's game is handed it, plays as
// the pack itself: the same records, count and name; a count or a name no
// pack has chooses nothing.
TEST(LevelPack, APackMadeIntoALevelFilePlaysAsThePackItself)
{
    std::string dir = gameFolder("file");
    ASSERT_EQ(loadLevelFile((dir + "/data.dat").c_str()), 1);
    std::ofstream(dir + "/pack.txt") << shipped(1) << goodLevel;
    ASSERT_TRUE(chooseLevelPack((dir + "/pack.txt").c_str()));
    installLevelPack();
    // Static because fifty records of nearly 2000 bytes each are a lot for the stack. The whole
    // table is kept, so the later comparison also covers the unused levels behind the pack's two.
    static LevelRecord fromText[LEVEL_COUNT];
    memcpy(fromText, levelTable, sizeof fromText);
    // Both names are taken while the pack from the text file is still chosen; they are what the
    // level file has to reproduce.
    const std::string name = playedLevels(), table = hiscoreFileName();
    const std::vector<uint8_t> file = levelPackFile();
    // The count and the name are handed over beside the file. The two bad names are 16 characters
    // long like a real one, so a check of the length alone would let them through.
    struct Case {
        const char* what;
        int32_t count;
        std::string levels;
        bool chosen;
    } cases[] = {
        {"as made", 2, name, true},
        {"no levels", 0, name, false},
        {"more than a pack holds", LEVEL_COUNT + 1, name, false},
        {"a name that is a path", 2, "../../hiscores.d", false},
        {"a name in capitals", 2, "0123456789ABCDEF", false},
    };
    for (const Case& c : cases) {
        // Starts each case with no pack, so playingLevelPack answers for this call alone.
        useLevelPack({});
        EXPECT_EQ(useLevelPackFile(file, c.count, c.levels), c.chosen) << c.what;
        EXPECT_EQ(playingLevelPack(), c.chosen) << c.what;
    }
    useLevelPack({});
    // The last case was refused and left nothing chosen, so the good file is chosen again before
    // it is installed.
    ASSERT_TRUE(useLevelPackFile(file, 2, name));
    installLevelPack();
    EXPECT_EQ(memcmp(levelTable, fromText, sizeof fromText), 0) << "the records are the pack's";
    EXPECT_EQ(levelCount, 2);
    EXPECT_EQ(playedLevels(), name);
    EXPECT_EQ(hiscoreFileName(), table) << "the pack keeps its own table";
    useLevelPack({});
    // The pack's records are still in the tables after the choice is dropped; clearing them keeps
    // them out of later tests.
    clearLevelTables();
    fs::remove_all(dir);
}
