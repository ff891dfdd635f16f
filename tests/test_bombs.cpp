// Bombs: the fuse and its pictures, the sparks, the arms of a blast, what
// a blast hits, chain reactions and the exit's monsters.
#include "world_fixture.h"
#include "world/bombs.h"

namespace {

using BombTest = WorldTest;

// Walks from the head, where new bombs go, so of two bombs on one cell it finds the younger. Null
// means no bomb is left there, which the chain reaction test reads as "it went off".
Bomb* bombAt(int32_t column, int32_t row)
{
    for (Bomb* b = world.bombList; b; b = b->next)
        if (b->x == cellX(column) && b->y == cellY(row))
            return b;
    return nullptr;
}

TEST_F(BombTest, BurnsThenSparksThenExplodesInUpdate41)
{
    drawWorld({});
    createBomb(7, 5);
    Bomb* b = world.bombList;
    // The picture follows the count of updates. Update 1 gives 14 + 1 = 15, update 6 wraps to 14
    // and update 35 gives 19; from update 36 the second formula takes over with 36 - 30 = 6 and
    // ends at 9 in update 39.
    for (int k = 1; k <= 39; k++) {
        updateBombs();
        int32_t want = k <= 35 ? 14 + k % 6 : k - 30;  // 15..19, 14, ...; then 6..9
        ASSERT_EQ(b->sprite, want) << "update " << k;
        ASSERT_EQ(world.flameList, nullptr) << "update " << k;
    }
    updateBombs();  // 40: the sparks, the bomb still there
    EXPECT_EQ(b->sprite, 9);
    EXPECT_EQ(world.bombsOnMap, 1);
    EXPECT_EQ(countFlames(6, 5, 10), 1);
    EXPECT_EQ(countFlames(8, 5, 11), 1);
    EXPECT_EQ(countFlames(7, 4, 12), 1);
    EXPECT_EQ(countFlames(7, 6, 13), 1);
    EXPECT_EQ(countFlamesWithSprite(9), 0);
    EXPECT_EQ(soundStarts(SOUND_BLAST), 0);
    // The sparks must go before the next update, so that the counts below see the blast's flames
    // and nothing older.
    discardFlames();

    updateBombs();  // 41: the blast
    EXPECT_EQ(world.bombList, nullptr);
    EXPECT_EQ(world.bombsOnMap, 0);
    EXPECT_EQ(soundStarts(SOUND_BLAST), 1);
    // Each of the four arms lays its own flame on the bomb's cell, hence 4 there. At power 1 each
    // arm adds one neighbour cell, which makes 8 in all.
    EXPECT_EQ(countFlames(7, 5, 9), 4);
    EXPECT_EQ(countFlamesWithSprite(9), 8);
}

// The four numbers are the sparks expected on each side of the bomb, told apart by sprite: 10
// left, 11 right, 12 above, 13 below.
struct Sparks {
    const char* what;
    std::initializer_list<const char*> rows;
    int32_t column, row;
    int left, right, above, below;
};

// In the first case the left and upper neighbours are off the grid and the right one is a wall, so
// only the spark below remains. Cell 14, 10 is the last of the 15 by 11 grid, which leaves left
// and above. The third case closes all four sides, each with a different tile.
const Sparks sparkCases[] = {
    {"top-left corner, wall to the right", {".#"}, 0, 0, 0, 0, 0, 1},
    {"bottom-right corner", {}, 14, 10, 1, 0, 1, 0},
    {"breakable and solid neighbours", {"", "...+...", "..%.2..", "...=..."}, 3, 2, 0, 0, 0, 0},
};

TEST_F(BombTest, SparksOnlyOnFloorNeighboursInsideTheGrid)
{
    for (const Sparks& c : sparkCases) {
        SCOPED_TRACE(c.what);
        resetWorld();
        drawWorld(c.rows);
        createBomb(c.column, c.row);
        // With a fuse of 1 a single update lays the sparks and leaves the bomb on the map; the
        // blast comes one update later, at fuse 0.
        world.bombList->fuse = 1;
        updateBombs();
        EXPECT_EQ(countFlamesWithSprite(10), c.left);
        EXPECT_EQ(countFlamesWithSprite(11), c.right);
        EXPECT_EQ(countFlamesWithSprite(12), c.above);
        EXPECT_EQ(countFlamesWithSprite(13), c.below);
        // The totals above don't say where a spark lies, so its cell is checked too.
        if (c.left) {
            EXPECT_EQ(countFlames(c.column - 1, c.row, 10), 1);
        }
        if (c.below) {
            EXPECT_EQ(countFlames(c.column, c.row + 1, 13), 1);
        }
        EXPECT_EQ(world.bombsOnMap, 1);
    }
}

// The flames a blast leaves, drawn as text: a digit is the number of
// sprite-9 flames on the cell, X one sprite-10 flame on a wall it broke.
struct Arms {
    const char* what;
    int32_t power;
    std::initializer_list<const char*> rows;
    std::initializer_list<const char*> flames;
};

// The bomb's cell shows 4 even when an arm has no room: in the corner two arms leave the grid at
// once, yet the text reads 411. In the third case the left arm could reach column 4 with power 3,
// but it breaks the wall in column 5 and ends there, while the upper arm passes codes 3 and 7 up
// to row 2.
const Arms armCases[] = {
    {"power 1 in the open", 1,
     {"", "", "", "", "", ".......@"},
     {"", "", "", "", ".......1", "......141", ".......1"}},
    {"power 16 from column 7 stops at the grid edge", 16,
     {"", "", "", "", "", ".......@"},
     {".......1", ".......1", ".......1", ".......1", ".......1", "111111141111111",
      ".......1", ".......1", ".......1", ".......1", ".......1"}},
    {"walls cut the arms; codes 3 to 10 let it through", 3,
     {"", "", "", ".......7", ".......3", ".....+.@#", "", ".......="},
     {"", "", ".......1", ".......1", ".......1", ".....X14", ".......1"}},
    {"tile 113 and a breakable wall right beside", 2,
     {"", "", "", "", "", "......%@+"},
     {"", "", "", ".......1", ".......1", ".......4X", ".......1", ".......1"}},
    {"corner of the grid", 2,
     {"@"},
     {"411", "1", "1"}},
};

TEST_F(BombTest, ArmsStopAtWallsAndTheGridEdge)
{
    for (const Arms& c : armCases) {
        SCOPED_TRACE(c.what);
        resetWorld();
        drawWorld(c.rows);
        // The tiles as they stood before the blast, against which every unbroken cell is compared
        // afterwards.
        Map before;
        before = world.map;
        world.blastPower = c.power;
        explodeBomb(world.bombList);

        char want[MAP_ROWS][MAP_COLUMNS];
        // Cells that the expected text leaves out, by a short row or a missing one, stay '.',
        // which means no flame. A text may therefore stop early, but must not be larger than the
        // map.
        memset(want, '.', sizeof want);
        int32_t row = 0;
        for (const char* text : c.flames) {
            for (int32_t col = 0; text[col]; col++)
                want[row][col] = text[col];
            row++;
        }
        for (int32_t r = 0; r < MAP_ROWS; r++) {
            for (int32_t col = 0; col < MAP_COLUMNS; col++) {
                SCOPED_TRACE(testing::Message() << "cell " << col << "," << r);
                char w = want[r][col];
                int nines = countFlames(col, r, 9), tens = countFlames(col, r, 10);
                EXPECT_EQ(nines, w >= '1' && w <= '4' ? w - '0' : 0);
                EXPECT_EQ(tens, w == 'X' ? 1 : 0);
                // Only the walls the blast broke change.
                EXPECT_EQ(world.map[r][col], w == 'X' ? TILE_FLOOR : before[r][col]);
            }
        }
    }
}

// Bomb on cell (7, 5), power 1: the horizontal arm covers x 260..379 and
// y 220..260, the vertical arm x 300..340 and y 180..299.
struct Probe {
    const char* what;
    int32_t x, y;
    bool hit;
};

// The numbers fit an inner box from 5 to 35 pixels into the 40-pixel body, ends included. At x 225
// its right side is 260, the arm's first column, so it is hit; at 224 it is 259 and missed. At x
// 374 its left side is 379, the arm's last column; at 375 it is 380 and clear.
const Probe probes[] = {
    {"5 px into the left end cell", 225, 220, true},
    {"4 px into the left end cell", 224, 220, false},
    {"6 px into the right end cell", 374, 220, true},
    {"5 px into the right end cell", 375, 220, false},
    {"5 px into the upper end cell", 300, 145, true},
    {"4 px into the upper end cell", 300, 144, false},
    {"6 px into the lower end cell", 300, 294, true},
    {"5 px into the lower end cell", 300, 295, false},
    {"row below the arm, 5 px into its row", 260, 255, true},
    {"row below the arm, 4 px", 260, 256, false},
    {"row above the arm, 5 px into its row", 260, 185, true},
    {"row above the arm, 4 px", 260, 184, false},
    {"column right of the vertical arm, 5 px", 335, 180, true},
    {"column right of the vertical arm, 4 px", 336, 180, false},
    {"column left of the vertical arm, 5 px", 265, 180, true},
    {"column left of the vertical arm, 4 px", 264, 180, false},
    {"on the bomb's cell", 300, 220, true},
    {"diagonal neighbour", 340, 260, false},
};

TEST_F(BombTest, HitsPlayersByTheirInnerBox)
{
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        resetWorld();
        createBomb(7, 5);
        createPlayer(0, 0);
        // The player is created by cell, then moved by pixels, since the probes lie between cells.
        world.playerList->x = p.x;
        world.playerList->y = p.y;
        world.playerList->shield = 50;  // no help against a blast
        explodeBomb(world.bombList);
        EXPECT_EQ(world.playerList == nullptr, p.hit);
        EXPECT_EQ(countItems(ITEM_DEATH_MARK), p.hit ? 1 : 0);
        if (p.hit) {
            EXPECT_EQ(world.itemList->x, p.x);
            EXPECT_EQ(world.itemList->y, p.y);
            // The respawn point is the middle of the 40-pixel body, not its corner, so it lies 20
            // pixels further on both axes.
            EXPECT_EQ(world.respawnX, p.x + 20);
            EXPECT_EQ(world.respawnY, p.y + 20);
        }
    }
}

