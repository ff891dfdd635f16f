// The player: movement and corner rounding, the walking picture, pickups,
// and the keys of play.
#include "world_fixture.h"
#include "world/player.h"

namespace {

// Checks one player's behaviour frame by frame against the shared world. Most tests build a small
// map or item list, put a player down with place(), call updatePlayers() once per frame and
// compare positions, sprites, counters and its result, which is true when the level ends. The key
// tests send a code through routeKey() instead and look at the bombs, the game state and the
// respawn data. Tests that loop over a table call resetWorld() for each row, since nothing else
// clears the world between rows.
class PlayerTest : public WorldTest {
protected:
    // Takes pixels, not cells: the player is created in cell (0, 0) and then moved by overwriting
    // its fields. Fields not set here, such as the shield, keep what createPlayer() gave them. The
    // new player is expected at the head of world.playerList.
    Player* place(int32_t x, int32_t y, int32_t stepX, int32_t stepY, int32_t sprite = 70)
    {
        createPlayer(0, 0);
        Player* p = world.playerList;
        p->x = x;
        p->y = y;
        p->stepX = stepX;
        p->stepY = stepY;
        p->sprite = sprite;
        return p;
    }
};

// One wall at cell (2, 2); every other cell is floor.
const std::initializer_list<const char*> ONE_WALL = {
    "...............",
    "...............",
    "..#............",
};

struct Move {
    const char* what;
    int32_t x, y, stepX, stepY;
    int32_t wantX, wantY;
};

// Cells are 40 px wide and start at 20, so the wall covers 100 to 139 both ways. The d in a label
// is how far the box lies past its row, (y - 20) % 40, and e is the same for x and the column.
// Below 20 the box slides back, above 20 it slides on to the next row or column, and at exactly 20
// it is blocked. At y 66, d is 6 and the slide ends on row 1 at y 60; at y 136, d is 36 and the
// slide ends on row 3 at y 140.
const Move moves[] = {
    // Right into column 2: the wall is in row 2.
    {"right, free ahead", 60, 60, 6, 0, 66, 60},
    {"right, d 6, slides up onto the row", 60, 66, 6, 0, 66, 60},
    {"right, d 3, lands on the row", 60, 63, 6, 0, 66, 60},
    {"right, d 19, slides up 6", 60, 79, 6, 0, 66, 73},
    {"right, d 20 below row 1, blocked", 60, 80, 6, 0, 60, 80},
    {"right, d 20 below row 2, blocked", 60, 120, 6, 0, 60, 120},
    {"right, on row 2, blocked", 60, 100, 6, 0, 60, 100},
    {"right, d 21, slides down 6", 60, 121, 6, 0, 66, 127},
    {"right, d 30, slides down 6", 60, 130, 6, 0, 66, 136},
    {"right, d 36, lands on row 3", 60, 136, 6, 0, 66, 140},
    // Left into column 2: a slide that does not reach the row is 5 px.
    {"left, d 6, slides up 5", 140, 66, -6, 0, 134, 61},
    {"left, d 5, lands on the row", 140, 65, -6, 0, 134, 60},
    {"left, d 19, slides up 5", 140, 79, -6, 0, 134, 74},
    {"left, d 20, blocked", 140, 120, -6, 0, 140, 120},
    {"left, on row 2, blocked", 140, 100, -6, 0, 140, 100},
    {"left, d 30, slides down 5", 140, 130, -6, 0, 134, 135},
    {"left, d 34, slides down 5 (gap 6 is not less than the step)", 140, 134, -6, 0, 134, 139},
    {"left, d 35, lands on row 3", 140, 135, -6, 0, 134, 140},
    // Down into row 2: the wall is in column 2.
    {"down, e 6, slides left onto the column", 66, 60, 0, 6, 60, 66},
    {"down, e 20, blocked", 80, 60, 0, 6, 80, 60},
    {"down, on column 2, blocked", 100, 60, 0, 6, 100, 60},
    {"down, e 30, slides right", 130, 60, 0, 6, 136, 66},
    {"down, e 36, lands on column 3", 136, 60, 0, 6, 140, 66},
    // Up into row 2.
    {"up, e 6, slides left onto the column", 66, 140, 0, -6, 60, 134},
    {"up, e 19, slides left 6", 79, 140, 0, -6, 73, 134},
    {"up, e 20, blocked", 120, 140, 0, -6, 120, 140},
    {"up, e 30, slides right", 130, 140, 0, -6, 136, 134},
    // The playfield edge.
    {"right from 574 reaches 580", 574, 300, 6, 0, 580, 300},
    {"right from 580 would give 586", 580, 300, 6, 0, 580, 300},
    {"left from 20", 20, 300, -6, 0, 20, 300},
    {"up from 20", 300, 20, 0, -6, 300, 20},
    {"down from 420", 300, 420, 0, 6, 300, 420},
    {"down from 414 reaches 420", 300, 414, 0, 6, 300, 420},
    // A stale vertical step rides along in the frame of the turn.
    {"right with a stale up step", 300, 300, 6, -6, 306, 294},
    // An undo takes back both steps, the stale one too.
    {"right into the wall with a stale up step", 60, 100, 6, -6, 60, 100},
    {"right from 580 with a stale down step", 580, 300, 6, 6, 580, 300},
};

TEST_F(PlayerTest, MovesAndRoundsCorners)
{
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        resetWorld();
        drawWorld(ONE_WALL);
        Player* p = place(m.x, m.y, m.stepX, m.stepY);
        // One frame only, so the wanted position holds a single step and at most one slide.
        updatePlayers();
        EXPECT_EQ(p->x, m.wantX);
        EXPECT_EQ(p->y, m.wantY);
    }
}

