// quenzar-levels and quenzar-solve as a pack maker runs them: check's lines
// and statuses, show's level as the game sets it up, and what either says
// of a command line it cannot take.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "core/levelsource.h"
#include "level_fixture.h"
#include "solver.h"
#include "read_text.h"

namespace {

namespace fs = std::filesystem;

const std::string examplePack = QUENZAR_SOURCE_DIR "/levels/examples/pack.txt";

// What one run left behind: its exit status, or -1 if it did not exit by itself, such as when a
// signal killed it, and all it wrote to the two streams.
struct ToolRun {
    int status;
    std::string out, err;
};

// `program`: a shell command that runs the tool, the build's own unless told.
ToolRun levelsTool(const std::string& args, const std::string& program = QUENZAR_LEVELS_PATH)
{
    // The process id keeps test processes running side by side from writing to each other's files.
    std::string base = testing::TempDir() + "quenzar_levels_" + std::to_string(getpid());
    // The arguments go to the shell as they are, so a caller quotes whatever holds spaces or a
    // '#'. When `program` is "cd DIR && tool", the redirections belong to the tool and are opened
    // after the change of folder, so the temporary folder needs an absolute path.
    std::string cmd = program + " " + args + " >'" + base + ".out' 2>'" + base + ".err'";
    int status = system(cmd.c_str());
    ToolRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText(base + ".out"), readText(base + ".err")};
    fs::remove(base + ".out");
    fs::remove(base + ".err");
    return run;
}

std::string scratch(const std::string& name, const std::string& text)
{
    std::string path = testing::TempDir() + name + "_" + std::to_string(getpid()) + ".txt";
    // The unnamed stream is closed at the end of this statement, so the text is on disk before a
    // tool is started on the path. Removing the file is left to the caller.
    std::ofstream(path) << text;
    return path;
}

TEST(QuenzarLevels, CheckProvesTheExamplePack)
{
    ToolRun run = levelsTool("check " + examplePack);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // regex_match has to cover the whole output, so a missing or additional line fails. The frame
    // counts stay open, as they depend on the way the solver finds.
    EXPECT_TRUE(std::regex_match(run.out, std::regex("level 1: winnable in [0-9]+ frames\n"
                                                     "level 2: winnable in [0-9]+ frames\n"
                                                     "level 3: winnable in [0-9]+ frames\n")))
        << run.out;
    EXPECT_EQ(run.err, "");
}

TEST(QuenzarLevels, CheckSaysWhichLevelIsNotWinnableAndWhy)
{
    // A monster shut in by solid walls: no blast reaches it, so no input
    // finishes the level.
    std::string sealed = withGrid(withGrid(withGrid(goodLevel, 8, "............###"), 9, ".#.#.#.#.#.##M."),
                                  10, "M............##");
    sealed = withGrid(sealed, 6, "...........B..e");
    // The first line is replaced so that the two levels of the pack carry different codes.
    sealed = "code: SEALED\n" + sealed.substr(sealed.find('\n') + 1);
    std::string pack = scratch("sealed", std::string(goodLevel) + sealed);
    ToolRun run = levelsTool("check " + pack);
    // Status 1 means that the pack was read but a level is not proven winnable. Status 2 is kept
    // for input the tool cannot work with. The good level before the sealed one still gets its
    // line.
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_TRUE(std::regex_search(run.out, std::regex("^level 1: winnable in [0-9]+ frames\n"))) << run.out;
    EXPECT_NE(run.out.find("level 2: not winnable: it has a monster cut off from the player by solid walls (" + pack
                           + ":27:14)\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.err.find(pack + ":27:14: level 2 has a monster cut off from the player by solid walls\n"),
              std::string::npos)
        << run.err;

    // What the bot cannot finish within its budget is not proven either.
    ToolRun starved = levelsTool("check --budget 10 " + examplePack);
    EXPECT_EQ(starved.status, 1);
    EXPECT_TRUE(std::regex_search(starved.out, std::regex("^level 1: not winnable: .+\n"))) << starved.out;
    fs::remove(pack);
}

TEST(QuenzarLevels, APackItCannotReadIsStatusTwo)
{
    ToolRun missing = levelsTool("check /nonexistent/pack.txt");
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("/nonexistent/pack.txt"), std::string::npos);
    std::string pack = scratch("notation", withGrid(goodLevel, 3, ".#.#.#.#.#.#.#?"));
    ToolRun notation = levelsTool("check " + pack);
    EXPECT_EQ(notation.status, 2);
    // A fault in the notation stops the run before any level is checked, so standard output stays
    // empty.
    EXPECT_EQ(notation.out, "");
    EXPECT_EQ(notation.err, pack + ":7:15: level 1 has an unknown grid character '?'\n");
    EXPECT_EQ(levelsTool("show " + pack + " 1").status, 2);
    EXPECT_EQ(levelsTool("show " + examplePack + " 4").status, 2) << "the pack has three levels";
    EXPECT_EQ(levelsTool("check").status, 2);
    fs::remove(pack);
}

