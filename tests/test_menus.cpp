// Menu navigation, the options, key redefinition, key names, text entry
// and the pointer.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "app/game.h"
#include "app/input.h"
#include "core/pointer.h"
#include "headless_fixture.h"
#include "runner.h"
#include "sound/sound.h"
#include "ui/hiscores.h"
#include "ui/menus.h"
#include "ui/nameentry.h"
#include "world/world.h"

// Kept at file level because the listener is a plain function with no argument to carry a counter.
// freshMenu sets it back to 0.
static int menuSounds = 0;

static void countMenuSound(int op, int id)
{
    // Other sounds and other sound calls pass uncounted, so starting a level or switching music
    // does not disturb the totals.
    if (op == SOUND_CALL_PLAY && id == SOUND_TADA)
        menuSounds++;
}

// A fresh run standing in the given menu, with the menu sound counted.
static void freshMenu(int32_t state)
{
    startFresh();
    // Checked first because the tests read a count of 0 as silence, and a missing sound must not
    // be mistaken for a refused move.
    ASSERT_NE(soundBuffers[SOUND_TADA], nullptr) << "tada.wav did not load";
    listenToSounds(countMenuSound);
    menuSounds = 0;
    session.gameState = state;
}

// A menu under test: sel points at its selection inside the global menu, so the table stays usable
// across fresh runs, and last is the index of the final item, not the number of items.
struct MenuCase {
    int32_t state;
    int32_t* sel;
    int32_t last;
};

// The main menu has five items, 0 to 4. In the options and the key screen the last index is the
// Return line.
static const MenuCase menus[] = {
    {STATE_MAIN_MENU, &menu.mainSel, 4},
    {STATE_START_MENU, &menu.startSel, 1},
    {STATE_OPTIONS, &menu.optionsSel, 3},
    {STATE_REDEFINE_KEYS, &menu.redefineSel, 5},
};

TEST(MenuSelection, NoWrapAndASoundOnlyForARealMove)
{
    for (const MenuCase& m : menus) {
        freshMenu(m.state);
        routeKey(VK_UP);
        EXPECT_EQ(*m.sel, 0) << "state " << m.state;
        EXPECT_EQ(menuSounds, 0) << "up on the first item is silent";
        // One press moves one item and plays one sound, so selection and sound count rise
        // together.
        for (int32_t i = 1; i <= m.last; i++) {
            routeKey(VK_DOWN);
            EXPECT_EQ(*m.sel, i);
            EXPECT_EQ(menuSounds, i);
        }
        routeKey(VK_DOWN);
        EXPECT_EQ(*m.sel, m.last) << "down on the last item stays";
        EXPECT_EQ(menuSounds, m.last) << "and is silent";
        routeKey(VK_UP);
        EXPECT_EQ(*m.sel, m.last - 1);
        // For the start menu, with last at 1, the only sounds are the move down and the move back
        // up, which makes 2; the refused presses at both ends add nothing.
        EXPECT_EQ(menuSounds, m.last + 1);
        // Keys without a meaning change nothing.
        for (int32_t key : {VK_LEFT, VK_RIGHT, VK_ESCAPE, (int32_t)'A', VK_F3})
            routeKey(key);
        EXPECT_EQ(*m.sel, m.last - 1);
        EXPECT_EQ(menuSounds, m.last + 1);
        EXPECT_EQ(session.gameState, m.state);
    }
}

TEST(MenuSelection, FollowsTheBoundUpAndDownKeys)
{
    for (const MenuCase& m : menus) {
        freshMenu(m.state);
        // Rebound on each pass, after freshMenu has begun a new run. The arrows must then lose
        // their effect, which shows that menus go by the bindings and not by fixed keys.
        keyBindings[KEY_UP] = 'W';
        keyBindings[KEY_DOWN] = 'S';
        routeKey(VK_DOWN);
        EXPECT_EQ(*m.sel, 0) << "the arrow is no longer bound";
        routeKey('S');
        EXPECT_EQ(*m.sel, 1);
        routeKey(VK_UP);
        EXPECT_EQ(*m.sel, 1);
        routeKey('W');
        EXPECT_EQ(*m.sel, 0);
        // Four keys were pressed but only S and W moved the selection, so two sounds are expected.
        EXPECT_EQ(menuSounds, 2);
    }
}