TEST_F(BombTest, HitsMonstersByTheirInnerBoxForFivePoints)
{
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        resetWorld();
        // Sounds are counted from this log, so a start left by the probe before would spoil the
        // count.
        soundLog().clear();
        world.score = 100;
        createBomb(7, 5);
        createMonster(0, 0);
        world.monsterList->x = p.x;
        world.monsterList->y = p.y;
        explodeBomb(world.bombList);
        EXPECT_EQ(world.monsterList == nullptr, p.hit);
        EXPECT_EQ(world.score, p.hit ? 105u : 100u);
        EXPECT_EQ(soundStarts(SOUND_MDEAT), p.hit ? 1 : 0);
    }
}

TEST_F(BombTest, DestroysBonusItemsByTheirInnerBox)
{
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        resetWorld();
        createBomb(7, 5);
        createItemAtPixel(p.x, p.y, ITEM_BLAST_POWER);
        explodeBomb(world.bombList);
        EXPECT_EQ(world.itemList == nullptr, p.hit);
    }
}

// Victims don't stop an arm: the left one kills the monsters in columns 2 and 1, and the right one
// reaches the player at its full length of 3. Four monsters at five points make 20.
TEST_F(BombTest, KillsEveryMonsterAndPlayerInTheArms)
{
    drawWorld({
        "",
        "...M",
        ".MM@..P",
        "...M",
        "...#",
        "...M",  // behind the wall
    });
    world.blastPower = 3;
    explodeBomb(world.bombList);
    EXPECT_EQ(countMonsters(), 1);
    EXPECT_EQ(world.monsterList->x, cellX(3));
    EXPECT_EQ(world.monsterList->y, cellY(5));
    EXPECT_EQ(world.score, 20u);
    EXPECT_EQ(soundStarts(SOUND_MDEAT), 4);
    EXPECT_EQ(world.playerList, nullptr);
    EXPECT_EQ(countItems(ITEM_DEATH_MARK), 1);
}

