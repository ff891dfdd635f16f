// Routing of keys and the mouse, and the polling of the movement keys.
#include <gtest/gtest.h>
#include "app/game.h"
#include "app/input.h"
#include "headless_fixture.h"
#include "ui/menus.h"
#include "world/world.h"

// Checks how pointer positions, clicks and keys change the menus and the game state, and how held
// keys become the player's step. The session, menu, world and bindings are shared globals, so a
// test calls startFresh() first, then puts the wanted state in place by hand and calls the router
// or the poll directly. Loops over cases start afresh for each row, so no row leans on the one
// before. The Quit test goes the long way instead, through script commands and frames from the
// title to the end of the program.
struct MouseCase {
    int32_t state;
    uint16_t x, y;
    int32_t* field;
    int32_t want;  // -1: the field keeps its old value
};

// Probes rectangles just inside and just outside their edges. Entry 3 of the main menu answers at
// 221,301 and at 489,359, while x 220, x 490 and y 360 already miss.
TEST(MouseRouter, HitRectanglesHaveExclusiveBounds)
{
    const MouseCase cases[] = {
        {STATE_MAIN_MENU, 221, 301, &menu.mainSel, 3},
        {STATE_MAIN_MENU, 489, 359, &menu.mainSel, 3},
        {STATE_MAIN_MENU, 220, 330, &menu.mainSel, -1},
        {STATE_MAIN_MENU, 300, 360, &menu.mainSel, -1},
        {STATE_MAIN_MENU, 490, 330, &menu.mainSel, -1},
        {STATE_MAIN_MENU, 221, 121, &menu.mainSel, 0},
        {STATE_MAIN_MENU, 336, 179, &menu.mainSel, 0},
        {STATE_MAIN_MENU, 337, 150, &menu.mainSel, -1},
        {STATE_MAIN_MENU, 429, 200, &menu.mainSel, 1},
        {STATE_MAIN_MENU, 519, 299, &menu.mainSel, 2},
        {STATE_MAIN_MENU, 319, 419, &menu.mainSel, 4},
        {STATE_REDEFINE_KEYS, 181, 181, &menu.redefineSel, 0},
        {STATE_REDEFINE_KEYS, 479, 279, &menu.redefineSel, 1},
        {STATE_REDEFINE_KEYS, 300, 300, &menu.redefineSel, 2},
        {STATE_REDEFINE_KEYS, 300, 350, &menu.redefineSel, 3},
        {STATE_REDEFINE_KEYS, 241, 400, &menu.redefineSel, 4},
        {STATE_REDEFINE_KEYS, 200, 400, &menu.redefineSel, -1},
        {STATE_REDEFINE_KEYS, 439, 479, &menu.redefineSel, 5},
        {STATE_OPTIONS, 181, 231, &menu.optionsSel, 0},
        {STATE_OPTIONS, 300, 300, &menu.optionsSel, 1},
        {STATE_OPTIONS, 479, 379, &menu.optionsSel, 2},
        {STATE_OPTIONS, 281, 421, &menu.optionsSel, 3},
        {STATE_OPTIONS, 380, 450, &menu.optionsSel, -1},
        {STATE_OPTIONS, 180, 250, &menu.optionsSel, -1},
    };
    for (const MouseCase& c : cases) {
        startFresh();
        session.gameState = c.state;
        *c.field = 99;
        routeMouse(c.x, c.y, false);
        // 99 is no menu entry, so a miss must leave it standing: leaving an entry does not clear
        // the selection.
        EXPECT_EQ(*c.field, c.want < 0 ? 99 : c.want) << "state " << c.state << " at " << c.x << "," << c.y;
        EXPECT_EQ(session.gameState, c.state) << "a move never activates";
    }
}

TEST(MouseRouter, RedefineScreenIgnoresThePointerWhileWaiting)
{
    startFresh();
    session.gameState = STATE_REDEFINE_KEYS;
    menu.redefineSel = 2;
    menu.redefineWaiting = true;
    // First a bare move, then a click: neither may get through while the screen waits for a key.
    routeMouse(300, 200, false);
    routeMouse(300, 450, true);
    EXPECT_EQ(menu.redefineSel, 2);
    EXPECT_TRUE(menu.redefineWaiting);
    EXPECT_EQ(session.gameState, STATE_REDEFINE_KEYS);
}

TEST(MouseRouter, ReturnButtonsLightUnderThePointerOnly)
{
    struct Case {
        int32_t state;
        bool* hot;
    };
    const Case cases[] = {
        {STATE_HISCORES, &menu.hiscoresReturnHot},
        {STATE_ENTER_NAME, &menu.enterNameReturnHot},
    };
    for (const Case& c : cases) {
        startFresh();
        session.gameState = c.state;
        routeMouse(281, 435, false);
        EXPECT_TRUE(*c.hot);
        // One pixel left of the button puts the light out again, unlike a menu selection, which
        // stays after a miss.
        routeMouse(280, 435, false);
        EXPECT_FALSE(*c.hot);
        routeMouse(399, 479, false);
        EXPECT_TRUE(*c.hot);
        routeMouse(100, 100, false);
        EXPECT_FALSE(*c.hot);
    }
}