// Space bound to a direction moves first and then activates where it landed.
TEST(MenuSelection, SpaceAsADirectionMovesThenActivates)
{
    freshMenu(STATE_MAIN_MENU);
    // The bomb gives up Space first, so that the key stands for one action only.
    keyBindings[KEY_BOMB] = 'B';
    keyBindings[KEY_DOWN] = VK_SPACE;
    routeKey(VK_SPACE);
    EXPECT_EQ(menu.mainSel, 1);
    EXPECT_EQ(session.gameState, STATE_HISCORES);
    // The single sound is for the move from 0 to 1; activating the item adds none.
    EXPECT_EQ(menuSounds, 1);

    freshMenu(STATE_OPTIONS);
    keyBindings[KEY_BOMB] = 'B';
    keyBindings[KEY_DOWN] = VK_SPACE;
    // Starting on music, row 1, makes the order visible: activating before moving would toggle the
    // music and leave the speed at Low.
    menu.optionsSel = 1;
    routeKey(VK_SPACE);
    EXPECT_EQ(menu.optionsSel, 2);
    EXPECT_EQ(settings.speed, SPEED_MEDIUM) << "the speed it landed on was changed";
    EXPECT_TRUE(settings.musicOn) << "music, where it came from, was not";

    // At the last item the move is refused, silently, and Space still acts.
    freshMenu(STATE_OPTIONS);
    keyBindings[KEY_BOMB] = 'B';
    keyBindings[KEY_DOWN] = VK_SPACE;
    menu.optionsSel = 3;
    routeKey(VK_SPACE);
    EXPECT_EQ(session.gameState, STATE_MAIN_MENU);
    // The refused move is silent, and so is the Return line that Space goes on to activate.
    EXPECT_EQ(menuSounds, 0);
}

TEST(MainMenu, EachItemLeadsToItsScreen)
{
    freshMenu(STATE_MAIN_MENU);
    menu.mainSel = 0;
    // With continueLevel at 0 the first item goes straight into level 0. With 6, as in the next
    // block, the same item opens the start menu instead.
    world.continueLevel = 0;
    routeKey(VK_RETURN);
    EXPECT_EQ(session.gameState, STATE_PLAYING);
    EXPECT_EQ(world.levelIndex, 0);

    freshMenu(STATE_MAIN_MENU);
    world.continueLevel = 6;
    // No selection is set here: the block relies on a fresh run standing on item 0.
    routeKey(VK_SPACE);
    EXPECT_EQ(session.gameState, STATE_START_MENU);

    freshMenu(STATE_MAIN_MENU);
    menu.mainSel = 2;
    // Left is rebound before the screen opens, so the J expected in the third row can only come
    // from the current bindings.
    keyBindings[KEY_LEFT] = 'J';
    routeKey(VK_SPACE);
    EXPECT_EQ(session.gameState, STATE_REDEFINE_KEYS);
    const char* names[5] = {"UP", "DOWN", "J", "RIGHT", "SPACE"};
    for (int i = 0; i < 5; i++)
        EXPECT_STREQ(keyNameText[i], names[i]) << "row " << i;

    freshMenu(STATE_MAIN_MENU);
    menu.mainSel = 3;
    // Both settings are moved off their starting values before the screen opens, so texts fixed at
    // On and Low would fail.
    settings.soundOn = false;
    settings.speed = SPEED_HIGH;
    routeKey(VK_RETURN);
    EXPECT_EQ(session.gameState, STATE_OPTIONS);
    EXPECT_EQ(optionLineText(0), "Off");
    EXPECT_EQ(optionLineText(1), "On");
    EXPECT_EQ(optionLineText(2), "High");

    freshMenu(STATE_MAIN_MENU);
    menu.mainSel = 4;
    // Shown once more beforehand, so the count is raised when the quit has to bring it below zero.
    showPointer();
    routeKey(VK_SPACE);
    EXPECT_LT(pointerCount(), 0) << "the pointer is hidden before quitting";
    // The quit takes a frame to arrive; only then do the runner's end and its status show.
    runFrames(1);
    EXPECT_TRUE(runnerEnded());
    EXPECT_EQ(runnerStatus(), 0);
}

