// The main loop: frame timer, death countdown, quitting, activation.
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
#include "app/game.h"
#include "app/input.h"
#include "core/pointer.h"
#include "display/display.h"
#include "headless_fixture.h"
#include "display/surface/surface.h"
#include "ui/menus.h"
#include "world/world.h"

// One pass at the given virtual time; whether it did a frame.
static bool passAt(uint32_t ms)
{
    // The clock is set before the counter is read, so the one pass below is the only thing that
    // can change framesDone.
    headlessSetTime(ms);
    uint32_t before = session.framesDone;
    // The pass must return -1 whether or not it did a frame, so the return value cannot tell the
    // two apart and the counter has to.
    EXPECT_EQ(runLoopPass(), -1);
    return session.framesDone != before;
}

// One row of the timer table: with this state and speed, a frame is due only once more than period
// milliseconds have passed since the last one.
struct PeriodCase {
    int32_t state;
    int32_t speed;
    uint32_t period;
};

TEST(FrameTimer, FrameDueOnlyAfterMoreThanThePeriod)
{
    // Outside play the period is 90 at Low, Medium and High speed alike; only the STATE_PLAYING
    // rows vary with the setting.
    const PeriodCase cases[] = {
        {STATE_TITLE, SPEED_LOW, 90},
        {STATE_MAIN_MENU, SPEED_HIGH, 90},
        {STATE_PAUSED, SPEED_HIGH, 90},
        {STATE_LIFE_LOST, SPEED_MEDIUM, 90},
        {STATE_PLAYING, SPEED_LOW, 60},
        {STATE_PLAYING, SPEED_MEDIUM, 50},
        {STATE_PLAYING, SPEED_HIGH, 40},
    };
    for (const PeriodCase& c : cases) {
        startFresh();
        runFrames(1);  // the activation is taken; the clock stands at the last frame
        setUpLevel(0);
        // State and speed are written after the level is set up, so they are the last values in
        // place when the timed passes run.
        session.gameState = c.state;
        settings.speed = c.speed;
        uint32_t last = session.lastFrameTime;
        // With a last frame at 91 and a period of 60, the pass at 151 is refused and the one at
        // 152 is taken. The refused pass must leave lastFrameTime alone, or the next pass would
        // measure one millisecond and be refused as well.
        EXPECT_FALSE(passAt(last + c.period)) << "state " << c.state << " at exactly the period";
        EXPECT_TRUE(passAt(last + c.period + 1)) << "state " << c.state << " one past the period";
        EXPECT_EQ(session.lastFrameTime, last + c.period + 1);
    }
}

TEST(FrameTimer, LateFramesAreDroppedNotCaughtUp)
{
    startFresh();
    runFrames(1);
    uint32_t last = session.lastFrameTime;
    // A gap of 1000 ms would hold eleven title periods, yet it yields a single frame. The next one
    // is measured from this late pass, so 90 ms after it is still too soon and 91 is enough.
    EXPECT_TRUE(passAt(last + 1000));
    EXPECT_FALSE(passAt(last + 1000 + 50));
    EXPECT_FALSE(passAt(last + 1000 + 90));
    EXPECT_TRUE(passAt(last + 1000 + 91));
}

TEST(FrameTimer, RunnerFramesAdvanceTheClockByWholePeriods)
{
    startFresh();
    runFrames(3);
    EXPECT_EQ(session.framesDone, 3u);
    // Each title frame costs 91 ms, the period of 90 plus the one that makes it strictly longer,
    // so three frames put the clock at 273.
    EXPECT_EQ(headlessTime(), 3u * 91);
}

// A level in play whose player has just gone: the countdown starts next frame.
static void playWithNoPlayer()
{
    startFresh();
    runFrames(1);
    setUpLevel(0);
    session.gameState = STATE_PLAYING;
    // The loop takes the head each time, so it ends only because removePlayer unlinks what it is
    // given. The countdown is not touched here; the next frame notices the empty list.
    while (world.playerList)
        removePlayer(world.playerList);
}