TEST(MouseRouter, PlayAndOverlaysIgnoreTheMouse)
{
    for (int32_t state : {STATE_START_MENU, STATE_PLAYING, STATE_PAUSED, STATE_LIFE_LOST,
                          STATE_LEVEL_DONE, STATE_GAME_WON, STATE_GAME_OVER}) {
        startFresh();
        setUpLevel(0);
        session.gameState = state;
        // This point lies inside entry 0 of the main menu, so only the state keeps the click from
        // acting.
        routeMouse(250, 150, true);
        EXPECT_EQ(session.gameState, state) << gameStateName(state);
    }
}

TEST(MouseRouter, ClickOnQuitEndsTheProgram)
{
    startFresh();
    runFrames(1);
    run(keyLine("key", VK_SPACE));  // title to main menu
    // The key needs its frame before the click, which is meant for the main menu and not the
    // title.
    runFrames(1);
    run("click 250 390");
    runFrames(1);
    EXPECT_TRUE(runnerEnded());
    EXPECT_EQ(runnerStatus(), 0);
}

TEST(KeyRouter, AnyKeyResumesFromPause)
{
    // Escape and F3 stand beside plain keys to show that no key keeps another meaning during a
    // pause.
    for (int32_t key : {VK_A, VK_ESCAPE, VK_SPACE, VK_F3}) {
        startFresh();
        setUpLevel(0);
        session.gameState = STATE_PAUSED;
        routeKey(key);
        EXPECT_EQ(session.gameState, STATE_PLAYING) << key;
    }
}

// Held keys (by slot) and the step they give, starting from stepY = oldY.
struct PollCase {
    bool left, right, up, down;
    int32_t oldY;
    int32_t wantX, wantY;
};

// A poll gives stepX a new value in every row, 0 when no horizontal key wins. A winning horizontal
// key leaves stepY alone: left and up with an old stepY of -6 give -6,-6, but with an old 0 they
// give -6,0. With nothing held, an old stepY of 6 drops to 0.
TEST(MovementKeys, FirstHeldKeyWinsInFixedOrder)
{
    const PollCase cases[] = {
        {false, false, false, false, 6, 0, 0},
        {true, false, false, false, 0, -6, 0},
        {false, true, false, false, 0, 6, 0},
        {false, false, true, false, 0, 0, -6},
        {false, false, false, true, 0, 0, 6},
        {true, true, false, false, 0, -6, 0},    // left over right
        {false, false, true, true, 0, 0, -6},    // up over down
        {true, false, true, false, 0, -6, 0},    // horizontal over vertical
        {true, false, true, false, -6, -6, -6},  // the vertical step stays
        {false, true, false, true, 6, 6, 6},
    };
    for (const PollCase& c : cases) {
        startFresh();
        setUpLevel(0);
        ASSERT_NE(world.playerList, nullptr);
        session.gameState = STATE_PLAYING;
        world.playerList->stepY = c.oldY;
        // No poll gives a step of 99, so a stepX left unwritten would show.
        world.playerList->stepX = 99;
        headlessSetKeyHeld(VK_LEFT, c.left);
        headlessSetKeyHeld(VK_RIGHT, c.right);
        headlessSetKeyHeld(VK_UP, c.up);
        headlessSetKeyHeld(VK_DOWN, c.down);
        pollMovementKeys();
        // The held keys print as four digits in the order left, right, up, down: 1010 is left with
        // up.
        EXPECT_EQ(world.playerList->stepX, c.wantX) << c.left << c.right << c.up << c.down;
        EXPECT_EQ(world.playerList->stepY, c.wantY) << c.left << c.right << c.up << c.down;
    }
}

TEST(MovementKeys, FollowTheBindingsAndOnlyInPlay)
{
    startFresh();
    setUpLevel(0);
    ASSERT_NE(world.playerList, nullptr);
    keyBindings[KEY_LEFT] = 'A';
    headlessSetKeyHeld(VK_LEFT, true);
    headlessSetKeyHeld('A', true);
    // The bound key is already held here, so the state alone keeps the step at 0.
    session.gameState = STATE_PAUSED;
    pollMovementKeys();
    EXPECT_EQ(world.playerList->stepX, 0);
    session.gameState = STATE_PLAYING;
    pollMovementKeys();
    EXPECT_EQ(world.playerList->stepX, -6);
    // The left arrow stays held while A is let go, so the step falls from -6 to 0 only if the new
    // binding replaced the arrow.
    headlessSetKeyHeld('A', false);
    pollMovementKeys();
    EXPECT_EQ(world.playerList->stepX, 0) << "the arrow is no longer bound";
}