TEST_F(PlayerTest, WalksOnTheSpotAgainstAWallAndTheFieldEdge)
{
    struct Spot { const char* what; int32_t x, y; };
    const Spot spots[] = {
        {"against the wall", 60, 100},
        {"at the right edge", 580, 300},
    };
    // The sprite moves on before the first check, so 70 gives 71. After 77 the right-facing group
    // wraps to 70, and the ninth frame shows that the cycle goes on.
    const int32_t want[] = {71, 72, 73, 74, 75, 76, 77, 70, 71};
    for (const Spot& s : spots) {
        SCOPED_TRACE(s.what);
        resetWorld();
        drawWorld(ONE_WALL);
        Player* p = place(s.x, s.y, 6, 0);
        for (int32_t sprite : want) {
            updatePlayers();
            // Checked in every frame, so that a slow creep into the wall or past the edge would
            // show.
            EXPECT_EQ(p->x, s.x);
            EXPECT_EQ(p->sprite, sprite);
        }
    }
}

TEST_F(PlayerTest, StandingStillKeepsTheSprite)
{
    // Sprite 74 is in the middle of the group, so both a step onward and a reset to 70 would be
    // noticed.
    Player* p = place(60, 60, 0, 0, 74);
    updatePlayers();
    EXPECT_EQ(p->sprite, 74);
    EXPECT_EQ(p->x, 60);
}

struct Turn {
    const char* what;
    int32_t stepX, stepY, sprite;
    int32_t wantSprite, wantStepX, wantStepY;
};

// Each direction has its own group of eight: right from 70, down from 80, left from 90, up from
// 100. A turn enters the new group at its second picture whatever the old one was, so both 75 and
// 107 become 91 when turning left. Within a group the sprite goes up by one, and 97 wraps to 90.
const Turn turns[] = {
    {"walking right goes on", 6, 0, 73, 74, 6, 0},
    {"right to left", -6, 0, 75, 91, -6, 0},
    {"up to right clears the up step", 6, -6, 102, 71, 6, 0},
    {"up to left clears the up step", -6, -6, 107, 91, -6, 0},
    {"right to down clears nothing across", 0, 6, 77, 81, 0, 6},
    {"down to up", 0, -6, 85, 101, 0, -6},
    {"left group end wraps", -6, 0, 97, 90, -6, 0},
};