// The chain runs inside the one explodeBomb call, with no update between. From column 3 power 2
// reaches column 1, whose bomb then reaches column 0, three cells from the first bomb.
TEST_F(BombTest, SetsOffBombsOnTheReachedCross)
{
    drawWorld({
        "",
        "",
        ".@.@#@",  // (1, 2) in reach of (3, 2); (5, 2) behind the wall
        "..@",     // (2, 3) diagonal to both
    });
    world.blastPower = 2;
    soundLog().clear();
    explodeBomb(bombAt(3, 2));
    EXPECT_EQ(bombAt(1, 2), nullptr);
    EXPECT_NE(bombAt(5, 2), nullptr);
    EXPECT_NE(bombAt(2, 3), nullptr);
    EXPECT_EQ(world.bombsOnMap, 2);
    EXPECT_EQ(soundStarts(SOUND_BLAST), 2);
    // The second blast's own flames: (0, 2) lies only in its reach.
    EXPECT_EQ(countFlames(0, 2, 9), 1);
}

TEST_F(BombTest, TwoBombsOnOneCellExplodeTogether)
{
    createBomb(4, 4);
    createBomb(4, 4);
    ASSERT_EQ(world.bombsOnMap, 2);
    // New bombs go to the head, so the second record is the older bomb. Its blast takes the
    // younger with it despite the 30 updates left, and each lays 4 flames on the shared cell.
    world.bombList->next->fuse = 0;  // the older one is due
    world.bombList->fuse = 30;
    updateBombs();
    EXPECT_EQ(world.bombList, nullptr);
    EXPECT_EQ(world.bombsOnMap, 0);
    EXPECT_EQ(soundStarts(SOUND_BLAST), 2);
    EXPECT_EQ(countFlames(4, 4, 9), 8);
}

// After an explosion the scan starts over at the second record of the
// list. Bombs far apart, fuses given from the head; the fuses after one
// update.
struct Rescan {
    const char* what;
    int32_t fuses[3];
    int32_t want[2];  // the two survivors, from the head
};