// Through the routers, as a player would: each menu reopens on its last item.
TEST(MainMenu, ReopensOnTheItemLastSelected)
{
    freshMenu(STATE_TITLE);
    runFrames(1);
    // Traced: Space leaves the title, three Downs reach item 3 and Space opens the options. Two
    // Downs reach the speed and Space makes it Medium, then Down and Space return to the main
    // menu. That still stands on item 3, so the last Space opens the options again.
    const int keys[] = {VK_SPACE, VK_DOWN, VK_DOWN, VK_DOWN, VK_SPACE,  // into the options
                        VK_DOWN, VK_DOWN, VK_SPACE,                     // speed to Medium
                        VK_DOWN, VK_SPACE,                              // Return
                        VK_SPACE};                                      // the options again
    for (int k : keys)
        run("key " + std::to_string(k));
    runFrames(1);
    EXPECT_EQ(session.gameState, STATE_OPTIONS);
    EXPECT_EQ(menu.mainSel, 3);
    EXPECT_EQ(menu.optionsSel, 3) << "the options reopen on Return";
    EXPECT_EQ(optionLineText(2), "Medium");
    EXPECT_EQ(playFramePeriodMs(), 50);
}

TEST(StartMenu, BothItemsStartAWholeNewGame)
{
    struct Case {
        int32_t sel, continueLevel, level;
    };
    // The first item starts at level 0 even though 7 could be continued; the second starts at
    // continueLevel itself.
    const Case cases[] = {{0, 7, 0}, {1, 7, 7}, {1, 49, 49}};
    for (const Case& c : cases) {
        freshMenu(STATE_START_MENU);
        world.continueLevel = c.continueLevel;
        // Left over from an earlier game on purpose: continuing at a later level must still clear
        // the score and restore three lives.
        world.score = 400;
        world.lives = 1;
        menu.startSel = c.sel;
        routeKey(VK_RETURN);
        EXPECT_EQ(session.gameState, STATE_PLAYING);
        EXPECT_EQ(world.levelIndex, c.level);
        EXPECT_EQ(world.score, 0u);
        EXPECT_EQ(world.lives, 3);
        EXPECT_LT(pointerCount(), 0);
    }
}

TEST(Options, SoundAndMusicToggleWithTheirTexts)
{
    // The options are opened from the main menu instead of being set as the state, because their
    // texts are filled in when the screen is opened.
    freshMenu(STATE_MAIN_MENU);
    menu.mainSel = 3;
    routeKey(VK_SPACE);
    // Row number and setting go together by index: row 0 is the sound, row 1 the music.
    const int32_t* fields[2] = {&settings.soundOn, &settings.musicOn};
    for (int row = 0; row < 2; row++) {
        menu.optionsSel = row;
        EXPECT_EQ(optionLineText(row), "On");
        // Space switches the setting off and Enter switches it back on, so both activating keys
        // are covered along with both directions.
        routeKey(VK_SPACE);
        EXPECT_FALSE(*fields[row]);
        EXPECT_EQ(optionLineText(row), "Off");
        routeKey(VK_RETURN);
        EXPECT_TRUE(*fields[row]);
        EXPECT_EQ(optionLineText(row), "On");
    }
    EXPECT_EQ(session.gameState, STATE_OPTIONS);
}

