// Whole games played through the runner, as the acceptance checks play them.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "app/game.h"
#include "app/input.h"
#include "headless_fixture.h"
#include "replay/script.h"
#include "world/world.h"

namespace {

// Matches may overlap, because the search resumes one character past the last hit: "aa" is found
// twice in "aaa".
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
    // A failed ASSERT returns from this helper only, so the calling test carries on with its next
    // line.
    ASSERT_NE(world.playerList, nullptr);
    run(keyLine("key", VK_SPACE));
    runFrames(41);
    ASSERT_EQ(world.playerList, nullptr) << "the blast takes the player";
}

}  // namespace

TEST(GameScript, BombDeathLifeLostRespawnAndGameOver)
{
    startFresh();
    runFrames(1);
    run("start 0");
    runFrames(1);
    ASSERT_EQ(session.gameState, STATE_PLAYING);
    ASSERT_NE(world.playerList, nullptr);
    // Taken before the key goes down, so the check holds wherever the level puts the player. The
    // frame run after the release must add nothing: a fourth step would give 24 instead of 18.
    int32_t startX = world.playerList->x;
    run(keyLine("hold", VK_RIGHT));
    runFrames(3);
    run(keyLine("release", VK_RIGHT));
    runFrames(1);
    EXPECT_EQ(world.playerList->x, startX + 18) << "three frames right at 6 pixels";

    // Four deaths use up the game: the first three passes respawn with 2, 1 and 0 lives left, and
    // the fourth ends in game over.
    for (int life = 0; life < 4; life++) {
        dieInOwnBlast();
        EXPECT_EQ(session.gameState, STATE_PLAYING);
        bool markFound = false;
        for (Item* it = world.itemList; it; it = it->next)
            markFound |= it->kind == ITEM_DEATH_MARK;
        EXPECT_TRUE(markFound);
        // Stopping one frame short pins the countdown from both sides: still playing after 49
        // frames, life lost after exactly 50.
        runFrames(49);
        EXPECT_EQ(session.gameState, STATE_PLAYING) << "the countdown runs 50 frames";
        runFrames(1);
        ASSERT_EQ(session.gameState, STATE_LIFE_LOST);
        // The dump's sound entries add up over the whole run, so the expected count grows from 1
        // to 4 instead of starting again with each life.
        std::string dump = runnerDumpJson();
        EXPECT_EQ(count(dump, "\"op\":\"play\",\"id\":\"SOUND_KILL\""), life + 1) << "one death sound a life";
        run(keyLine("key", VK_SPACE));
        runFrames(1);
        if (life < 3) {
            EXPECT_EQ(session.gameState, STATE_PLAYING);
            EXPECT_EQ(world.lives, 2 - life);
            ASSERT_NE(world.playerList, nullptr);
            // The frame that answered the key has already taken one off the new player's 50.
            EXPECT_EQ(world.playerList->shield, 50 - 1);
        }
    }
    EXPECT_EQ(session.gameState, STATE_GAME_OVER);
    EXPECT_EQ(world.continueLevel, 0);
    std::string dump = runnerDumpJson();
    EXPECT_NE(dump.find("\"op\":\"loop\",\"id\":\"SOUND_MUSIC\""), std::string::npos);
    EXPECT_NE(dump.find("\"op\":\"stop\",\"id\":\"SOUND_MUSIC\""), std::string::npos);
    // Only a lower bound, one for each bomb laid; the pattern names no op, so any entry with this
    // sound counts.
    EXPECT_GE(count(dump, "\"id\":\"SOUND_BLAST\""), 4);
}

// The same script gives the same frames and the same state, run after run.
static std::string playRecorded(std::vector<uint64_t>* frameHashes)
{
    // Both playbacks must start from the same state, or the second would go on from where the
    // first ended.
    startFresh();
    const std::string script[] = {"frames 1",
                                  keyLine("key", VK_SPACE),
                                  "frames 1",
                                  keyLine("key", VK_SPACE),
                                  "frames 1",
                                  keyLine("hold", VK_DOWN),
                                  "frames 7",
                                  keyLine("release", VK_DOWN),
                                  keyLine("hold", VK_RIGHT),
                                  "frames 9",
                                  keyLine("release", VK_RIGHT),
                                  keyLine("key", VK_SPACE),
                                  "frames 60",
                                  keyLine("hold", VK_UP),
                                  "frames 5",
                                  keyLine("release", VK_UP),
                                  "frames 120"};
    for (const std::string& line : script) {
        // A "frames N" line is run one frame at a time so that each frame gets its own hash; any
        // other line goes to the runner as it is. The whole script yields 204 hashes.
        if (line.compare(0, 7, "frames ") == 0) {
            for (int i = atoi(line.c_str() + 7); i > 0; i--) {
                runFrames(1);
                frameHashes->push_back(hashFrame(headlessFrame(), headlessFramePalette()));
            }
        } else {
            run(line);
        }
    }
    return runnerDumpJson();
}

TEST(GameScript, SameInputSameFramesAndState)
{
    std::vector<uint64_t> first, second;
    std::string a = playRecorded(&first);
    std::string b = playRecorded(&second);
    EXPECT_EQ(a, b);
    // Equal lengths are required first, since the loop indexes both vectors by the size of the
    // first.
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); i++)
        ASSERT_EQ(first[i], second[i]) << "frame " << i;
    // Two runs stuck in a menu would also match each other, so these checks show that the script
    // got into the first level.
    EXPECT_NE(a.find("\"levelIndex\":0"), std::string::npos);
    EXPECT_EQ(a.find("\"gameState\":\"STATE_MAIN_MENU\""), std::string::npos) << "the script reached play";
}

// A fresh start is a new process: the flames a blast drew in the last run
// are not reported as drawn by the new run's frame of the same number.
TEST(GameScript, FreshStartForgetsTheFlamesOfTheLastRun)
{
    startFresh();
    runFrames(1);
    run("start 0");
    runFrames(1);
    dieInOwnBlast();
    // Shows that the list really is filled here, without which the empty list expected at the end
    // would prove nothing.
    ASSERT_EQ(runnerDumpJson().find("\"flamesDrawn\":[]"), std::string::npos) << "the blast frame drew flames";
    // Read before the fresh start, so that the new run can be brought to the same frame number.
    uint32_t blastFrame = session.framesDone;

    startFresh();
    runFrames((int)blastFrame);
    ASSERT_EQ(session.gameState, STATE_TITLE);
    EXPECT_NE(runnerDumpJson().find("\"flamesDrawn\":[]"), std::string::npos);
}
