// Monsters: the weighted choice of a way, walls and the field edge, side
// openings, hunting and steering, and killing the player by touch.
#include "world_fixture.h"
#include "world/monsters.h"

namespace {

using MonsterTest = WorldTest;

// Takes pixels, not cells, unlike createMonster. It relies on createMonster putting the new record
// at the head of world.monsterList: if new monsters went elsewhere in the list, a test with two of
// them would move the wrong one. Fields other than place and step keep what creation gave them, so
// a test that needs a target or a delay sets it afterwards.
Monster* monsterAt(int32_t x, int32_t y, int32_t stepX, int32_t stepY)
{
    createMonster(0, 0);
    Monster* m = world.monsterList;
    m->x = x;
    m->y = y;
    m->stepX = stepX;
    m->stepY = stepY;
    return m;
}

// "a20b1" -> twenty a, one b.
std::string expandRuns(const char* runs)
{
    std::string out;
    for (const char* p = runs; *p;) {
        char letter = *p++;
        // A letter with no digits after it counts as 0 and adds nothing; an empty string expands
        // to an empty list, as the walled-in case wants.
        int n = 0;
        while (*p >= '0' && *p <= '9')
            n = n * 10 + (*p++ - '0');
        out.append(n, letter);
    }
    return out;
}

// column and row are cells, stepX and stepY pixels per frame. An empty rows list leaves the field
// free. The order of letters in want matters, because the built list is compared as a string.
struct Choices {
    const char* what;
    std::initializer_list<const char*> rows;
    int32_t column, row, stepX, stepY;
    const char* want;  // runs of a right, b left, c down, d up
};

// A free way weighs 20 entries, the way straight back 1, and a way blocked by a tile or by the
// field edge none. Going right in the dead end, the cells above, ahead and below column 7, row 5
// are walls, so only the way back is left: b1. At rest no way is back, so a lone free way keeps
// its full weight, b20.
const Choices choiceCases[] = {
    {"at rest, all free", {}, 7, 5, 0, 0, "a20b20c20d20"},
    {"going right", {}, 7, 5, 5, 0, "a20b1c20d20"},
    {"going left", {}, 7, 5, -5, 0, "a1b20c20d20"},
    {"going down", {}, 7, 5, 0, 5, "a20b20c20d1"},
    {"going up", {}, 7, 5, 0, -5, "a20b20c1d20"},
    {"dead end going right", {"", "", "", "", ".......#", "........#", ".......#"}, 7, 5, 5, 0, "b1"},
    {"any nonzero code blocks", {"", "", "", "", ".......2", "........6", ".......="}, 7, 5, 0, 0, "b20"},
    {"column 14 going down", {}, 14, 5, 0, 5, "b20c20d1"},
    {"row 10 going right", {}, 7, 10, 5, 0, "a20b1d20"},
    {"column 0 going up", {}, 0, 5, 0, -5, "a20c1d20"},
    {"corner 0, 0 at rest", {}, 0, 0, 0, 0, "a20c20"},
    {"walled in", {"", "", "", "", ".......#", "......#.#", ".......#"}, 7, 5, 5, 0, ""},
};

TEST_F(MonsterTest, ChoiceListWeighsEachFreeWay)
{
    for (const Choices& c : choiceCases) {
        SCOPED_TRACE(c.what);
        // Walls and monsters of the case before would otherwise still count in this one.
        resetWorld();
        drawWorld(c.rows);
        Monster* m = monsterAt(cellX(c.column), cellY(c.row), c.stepX, c.stepY);
        char list[MAX_MONSTER_CHOICES + 1];
        int32_t n = buildMonsterChoices(m, list);
        // The string is built from the returned count, so the check doesn't depend on a terminator
        // in the buffer. A count of 0 gives the empty string.
        EXPECT_EQ(std::string(list, n), expandRuns(c.want));
    }
}

TEST_F(MonsterTest, ChoiceIsOneDrawIntoTheList)
{
    // A monster at rest with all four ways free: list a20 b20 c20 d20.
    int32_t first = nextRandom();
    // Winds the generator back, so that the choice below makes the very draw already taken into
    // first. This works because a test starts out from seed 10 as well, which is also why other
    // tests can count draws without seeding first.
    seedRandom(10);
    Monster* m = monsterAt(cellX(7), cellY(5), 0, 0);
    chooseMonsterDirection(m);
    EXPECT_EQ(drawsSinceSeed10(), 1);
    const int32_t wantX[] = {5, -5, 0, 0}, wantY[] = {0, 0, 5, -5};
    // The list holds 80 entries in four runs of 20, so the drawn index divided by 20 names the
    // run. A draw of 125 gives index 45 and run 2, which is down: step 0, 5.
    int way = (first % 80) / 20;
    EXPECT_EQ(m->stepX, wantX[way]);
    EXPECT_EQ(m->stepY, wantY[way]);
}

// With an empty list there is nothing to index, so the choice has to return before it draws. The
// old step staying in place means a monster shut in on four sides still has a heading.
TEST_F(MonsterTest, WalledInChoiceDrawsNothingAndKeepsTheSteps)
{
    drawWorld({"", "", "", "", ".......#", "......#.#", ".......#"});
    Monster* m = monsterAt(cellX(7), cellY(5), -5, 0);
    chooseMonsterDirection(m);
    EXPECT_EQ(drawsSinceSeed10(), 0);
    EXPECT_EQ(m->stepX, -5);
    EXPECT_EQ(m->stepY, 0);
}

// Going right on a free field the list is a20 b1 c20 d20, 61 entries. Over 61000 draws that makes
// about 1000 turns back and 20000 for each other way.
TEST_F(MonsterTest, TurnsBackOnceInSixtyOneChoices)
{
    Monster* m = monsterAt(cellX(7), cellY(5), 5, 0);
    int counts[4] = {};  // right, left, down, up
    const int draws = 61000;
    for (int i = 0; i < draws; i++) {
        // Each choice overwrites the step, and which way counts as back depends on it, so the
        // heading is restored before every draw.
        m->stepX = 5;
        m->stepY = 0;
        chooseMonsterDirection(m);
        int way = m->stepX > 0 ? 0 : m->stepX < 0 ? 1 : m->stepY > 0 ? 2 : 3;
        counts[way]++;
    }
    // The bounds are wide against chance: the standard deviation is about 31 for the rare way and
    // about 116 for the others, so 150 and 600 both lie near five of them.
    EXPECT_NEAR(counts[1], 1000, 150);
    for (int way : {0, 2, 3})
        EXPECT_NEAR(counts[way], 20000, 600) << way;
}

// A created monster is at rest; its first update has to choose a way and also take the step, with
// a single draw for both.
TEST_F(MonsterTest, NewMonsterMovesFivePixelsInItsFirstFrame)
{
    int32_t first = nextRandom();
    seedRandom(10);
    createMonster(7, 5);
    Monster* m = world.monsterList;
    updateMonsters();
    // All three tables are in list order: right, left, down, up. The picture expected is the first
    // of the block for that way, so the frame that picks a way doesn't also advance the animation.
    const int32_t dx[] = {5, -5, 0, 0}, dy[] = {0, 0, 5, -5}, block[] = {50, 30, 20, 40};
    int way = (first % 80) / 20;
    EXPECT_EQ(m->x, cellX(7) + dx[way]);
    EXPECT_EQ(m->y, cellY(5) + dy[way]);
    EXPECT_EQ(m->sprite, block[way]);
    EXPECT_EQ(drawsSinceSeed10(), 1);
}

TEST_F(MonsterTest, FourMonstersOnOneCellChooseApart)
{
    for (int i = 0; i < 4; i++)
        createMonster(7, 5);
    updateMonsters();
    EXPECT_EQ(drawsSinceSeed10(), 4);
    for (Monster* m = world.monsterList; m; m = m->next) {
        // Adding both distances accepts whichever way was drawn. All four start with the same
        // place and step, so only a draw of their own can part them.
        int32_t moved = abs(m->x - cellX(7)) + abs(m->y - cellY(5));
        EXPECT_EQ(moved, 5);
    }
}

TEST_F(MonsterTest, DeadEndTurnsBackAtOnce)
{
    drawWorld({"", "", "", "", "###############", "........#......", "###############"});
    Monster* m = monsterAt(cellX(7), cellY(5), 5, 0);
    updateMonsters();
    EXPECT_EQ(m->x, cellX(7));  // bumped: stays where it was this frame
    // Walls above, below and ahead leave a list of one entry, so the result is certain though a
    // number is still drawn.
    EXPECT_EQ(m->stepX, -5);
    // The picture still belongs to the old heading here. The block for left, from 30, shows only
    // in the next frame, when the monster really moves.
    EXPECT_EQ(m->sprite, 50);
    EXPECT_EQ(drawsSinceSeed10(), 1);
    updateMonsters();
    EXPECT_EQ(m->x, cellX(7) - 5);
    EXPECT_EQ(m->sprite, 30);
}

// The wanted position is the starting one, so only the new step is listed.
struct Edge {
    const char* what;
    std::initializer_list<const char*> rows;
    int32_t column, row, stepX, stepY;
    int32_t wantStepX, wantStepY;
};

// In each case walls close both sides of the edge cell and the field ends ahead. Only the way back
// is free, which makes the outcome independent of the number drawn.
const Edge edges[] = {
    {"right edge", {"", "", "", "", "..............#", "", "..............#"}, 14, 5, 5, 0, -5, 0},
    {"left edge", {"", "", "", "", "#", "", "#"}, 0, 5, -5, 0, 5, 0},
    {"top edge", {"......#.#"}, 7, 0, 0, -5, 0, 5},
    {"bottom edge", {"", "", "", "", "", "", "", "", "", "", "......#.#"}, 7, 10, 0, 5, 0, -5},
};

TEST_F(MonsterTest, FieldEdgeStopsLikeAWall)
{
    for (const Edge& e : edges) {
        SCOPED_TRACE(e.what);
        resetWorld();
        drawWorld(e.rows);
        Monster* m = monsterAt(cellX(e.column), cellY(e.row), e.stepX, e.stepY);
        updateMonsters();
        EXPECT_EQ(m->x, cellX(e.column));
        EXPECT_EQ(m->y, cellY(e.row));
        EXPECT_EQ(m->stepX, e.wantStepX);
        EXPECT_EQ(m->stepY, e.wantStepY);
    }
}

// The edge is passed only beyond the last cell: a step onto 580, 20 or 420
// stands. Corridors keep side openings out of the way.
struct EdgeReach {
    const char* what;
    std::initializer_list<const char*> rows;
    int32_t x, y, stepX, stepY;
    int32_t wantX, wantY;
};

// An initializer_list only points at its array, and copying one into a table copies no strings. At
// namespace scope the array lasts as long as the program, so the tables can share these drawings;
// moving one into a function would leave a stored copy dangling.
const std::initializer_list<const char*> ROW_5 = {
    "", "", "", "", "###############", "...............", "###############"};
const std::initializer_list<const char*> COLUMN_7 = {
    "......#.#", "......#.#", "......#.#", "......#.#", "......#.#", "......#.#",
    "......#.#", "......#.#", "......#.#", "......#.#", "......#.#"};

const EdgeReach edgeReaches[] = {
    {"onto x 580", ROW_5, 575, 220, 5, 0, 580, 220},
    {"onto x 20", ROW_5, 25, 220, -5, 0, 20, 220},
    {"onto y 420", COLUMN_7, 300, 415, 0, 5, 300, 420},
    {"onto y 20", COLUMN_7, 300, 25, 0, -5, 300, 20},
};

TEST_F(MonsterTest, StepOntoTheLastCellStands)
{
    for (const EdgeReach& e : edgeReaches) {
        SCOPED_TRACE(e.what);
        resetWorld();
        // Draws are counted from this seeding, so it is repeated for each case.
        seedRandom(10);
        drawWorld(e.rows);
        Monster* m = monsterAt(e.x, e.y, e.stepX, e.stepY);
        updateMonsters();
        EXPECT_EQ(m->x, e.wantX);
        EXPECT_EQ(m->y, e.wantY);
        EXPECT_EQ(m->stepX, e.stepX);
        EXPECT_EQ(m->stepY, e.stepY);
        // No draw shows that neither a bump nor a side opening asked for a choice: 575 + 5 is 580,
        // the origin of column 14, and still inside the field.
        EXPECT_EQ(drawsSinceSeed10(), 0);
    }
}

TEST_F(MonsterTest, WalksThroughBombsAndItems)
{
    drawWorld({"", "", "", "", "###############", "..@EB..........", "###############"});
    Monster* m = monsterAt(cellX(1), cellY(5), 5, 0);
    for (int i = 0; i < 24; i++)
        updateMonsters();
    // 24 frames of 5 pixels are 120, three cells of 40, from column 1 to column 4. Any stop or
    // turn at the drawn things in columns 2 to 4 would leave it short.
    EXPECT_EQ(m->x, cellX(4));
    EXPECT_EQ(m->stepX, 5);
}

// A horizontal corridor in row 5 and a vertical one in column 7; the
// openings are cut where each case says.
const std::initializer_list<const char*> OPEN_ABOVE = {
    "", "", "", "", "########.######", "...............", "###############"};
// Column 8, from x 340 up to 380, is open both above and below row 5.
const std::initializer_list<const char*> OPEN_BOTH = {
    "", "", "", "", "########.######", "...............", "########.######"};
const std::initializer_list<const char*> OPEN_LEFT = {
    "......#.#", "......#.#", "......#.#", "......#.#", "......#.#",
    "........#", "......#.#", "......#.#", "......#.#", "......#.#", "......#.#"};
const std::initializer_list<const char*> OPEN_RIGHT = {
    "......#.#", "......#.#", "......#.#", "......#.#", "......#.#",
    "......#..", "......#.#", "......#.#", "......#.#", "......#.#", "......#.#"};

// x and y are pixels, since the cases turn on single steps within a cell. turnDelay is the value
// before the check, wantDelay the one after it.
struct Opening {
    const char* what;
    std::initializer_list<const char*> rows;
    int32_t x, y, stepX, stepY, turnDelay;
    // Choices made, read off the random draws: one for each choice with a way to take.
    int draws;
    int32_t wantDelay;
};

// The opening above is column 8, starting at x 340. Going right, it counts once the middle
// arrives, x 320 + 20 = 340, and up to x 340, where the box fills the column; at 345 it is past.
// Going left, 345 is too early and 340 counts. Up and down follow the same rule with row 5, which
// starts at y 220: going down, y 200 + 20 reaches it.
const Opening openings[] = {
    {"right: middle enters the column", OPEN_ABOVE, 320, 220, 5, 0, 0, 1, 24},
    {"right: middle not yet in it", OPEN_ABOVE, 315, 220, 5, 0, 0, 0, 0},
    {"right: wholly in it", OPEN_ABOVE, 340, 220, 5, 0, 0, 1, 24},
    {"right: leaving it", OPEN_ABOVE, 345, 220, 5, 0, 0, 0, 0},
    {"left: not yet wholly in it", OPEN_ABOVE, 345, 220, -5, 0, 0, 0, 0},
    {"left: wholly in it", OPEN_ABOVE, 340, 220, -5, 0, 0, 1, 24},
    {"both sides open: two choices", OPEN_BOTH, 340, 220, 5, 0, 0, 2, 24},
    {"turn delay running", OPEN_BOTH, 340, 220, 5, 0, 3, 0, 3},
    {"down: middle enters the row", OPEN_LEFT, 300, 200, 0, 5, 0, 1, 24},
    {"down: middle not yet in it", OPEN_LEFT, 300, 195, 0, 5, 0, 0, 0},
    {"up: not yet wholly in it", OPEN_LEFT, 300, 225, 0, -5, 0, 0, 0},
    {"up: wholly in it", OPEN_LEFT, 300, 220, 0, -5, 0, 1, 24},
    {"down: opening on the right", OPEN_RIGHT, 300, 220, 0, 5, 0, 1, 24},
};

TEST_F(MonsterTest, SideOpeningsLeadToAChoice)
{
    for (const Opening& o : openings) {
        SCOPED_TRACE(o.what);
        resetWorld();
        seedRandom(10);
        drawWorld(o.rows);
        Monster* m = monsterAt(o.x, o.y, o.stepX, o.stepY);
        m->turnDelay = o.turnDelay;
        // Two openings at once give two draws, so the delay set by the first doesn't hold back the
        // second. A delay already running stops both, and it stays at 3 because the counting down
        // is done in thinkMonster, not here.
        checkSideOpenings(m);
        EXPECT_EQ(drawsSinceSeed10(), o.draws);
        EXPECT_EQ(m->turnDelay, o.wantDelay);
    }
}

struct Delay {
    const char* what;
    bool hunting;
    int32_t before, after;
};

const Delay delays[] = {
    {"wandering: runs down", false, 10, 9},
    {"wandering at 0: stays", false, 0, 0},
    {"hunting: stands still", true, 10, 10},
};

// The corridor has no side openings, so nothing sets the delay anew and the difference seen is the
// countdown alone.
TEST_F(MonsterTest, TurnDelayRunsDownOnlyWithoutATarget)
{
    for (const Delay& d : delays) {
        SCOPED_TRACE(d.what);
        resetWorld();
        drawWorld({"", "", "", "", "###############", "...............", "###############"});
        Monster* m = monsterAt(cellX(3), cellY(5), 5, 0);
        m->turnDelay = d.before;
        // The target is in the monster's own row. Steering would drop a target on neither of its
        // lines, and the monster would then no longer be hunting.
        if (d.hunting) {
            m->targetCol = 10;
            m->targetRow = 5;
        }
        thinkMonster(m);
        EXPECT_EQ(m->turnDelay, d.after);
    }
}

TEST_F(MonsterTest, ChoiceAtAnOpeningCountsItsOwnFrame)
{
    drawWorld(OPEN_ABOVE);
    Monster* m = monsterAt(320, 220, 5, 0);
    thinkMonster(m);
    // The choice sets the full delay of 24 and the countdown later in the same call takes one off,
    // leaving 23. Counting down before the side check would leave 24.
    EXPECT_EQ(m->turnDelay, TURN_DELAY_FRAMES - 1);
}

// Places are in pixels, the wanted target in cells; -1, -1 means no target was set.
struct Sighting {
    const char* what;
    std::initializer_list<const char*> rows;
    int32_t mx, my, stepX, stepY;
    int32_t px, py;
    int32_t wantCol, wantRow;
};

// The monster looks only across its line of travel: up and down its column when it moves sideways,
// along its row when it moves up or down. Cells are taken from middles. A monster at x 315 has its
// middle at 335, still column 7, while at 320 it is at 340, column 8. A player at 315, 270 has his
// middle at 335, 290, which is column 7, row 6.
const Sighting sightings[] = {
    {"sideways across the player's column, player below", {}, 300, 100, 5, 0, 300, 260, 7, 6},
    {"sideways across it, player above", {}, 300, 260, -5, 0, 300, 100, 7, 2},
    {"a wall between", {"", "", "", "", ".......#"}, 300, 100, 5, 0, 300, 260, -1, -1},
    {"breakable wall between", {"", "", "", "", "", ".......+"}, 300, 100, 5, 0, 300, 260, -1, -1},
    {"player straight ahead", {}, 140, 180, 5, 0, 380, 180, -1, -1},
    {"player behind", {}, 380, 180, 5, 0, 140, 180, -1, -1},
    {"not yet at the player's column", {}, 315, 100, 5, 0, 340, 260, -1, -1},
    {"middle in the player's column", {}, 320, 100, 5, 0, 340, 260, 8, 6},
    {"player off the lattice", {}, 300, 100, 5, 0, 315, 270, 7, 6},
    // The cells looked at run from the upper (or left) of the two up to,
    // not including, the other: a blocking code under the monster counts
    // when the player lies below it, not when he lies above.
    {"code 6 on the monster's own cell, player below", {"", "", ".......6"}, 300, 100, 5, 0, 300, 260, -1, -1},
    {"code 6 on the monster's own cell, player above", {"", "", "", "", "", "", ".......6"}, 300, 260, 5, 0, 300, 100, 7, 2},
    {"code 6 on the player's cell, player below", {"", "", "", "", "", "", ".......6"}, 300, 100, 5, 0, 300, 260, 7, 6},
    {"up and down across the player's row", {}, 100, 220, 0, 5, 420, 220, 10, 5},
    {"up and down, code 6 on the player's cell, player right", {"", "", "", "", "", "..........6"}, 100, 220, 0, 5, 420, 220, 10, 5},
    {"up and down, a wall in the row", {"", "", "", "", "", "......2"}, 100, 220, 0, -5, 420, 220, -1, -1},
    {"up and down, player ahead in the column", {}, 180, 100, 0, 5, 180, 340, -1, -1},
};

TEST_F(MonsterTest, LooksForThePlayerAcrossItsLineOfTravel)
{
    for (const Sighting& s : sightings) {
        SCOPED_TRACE(s.what);
        resetWorld();
        drawWorld(s.rows);
        createPlayer(0, 0);
        // Set by hand in pixels, because createPlayer takes a cell and one case needs a player
        // between cells.
        world.playerList->x = s.px;
        world.playerList->y = s.py;
        Monster* m = monsterAt(s.mx, s.my, s.stepX, s.stepY);
        lookForPlayer(m);
        EXPECT_EQ(m->targetCol, s.wantCol);
        EXPECT_EQ(m->targetRow, s.wantRow);
    }
}

TEST_F(MonsterTest, NewSightingOverwritesTheTarget)
{
    createPlayer(7, 6);
    Monster* m = monsterAt(300, 100, 5, 0);
    // A target left from before, away from the player, shows that hunting doesn't keep the monster
    // from looking again.
    m->targetCol = 1;
    m->targetRow = 1;
    lookForPlayer(m);
    EXPECT_EQ(m->targetCol, 7);
    EXPECT_EQ(m->targetRow, 6);
}

TEST_F(MonsterTest, NoPlayerNoSighting)
{
    Monster* m = monsterAt(300, 100, 5, 0);
    lookForPlayer(m);
    EXPECT_EQ(m->targetCol, -1);
}

// cleared tells that the target is given up, both fields going back to -1 together; the step is
// then left as it was.
struct Steer {
    const char* what;
    int32_t x, y, targetCol, targetRow;
    int32_t wantStepX, wantStepY;
    bool cleared;
};

// Target cell (7, 5) lies at 300, 220. Every monster starts stepping right.
const Steer steers[] = {
    {"on the target cell", 300, 220, 7, 5, 5, 0, true},
    {"centre on the target cell", 310, 225, 7, 5, 5, 0, true},
    {"lined up with the column, target below", 300, 220, 7, 8, 0, 5, false},
    {"lined up with the column, target above", 300, 220, 7, 1, 0, -5, false},
    {"in the column, 10 right of it", 310, 220, 7, 8, -5, 0, false},
    {"in the column, 3 right of it", 303, 220, 7, 8, -3, 0, false},
    {"in the column, 2 left of it", 298, 220, 7, 8, 2, 0, false},
    {"in the column, 10 left of it", 290, 220, 7, 8, 5, 0, false},
    {"lined up with the row, target right", 300, 220, 12, 5, 5, 0, false},
    {"lined up with the row, target left", 300, 220, 2, 5, -5, 0, false},
    {"in the row, 4 below it", 300, 224, 12, 5, 0, -4, false},
    {"in the row, 10 above it", 300, 210, 12, 5, 0, 5, false},
    {"on neither line", 300, 220, 9, 8, 5, 0, true},
};

// Sharing a column or row with the target is judged by the middle, but travel along it starts only
// when the origins line up. Until then the step closes the gap, at most 5 pixels and shorter for
// the rest: at x 303 the step is -3 and lands on 300, while at 310 it is -5, which takes two
// frames. Without the short step a monster off by 3 would swing past the line.
TEST_F(MonsterTest, SteersOntoTheTargetLineThenAlongIt)
{
    for (const Steer& s : steers) {
        SCOPED_TRACE(s.what);
        resetWorld();
        Monster* m = monsterAt(s.x, s.y, 5, 0);
        m->targetCol = s.targetCol;
        m->targetRow = s.targetRow;
        steerToTarget(m);
        EXPECT_EQ(m->stepX, s.wantStepX);
        EXPECT_EQ(m->stepY, s.wantStepY);
        EXPECT_EQ(m->targetCol, s.cleared ? -1 : s.targetCol);
        EXPECT_EQ(m->targetRow, s.cleared ? -1 : s.targetRow);
    }
}

TEST_F(MonsterTest, HuntsThePlayerRoundACorner)
{
    drawWorld({
        "###############",
        "###.###########",
        "###.###########",
        "###.###########",
        "###......######",
        "###############",
    });
    createPlayer(8, 4);
    // With a shield left the touch wouldn't kill, and the loop would run to its limit.
    world.playerList->shield = 0;
    Monster* m = monsterAt(cellX(3), cellY(1), 0, 5);
    bool sighted = false;
    int frames = 0;
    // The limit of 200 frames ends the test if the monster loses its way.
    while (world.playerList && frames < 200) {
        updateMonsters();
        frames++;
        if (m->targetCol == 8 && m->targetRow == 4)
            sighted = true;
    }
    EXPECT_TRUE(sighted);
    // The box reaches x 305 in update 57, where its far side, 305 + 40, meets the player's probe
    // column 340 + 5. Touch is tested before the step, so the kill falls in update 58.
    ASSERT_EQ(world.playerList, nullptr);
    // Down 24 frames to row 4, then right until the box reaches x 305.
    EXPECT_EQ(frames, 24 + 33 + 1);
    EXPECT_EQ(drawsSinceSeed10(), 0);  // steered all the way, never chose
    EXPECT_EQ(countItems(ITEM_DEATH_MARK), 1);
    EXPECT_EQ(world.itemList->x, cellX(8));
    EXPECT_EQ(world.itemList->y, cellY(4));
}

struct Contact {
    const char* what;
    int32_t mx, my;
    bool touches;
};

// The player stands at 300, 300: probe columns 305 and 335, rows likewise.
const Contact contacts[] = {
    {"one pixel column on the left", 265, 300, true},
    {"a pixel short on the left", 264, 300, false},
    {"one pixel column on the right", 335, 300, true},
    {"a pixel short on the right", 336, 300, false},
    {"one pixel row above", 300, 265, true},
    {"a pixel short above", 300, 264, false},
    {"one pixel row below", 300, 335, true},
    {"a pixel short below", 300, 336, false},
    {"corner to corner", 335, 335, true},
    {"corner, a pixel short", 336, 335, false},
    {"right on top", 300, 300, true},
};

// The monster's box counts both its ends, x to x + 40. At x 265 it reaches 305, the left probe,
// and at 264 it falls one short; on the right it may start at 335 at the latest. Rows work the
// same way.
TEST_F(MonsterTest, TouchProbesFivePixelsInsideThePlayer)
{
    createPlayer(0, 0);
    world.playerList->x = 300;
    world.playerList->y = 300;
    for (const Contact& c : contacts) {
        SCOPED_TRACE(c.what);
        Monster* m = monsterAt(c.mx, c.my, 0, 0);
        EXPECT_EQ(monsterTouchesPlayer(m), c.touches);
        // Removed within the loop, so each case has one monster in the list; m is not to be used
        // after this.
        removeMonster(m);
    }
}

TEST_F(MonsterTest, TouchKillsOnlyWithoutShield)
{
    for (int32_t shield : {1, 0, -3}) {
        SCOPED_TRACE(shield);
        resetWorld();
        createPlayer(7, 7);
        world.playerList->shield = shield;
        // 35 pixels to the left is x 265, the farthest that still touches, so the contact is there
        // before the monster has moved.
        Monster* m = monsterAt(cellX(7) - 35, cellY(7), 5, 0);
        // The field is open and the monster may turn aside before it steps, so the start is kept
        // and the length of the step is checked, not its direction.
        int32_t x0 = m->x, y0 = m->y;
        updateMonsters();
        // A shield of 1 protects; 0 and anything below it do not, so a counter that has run past 0
        // gives no cover.
        bool killed = shield <= 0;
        EXPECT_EQ(world.playerList == nullptr, killed);
        EXPECT_EQ(countItems(ITEM_DEATH_MARK), killed ? 1 : 0);
        if (killed) {
            EXPECT_EQ(world.itemList->x, cellX(7));
            EXPECT_EQ(world.itemList->y, cellY(7));
            // The respawn point is the middle of the player's box, 300 + 20, while the death mark
            // lies at its corner.
            EXPECT_EQ(world.respawnX, cellX(7) + 20);
            EXPECT_EQ(world.respawnY, cellY(7) + 20);
        }
        // The killer goes on with its step in the same frame.
        EXPECT_EQ(abs(m->x - x0) + abs(m->y - y0), 5);
    }
}

// Both boxes cover the player from the start. The first monster to act takes him off the list, and
// the second has to find nobody there, not a player already gone.
TEST_F(MonsterTest, TwoMonstersTouchingMakeOneDeathMark)
{
    createPlayer(7, 7);
    world.playerList->shield = 0;
    monsterAt(cellX(7), cellY(7), 5, 0);
    monsterAt(cellX(7) + 10, cellY(7), -5, 0);
    updateMonsters();
    EXPECT_EQ(world.playerList, nullptr);
    EXPECT_EQ(countItems(ITEM_DEATH_MARK), 1);
}

TEST_F(MonsterTest, WandersOnWithNoPlayer)
{
    drawWorld({"", "", "", "", "###############", "...............", "###############"});
    Monster* m = monsterAt(cellX(1), cellY(5), 5, 0);
    m->targetCol = 9;
    m->targetRow = 5;
    // Arrival is the centre entering the cell, at x 360, not the cell's origin.
    for (int i = 0; i < 60; i++)
        updateMonsters();
    EXPECT_EQ(m->x, 360);
    EXPECT_EQ(m->targetCol, 9);
    // Steering runs before the step. Update 60 ends at x 360, where the middle, 380, enters column
    // 9, and only update 61 notices the arrival, drops the target and walks on to 365.
    updateMonsters();
    EXPECT_EQ(m->targetCol, -1);
    EXPECT_EQ(m->targetRow, -1);
    EXPECT_EQ(m->x, 365);  // wanders on the way it was going
}

struct Frame {
    int32_t sprite, want;
};

// The blocks are 20 to 27, 30 to 37, 40 to 47 and 50 to 57, and the last picture of each goes back
// to its first. Numbers between or beyond the blocks, such as 28 and 58, stay as they are.
const Frame frames[] = {
    {20, 21}, {26, 27}, {27, 20}, {37, 30}, {47, 40}, {57, 50}, {55, 56},
    {19, 19}, {28, 28}, {58, 58}, {70, 70},
};

TEST_F(MonsterTest, AnimationCyclesWithinItsBlock)
{
    Monster* m = monsterAt(300, 220, 5, 0);
    for (const Frame& f : frames) {
        m->sprite = f.sprite;
        animateMonster(m);
        EXPECT_EQ(m->sprite, f.want) << f.sprite;
    }
}

}  // namespace
