// Whole games played through the runner, as the acceptance checks play them.
#include <gtest/gtest.h>
#include <string>
#include "app/game.h"
#include "app/input.h"
#include "headless_fixture.h"
#include "world/world.h"

namespace {

int count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

// Lays a bomb under the player and stands in its blast.
void dieInOwnBlast()
{
    ASSERT_NE(playerList, nullptr);
    run("key 32");
    runFrames(41);
    ASSERT_EQ(playerList, nullptr) << "the blast takes the player";
}

}  // namespace

TEST(GameScript, BombDeathLifeLostRespawnAndGameOver)
{
    startFresh();
    runFrames(1);
    run("start 0");
    runFrames(1);
    ASSERT_EQ(gameState, STATE_PLAYING);
    ASSERT_NE(playerList, nullptr);
    int32_t startX = playerList->x;
    run("hold 39");
    runFrames(3);
    run("release 39");
    runFrames(1);
    EXPECT_EQ(playerList->x, startX + 18) << "three frames right at 6 pixels";

    for (int life = 0; life < 4; life++) {
        dieInOwnBlast();
        EXPECT_EQ(gameState, STATE_PLAYING);
        bool markFound = false;
        for (Item* it = itemList; it; it = it->next)
            markFound |= it->kind == ITEM_DEATH_MARK;
        EXPECT_TRUE(markFound);
        runFrames(49);
        EXPECT_EQ(gameState, STATE_PLAYING) << "the countdown runs 50 frames";
        runFrames(1);
        ASSERT_EQ(gameState, STATE_LIFE_LOST);
        std::string dump = runnerDumpJson();
        EXPECT_EQ(count(dump, "\"op\":\"play\",\"id\":\"SOUND_KILL\""), life + 1) << "one death sound a life";
        run("key 32");
        runFrames(1);
        if (life < 3) {
            EXPECT_EQ(gameState, STATE_PLAYING);
            EXPECT_EQ(lives, 2 - life);
            ASSERT_NE(playerList, nullptr);
            EXPECT_EQ(playerList->shield, 50 - 1);
        }
    }
    EXPECT_EQ(gameState, STATE_GAME_OVER);
    EXPECT_EQ(continueLevel, 0);
    std::string dump = runnerDumpJson();
    EXPECT_NE(dump.find("\"op\":\"loop\",\"id\":\"SOUND_MUSIC\""), std::string::npos);
    EXPECT_NE(dump.find("\"op\":\"stop\",\"id\":\"SOUND_MUSIC\""), std::string::npos);
    EXPECT_GE(count(dump, "\"id\":\"SOUND_BLAST\""), 4);
}
