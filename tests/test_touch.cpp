// A finger's tap on each screen: where the mouse's click does nothing or
// the wrong thing for a touch player, the tap does what the player meant.
#include <gtest/gtest.h>
#include <string>
#include "app/input.h"
#include "app/session.h"
#include "app/states.h"
#include "headless_fixture.h"
#include "replay/script.h"
#include "save/scores.h"
#include "scratch_folder.h"
#include "ui/menus.h"
#include "ui/nameentry.h"
#include "world/world.h"

namespace {

// The one frame run after the fresh start leaves the title on show, which is where each test
// begins unless it sets another state.
class TouchTaps : public InScratchFolder {
protected:
    void SetUp() override
    {
        InScratchFolder::SetUp();
        startFresh();
        runFrames(1);
    }
};

// Sends the tap as a script line and runs a frame, so that callers check the state after a pass
// has followed it.
void tap(int x, int y)
{
    run("tap " + std::to_string(x) + " " + std::to_string(y));
    runFrames(1);
}

}  // namespace

TEST_F(TouchTaps, ScreensThatWaitGoOnAtATapAnywhere)
{
    struct Case {
        int32_t state, want;
    };
    const Case cases[] = {
        {STATE_PAUSED, STATE_PLAYING},
        {STATE_LIFE_LOST, STATE_PLAYING},
        {STATE_LEVEL_DONE, STATE_PLAYING},
        {STATE_GAME_OVER, STATE_ENTER_NAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(gameStateName(c.state));
        startFresh();
        runFrames(1);
        run("start 0");
        runFrames(1);
        // Only the game over case needs the score: 5000 earns a place in the table, so the tap
        // leads to the name entry.
        world.score = 5000;
        // The state is set by hand on top of a started level, which gives the first three cases a
        // game to go on with.
        session.gameState = c.state;
        tap(40, 30);
        EXPECT_STREQ(gameStateName(session.gameState), gameStateName(c.want));
    }
}

TEST_F(TouchTaps, ATapInPlayDoesNothing)
{
    run("start 0");
    runFrames(1);
    tap(250, 150);
    EXPECT_EQ(session.gameState, STATE_PLAYING);
    EXPECT_EQ(world.bombsOnMap, 0) << "a tap is no bomb";
}

TEST_F(TouchTaps, TheStartMenuTakesATapOnItsWords)
{
    struct Case {
        int x, y;
        int32_t wantState, wantLevel;
    };
    // Levels count from 0 here: New game starts at index 0 and Continue at 3, the continueLevel
    // set below. A wantLevel of -1 leaves the level unchecked, as no game begins.
    const Case cases[] = {
        {230, 210, STATE_PLAYING, 0},       // New game
        {230, 310, STATE_PLAYING, 3},       // Continue
        {60, 60, STATE_START_MENU, -1},     // beside the words: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        startFresh();
        runFrames(1);
        world.continueLevel = 3;
        session.gameState = STATE_START_MENU;
        tap(c.x, c.y);
        EXPECT_STREQ(gameStateName(session.gameState), gameStateName(c.wantState));
        if (c.wantLevel >= 0) {
            EXPECT_EQ(world.levelIndex, c.wantLevel);
        }
    }
}

// A game over with a score for the table, and a name begun.
static void beginName(uint32_t points, const char* typed)
{
    world.score = points;
    session.gameState = STATE_GAME_OVER;
    // Space leaves the game over screen for the name entry because the score makes the table; the
    // second call's 6000 also beats the 5000 saved by the first.
    routeKey(VK_SPACE);
    // A failed ASSERT returns from this helper only; the test that called it runs on.
    ASSERT_EQ(session.gameState, STATE_ENTER_NAME);
    // The key codes of letters are their capital ASCII letters, so the name has to be given in
    // capitals.
    for (const char* c = typed; *c; c++)
        routeKey(*c);
}

TEST_F(TouchTaps, ReturnOnTheNameEntrySavesWhereAClickTypesASpace)
{
    beginName(5000, "AL");
    tap(100, 100);
    EXPECT_EQ(session.gameState, STATE_ENTER_NAME) << "a tap off Return only brings up the keyboard";
    EXPECT_STREQ(textEntry, "AL");
    // This point is on Return. The click further down uses the same point, so the different result
    // comes from tap against click alone.
    tap(340, 457);
    ASSERT_EQ(session.gameState, STATE_HISCORES);
    EXPECT_STREQ(hiscoreTable[0].name, "AL") << "saved as typed";

    // The mouse keeps its click: a press of Space, typed into the name.
    beginName(6000, "B");
    run("click 340 457");
    runFrames(1);
    EXPECT_EQ(session.gameState, STATE_ENTER_NAME);
    EXPECT_STREQ(textEntry, "B ");
}

TEST_F(TouchTaps, ATapGivesUpTheWaitForAKeyAndTheRowKeepsItsKey)
{
    run(keyLine("key", VK_SPACE));  // title to main menu
    runFrames(1);
    tap(300, 260);  // Redefine keys
    ASSERT_EQ(session.gameState, STATE_REDEFINE_KEYS);
    tap(300, 240);  // Down: waits for its key
    ASSERT_TRUE(menu.redefineWaiting);
    EXPECT_STREQ(keyNameText[1], "");
    // Row 1 went blank while it waited. A tap off the rows ends the wait and brings the name back;
    // the binding is checked too, since the row's text is kept apart from it.
    tap(50, 50);
    EXPECT_FALSE(menu.redefineWaiting);
    EXPECT_STREQ(keyNameText[1], "DOWN");
    EXPECT_EQ(keyBindings[KEY_DOWN], VK_DOWN);
    EXPECT_EQ(session.gameState, STATE_REDEFINE_KEYS);
}

TEST_F(TouchTaps, MenusTakeATapAsAClick)
{
    tap(320, 240);
    ASSERT_EQ(session.gameState, STATE_MAIN_MENU) << "the title";
    // This is the Options row of the main menu, so the tap depends on the first one having left
    // the title.
    tap(300, 330);
    EXPECT_EQ(session.gameState, STATE_OPTIONS);
}