TEST_F(PlayerTest, FacesTheWayOfTravel)
{
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.what);
        resetWorld();
        // This spot is far from the field's limits of 20, 580 and 420, so no undone move can
        // affect the sprite or the steps.
        Player* p = place(300, 300, t.stepX, t.stepY, t.sprite);
        updatePlayers();
        EXPECT_EQ(p->sprite, t.wantSprite);
        EXPECT_EQ(p->stepX, t.wantStepX);
        EXPECT_EQ(p->stepY, t.wantStepY);
    }
}

TEST_F(PlayerTest, ShieldRunsDown)
{
    Player* p = place(60, 60, 0, 0);
    p->shield = 2;
    updatePlayers();
    EXPECT_EQ(p->shield, 1);
    updatePlayers();
    // Two more frames for the one count left: the shield must stop at 0 and not go below it.
    updatePlayers();
    EXPECT_EQ(p->shield, 0);
}

struct Pickup {
    const char* what;
    int32_t kind;
    int32_t capacity, power, livesBefore;
    int32_t wantCapacity, wantPower, wantLives, wantShield;
};

// The 49 is the shield of a newly created player less one frame's count. The shield item's row
// reads a full 100 at the end of the frame that takes it. Capacity and power stop at 16, yet an
// item taken at the cap still leaves the list and plays its sound.
const Pickup pickups[] = {
    {"extra bomb", ITEM_EXTRA_BOMB, 1, 1, 3, 2, 1, 3, 49},
    {"extra bomb at the cap", ITEM_EXTRA_BOMB, 16, 1, 3, 16, 1, 3, 49},
    {"blast power", ITEM_BLAST_POWER, 1, 15, 3, 1, 16, 3, 49},
    {"blast power at the cap", ITEM_BLAST_POWER, 1, 16, 3, 1, 16, 3, 49},
    {"extra life", ITEM_EXTRA_LIFE, 1, 1, 3, 1, 1, 4, 49},
    {"extra life has no cap", ITEM_EXTRA_LIFE, 1, 1, 99, 1, 1, 100, 49},
    {"shield", ITEM_SHIELD, 1, 1, 3, 1, 1, 3, 100},
};

TEST_F(PlayerTest, PicksUpBonusesUnderItsCentre)
{
    for (const Pickup& c : pickups) {
        SCOPED_TRACE(c.what);
        resetWorld();
        // The log would otherwise add up over the rows, and the check below wants exactly one
        // start.
        soundLog().clear();
        world.bombCapacity = c.capacity;
        world.blastPower = c.power;
        world.lives = c.livesBefore;
        // The box at x 75 has its centre in column 1, the item's cell.
        createItemInCell(1, 1, c.kind);
        Player* p = place(75, 60, 0, 0);
        updatePlayers();
        EXPECT_EQ(world.bombCapacity, c.wantCapacity);
        EXPECT_EQ(world.blastPower, c.wantPower);
        EXPECT_EQ(world.lives, c.wantLives);
        EXPECT_EQ(p->shield, c.wantShield);
        EXPECT_EQ(world.itemList, nullptr);
        EXPECT_EQ(soundStarts(SOUND_PICKUP), 1);
    }
}

// The centre is 20 px into the box: 75 + 20 = 95 is still in column 1, which ends at 99, though
// the box itself reaches 114. The death mark does share the centre cell and must stay because of
// its kind.
TEST_F(PlayerTest, LeavesItemsOffItsCentreCellAndDeathMarks)
{
    createItemInCell(2, 1, ITEM_EXTRA_BOMB);   // the box reaches it, the centre does not
    createItemAtPixel(70, 65, ITEM_DEATH_MARK); // centre cell (1, 1)
    place(75, 60, 0, 0);
    updatePlayers();
    EXPECT_EQ(world.bombCapacity, 1);
    EXPECT_EQ(countItems(ITEM_EXTRA_BOMB), 1);
    EXPECT_EQ(countItems(ITEM_DEATH_MARK), 1);
    EXPECT_EQ(soundStarts(SOUND_PICKUP), 0);
}