// The dump names the options' values only from the first time
// the options were opened: before, as a new run has them, they are empty;
// after, they follow the settings, back in the main menu too.
TEST(Options, TheDumpShowsTheirTextsOnceTheyHaveBeenOpened)
{
    auto shownTexts = []() {
        std::string dump = runnerDumpJson();
        size_t at = dump.find("\"optionText\":");
        // The piece runs from the key's opening quote up to and including the closing bracket; the
        // + 1 keeps the bracket in.
        return dump.substr(at, dump.find(']', at) - at + 1);
    };
    freshMenu(STATE_MAIN_MENU);
    settings.speed = SPEED_HIGH;
    // The speed was set to High just before, so empty texts show that the dump gives the lines as
    // filled, not the settings themselves.
    EXPECT_EQ(shownTexts(), "\"optionText\":[\"\",\"\",\"\"]");
    menu.mainSel = 3;
    routeKey(VK_SPACE);
    EXPECT_EQ(shownTexts(), "\"optionText\":[\"On\",\"On\",\"High\"]");
    menu.optionsSel = 0;
    routeKey(VK_SPACE);
    // The value lines are numbered from 0, so the index equal to their count is the Return item
    // below them.
    menu.optionsSel = OPTIONS_LINES;
    routeKey(VK_SPACE);
    EXPECT_EQ(session.gameState, STATE_MAIN_MENU);
    EXPECT_EQ(shownTexts(), "\"optionText\":[\"Off\",\"On\",\"High\"]");
}

TEST(Options, SpeedCyclesLowMediumHighAndSetsThePlayPeriod)
{
    freshMenu(STATE_MAIN_MENU);
    menu.mainSel = 3;
    routeKey(VK_SPACE);
    EXPECT_EQ(optionLineText(2), "Low");
    EXPECT_EQ(playFramePeriodMs(), 60);
    menu.optionsSel = 2;
    struct Step {
        int32_t speed;
        const char* text;
        int32_t period;
    };
    // The first three steps go once round the cycle, and the fourth shows that it carries on past
    // Low to Medium.
    const Step steps[] = {{SPEED_MEDIUM, "Medium", 50}, {SPEED_HIGH, "High", 40}, {SPEED_LOW, "Low", 60},
                          {SPEED_MEDIUM, "Medium", 50}};
    for (const Step& s : steps) {
        routeKey(VK_SPACE);
        EXPECT_EQ(settings.speed, s.speed);
        EXPECT_EQ(optionLineText(2), s.text);
        // The new period applies at once, without leaving the options or starting a level.
        EXPECT_EQ(playFramePeriodMs(), s.period);
    }
}

TEST(Options, ReturnShowsThePointerAndGoesBack)
{
    freshMenu(STATE_OPTIONS);
    int before = pointerCount();
    menu.optionsSel = 3;
    routeKey(VK_SPACE);
    EXPECT_EQ(session.gameState, STATE_MAIN_MENU);
    // The pointer count is compared with its value before the key, so the test depends only on the
    // single show that Return makes.
    EXPECT_EQ(pointerCount(), before + 1);
}

// Opens the redefine-keys screen and sets a row waiting.
static void waitOnRow(int32_t row)
{
    freshMenu(STATE_MAIN_MENU);
    menu.mainSel = 2;
    routeKey(VK_SPACE);
    menu.redefineSel = row;
    routeKey(VK_SPACE);
}

TEST(RedefineKeys, ActivatingARowWaitsWithAnEmptyName)
{
    for (int32_t row = 0; row < 5; row++) {
        waitOnRow(row);
        EXPECT_TRUE(menu.redefineWaiting);
        EXPECT_STREQ(keyNameText[row], "") << "row " << row;
        for (int other = 0; other < 5; other++) {
            // Only the waiting row goes blank; the four others must keep the names filled in when
            // the screen opened.
            if (other == row)
                continue;
            EXPECT_STRNE(keyNameText[other], "") << "row " << other << " keeps its name";
        }
    }
}

// One key pressed on a waiting row. A refusal leaves the row waiting; why is printed when a check
// fails. The keyboard and the pad tests share this type.
struct RedefineCase {
    int32_t row;
    int32_t key;
    bool accepted;
    const char* why;
};

