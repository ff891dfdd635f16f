// Starting a game, losing lives, completing levels and the end of a game.
#include "world_fixture.h"
#include "core/pointer.h"
#include "world/player.h"
#include "world/progress.h"

namespace {

class ProgressTest : public WorldTest {
protected:
    // levelTable is global, so records written by makeLevel would outlast the test that made them.
    // They are cleared here, before the base class takes its own part down.
    void TearDown() override
    {
        clearLevelTables();
        WorldTest::TearDown();
    }

    // A level of the table: walls as '#' in the first rows, then objects.
    static void makeLevel(int32_t index, std::initializer_list<const char*> rows,
                          std::initializer_list<LevelObject> objects)
    {
        // The record is zeroed first, so objectCount starts at 0 and cells that no row describes
        // hold zero. Neither rows nor objects are counted against the record's arrays, so a caller
        // has to keep within both.
        LevelRecord& rec = levelTable[index];
        memset(&rec, 0, sizeof rec);
        int32_t row = 0;
        for (const char* text : rows) {
            // A row may be shorter than the map: the loop ends at its terminator or at
            // MAP_COLUMNS. Any character but '#' becomes floor, and an empty string passes over a
            // row, so {"", "#"} puts its wall at row 1, column 0.
            for (int32_t col = 0; text[col] && col < MAP_COLUMNS; col++)
                rec.grid[row][col] = text[col] == '#' ? TILE_SOLID : TILE_FLOOR;
            row++;
        }
        for (const LevelObject& o : objects)
            rec.objects[rec.objectCount++] = o;
    }
};

TEST_F(ProgressTest, StartGameResetsTheGameValues)
{
    // The lives are back at 3 before the level is set up, so its extra
    // life is not laid out.
    makeLevel(2, {"", "#"}, {{4, 3, OBJ_PLAYER}, {9, 9, OBJ_MONSTER}, {5, 5, OBJ_EXTRA_LIFE}});
    // The values set here differ from what a new game has to show, apart from continueLevel, which
    // beginGame is expected to leave at 2. A field that beginGame forgot to reset would keep its
    // odd value and fail below.
    world.score = 77;
    world.lives = 0;
    world.blastPower = 5;
    world.bombCapacity = 9;
    world.levelIndex = 30;
    world.continueLevel = 2;
    session.gameState = STATE_GAME_OVER;
    beginGame(2);
    EXPECT_EQ(world.levelIndex, 2);
    EXPECT_EQ(world.score, 0u);
    EXPECT_EQ(world.lives, 3);
    EXPECT_EQ(world.blastPower, 1);
    EXPECT_EQ(world.bombCapacity, 1);
    EXPECT_EQ(world.continueLevel, 2);
    EXPECT_EQ(session.gameState, STATE_PLAYING);
    ASSERT_NE(world.playerList, nullptr);
    EXPECT_EQ(world.playerList->x, cellX(4));
    EXPECT_EQ(world.playerList->y, cellY(3));
    EXPECT_EQ(countMonsters(), 1);
    EXPECT_EQ(world.map[1][0], TILE_SOLID);
    EXPECT_EQ(countItems(ITEM_EXTRA_LIFE), 0);
    EXPECT_LT(pointerCount(), 0);
    // The whole list is compared, so a second sound started along with the music fails as well.
    ASSERT_EQ(soundsStarted(), std::vector<int>{SOUND_MUSIC});
    EXPECT_EQ(soundLog().back().op, SOUND_CALL_LOOP);
}

TEST_F(ProgressTest, LevelDoneIgnoresOtherKeys)
{
    makeLevel(4, {}, {{1, 1, OBJ_PLAYER}});
    world.levelIndex = 3;
    session.gameState = STATE_LEVEL_DONE;
    // A range-for over a braced list needs one element type. Without the cast, 'A' would be a char
    // among ints and the loop would not compile.
    for (int32_t key : {(int32_t)'A', VK_ESCAPE, PAUSE_KEY, VK_UP}) {
        routeKey(key);
        EXPECT_EQ(session.gameState, STATE_LEVEL_DONE);
        EXPECT_EQ(world.levelIndex, 3);
    }
    EXPECT_TRUE(soundLog().empty());
}

TEST_F(ProgressTest, LevelDoneGoesOnToTheNextLevelKeepingTheGame)
{
    // Both accepted keys run in one test, so the world and the sound log are reset by hand.
    // Otherwise the second pass would count the first one's sound stops too.
    for (int32_t key : {VK_SPACE, VK_RETURN}) {
        SCOPED_TRACE(key);
        resetWorld();
        soundLog().clear();
        makeLevel(4, {"#"}, {{6, 2, OBJ_PLAYER}, {1, 1, OBJ_EXIT}});
        drawWorld({"", ".PE"});  // the level just completed
        world.levelIndex = 3;
        world.score = 45;
        world.lives = 2;
        world.blastPower = 4;
        world.bombCapacity = 3;
        session.gameState = STATE_LEVEL_DONE;
        routeKey(key);
        EXPECT_EQ(world.levelIndex, 4);
        EXPECT_EQ(session.gameState, STATE_PLAYING);
        EXPECT_EQ(world.score, 45u);
        EXPECT_EQ(world.lives, 2);
        EXPECT_EQ(world.blastPower, 4);
        EXPECT_EQ(world.bombCapacity, 3);
        // The completed level had its player in column 1, row 1 and the new one has it in column
        // 6, row 2. One player, found at column 6, shows that the old one went and the new level
        // was set up.
        ASSERT_EQ(countPlayers(), 1);
        EXPECT_EQ(world.playerList->x, cellX(6));
        EXPECT_EQ(world.map[0][0], TILE_SOLID);
        // Moving on silences the win and blast sounds but leaves the music playing, unlike the end
        // of the game, which stops it too.
        EXPECT_EQ(soundStops(SOUND_WIN), 1);
        EXPECT_EQ(soundStops(SOUND_BLAST), 1);
        EXPECT_EQ(soundStops(SOUND_MUSIC), 0);
    }
}

TEST_F(ProgressTest, CompletingTheLastLevelWinsTheGame)
{
    drawWorld({"", ".PE"});
    world.levelIndex = LEVEL_COUNT - 1;
    // Winning must leave continueLevel alone, whereas losing the last life overwrites it with the
    // current level, as NoLifeLeftEndsTheGame checks.
    world.continueLevel = 7;
    world.score = 300;
    session.gameState = STATE_LEVEL_DONE;
    routeKey(VK_SPACE);
    EXPECT_EQ(session.gameState, STATE_GAME_WON);
    EXPECT_EQ(world.continueLevel, 7);
    EXPECT_EQ(world.score, 300u);
    EXPECT_EQ(soundStops(SOUND_MUSIC), 1);
    EXPECT_EQ(soundStops(SOUND_WIN), 1);
    EXPECT_EQ(soundStops(SOUND_BLAST), 1);
    EXPECT_EQ(countPlayers(), 1);  // no level is set up after the last
}

// One case: the point in pixels kept from the lost life, and the column and row where the new
// player must stand.
struct Respawn {
    const char* what;
    int32_t respawnX, respawnY;
    int32_t wantCol, wantRow;
};

// The wanted cells agree with a lattice of 40-pixel cells starting at pixel 20: 361 gives (361 -
// 20) / 40 = 8 and 259 gives (259 - 20) / 40 = 5, fractions dropped. Points outside are held at
// the edge cells, so 5000 ends in column 14 and -300 in row 0.
const Respawn respawns[] = {
    {"centre of a player on cell 7, 5", 320, 240, 7, 5},
    {"centre of a player off the lattice", 361, 259, 8, 5},
    {"the program's start values", 0, 0, 0, 0},
    {"bottom-right cell", 600, 440, 14, 10},
    {"a point off the grid is kept on it", 5000, -300, 14, 0},
};

TEST_F(ProgressTest, LifeLostRespawnsOnTheCellWhereThePlayerWasRemoved)
{
    for (const Respawn& r : respawns) {
        SCOPED_TRACE(r.what);
        resetWorld();
        world.respawnX = r.respawnX;
        world.respawnY = r.respawnY;
        world.lives = 2;
        // Losing a life costs the power-ups, which both fall back to 1, while the score stays.
        // Completing a level keeps all three.
        world.blastPower = 6;
        world.bombCapacity = 5;
        world.score = 35;
        session.gameState = STATE_LIFE_LOST;
        routeKey(VK_SPACE);
        EXPECT_EQ(session.gameState, STATE_PLAYING);
        EXPECT_EQ(world.lives, 1);
        EXPECT_EQ(world.blastPower, 1);
        EXPECT_EQ(world.bombCapacity, 1);
        EXPECT_EQ(world.score, 35u);
        ASSERT_EQ(countPlayers(), 1);
        EXPECT_EQ(world.playerList->x, cellX(r.wantCol));
        EXPECT_EQ(world.playerList->y, cellY(r.wantRow));
        EXPECT_EQ(world.playerList->shield, 50);
        EXPECT_EQ(world.playerList->sprite, 70);
    }
}

TEST_F(ProgressTest, RespawnRemovesDeathMarksAndLeavesTheRestAlone)
{
    drawWorld({
        "",
        ".M.B..E",
        "...@",
        ".#.+",
    });
    // The extra life is created between the two death marks, so removing the marks must not take a
    // neighbouring item along.
    createItemAtPixel(125, 77, ITEM_DEATH_MARK);
    createItemInCell(8, 8, ITEM_EXTRA_LIFE);
    createItemAtPixel(300, 301, ITEM_DEATH_MARK);
    world.bombList->fuse = 12;
    // The monster is put between two cells and in motion. Setting the level up afresh would bring
    // it back to its cell, so the offset of 15 shows that it was left alone.
    world.monsterList->x += 15;
    world.monsterList->stepX = 5;
    // This point is column 3, row 2, the cell of the '@' item. The item must still be there
    // afterwards: a respawn does not collect what lies under the player.
    world.respawnX = 140;
    world.respawnY = 100;
    // The last spare life can still be spent: 1 becomes 0 and play goes on. The game ends at the
    // next loss, when none is left.
    world.lives = 1;
    session.gameState = STATE_LIFE_LOST;
    routeKey(VK_RETURN);
    EXPECT_EQ(countItems(ITEM_DEATH_MARK), 0);
    EXPECT_EQ(countItems(ITEM_EXTRA_BOMB), 1);
    EXPECT_EQ(countItems(ITEM_EXIT), 1);
    EXPECT_EQ(countItems(ITEM_EXTRA_LIFE), 1);
    EXPECT_EQ(world.bombsOnMap, 1);
    EXPECT_EQ(world.bombList->fuse, 12);
    EXPECT_EQ(world.monsterList->x, cellX(1) + 15);
    EXPECT_EQ(world.monsterList->stepX, 5);
    EXPECT_EQ(world.map[3][1], TILE_SOLID);
    EXPECT_EQ(world.map[3][3], TILE_BREAKABLE);
    EXPECT_EQ(world.lives, 0);
    EXPECT_EQ(world.playerList->x, cellX(3));
    EXPECT_EQ(world.playerList->y, cellY(2));
}

TEST_F(ProgressTest, RespawnedCapacityWaitsForTheOldBombs)
{
    createBomb(2, 2);
    createBomb(4, 4);
    world.bombCapacity = 3;
    world.respawnX = 100;
    world.respawnY = 100;
    world.lives = 2;
    session.gameState = STATE_LIFE_LOST;
    // The first Space respawns the player and sets the capacity back to 1. The second arrives
    // during play, where it asks for a bomb, and the two old ones already exceed that capacity.
    // With the former capacity of 3 a third would have fitted.
    routeKey(VK_SPACE);
    routeKey(VK_SPACE);
    EXPECT_EQ(world.bombsOnMap, 2);
}

TEST_F(ProgressTest, NoLifeLeftEndsTheGame)
{
    // A count below zero ends the game just as zero does, and it is not lowered any further.
    for (int32_t livesLeft : {0, -1}) {
        SCOPED_TRACE(livesLeft);
        resetWorld();
        soundLog().clear();
        world.lives = livesLeft;
        world.levelIndex = 11;
        world.continueLevel = 3;
        session.gameState = STATE_LIFE_LOST;
        routeKey(VK_SPACE);
        EXPECT_EQ(session.gameState, STATE_GAME_OVER);
        EXPECT_EQ(world.continueLevel, 11);
        EXPECT_EQ(countPlayers(), 0);
        EXPECT_EQ(world.lives, livesLeft);
        EXPECT_EQ(soundStops(SOUND_MUSIC), 1);
    }
}

TEST_F(ProgressTest, ContinueStartsAtTheLostLevelWithAFreshGame)
{
    makeLevel(11, {}, {{5, 5, OBJ_PLAYER}});
    world.lives = 0;
    world.levelIndex = 11;
    world.score = 90;
    session.gameState = STATE_LIFE_LOST;
    routeKey(VK_SPACE);
    // The restart below relies on this index: level 11 is the one given a player above.
    ASSERT_EQ(world.continueLevel, 11);
    beginGame(world.continueLevel);
    EXPECT_EQ(world.levelIndex, 11);
    EXPECT_EQ(world.score, 0u);
    EXPECT_EQ(world.lives, 3);
    EXPECT_EQ(session.gameState, STATE_PLAYING);
    EXPECT_EQ(countPlayers(), 1);
}

TEST_F(ProgressTest, LifeLostIgnoresOtherKeys)
{
    world.lives = 2;
    session.gameState = STATE_LIFE_LOST;
    for (int32_t key : {(int32_t)'A', VK_ESCAPE, PAUSE_KEY, VK_DOWN}) {
        routeKey(key);
        EXPECT_EQ(session.gameState, STATE_LIFE_LOST);
    }
    EXPECT_EQ(world.lives, 2);
    EXPECT_EQ(countPlayers(), 0);
}

TEST_F(ProgressTest, FourLivesToAGame)
{
    makeLevel(0, {}, {{1, 1, OBJ_PLAYER}});
    beginGame(0);
    int respawnsMade = 0;
    // A new game has 3 lives. The first three deaths take them to 2, 1 and 0 with a respawn each,
    // and the fourth finds none left and ends the game. The limit of 10 stops the loop if the game
    // never ends.
    for (int death = 0; death < 10 && session.gameState != STATE_GAME_OVER; death++) {
        // Escape during play gives up the current life, which is the quickest way to lose one
        // without a monster or a blast.
        routeKey(VK_ESCAPE);
        ASSERT_EQ(session.gameState, STATE_LIFE_LOST);
        routeKey(VK_SPACE);
        if (session.gameState == STATE_PLAYING)
            respawnsMade++;
    }
    EXPECT_EQ(respawnsMade, 3);
    EXPECT_EQ(session.gameState, STATE_GAME_OVER);
}

}  // namespace