TEST(DeathCountdown, FiftyFramesThenLifeLost)
{
    playWithNoPlayer();
    runFrames(1);
    EXPECT_TRUE(world.deathPending);
    // The frame that finds no player both starts the countdown and takes the first step off it, so
    // the full DEATH_FRAMES is not seen after a frame.
    EXPECT_EQ(world.deathCountdown, DEATH_FRAMES - 1);
    // One frame is already done, so this brings the total to DEATH_FRAMES - 1 and leaves exactly
    // one step to go.
    runFrames(DEATH_FRAMES - 2);
    EXPECT_EQ(session.gameState, STATE_PLAYING);
    EXPECT_EQ(world.deathCountdown, 1);
    runFrames(1);
    EXPECT_EQ(session.gameState, STATE_LIFE_LOST);
    EXPECT_FALSE(world.deathPending);
    // The counter is refilled as the life is lost, so the next death starts from the full wait.
    EXPECT_EQ(world.deathCountdown, DEATH_FRAMES);
}

// The exit reached ends the level in the frame it is reached; a death
// countdown running out in that same frame has the last word.
TEST(FrameOutcomes, ExitReachedUnlessTheCountdownEndsTheSameFrame)
{
    struct Case {
        int32_t countdown;  // 0: none under way
        int32_t stateAfter;
    };
    // A countdown of 1 runs out in the tested frame and wins over the exit; 2 only drops to 1, so
    // the exit decides.
    const Case cases[] = {{0, STATE_LEVEL_DONE}, {1, STATE_LIFE_LOST}, {2, STATE_LEVEL_DONE}};
    for (const Case& c : cases) {
        startFresh();
        runFrames(1);
        resetWorld();
        // Player and exit share a cell, so the exit is reached in the next frame without any
        // movement.
        createPlayer(3, 3);
        createItemInCell(3, 3, ITEM_EXIT);
        session.gameState = STATE_PLAYING;
        if (c.countdown > 0) {
            // The countdown is put under way by hand while the player is still in the list, which
            // lets both outcomes fall in the same frame.
            world.deathPending = true;
            world.deathCountdown = c.countdown;
        }
        runFrames(1);
        EXPECT_EQ(session.gameState, c.stateAfter) << "countdown " << c.countdown;
        runFrames(3);
        EXPECT_EQ(session.gameState, c.stateAfter) << "the overlay stays until a key";
    }
}

TEST(DeathCountdown, FrozenWhileInactive)
{
    playWithNoPlayer();
    runFrames(10);
    run("activate 0");
    runFrames(100);
    // One frame from playWithNoPlayer and ten here make 11; the hundred asked for while inactive
    // add none.
    EXPECT_EQ(session.framesDone, 11u);
    EXPECT_EQ(world.deathCountdown, DEATH_FRAMES - 10);
    EXPECT_FALSE(session.windowActive);
    run("activate 1");
    runFrames(1);
    EXPECT_EQ(session.framesDone, 12u);
    // The return costs one step like an ordinary frame: the time spent inactive is not made up.
    EXPECT_EQ(world.deathCountdown, DEATH_FRAMES - 11);
}

TEST(Quit, F12EndsTheProgramFromEveryState)
{
    // The loop relies on the states being consecutive numbers from STATE_TITLE to
    // STATE_ENTER_NAME; a state placed outside that range would go untested.
    for (int32_t state = STATE_TITLE; state <= STATE_ENTER_NAME; state++) {
        startFresh();
        runFrames(1);
        setUpLevel(0);
        session.gameState = state;
        run(keyLine("key", VK_F12));
        runFrames(1);
        EXPECT_TRUE(runnerEnded()) << gameStateName(state);
        EXPECT_EQ(runnerStatus(), 0) << gameStateName(state);
        EXPECT_EQ(pointerCount(), 1) << "shutdown shows the pointer";
    }
}

TEST(Quit, NoFrameIsDrawnAfterTheQuit)
{
    startFresh();
    runFrames(2);
    // The count is taken before the key goes in, so a flip in the frame that handles F12 would
    // show up as well as a later one.
    uint32_t flips = headlessFlipCount();
    run(keyLine("key", VK_F12));
    runFrames(5);
    EXPECT_TRUE(runnerEnded());
    EXPECT_EQ(headlessFlipCount(), flips);
}