TEST(QuenzarLevels, WithoutTheGamesDataItSaysSoInOneLineAndEndsTwo)
{
    // Without the sprite table a level is played and drawn as nothing, so
    // no check passes and no picture is written.
    fs::path empty = testing::TempDir() + "no_data_" + std::to_string(getpid());
    fs::create_directories(empty);
    // The folder exists but holds no data, so it is the missing data.dat that is reported, by both
    // commands in the same words.
    for (const std::string& command : {"check --dir " + empty.string() + " " + examplePack,
                                       "show --dir " + empty.string() + " --png " + (empty / "x.png").string() + " "
                                           + examplePack + " 1"}) {
        ToolRun run = levelsTool(command);
        EXPECT_EQ(run.status, 2) << command;
        EXPECT_EQ(run.out, "") << command;
        EXPECT_EQ(run.err, "quenzar-levels: no game data in " + empty.string() + ": data.dat is missing\n") << command;
    }
    EXPECT_FALSE(fs::exists(empty / "x.png"));

    // The program alone in a folder, run from there, finds the data nowhere.
    fs::copy_file(QUENZAR_LEVELS_PATH, empty / "quenzar-levels");
    // An installed copy of the data would be found by the lone program, and the message expected
    // below would not appear. The folder is removed first because GTEST_SKIP returns from the test
    // at once.
    if (fs::exists(fs::path(QUENZAR_INSTALLED_DATA) / "data.dat")) {
        fs::remove_all(empty);
        GTEST_SKIP() << "the game is installed in " << QUENZAR_INSTALLED_DATA << ", where the program finds its data";
    }
    // Changing into the folder makes "beside this program" and "here" the same empty place, which
    // leaves none of the places named in the message with data.
    ToolRun alone = levelsTool("check " + examplePack, "cd '" + empty.string() + "' && ./quenzar-levels");
    EXPECT_EQ(alone.status, 2);
    EXPECT_EQ(alone.out, "");
    EXPECT_EQ(alone.err, std::string("quenzar-levels: no game data (data.dat) beside this program, in data/ beside it, in ")
                             + QUENZAR_INSTALLED_DATA + " or here: name its folder with --dir DIR\n");
    fs::remove_all(empty);
}