TEST(RedefineKeys, WaitingAcceptsOnlyANamedFreeKey)
{
    // Turns a row on the screen into its slot in the bindings, so the test does not assume that
    // the two are numbered alike.
    const int slotOfRow[5] = {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_BOMB};
    const RedefineCase cases[] = {
        {0, VK_RETURN, false, "Enter has no name"},
        {0, VK_ESCAPE, false, "Escape has no name"},
        {0, VK_F3, false, "nameless"},
        {0, 'a', false, "no lower-case codes"},
        {0, VK_DOWN, false, "bound to down"},
        {0, VK_SPACE, false, "bound to the bomb"},
        {0, VK_LEFT, false, "bound to left"},
        {0, VK_UP, true, "its own key"},
        {0, 'W', true, "a free letter"},
        {1, VK_UP, false, "bound to up"},
        {1, '7', true, "a digit"},
        {2, VK_RIGHT, false, "bound to right"},
        {3, 'Z', true, "a free letter"},
        {4, VK_DOWN, false, "bound to down"},
        {4, VK_SPACE, true, "its own key"},
        {4, 'B', true, "a free letter"},
    };
    for (const RedefineCase& c : cases) {
        waitOnRow(c.row);
        // The whole table is kept, not just the row's slot, so a refused key that changed some
        // other action would be caught too.
        int32_t before[KEY_SLOTS];
        memcpy(before, keyBindings, sizeof before);
        routeKey(c.key);
        EXPECT_EQ(menu.redefineWaiting, !c.accepted) << c.why;
        // Down and Up are among the keys tried, and in a row that is not waiting they would move
        // the selection.
        EXPECT_EQ(menu.redefineSel, c.row) << c.why << ": waiting moves no selection";
        if (c.accepted) {
            EXPECT_EQ(keyBindings[slotOfRow[c.row]], c.key) << c.why;
            EXPECT_STREQ(keyNameText[c.row], keyNameOf(c.key)) << c.why;
        } else {
            EXPECT_EQ(memcmp(before, keyBindings, sizeof before), 0) << c.why;
            // After a refusal the name stays empty, as it has been since the row began to wait.
            EXPECT_STREQ(keyNameText[c.row], "") << c.why;
        }
        EXPECT_EQ(session.gameState, STATE_REDEFINE_KEYS);
        EXPECT_EQ(menuSounds, 0) << c.why;
    }
}

// A waiting row takes a pad button for the pad's binding alone, refused as
// a key is when another action's button; Back leaves the row as it was.
TEST(RedefineKeys, WaitingTakesAFreePadButtonForThePad)
{
    const int slotOfRow[5] = {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_BOMB};
    const RedefineCase cases[] = {
        {4, VK_PAD_X, true, "a free face button"},
        {4, VK_PAD_A, true, "its own button"},
        {0, VK_PAD_RB, true, "a shoulder"},
        {2, VK_PAD_LEFT, true, "left's own button"},
        {1, VK_PAD_LEFT, false, "left's button"},
        {0, VK_PAD_A, false, "the bomb's button"},
        {3, VK_PAD_UP, false, "up's button"},
        {0, VK_PAD_START, false, "Start keeps pause"},
        {0, 0xC9, false, "a trigger binds nothing"},
    };
    for (const RedefineCase& c : cases) {
        waitOnRow(c.row);
        // Both tables are copied: the keys to show that a pad button leaves them alone, the pads
        // to become the expected result.
        int32_t keys[KEY_SLOTS], pads[KEY_SLOTS];
        memcpy(keys, keyBindings, sizeof keys);
        memcpy(pads, padBindings, sizeof pads);
        routeKey(c.key);
        EXPECT_EQ(menu.redefineWaiting, !c.accepted) << c.why;
        EXPECT_EQ(memcmp(keys, keyBindings, sizeof keys), 0) << c.why << ": the keys stay";
        if (c.accepted) {
            // On success the expected copy gets the one new button, so the comparison below proves
            // that this slot changed and no other did. On a refusal the copy stays as taken, and
            // the same comparison proves that nothing changed.
            pads[slotOfRow[c.row]] = c.key;
            // The row now shows the button's name, even though its keyboard binding is still in
            // force.
            EXPECT_STREQ(keyNameText[c.row], padButtonNameOf(c.key)) << c.why;
        }
        EXPECT_EQ(memcmp(pads, padBindings, sizeof pads), 0) << c.why;
        EXPECT_EQ(session.gameState, STATE_REDEFINE_KEYS) << c.why;
    }

    waitOnRow(2);
    // Back ends the waiting without binding anything. The blanked name must come back as LEFT, and
    // the pad's own button for left must still be in place.
    routeKey(VK_PAD_BACK);
    EXPECT_FALSE(menu.redefineWaiting);
    EXPECT_STREQ(keyNameText[2], "LEFT");
    EXPECT_EQ(padBindings[KEY_LEFT], VK_PAD_LEFT);
    EXPECT_EQ(session.gameState, STATE_REDEFINE_KEYS);
}

