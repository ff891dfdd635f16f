// The frame of play: what it reports, the keys it takes, and what a frame
// nobody sees still moves on.
#include "world_fixture.h"
#include "core/atlas.h"
#include "world/animate.h"
#include "world/levelfile.h"
#include "world/player.h"
#include "world/step.h"

namespace {

using StepTest = WorldTest;

// A drawing for stepPlayFrame to call that reports its picture as shown, the one answer after
// which these tests expect hearts to step.
bool pictureDrawn()
{
    return true;
}

// A drawing that reports failure: the hearts must then hold still, though burnt flames are freed
// all the same.
bool pictureLost()
{
    return false;
}

// The hearts' pictures as the game's level file places them.
void placeHearts()
{
    for (int32_t n = SPRITE_HEART; n < SPRITE_HEART + HEART_PHASES; n++) {
        const SpritePlace* place = findSprite(n);
        spriteRectTable[n] = {place->left, place->top, place->width, place->height};
    }
}

TEST_F(StepTest, ReportsTheExitOnlyWhenItIsOpen)
{
    struct ExitCase {
        const char* what;
        std::initializer_list<const char*> level;
        bool reached;
    };
    // Row 1 of the second level is solid across all 15 columns, so its monster cannot reach the
    // player. drawWorld clears the map but keeps the lists, so that monster would still be there,
    // holding the exit shut, for a case placed after it.
    const ExitCase cases[] = {
        {"no monster left: the exit is open", {"PE"}, true},
        {"a monster behind a wall keeps it shut", {"PE", "###############", "M"}, false},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.what);
        drawWorld(c.level);
        FrameInput in = {};
        in.takesKeys = true;
        in.right = true;
        bool reached = false;
        // The exit is one cell, 40 pixels, to the right; the loop ends at the first report or
        // after 30 frames.
        for (uint32_t frame = 1; frame <= 30 && !reached; frame++)
            reached = stepPlayFrame(in, frame, nullptr).exitReached;
        EXPECT_EQ(reached, c.reached);
    }
}

TEST_F(StepTest, ALevelWithoutPlayerReportsTheLifeLostAfterTheCountdown)
{
    drawWorld({"M"});
    uint32_t lostAt = 0;
    // Frames count from 1, so 0 means no report yet. Running to twice DEATH_FRAMES tells a late
    // report, a larger number, from a missing one.
    for (uint32_t frame = 1; frame <= 2 * DEATH_FRAMES && !lostAt; frame++)
        if (stepPlayFrame(FrameInput{}, frame, nullptr).lifeLost)
            lostAt = frame;
    EXPECT_EQ(lostAt, (uint32_t)DEATH_FRAMES);
    EXPECT_EQ(soundStarts(SOUND_KILL), 1) << "the death sounds on its first frame only";
    // With the report the countdown is back at its full length and nothing is pending, ready for
    // the next death.
    EXPECT_FALSE(world.deathPending);
    EXPECT_EQ(world.deathCountdown, DEATH_FRAMES);
}

TEST_F(StepTest, TakesItsKeysOnlyWhenGivenThem)
{
    drawWorld({"P"});
    FrameInput in = {};
    in.left = true;
    in.layBomb = true;
    stepPlayFrame(in, 1, nullptr);
    EXPECT_EQ(world.bombsOnMap, 0) << "the loop lays bombs as their key comes";
    EXPECT_EQ(world.playerList->stepX, 0);
    // The input is otherwise that of frame 1, so takesKeys alone accounts for the bomb and the
    // step.
    in.takesKeys = true;
    stepPlayFrame(in, 2, nullptr);
    EXPECT_EQ(world.bombsOnMap, 1);
    EXPECT_EQ(world.playerList->stepX, -PLAYER_STEP);
}

TEST_F(StepTest, AFrameNobodySeesMovesAllButTheHearts)
{
    drawWorld({"P.+"});
    placeHearts();
    createFlame(4, 4, 10);
    world.map[0][2] = 6;  // a wall crumbling
    int32_t start[HEARTS_WITH_PHASE];
    memcpy(start, world.heartPhase, sizeof start);

    // With no drawing the flame still burns and is marked with frame 7, but it stays in the list
    // until frame 8 frees it.
    stepPlayFrame(FrameInput{}, 7, nullptr);
    ASSERT_NE(world.flameList, nullptr);
    EXPECT_EQ(world.flameList->next, nullptr);
    EXPECT_TRUE(world.flamesBurnt);
    EXPECT_EQ(world.flamesBurntFrame, 7u);
    EXPECT_EQ(world.map[0][2], 7);
    EXPECT_EQ(memcmp(start, world.heartPhase, sizeof start), 0);
    stepPlayFrame(FrameInput{}, 8, pictureLost);
    EXPECT_EQ(world.flameList, nullptr) << "the next frame frees what the last one burnt";
    EXPECT_EQ(memcmp(start, world.heartPhase, sizeof start), 0) << "a lost picture showed no heart";
}

// The hearts that step are the lives the status line shows, whatever the
// drawing did with them: three fit the line, a fourth runs off the screen.
TEST_F(StepTest, AShownFrameStepsAHeartForEachLifeTheLineHolds)
{
    const struct {
        int32_t lives, stepped;
    } cases[] = {{-2, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {200, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lives);
        drawWorld({"P"});
        placeHearts();
        world.lives = c.lives;
        int32_t start[HEARTS_WITH_PHASE];
        // drawWorld leaves the phases alone, so they carry over between cases and each case needs
        // its own copy to compare with.
        memcpy(start, world.heartPhase, sizeof start);
        stepPlayFrame(FrameInput{}, 1, pictureDrawn);
        // With 2 lives, hearts 0 and 1 move one phase on, the last phase wrapping to 0, and the
        // others keep theirs.
        for (int i = 0; i < HEARTS_WITH_PHASE; i++)
            EXPECT_EQ(world.heartPhase[i], i < c.stepped ? (start[i] + 1) % HEART_PHASES : start[i]) << "heart " << i;
    }
}

}  // namespace