TEST(QuenzarLevels, ShowPrintsTheLevelAsTheGameSetsItUp)
{
    // An extra life lies on the field only while lives are below the
    // start's: a new game leaves it out, its wall kept.
    std::string withLife = withGrid(goodLevel, 4, "......l........");
    std::string pack = scratch("show", withLife);
    std::string png = testing::TempDir() + "show_" + std::to_string(getpid()) + ".png";
    ToolRun run = levelsTool("show --png " + png + " " + pack + " 1");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<SourceLevel> shown, written;
    std::vector<LevelFault> faults;
    // The output is read back by the game's own parser, so it must be valid notation, including
    // the line about lives and bombs that begins with ';'.
    parseLevels(run.out, 1, 1, &shown, &faults);
    ASSERT_TRUE(faults.empty()) << "show prints the notation: " << run.out;
    parseLevels(withLife, 1, 1, &written, &faults);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].code, "TEST");
    EXPECT_EQ(shown[0].text, "fixture");
    // The grids must match although the objects differ: 'l' stands for a breakable wall with an
    // extra life in it, and leaving out the life turns it into a plain '+', with one object fewer
    // in the list.
    EXPECT_EQ(memcmp(shown[0].grid, written[0].grid, sizeof written[0].grid), 0) << run.out;
    EXPECT_NE(run.out.find("\n......+........\n"), std::string::npos) << run.out;
    EXPECT_EQ(shown[0].objects.size() + 1, written[0].objects.size()) << run.out;
    EXPECT_NE(run.out.find("; 3 lives, 1 bomb(s), blast power 1\n"), std::string::npos) << run.out;

    // The PNG of the first frame: a picture of the whole 640 x 480 screen.
    std::string bytes = readText(png);
    // A PNG starts with 8 signature bytes, then 4 bytes of length and 4 of type for the IHDR
    // chunk. Width and height follow from byte 16 to 23, so 24 bytes have to be there before they
    // are read.
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    // Both sizes are big-endian and their low two bytes are enough: 2 * 256 + 128 = 640 and 1 *
    // 256 + 224 = 480. The bytes are read as unsigned because 128 and 224 would be negative in a
    // signed char.
    const unsigned char* ihdr = (const unsigned char*)bytes.data() + 16;
    EXPECT_EQ(ihdr[2] * 256 + ihdr[3], 640);
    EXPECT_EQ(ihdr[6] * 256 + ihdr[7], 480);
    fs::remove(png);
    fs::remove(pack);
}

// Lines on standard error, each with its newline.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops the newline, so the strings come back without it. Empty text gives no lines at
    // all.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(QuenzarLevels, WhatTheCommandLineCannotTakeIsOneLineAndStatusTwo)
{
    // A count that strtoull would wrap or take whole is no budget.
    const std::string range = budgetRange();
    // The program is part of the case, so one table serves both tools.
    struct Case {
        std::string program, args, err;
    };
    // The numbers are ones that strtoull alone would let through: it accepts a minus sign and
    // wraps the value, skips leading spaces, and stops at the 'x' of "1x" with 1 in hand.
    // 18446744073709551617 is 2^64 + 1, too large for 64 bits, while 20000000001 fits and is
    // refused by the range. The quotes around ' 5' and '' are for the shell, which would otherwise
    // drop the space and the empty argument.
    const Case cases[] = {
        {QUENZAR_LEVELS_PATH, "check --budget -1 " + examplePack,
         "quenzar-levels: invalid value '-1' for '--budget' (" + range + ")"},
        {QUENZAR_LEVELS_PATH, "check --budget 0 " + examplePack,
         "quenzar-levels: invalid value '0' for '--budget' (" + range + ")"},
        {QUENZAR_LEVELS_PATH, "check --budget 18446744073709551617 " + examplePack,
         "quenzar-levels: invalid value '18446744073709551617' for '--budget' (" + range + ")"},
        {QUENZAR_LEVELS_PATH, "check --budget 20000000001 " + examplePack,
         "quenzar-levels: invalid value '20000000001' for '--budget' (" + range + ")"},
        {QUENZAR_LEVELS_PATH, "check --budget ' 5' " + examplePack,
         "quenzar-levels: invalid value ' 5' for '--budget' (" + range + ")"},
        {QUENZAR_LEVELS_PATH, "show --png '' " + examplePack + " 1",
         "quenzar-levels: invalid value '' for '--png' (the name of a file to write)"},
        {QUENZAR_SOLVE_PATH, "--frames -1 1", "quenzar-solve: invalid value '-1' for '--frames' (" + range + ")"},
        {QUENZAR_SOLVE_PATH, "--frames 1x 1", "quenzar-solve: invalid value '1x' for '--frames' (" + range + ")"},
        {QUENZAR_SOLVE_PATH, "--levels " + examplePack + " 4",
         "quenzar-solve: there is no level 4: the levels played hold 1 to 3"},
    };
    for (const Case& c : cases) {
        ToolRun run = levelsTool(c.args, c.program);
        EXPECT_EQ(run.status, 2) << c.args << "\n" << run.err;
        EXPECT_EQ(run.out, "") << c.args;
        // The whole of standard error is compared, so a usage text or a second message after the
        // line would fail.
        EXPECT_EQ(run.err, c.err + "\n") << c.args;
    }
}

