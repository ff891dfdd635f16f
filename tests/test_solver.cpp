// The player bot on small levels whose answer is known, and on a shipped
// level twice.
#include <gtest/gtest.h>
#include <cstring>
#include <initializer_list>
#include <string>
#include "core/levels.h"
#include "headless_fixture.h"
#include "solver/solver.h"
#include "solver/step.h"
#include "sound/sound.h"
#include "world/levelfile.h"
#include "world/world.h"

namespace {

// Level 1 of the table drawn as text in the levels' notation, eleven rows
// of fifteen, over a fresh game's tables; the player first, as the level
// compiler stores him.
void drawLevel(std::initializer_list<const char*> rows)
{
    startFresh();
    LevelRecord& rec = levelTable[0];
    memset(&rec, 0, sizeof rec);
    int player = -1;
    int n = 0;
    int r = 0;
    for (const char* text : rows) {
        ASSERT_EQ(strlen(text), (size_t)MAP_COLUMNS) << "row " << r;
        for (int c = 0; c < MAP_COLUMNS; c++) {
            const CellNotation* cell = findCellNotation(text[c]);
            ASSERT_NE(cell, nullptr) << text[c];
            rec.grid[r][c] = cell->tile;
            if (cell->object == OBJ_NONE)
                continue;
            if (cell->object == OBJ_PLAYER)
                player = n;
            rec.objects[n++] = {c, r, cell->object};
        }
        r++;
    }
    ASSERT_EQ(r, MAP_ROWS);
    if (player > 0) {
        LevelObject p = rec.objects[player];
        memmove(&rec.objects[1], &rec.objects[0], sizeof(LevelObject) * player);
        rec.objects[0] = p;
    }
    rec.objectCount = (int8_t)n;
}

SolveBudget frames(uint64_t n)
{
    SolveBudget b;
    b.frames = n;
    return b;
}

// The frames of the way found in which a monster died, and how many blasts
// went off in each.
std::vector<int> blastsWhenMonstersDied(const SolveResult& r)
{
    static LevelRecord drawn;
    drawn = levelTable[0];
    startFresh();
    levelTable[0] = drawn;
    std::vector<int> counts;
    for (const std::string& line : r.script)
        run(line);
    const auto& sounds = runnerSoundLog();
    for (const auto& death : sounds) {
        if (death.id != SOUND_MDEAT)
            continue;
        int blasts = 0;
        for (const auto& s : sounds)
            blasts += s.id == SOUND_BLAST && s.frame == death.frame;
        counts.push_back(blasts);
    }
    return counts;
}

// The dump without what only the runner's passes and drawing make: the
// clock, the window taken active, the pointer, the hearts, the sounds.
std::string worldDump()
{
    std::string d = runnerDumpJson();
    for (const char* name : {"\"timeMs\":", "\"windowActive\":", "\"cursorCount\":", "\"heartPhase\":"}) {
        size_t at = d.find(name);
        EXPECT_NE(at, std::string::npos) << name;
        if (at == std::string::npos)
            continue;
        size_t end = at + strlen(name);
        if (d[end] == '[')
            end = d.find(']', end) + 1;
        else
            end = d.find_first_of(",}", end);
        d.erase(at, end + 1 - at);
    }
    return d.substr(0, d.find("\"sounds\":"));
}

}  // namespace

// The bot's frames are the frames the runner plays from the script made of
// them: walks, turns with a step left over, bombs laid alone and on the move,
// a blast, monsters on their way.
TEST(Solver, StepsTheWorldAsTheRunnerPlaysIt)
{
    std::vector<uint8_t> inputs;
    auto add = [&](uint8_t input, int n) { inputs.insert(inputs.end(), n, input); };
    add(DIR_DOWN, 7);
    add(BOMB_PRESSED, 1);
    add(DIR_UP, 5);
    add(DIR_RIGHT, 13);
    add(DIR_NONE, 45);
    add(DIR_RIGHT | BOMB_PRESSED, 1);
    add(DIR_LEFT, 12);
    add(DIR_DOWN, 4);
    add(DIR_NONE, 60);

    startFresh();
    run("activate 1");
    run("start 0");
    std::vector<std::string> stepped;
    for (uint8_t input : inputs) {
        stepFrame(input);
        stepped.push_back(worldDump());
    }

    startFresh();
    std::vector<std::string> played;
    for (const std::string& line : scriptOf(0, inputs)) {
        if (line.rfind("frames ", 0) != 0) {
            run(line);
            continue;
        }
        for (int n = std::stoi(line.substr(7)); n > 0; n--) {
            runFrames(1);
            played.push_back(worldDump());
        }
    }
    ASSERT_EQ(played.size(), stepped.size());
    for (size_t i = 0; i < played.size(); i++)
        ASSERT_EQ(stepped[i], played[i]) << "frame " << i + 1;
    EXPECT_NE(stepped.front(), stepped.back());
}

