// The world model: records, lists and level setup.
#include <gtest/gtest.h>
#include <cstring>
#include "world/world.h"

namespace {

// The world and the level tables are globals shared by all tests, so both are cleared before each
// test and again after it.
struct WorldTest : testing::Test {
    void SetUp() override
    {
        resetWorld();
        clearLevelTables();
    }
    void TearDown() override
    {
        resetWorld();
        clearLevelTables();
    }
    // Fills the next free slot of the level's record, so the order of calls is the slot order that
    // setUpLevel works through.
    void addObject(int level, int32_t column, int32_t row, int32_t kind)
    {
        LevelRecord& rec = levelTable[level];
        rec.objects[rec.objectCount++] = {column, row, kind};
    }
};

// Works for any record type linked through next; an empty list counts 0.
template <typename T>
int count(T* head)
{
    int n = 0;
    for (; head; head = head->next)
        n++;
    return n;
}

}  // namespace

TEST_F(WorldTest, SetUpCreatesInSlotOrderNewestFirst)
{
    levelTable[3].grid[1][2] = TILE_SOLID;
    addObject(3, 1, 1, OBJ_PLAYER);
    addObject(3, 4, 5, OBJ_MONSTER);
    addObject(3, 6, 7, OBJ_MONSTER);
    addObject(3, 2, 2, OBJ_BLAST_POWER);
    addObject(3, 2, 3, OBJ_EXTRA_BOMB);
    addObject(3, 2, 4, OBJ_SHIELD);
    addObject(3, 2, 5, OBJ_EXIT);
    // Kinds 9 and 0 must make no record: the counts below allow for one player, two monsters and
    // four items only.
    addObject(3, 2, 6, 9);   // no such kind
    addObject(3, 2, 7, 0);
    setUpLevel(3);
    EXPECT_EQ(world.map[1][2], TILE_SOLID);
    ASSERT_EQ(count(world.playerList), 1);
    // A cell's position is 40 times its index plus 20, so column 1 and row 1 both give 60.
    EXPECT_EQ(world.playerList->x, 60);
    EXPECT_EQ(world.playerList->y, 60);
    EXPECT_EQ(world.playerList->sprite, 70);
    EXPECT_EQ(world.playerList->shield, 50);
    ASSERT_EQ(count(world.monsterList), 2);
    EXPECT_EQ(world.monsterList->x, 40 * 6 + 20) << "the higher slot heads the list";
    EXPECT_EQ(world.monsterList->targetCol, -1);
    EXPECT_EQ(world.monsterList->width, 40);
    // The reverse of the slot order, because each new record goes to the head of its list.
    const int32_t kinds[] = {ITEM_EXIT, ITEM_SHIELD, ITEM_EXTRA_BOMB, ITEM_BLAST_POWER};
    int i = 0;
    for (Item* it = world.itemList; it; it = it->next, i++) {
        // Stops the test before a fifth item would read past the end of kinds; the check after the
        // loop catches a list that is too short.
        ASSERT_LT(i, 4);
        EXPECT_EQ(it->kind, kinds[i]);
        EXPECT_EQ(it->x, 100);
    }
    EXPECT_EQ(i, 4);
}

TEST_F(WorldTest, ExtraLifeOnlyBelowThreeLives)
{
    addObject(0, 1, 1, OBJ_EXTRA_LIFE);
    addObject(0, 2, 1, OBJ_EXTRA_LIFE);
    // The order matters: 3 follows 2, so the two items made at 2 lives must be gone again, and 0
    // shows that the rule holds below 2 as well.
    for (int32_t l : {2, 3, 0, 4}) {
        world.lives = l;
        setUpLevel(0);
        EXPECT_EQ(count(world.itemList), l < 3 ? 2 : 0) << l;
    }
}

TEST_F(WorldTest, SetUpRemovesBombsWithoutExplosion)
{
    createBomb(3, 3);
    // A second bomb in the same cell is a record of its own and counts towards bombsOnMap.
    createBomb(3, 3);
    createMonster(1, 1);
    createItemInCell(2, 2, ITEM_SHIELD);
    world.map[0][0] = TILE_BREAKABLE;
    EXPECT_EQ(world.bombsOnMap, 2);
    // Level 0 is empty after the tables were cleared, so whatever is found afterwards would be
    // left over from before.
    setUpLevel(0);
    EXPECT_EQ(world.bombList, nullptr);
    EXPECT_EQ(world.bombsOnMap, 0);
    EXPECT_EQ(world.monsterList, nullptr);
    EXPECT_EQ(world.itemList, nullptr);
    EXPECT_EQ(world.map[0][0], 0);
    EXPECT_EQ(world.score, 0u);
}