TEST(QuenzarLevels, AFileThatIsNoPackGetsTheGamesHundredLinesAndACount)
{
    // Every line of it a fault: the game's cap, not one line each.
    std::string junk;
    for (int i = 0; i < 5000; i++)
        junk += "this is no level " + std::to_string(i) + "\n";
    std::string pack = scratch("junk", junk);
    ToolRun run = levelsTool("check " + pack);
    EXPECT_EQ(run.status, 2);
    std::vector<std::string> lines = linesOf(run.err);
    // 100 faults and one line that counts the rest. This must stop the test on failure, since
    // lines[100] is read below. The message is cut to 2000 characters in case the cap does not
    // hold.
    ASSERT_EQ(lines.size(), 101u) << run.err.substr(0, 2000);
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(lines[0].rfind(pack + ":1:1: level 1 ", 0), 0u) << lines[0];
    EXPECT_TRUE(std::regex_match(lines[100], std::regex(".*: [0-9]+ more faults"))) << lines[100];
    fs::remove(pack);
}

TEST(QuenzarLevels, SolveNamesItsFilesFromWhereItStartedWhateverTheOrder)
{
    fs::path here = testing::TempDir() + "solve_order_" + std::to_string(getpid());
    fs::create_directories(here / "out");
    fs::copy_file(examplePack, here / "pack.txt");
    const std::string data = QUENZAR_DATA_DIR;
    // The pack and output names are relative to the folder where the tool starts. Reading --dir
    // first must not make them count from the data folder, so both orders have to write to the
    // same place.
    for (const std::string& args : {"--dir " + data + " --levels pack.txt --out out 1",
                                    "--levels pack.txt --out out --dir " + data + " 1"}) {
        // The file from the first pass would satisfy the second one's check, so it is removed
        // before each run.
        fs::remove(here / "out" / "01.txt");
        ToolRun run = levelsTool(args, "cd '" + here.string() + "' && " QUENZAR_SOLVE_PATH);
        EXPECT_EQ(run.status, 0) << args << "\n" << run.err;
        EXPECT_EQ(run.out.rfind("level 1: found in ", 0), 0u) << args << "\n" << run.out;
        EXPECT_TRUE(fs::exists(here / "out" / "01.txt")) << args;
    }
    fs::remove_all(here);
}

TEST(QuenzarLevels, ATimeOutSaysWhetherTheBudgetRanOutOrEveryPlanWasTried)
{
    SolveBudget budget;
    budget.frames = 20000000;
    SolveResult ranOut;
    ranOut.reason = "the budget ran out";
    EXPECT_EQ(timedOutLine(ranOut, budget), "no way found within 20000000 world frames (the budget ran out)");
    SolveResult tried;
    // This flag picks the wording. Without it the line gives the budget with the reason in
    // brackets. With it the reason leads, followed by the frames really stepped out of the budget.
    tried.everyPlanTried = true;
    tried.framesStepped = 41234;
    tried.reason = "every plan the search makes was tried";
    EXPECT_EQ(timedOutLine(tried, budget),
              "no way found: every plan the search makes was tried, in 41234 of its 20000000 world frames");
}