TEST(Solver, OpenRoomIsFoundFast)
{
    drawLevel({
        "P..............",
        "...............",
        "...............",
        "...............",
        "...............",
        ".......M.......",
        "...............",
        "...............",
        "...............",
        "...............",
        "..............E",
    });
    SolveResult r = solveLevel(0, frames(200000));
    ASSERT_EQ(r.outcome, SOLVE_FOUND) << r.reason;
    EXPECT_EQ(r.monsters, 1u);
    EXPECT_GE(r.bombs, 1u);
    EXPECT_LT(r.statesTried, 2000u);
    EXPECT_EQ(r.script[0], "activate 1");
    EXPECT_EQ(r.script[1], "start 0");
    EXPECT_EQ(session.gameState, STATE_LEVEL_DONE) << "the play-back ends on the exit";
    EXPECT_EQ(world.lives, START_LIVES);
}

// The monster sits held by a breakable wall at the end of a short dead end.
// One blast only breaks the wall and lets it out on a player with nowhere
// to go; two bombs laid together break it and reach the monster in the
// same frame, the second set off by the first.
TEST(Solver, FindsTheChainReactionALevelNeeds)
{
    drawLevel({
        "###############",
        "###############",
        "###############",
        "###############",
        "###############",
        "PBF.+M#########",
        "E##############",
        "###############",
        "###############",
        "###############",
        "###############",
    });
    SolveResult r = solveLevel(0, frames(2000000));
    ASSERT_EQ(r.outcome, SOLVE_FOUND) << r.reason;
    EXPECT_EQ(blastsWhenMonstersDied(r), std::vector<int>({2}));
}

// The open exit lies in the arms of most cells; a blast over it lets out
// four monsters more, which a score of five a monster would show.
TEST(Solver, NeverBlastsTheOpenExit)
{
    drawLevel({
        "P..............",
        ".#.#.#.#.#.#.#.",
        "...............",
        ".#.#.#.#.#.#.#.",
        ".......E.......",
        ".#.#.#.#.#.#.#.",
        "...............",
        ".#.#.#.#.#.#.#.",
        ".............M.",
        ".#.#.#.#.#.#.#.",
        "...............",
    });
    SolveResult r = solveLevel(0, frames(2000000));
    ASSERT_EQ(r.outcome, SOLVE_FOUND) << r.reason;
    EXPECT_EQ(session.gameState, STATE_LEVEL_DONE);
    EXPECT_EQ(world.score, 5u) << "one monster killed, none let out of the exit";
}

// Proven by the walls alone, before any search: not a search run dry.
TEST(Solver, SealedLevelsAreUnwinnableNotTimedOut)
{
    struct Case {
        const char* what;
        std::initializer_list<const char*> rows;
        const char* reason;
    };
    const Case cases[] = {
        {"a monster in a box of solid walls",
         {"P..............", "...............", "...........###.", "...........#M#.", "...........###.",
          "....M..........", "...............", "...............", "...............", "...............",
          "..............E"},
         "the monster at column 13, row 4 is walled in by solid walls: no blast can reach it"},
        {"the exit behind solid walls and breakable ones",
         {"P..............", "...............", "...............", ".......M.......", "...............",
          "...............", "...............", "...........%%%%", "...........%+++", "...........%+..",
          "...........%+.E"},
         "the exit at column 15, row 11 is walled in by solid walls"},
        {"the player boxed in by breakable walls",
         {"+++............", "+P+............", "+++............", ".......M.......", "...............",
          "...............", "...............", "...............", "...............", "...............",
          "..............E"},
         "the player can flee no bomb he lays: all the floor he can walk lies in its blast"},
        {"the player in a pocket of two, the exit under a wall and no monster",
         {"####...........", "#P.+...........", "####...........", "...............", "...............",
          "...............", "...............", "...............", "...............", "...............",
          "..............e"},
         "the player can flee no bomb he lays: all the floor he can walk lies in its blast"},
    };
    for (const Case& c : cases) {
        drawLevel(c.rows);
        SolveResult r = solveLevel(0, frames(2000000));
        EXPECT_EQ(r.outcome, SOLVE_UNWINNABLE) << c.what;
        EXPECT_EQ(r.reason, c.reason) << c.what;
        EXPECT_EQ(r.statesTried, 0u) << c.what;
        EXPECT_TRUE(r.script.empty()) << c.what;
    }
}

TEST(Solver, TheSameLevelAndBudgetGiveTheSameWay)
{
    startFresh();
    SolveResult first = solveLevel(19, frames(5000000));
    ASSERT_EQ(first.outcome, SOLVE_FOUND) << first.reason;
    SolveResult second = solveLevel(19, frames(5000000));
    EXPECT_EQ(second.script, first.script);
    EXPECT_EQ(second.statesTried, first.statesTried);
    EXPECT_EQ(second.framesStepped, first.framesStepped);
}

TEST(Solver, ABudgetTooSmallTimesOut)
{
    startFresh();
    SolveResult r = solveLevel(19, frames(2000));
    EXPECT_EQ(r.outcome, SOLVE_TIMED_OUT);
    EXPECT_EQ(r.reason, "the budget ran out");
    EXPECT_TRUE(r.script.empty());
}