// Moving the bomb off Space frees it for a direction; from then on Space
// in a menu moves and activates at once.
TEST(RedefineKeys, SpaceFreedByTheBombBecomesADirection)
{
    waitOnRow(4);
    routeKey('B');
    ASSERT_FALSE(menu.redefineWaiting);
    menu.redefineSel = 1;
    routeKey(VK_RETURN);  // Enter still activates while choosing
    ASSERT_TRUE(menu.redefineWaiting);
    // This key is refused while the bomb holds it, and accepted here only because the bomb has
    // moved to B.
    routeKey(VK_SPACE);
    EXPECT_FALSE(menu.redefineWaiting);
    EXPECT_EQ(keyBindings[KEY_DOWN], VK_SPACE);
    EXPECT_STREQ(keyNameText[1], "SPACE");

    // Down from the Right row lands on Bomb and sets it waiting.
    menu.redefineSel = 3;
    // One press does two things: as Down it moves from row 3 to row 4, and as Space it activates
    // row 4, whose name is then blanked.
    routeKey(VK_SPACE);
    EXPECT_EQ(menu.redefineSel, 4);
    EXPECT_TRUE(menu.redefineWaiting);
    EXPECT_STREQ(keyNameText[4], "");
}

TEST(RedefineKeys, ReturnShowsThePointerAndGoesBack)
{
    freshMenu(STATE_REDEFINE_KEYS);
    int before = pointerCount();
    // The five key rows are 0 to 4, so 5 is the Return line.
    menu.redefineSel = 5;
    routeKey(VK_RETURN);
    EXPECT_EQ(session.gameState, STATE_MAIN_MENU);
    EXPECT_FALSE(menu.redefineWaiting);
    EXPECT_EQ(pointerCount(), before + 1);
}

TEST(HiscoresView, SpaceOrEnterGoesBackOthersAreIgnored)
{
    for (int32_t key : {VK_SPACE, VK_RETURN}) {
        freshMenu(STATE_HISCORES);
        int before = pointerCount();
        // The arrows do nothing here, as this screen has no selection, and Escape does not leave
        // it.
        for (int32_t ignored : {VK_UP, VK_DOWN, VK_ESCAPE, (int32_t)'A'})
            routeKey(ignored);
        EXPECT_EQ(session.gameState, STATE_HISCORES);
        routeKey(key);
        EXPECT_EQ(session.gameState, STATE_MAIN_MENU);
        EXPECT_EQ(pointerCount(), before + 1);
    }
}