TEST(Quit, ClosingTheWindowEndsWithStatusZero)
{
    startFresh();
    runFrames(1);
    run("close");
    runFrames(1);
    EXPECT_TRUE(runnerEnded());
    EXPECT_EQ(runnerStatus(), 0);
}

TEST(StartUp, FailuresEndWithStatusOne)
{
    for (const char* step : {"window", "display", "atlas"}) {
        // The argument names the start-up step that is made to fail. No frame is run, because the
        // run must already have ended when startFresh returns.
        startFresh(step);
        EXPECT_TRUE(runnerEnded()) << step;
        EXPECT_EQ(runnerStatus(), 1) << step;
    }
}

TEST(StartUp, NoSoundDeviceRunsSilent)
{
    startFresh("sound");
    EXPECT_FALSE(runnerEnded());
    // Only the sound setting is switched off by the failure; the music setting keeps its value,
    // and frames go on as usual.
    EXPECT_FALSE(settings.soundOn);
    EXPECT_TRUE(settings.musicOn);
    runFrames(2);
    EXPECT_EQ(session.framesDone, 2u);
}

TEST(StartUp, TitleIsShownBeforeTheFirstFrame)
{
    startFresh();
    // The one flip belongs to start-up and not to the loop, which is why framesDone is still 0.
    EXPECT_EQ(headlessFlipCount(), 1u);
    EXPECT_EQ(session.gameState, STATE_TITLE);
    EXPECT_EQ(session.framesDone, 0u);
}

TEST(Title, OnlySpaceEnterAndClickLeaveIt)
{
    // The input is a std::string because the rows mix plain literals with lines built by keyLine.
    struct Case {
        std::string input;
        int32_t want;
    };
    const Case cases[] = {
        {keyLine("key", VK_SPACE), STATE_MAIN_MENU}, {keyLine("key", VK_RETURN), STATE_MAIN_MENU},
        {"click 5 5", STATE_MAIN_MENU},              {keyLine("key", VK_A), STATE_TITLE},
        {keyLine("key", VK_ESCAPE), STATE_TITLE},    {"mouse 300 200", STATE_TITLE},
    };
    for (const Case& c : cases) {
        startFresh();
        runFrames(1);
        run(c.input);
        runFrames(1);
        EXPECT_EQ(session.gameState, c.want) << c.input;
    }
}

TEST(DeathCountdown, EscapeCutsItShortAndTheNextDeathWaitsInFull)
{
    startFresh();
    runFrames(1);
    run("start 0");
    runFrames(1);
    // Without a player the removal loop below would do nothing, and the countdown would not be
    // tested from a real death.
    ASSERT_NE(world.playerList, nullptr);
    while (world.playerList)
        removePlayer(world.playerList);
    runFrames(20);
    EXPECT_EQ(world.deathCountdown, DEATH_FRAMES - 20);
    run(keyLine("key", VK_ESCAPE));
    runFrames(1);
    EXPECT_EQ(session.gameState, STATE_LIFE_LOST) << "Escape shows the overlay at once";
    EXPECT_FALSE(world.deathPending);
    EXPECT_EQ(world.deathCountdown, DEATH_FRAMES);
    run(keyLine("key", VK_SPACE));  // respawn
    runFrames(1);
    ASSERT_EQ(session.gameState, STATE_PLAYING);
    while (world.playerList)
        removePlayer(world.playerList);
    // Had the Escape left a shortened countdown behind, the state would change before these frames
    // are over.
    runFrames(DEATH_FRAMES - 1);
    EXPECT_EQ(session.gameState, STATE_PLAYING);
    runFrames(1);
    EXPECT_EQ(session.gameState, STATE_LIFE_LOST);
    std::string dump = runnerDumpJson();
    int kills = 0;
    // The search resumes one character past each hit, so each occurrence of the name in the dump
    // is counted once.
    for (size_t at = dump.find("SOUND_KILL"); at != std::string::npos; at = dump.find("SOUND_KILL", at + 1))
        kills++;
    EXPECT_EQ(kills, 3) << "the first death, the Escape, and the second death each sound once";
}