// The flames of a blast in the frame a level ends still show once, over the
// new level, and are freed by that drawing.
TEST_F(WorldTest, SetUpLeavesTheFlamesToTheNextDrawing)
{
    createFlame(4, 4, SPRITE_FLAME);
    createFlame(5, 4, SPRITE_WALL_FLAME);
    setUpLevel(0);
    int flames = 0;
    for (Flame* f = world.flameList; f; f = f->next)
        flames++;
    EXPECT_EQ(flames, 2);
    ASSERT_NE(world.flameList, nullptr);
    // The flame created last, in column 5, still heads the list: set-up has neither freed nor
    // reordered the flames.
    EXPECT_EQ(world.flameList->x, columnX(5));
    EXPECT_EQ(world.flameList->sprite, SPRITE_WALL_FLAME);
}

TEST_F(WorldTest, SetUpLeavesTheRespawnAtTheLastPlayerRemoved)
{
    createPlayer(1, 1);
    createPlayer(7, 5);  // head
    setUpLevel(0);
    // Each removal overwrites the respawn point with that player's centre: first 7 * 40 + 20 + 20
    // = 320 for the head, then 80 for the player in column 1, which stays.
    EXPECT_EQ(world.respawnX, 40 + 20 + 20) << "the head goes first, the older player last";
    EXPECT_EQ(world.respawnY, 40 + 20 + 20);
}

TEST_F(WorldTest, RemovePlayerRecordsItsCentre)
{
    createPlayer(0, 0);
    world.playerList->x = 300;
    world.playerList->y = 220;
    removePlayer(world.playerList);
    // The centre is 20 pixels, half a cell, right of and below the position: 300 gives 320 and 220
    // gives 240.
    EXPECT_EQ(world.respawnX, 320);
    EXPECT_EQ(world.respawnY, 240);
    // Removing null is allowed and leaves the respawn point as it was.
    removePlayer(nullptr);
    EXPECT_EQ(world.respawnX, 320);
}

TEST_F(WorldTest, RemoveFromTheMiddleKeepsTheRest)
{
    createItemInCell(0, 0, 3);
    createItemInCell(1, 0, 5);
    createItemInCell(2, 0, 110);
    // Newest first, the list reads 110, 5, 3, so the middle item is the one of kind 5.
    Item* middle = world.itemList->next;
    removeItem(middle);
    ASSERT_EQ(count(world.itemList), 2);
    EXPECT_EQ(world.itemList->kind, 110);
    EXPECT_EQ(world.itemList->next->kind, 3);
    createBomb(0, 0);
    createBomb(1, 0);
    // The second in the list is the older bomb, in column 0; the one left is in column 1, at x 60,
    // and the count drops with the removal.
    removeBomb(world.bombList->next);
    EXPECT_EQ(world.bombsOnMap, 1);
    EXPECT_EQ(world.bombList->x, 60);
}

TEST_F(WorldTest, ObjectsOffTheGridAreLeftOut)
{
    addObject(0, -1, 0, OBJ_PLAYER);
    addObject(0, 15, 0, OBJ_MONSTER);
    addObject(0, 0, 11, OBJ_EXIT);
    addObject(0, 0, -5, OBJ_SHIELD);
    // The grid has columns 0 to 14 and rows 0 to 10. This is its last cell, at 14 * 40 + 20 = 580
    // and 10 * 40 + 20 = 420, while the four objects above each lie just or well outside.
    addObject(0, 14, 10, OBJ_MONSTER);
    setUpLevel(0);
    EXPECT_EQ(world.playerList, nullptr);
    EXPECT_EQ(world.itemList, nullptr);
    ASSERT_EQ(count(world.monsterList), 1);
    EXPECT_EQ(world.monsterList->x, 580);
    EXPECT_EQ(world.monsterList->y, 420);
}

TEST_F(WorldTest, EmptyLevelIsAllFloor)
{
    // A code left from an earlier level, which set-up must overwrite even though level 49 has
    // nothing of its own.
    world.map[4][4] = 2;
    setUpLevel(49);
    for (auto& row : world.map.cells)
        for (int32_t code : row)
            EXPECT_EQ(code, 0);
    EXPECT_EQ(world.playerList, nullptr);
    EXPECT_EQ(world.monsterList, nullptr);
}