// Items on the list from the head; 'o' lies on the player's cell (1, 1),
// '-' on another cell. The letters of `first` are the records the first
// frame takes, counted from the head.
struct Scan {
    const char* list;
    const char* first;
};

const Scan scans[] = {
    {"oo", "o-"},    // the head is taken, its successor waits a frame
    {"o-o", "o-o"},  // after the head goes, the scan resumes at the new second
    {"-oo", "-oo"},  // the head is kept, both others go in one frame
    {"-o-o", "-o-o"},
};

// Compares two frames for each list. The first may miss a record that follows a taken head; the
// second must take whatever was missed, leaving just the records on the other cell.
TEST_F(PlayerTest, PickupScanResumesAtTheSecondRecord)
{
    for (const Scan& s : scans) {
        SCOPED_TRACE(s.list);
        resetWorld();
        int n = (int)strlen(s.list);
        // Each record is an extra bomb; its column tells the records apart.
        // Made from the tail so that the list reads as written.
        for (int i = n - 1; i >= 0; i--) {
            int32_t row = s.list[i] == 'o' ? 1 : 5;
            // The offset is at most 3 px, so it serves as a label without moving a record to
            // another cell.
            createItemAtPixel(cellX(1) + i, cellY(row), ITEM_EXTRA_BOMB);
        }
        place(60, 60, 0, 0);
        world.bombCapacity = 1;
        updatePlayers();
        int takenFirst = 0;
        for (int i = 0; i < n; i++) {
            bool present = false;
            // Records are looked up by their x because places in the list shift once one is taken.
            for (Item* it = world.itemList; it; it = it->next)
                if (it->x == cellX(1) + i)
                    present = true;
            bool wantTaken = s.first[i] == 'o';
            EXPECT_EQ(!present, wantTaken) << "record " << i;
            takenFirst += wantTaken;
        }
        EXPECT_EQ(world.bombCapacity, 1 + takenFirst);
        updatePlayers();
        EXPECT_EQ(countItems(ITEM_EXTRA_BOMB), (int)std::count(s.list, s.list + n, '-'));
    }
}

TEST_F(PlayerTest, ExitEndsTheLevelOnlyWithNoMonsterLeft)
{
    drawWorld({
        "...............",
        ".E.............",
        "...............",
        "..............M",
    });
    place(60, 60, 0, 0);
    EXPECT_FALSE(updatePlayers()) << "a monster is left";
    EXPECT_EQ(soundStarts(SOUND_WIN), 0);

    // The player and the exit stay where they were, so only the monster's going can change the
    // result.
    removeMonster(world.monsterList);
    EXPECT_TRUE(updatePlayers());
    EXPECT_EQ(soundStarts(SOUND_WIN), 1);
    // Unlike a bonus, the exit remains on the list after it is used.
    EXPECT_EQ(countItems(ITEM_EXIT), 1);
}

// The exit changes its kind as it turns, so the player may reach it under any of these kinds.
TEST_F(PlayerTest, OpenExitKindsEndTheLevelToo)
{
    for (int32_t kind : {ITEM_EXIT_OPEN_1, ITEM_EXIT_OPEN_2}) {
        resetWorld();
        createItemInCell(1, 1, kind);
        place(60, 60, 0, 0);
        EXPECT_TRUE(updatePlayers()) << kind;
    }
}

// The exit is met first, but the bonus behind it must still be taken in the frame that ends the
// level: capacity goes from 1 to 2.
TEST_F(PlayerTest, ExitScanGoesOnToTheNextItem)
{
    createItemInCell(1, 1, ITEM_EXTRA_BOMB);
    createItemInCell(1, 1, ITEM_EXIT);  // head
    place(60, 60, 0, 0);
    EXPECT_TRUE(updatePlayers());
    EXPECT_EQ(world.bombCapacity, 2);
}