TEST(KeyNames, TheFullTable)
{
    struct Case {
        int32_t key;
        const char* name;
    };
    // The nameless codes sit just outside the named ranges: 47 and 58 around the digits, 64 and 91
    // around the letters, 36 and 41 around the arrows, 31 and 33 around Space. The rest try
    // negative and very large values, which must not be used as an index.
    const Case cases[] = {
        {32, "SPACE"}, {37, "LEFT"}, {38, "UP"},  {39, "RIGHT"}, {40, "DOWN"}, {48, "0"},
        {53, "5"},     {57, "9"},    {65, "A"},   {77, "M"},     {90, "Z"},    {8, ""},
        {13, ""},      {27, ""},     {31, ""},    {33, ""},      {36, ""},     {41, ""},
        {47, ""},      {58, ""},     {64, ""},    {91, ""},      {97, ""},     {114, ""},
        {123, ""},     {-1, ""},     {0, ""},     {255, ""},     {100000, ""}, {-2147483647 - 1, ""},
    };
    for (const Case& c : cases) {
        const char* name = keyNameOf(c.key);
        // A key without a name gives an empty string and not a null pointer, so callers can print
        // or compare the result directly.
        ASSERT_NE(name, nullptr) << c.key;
        EXPECT_STREQ(name, c.name) << c.key;
    }
}

TEST(TextEntry, TypingRules)
{
    struct Case {
        const char* before;
        int32_t key;
        const char* after;
    };
    // The entry holds at most 20 characters. The 19-letter row still takes one more; at 20 a
    // letter, a digit and a space are refused, while Backspace works. On an empty entry Backspace
    // does nothing.
    const Case cases[] = {
        {"", 'A', "A"},
        {"AB", '3', "AB3"},
        {"AB", VK_SPACE, "AB "},
        {"AB", VK_BACK, "A"},
        {"", VK_BACK, ""},
        {"AB", 'a', "AB"},
        {"AB", VK_RETURN, "AB"},
        {"AB", VK_LEFT, "AB"},
        {"AB", 190, "AB"},
        {"ABCDEFGHIJKLMNOPQRS", 'T', "ABCDEFGHIJKLMNOPQRST"},
        {"ABCDEFGHIJKLMNOPQRST", 'U', "ABCDEFGHIJKLMNOPQRST"},
        {"ABCDEFGHIJKLMNOPQRST", '1', "ABCDEFGHIJKLMNOPQRST"},
        {"ABCDEFGHIJKLMNOPQRST", VK_SPACE, "ABCDEFGHIJKLMNOPQRST"},
        {"ABCDEFGHIJKLMNOPQRST", VK_BACK, "ABCDEFGHIJKLMNOPQRS"},
    };
    for (const Case& c : cases) {
        // The whole buffer is cleared first, so nothing left by a longer entry in the row before
        // can follow the new text.
        memset(textEntry, 0, sizeof textEntry);
        strcpy(textEntry, c.before);
        typeKey(c.key);
        EXPECT_STREQ(textEntry, c.after) << "'" << c.before << "' + " << c.key;
    }
}

TEST(Pointer, HiddenHoweverOftenShownShownOnce)
{
    struct Case {
        int shownBefore;  // net count before hiding
        int afterHide;
    };
    // A hide from any count of 0 or more goes straight to -1, so 3 becomes -1 in one call. A count
    // already below zero drops by one, as from -2 to -3.
    const Case cases[] = {{0, -1}, {3, -1}, {-2, -3}, {-1, -2}};
    for (const Case& c : cases) {
        startFresh();
        // Shows climb one at a time and can reach any higher target. The second loop can settle
        // only on negative targets, because a hide from 0 or above jumps to -1.
        while (pointerCount() < c.shownBefore)
            showPointer();
        while (pointerCount() > c.shownBefore)
            hidePointer();
        EXPECT_EQ(headlessPointerShown(), c.shownBefore >= 0) << c.shownBefore;
        hidePointer();
        EXPECT_EQ(pointerCount(), c.afterHide) << c.shownBefore;
        EXPECT_FALSE(headlessPointerShown()) << c.shownBefore;
        showPointer();
        EXPECT_EQ(pointerCount(), c.afterHide + 1) << c.shownBefore;
        // The pointer is visible from a net count of 0 upwards: one show after -1 brings it back,
        // while one show after -3 gives -2 and it stays hidden.
        EXPECT_EQ(headlessPointerShown(), c.afterHide + 1 >= 0) << c.shownBefore;
    }
}