// Surfaces lost while the game was switched out come back within the frame
// that finds them lost: that frame is still shown, and the next one is
// whole again, atlas pictures included.
TEST(LostSurfaces, EveryStateRecoversWithinOneFrame)
{
    for (int32_t state : {STATE_TITLE, STATE_MAIN_MENU, STATE_OPTIONS, STATE_HISCORES, STATE_ENTER_NAME,
                          STATE_GAME_WON, STATE_GAME_OVER, STATE_PAUSED, STATE_LIFE_LOST, STATE_LEVEL_DONE,
                          STATE_PLAYING}) {
        startFresh();
        runFrames(1);
        run("start 0");
        // The state is forced after the level has started, so the overlay and playfield states
        // have a level behind them.
        session.gameState = state;
        runFrames(1);
        // The frame is copied at one byte per pixel, because headlessFrame shows the current
        // picture and is read again after the loss.
        std::vector<uint8_t> whole(headlessFrame(), headlessFrame() + 640 * 480);
        bool still = state != STATE_PLAYING && state != STATE_PAUSED && state != STATE_LIFE_LOST
                     && state != STATE_LEVEL_DONE;  // the playfield animates
        uint32_t flips = headlessFlipCount();
        run("lose");
        runFrames(1);
        EXPECT_EQ(headlessFlipCount(), flips + 1) << gameStateName(state) << ": the frame is restored before the flip";
        EXPECT_FALSE(surfaceLost(screenSurface) || surfaceLost(backBuffer) || surfaceLost(atlasSurface))
            << gameStateName(state);
        // The picture is compared after this second frame, since the one that finds the surfaces
        // lost only has to be shown, not to be whole.
        runFrames(1);
        if (still) {
            EXPECT_TRUE(std::equal(whole.begin(), whole.end(), headlessFrame())) << gameStateName(state);
        }
    }
}

// A display that reports its pixels lost as it shows a frame loses every
// surface with it; the game restores them at once and the next frame is
// whole again.
TEST(LostSurfaces, ADisplayThatLosesItsPixelsIsRestoredAtOnce)
{
    for (int32_t state : {STATE_TITLE, STATE_MAIN_MENU, STATE_HISCORES}) {
        startFresh();
        runFrames(1);
        session.gameState = state;
        runFrames(1);
        std::vector<uint8_t> whole(headlessFrame(), headlessFrame() + 640 * 480);
        headlessLoseNextPresent();
        // Called directly, outside the loop, the flip only reports the loss and leaves the three
        // surfaces lost.
        EXPECT_EQ(flipScreen(), SURFACE_LOST);
        EXPECT_TRUE(surfaceLost(screenSurface) && surfaceLost(backBuffer) && surfaceLost(atlasSurface))
            << gameStateName(state);
        // Armed again so that the next frame starts with lost surfaces and loses them once more as
        // it is shown; it must still end with them restored.
        headlessLoseNextPresent();
        runFrames(1);
        EXPECT_FALSE(surfaceLost(screenSurface) || surfaceLost(backBuffer) || surfaceLost(atlasSurface))
            << gameStateName(state) << ": restored within the frame";
        runFrames(1);
        EXPECT_TRUE(std::equal(whole.begin(), whole.end(), headlessFrame())) << gameStateName(state);
    }
}

// The quit comes after every message queued before it was posted.
TEST(Quit, MessagesQueuedBeforeTheQuitAreStillTaken)
{
    startFresh();
    runFrames(1);
    run(keyLine("key", VK_F12));
    run(keyLine("key", VK_SPACE));
    // Both keys are waiting when this single frame runs. If the F12 cut the queue short, the state
    // would still be STATE_TITLE.
    runFrames(1);
    EXPECT_TRUE(runnerEnded());
    EXPECT_EQ(session.gameState, STATE_MAIN_MENU) << "the Space behind the F12 left the title";
}