TEST_F(PlayerTest, BombKeyLaysOnTheCentreCellUpToTheCapacity)
{
    place(75, 60, 0, 0);  // centre in cell (1, 1)
    routeKey(VK_SPACE);
    ASSERT_NE(world.bombList, nullptr);
    EXPECT_EQ(world.bombList->x, cellX(1));
    EXPECT_EQ(world.bombList->y, cellY(1));
    EXPECT_EQ(world.bombsOnMap, 1);

    routeKey(VK_SPACE);  // capacity 1 reached
    EXPECT_EQ(world.bombsOnMap, 1);

    world.bombCapacity = 2;
    routeKey(VK_SPACE);  // a second bomb on the same cell
    EXPECT_EQ(world.bombsOnMap, 2);
    // Both bombs lie on the same cell, so this holds whichever of them heads the list.
    EXPECT_EQ(world.bombList->x, cellX(1));
    EXPECT_EQ(session.gameState, STATE_PLAYING);
}

TEST_F(PlayerTest, BombKeyFollowsTheBinding)
{
    keyBindings[KEY_BOMB] = 'B';
    place(60, 60, 0, 0);
    // The new binding replaces the old key and is not added to it, so space must now lay nothing.
    routeKey(VK_SPACE);
    EXPECT_EQ(world.bombsOnMap, 0);
    routeKey('B');
    EXPECT_EQ(world.bombsOnMap, 1);
}

// No player is placed, so there is no centre cell to lay on; the key must be ignored and play go
// on.
TEST_F(PlayerTest, BombKeyWithoutPlayerLaysNothing)
{
    routeKey(VK_SPACE);
    EXPECT_EQ(world.bombsOnMap, 0);
    EXPECT_EQ(session.gameState, STATE_PLAYING);
}

TEST_F(PlayerTest, PauseKeyPauses)
{
    place(60, 60, 0, 0);
    routeKey(PAUSE_KEY);
    EXPECT_EQ(session.gameState, STATE_PAUSED);
    EXPECT_EQ(countPlayers(), 1);
}

TEST_F(PlayerTest, OtherKeysDoNothing)
{
    place(60, 60, 0, 0);
    for (int32_t key : {(int32_t)'A', VK_RETURN, VK_UP, VK_F12}) {
        routeKey(key);
        EXPECT_EQ(session.gameState, STATE_PLAYING) << key;
    }
    EXPECT_EQ(countPlayers(), 1);
    EXPECT_EQ(world.bombsOnMap, 0);
    EXPECT_TRUE(soundLog().empty());
}

TEST_F(PlayerTest, EscapeGivesUpTheLife)
{
    // The respawn point is the centre of the box, 20 px in from its corner: 300 and 220 give 320
    // and 240.
    place(300, 220, 0, 0);
    // A value left part way down, so that the return to DEATH_FRAMES can be seen.
    world.deathCountdown = 17;
    routeKey(VK_ESCAPE);
    EXPECT_EQ(world.playerList, nullptr);
    EXPECT_EQ(world.respawnX, 320);
    EXPECT_EQ(world.respawnY, 240);
    EXPECT_EQ(session.gameState, STATE_LIFE_LOST);
    EXPECT_FALSE(world.deathPending);
    EXPECT_EQ(world.deathCountdown, DEATH_FRAMES);
    // Giving up goes straight to the lost life, with no mark left and no countdown pending.
    EXPECT_EQ(countItems(ITEM_DEATH_MARK), 0);
    EXPECT_EQ(soundStarts(SOUND_KILL), 1);
}

// The player is already gone here, so Escape cuts the wait short and must keep the respawn point
// stored earlier.
TEST_F(PlayerTest, EscapeDuringTheDeathCountdown)
{
    world.respawnX = 100;
    world.respawnY = 140;
    world.deathPending = true;
    world.deathCountdown = 30;
    routeKey(VK_ESCAPE);
    EXPECT_EQ(session.gameState, STATE_LIFE_LOST);
    EXPECT_FALSE(world.deathPending);
    EXPECT_EQ(world.deathCountdown, DEATH_FRAMES);
    EXPECT_EQ(world.respawnX, 100);
    EXPECT_EQ(world.respawnY, 140);
    EXPECT_EQ(soundStarts(SOUND_KILL), 1);
}

}  // namespace