// A pack carried by a share link comes back byte for byte, from the whole
// link or its fragment, without the game's data; a damaged link or a file
// the notation refuses is one line and status 2.
TEST(QuenzarLevels, ALinkCarriesThePackBackAndADamagedOneIsOneLine)
{
    const std::string pack = readText(examplePack);
    fs::path empty = testing::TempDir() + "link_" + std::to_string(getpid());
    fs::create_directories(empty);
    fs::copy_file(QUENZAR_LEVELS_PATH, empty / "quenzar-levels", fs::copy_options::overwrite_existing);
    // The copied program runs in a folder without data.dat, which shows that link and unlink do
    // without it.
    const std::string alone = "cd '" + empty.string() + "' && ./quenzar-levels";

    ToolRun link = levelsTool("link --base http://example.org/q/ " + examplePack, alone);
    ASSERT_EQ(link.status, 0) << link.err;
    ASSERT_EQ(link.out.rfind("http://example.org/q/#pack=", 0), 0u) << link.out;
    ASSERT_EQ(link.out.back(), '\n');
    // The final newline is cut off so that the address can be handed back as one shell argument.
    const std::string address = link.out.substr(0, link.out.size() - 1);
    const std::string payload = address.substr(address.find("#pack=") + 6);
    // Both forms are quoted below, because a word that starts with '#' would begin a comment in
    // the shell and the tool would see no argument.
    for (const std::string& carried : {address, "#pack=" + payload}) {
        ToolRun back = levelsTool("unlink '" + carried + "'", alone);
        EXPECT_EQ(back.status, 0) << back.err;
        EXPECT_EQ(back.out, pack) << carried;
    }
    EXPECT_EQ(levelsTool("link " + examplePack, alone).out, "#pack=" + payload + "\n") << "no address unless told";

    std::string altered = payload;
    // The new letter depends on the old one, so the payload is changed even if its middle
    // character is already 'A'.
    altered[altered.size() / 2] = altered[altered.size() / 2] == 'A' ? 'B' : 'A';
    const std::string cut = "quenzar-levels: the link is damaged: its pack is cut short or altered\n";
    const std::string none = "quenzar-levels: the link holds no pack: #pack= and base64url belong at its end\n";
    // The cases fall into two kinds. Where the payload is still base64url but shortened, altered
    // or followed by more, the link counts as damaged. An empty payload, or one with a '!', which
    // is outside that alphabet, counts as holding no pack at all.
    const struct {
        std::string link, said;
    } damaged[] = {
        {"#pack=" + payload.substr(0, payload.size() - 8), cut},
        {"#pack=" + altered, cut},
        {"#pack=" + payload + "AAAA", "quenzar-levels: the link is damaged: bytes follow the pack\n"},
        {"http://example.org/q/#pack=", none},
        {"#pack=" + payload.substr(0, 9) + "!" + payload.substr(10), none},
    };
    for (const auto& d : damaged) {
        ToolRun run = levelsTool("unlink '" + d.link + "'", alone);
        EXPECT_EQ(run.status, 2) << d.link;
        EXPECT_EQ(run.out, "") << d.link;
        EXPECT_EQ(run.err, d.said) << d.link;
    }

    std::string broken = scratch("link_broken", "code: A\ntext: B\ngrid:\nP.?\n");
    ToolRun refused = levelsTool("link " + broken, alone);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find(broken + ":4:3: level 1 has an unknown grid character '?'"), std::string::npos) << refused.err;
    EXPECT_EQ(levelsTool("link /nonexistent/pack.txt", alone).status, 2);
    EXPECT_EQ(levelsTool("unlink", alone).status, 2);
    // --budget belongs to check, and link refuses it instead of ignoring it.
    EXPECT_EQ(levelsTool("link --budget 5 " + examplePack, alone).status, 2);
    fs::remove_all(empty);
}

}  // namespace