// Traced for the last case: the scan takes the first two from 10 to 9, the tail explodes, and the
// scan resumes at the second record, taking it to 8. In the first case the old second bomb becomes
// the head and is passed over, so it keeps its 10.
const Rescan rescans[] = {
    {"exploding head: the new head waits", {0, 10, 10}, {10, 9}},
    {"exploding middle: the tail is updated once", {10, 0, 10}, {9, 9}},
    {"exploding tail: the second is updated twice", {10, 10, 0}, {9, 8}},
};

TEST_F(BombTest, ScanStartsOverAtTheSecondRecordAfterAnExplosion)
{
    for (const Rescan& c : rescans) {
        SCOPED_TRACE(c.what);
        resetWorld();
        // The bombs share no row or column, so that no blast sets off another and two always
        // survive.
        createBomb(12, 8);  // tail
        createBomb(7, 1);
        createBomb(1, 5);   // head
        Bomb* b = world.bombList;
        for (int32_t fuse : c.fuses) {
            b->fuse = fuse;
            b = b->next;
        }
        updateBombs();
        ASSERT_EQ(world.bombsOnMap, 2);
        EXPECT_EQ(world.bombList->fuse, c.want[0]);
        EXPECT_EQ(world.bombList->next->fuse, c.want[1]);
    }
}

TEST_F(BombTest, BreakableWallShieldsTheItemUnderIt)
{
    drawWorld({
        "",
        ".@b",
    });
    explodeBomb(world.bombList);
    EXPECT_EQ(world.map[1][2], TILE_FLOOR);
    EXPECT_EQ(countFlames(2, 1, 10), 1);
    EXPECT_EQ(countItems(ITEM_EXTRA_BOMB), 1);

    // The wall is floor now, so the same blast from the same cell reaches the item this time.
    createBomb(1, 1);
    explodeBomb(world.bombList);
    EXPECT_EQ(countItems(ITEM_EXTRA_BOMB), 0);
}

TEST_F(BombTest, DeathMarksAreNotDestroyed)
{
    createItemAtPixel(cellX(5), cellY(5), ITEM_DEATH_MARK);
    createBomb(5, 5);
    explodeBomb(world.bombList);
    EXPECT_EQ(countItems(ITEM_DEATH_MARK), 1);
}

// The exit lets out four monsters on its cell each time an item scan meets
// it; a scan that starts over after a removal meets it again.
struct Release {
    const char* what;
    const char* items;  // from the head: E exit, b blast power, m death mark
    int monsters;
    int left;
};

// Each removed bonus restarts the scan. In "Ebb" the exit is met at the start and again after each
// of two removals, 3 times 4 monsters. In "bE" the bonus goes before the exit is first met, so
// there are only 4. A death mark is not removed and causes no restart.
const Release releases[] = {
    {"the exit alone", "E", 4, 1},
    {"exit first, a bonus after it", "Eb", 8, 1},
    {"a bonus first, the exit after it", "bE", 4, 1},
    {"exit, two bonuses", "Ebb", 12, 1},
    {"exit and a death mark", "Em", 4, 2},
};

TEST_F(BombTest, ExitReleasesMonsters)
{
    for (const Release& c : releases) {
        SCOPED_TRACE(c.what);
        resetWorld();
        int n = (int)strlen(c.items);
        // Created from last to first, because a new item goes to the head; the list then reads in
        // the order of the text.
        for (int i = n - 1; i >= 0; i--) {
            int32_t kind = c.items[i] == 'E' ? ITEM_EXIT
                         : c.items[i] == 'b' ? ITEM_BLAST_POWER : ITEM_DEATH_MARK;
            createItemInCell(6, 3, kind);
        }
        createBomb(5, 3);
        explodeBomb(world.bombList);
        EXPECT_EQ(countMonsters(), c.monsters);
        for (Monster* m = world.monsterList; m; m = m->next) {
            EXPECT_EQ(m->x, cellX(6));
            EXPECT_EQ(m->y, cellY(3));
        }
        // The bonuses are gone, while the exit and any death mark outlast the blast.
        EXPECT_EQ((int)(countItems(ITEM_EXIT) + countItems(ITEM_DEATH_MARK)), c.left);
        EXPECT_EQ(countItems(ITEM_EXIT), 1);
        EXPECT_EQ(world.score, 0u);  // released after the monster scan: none dies
    }
}

// The wall takes the blast for the exit as it does for a bonus: the arm ends on it, the tile turns
// to floor and no monster comes out.
TEST_F(BombTest, ExitUnderABreakableWallIsUncoveredNotHit)
{
    drawWorld({
        "",
        ".@e",
    });
    explodeBomb(world.bombList);
    EXPECT_EQ(countMonsters(), 0);
    EXPECT_EQ(world.map[1][2], TILE_FLOOR);
}

}  // namespace
