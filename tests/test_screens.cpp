// The title, the menus with their highlighted items and texts, the
// high-score table and the name entry, pixel for pixel.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "app/game.h"
#include "app/input.h"
#include "core/atlas.h"
#include "ui/hiscores.h"
#include "ui/menulayout.h"
#include "ui/menus.h"
#include "ui/screens.h"
#include "ui_fixture.h"
#include "world/world.h"

// Builds the expected picture of a menu: n words, each at its own place from the table, the one at
// index sel in its lit picture and the rest in their plain one. A sel outside 0 to n - 1 would
// leave them all plain.
static void paintWords(Canvas& c, const MenuItem* words, int n, int sel)
{
    for (int i = 0; i < n; i++)
        c.paint(words[i].at.x, words[i].at.y, i == sel ? words[i].highlighted : words[i].normal, false);
}

// Asks for both pictures of each word, since the tests that loop over the selection draw each word
// lit once and plain otherwise.
static void skipUnlessWords(const MenuItem* words, int n)
{
    for (int i = 0; i < n; i++) {
        if (!hasArt(words[i].normal) || !hasArt(words[i].highlighted))
            GTEST_SKIP() << "menu word " << i << " not in the atlas yet";
    }
}

TEST(TitleScreen, SplashOnBlack)
{
    startFresh();
    const AtlasRect splash = SPLASH_PICTURE;
    SKIP_UNLESS_ART(splash);
    // Nothing but the splash goes on the expected canvas and the whole frame is compared, so a
    // stray pixel anywhere around the picture fails too.
    drawTitleScreen();
    Canvas want;
    want.paint(10, 125, splash, false);
    EXPECT_EQ(differences(presentFrame(), want), "");
}

// The panel each menu state shows under the banner.
static MenuPanel panelOf(int32_t state)
{
    // The state picks the panel here, so a state without a case of its own gets the main menu's
    // panel, not an error.
    switch (state) {
    case STATE_REDEFINE_KEYS: return PANEL_REDEFINE_KEYS;
    case STATE_OPTIONS: return PANEL_OPTIONS;
    case STATE_START_MENU: return PANEL_START_MENU;
    default: return PANEL_MAIN_MENU;
    }
}

// Presented by the main loop in the main menu, each item lit in its turn.
TEST(MenuScreens, MainMenuHighlightsTheSelectedItem)
{
    startFresh();
    SKIP_UNLESS_ART(TITLE_BANNER);
    skipUnlessWords(mainMenuItems, 5);
    runFrames(1);
    session.gameState = STATE_MAIN_MENU;
    for (int sel = 0; sel < 5; sel++) {
        // The selection must be set before the frame runs, because that frame is drawn from it.
        // Nothing here calls a draw function: headlessFrame() below gives what the loop itself
        // presented.
        menu.mainSel = sel;
        runFrames(1);
        Canvas want;
        want.paint(25, 20, TITLE_BANNER, false);
        paintWords(want, mainMenuItems, 5, sel);
        EXPECT_EQ(differences(headlessFrame(), want), "") << "item " << sel;
    }
}

// Pictures are copied whole, black included: the Play word's dark surround
// covers the foot of the banner it overlaps.
TEST(MenuScreens, PicturesCoverWhatLiesUnderThemWithTheirBlack)
{
    startFresh();
    const AtlasRect& play = mainMenuItems[0].normal;
    bool playHasBlack = false;
    // Only the word's top eight rows are searched, the same height as the strip from y 120 to 128
    // compared at the end. Black further down would lie clear of the banner and prove nothing.
    for (int y = play.top; y < play.top + 8; y++)
        for (int x = play.left; x < play.right; x++)
            playHasBlack |= atlasSurface->pixels[(size_t)y * ATLAS_WIDTH + x] == TRANSPARENT_INDEX;
    // With no black in those rows, a whole copy and a copy that leaves black out would look alike,
    // and the test would pass either way.
    if (!playHasBlack)
        GTEST_SKIP() << "the Play word has no black where it overlaps the banner";
    // A banner of solid colour shows wherever a keyed copy would leave it.
    for (int y = TITLE_BANNER.top; y < TITLE_BANNER.bottom; y++)
        for (int x = TITLE_BANNER.left; x < TITLE_BANNER.right; x++)
            atlasSurface->pixels[(size_t)y * ATLAS_WIDTH + x] = 7;
    // The atlas is repainted before anything is drawn, so the screen and the expected canvas both
    // take the solid banner.
    session.gameState = STATE_MAIN_MENU;
    // Selecting the second item keeps Play unlit, so the picture drawn is the plain one that was
    // searched for black above.
    menu.mainSel = 1;
    drawMenuScreen(panelOf(session.gameState));
    Canvas want;
    want.paint(25, 20, TITLE_BANNER, false);
    paintWords(want, mainMenuItems, 5, 1);
    // The rectangle limits the comparison to the strip where word and banner meet; the rest of the
    // menu is checked by the test before.
    EXPECT_EQ(differences(presentFrame(), want, {220, 120, 330, 128}), "");
}

TEST(MenuScreens, RedefineKeysShowsTheRowsAndTheKeyNames)
{
    startFresh();
    SKIP_UNLESS_ART(TITLE_BANNER);
    skipUnlessWords(redefineItems, 6);
    session.gameState = STATE_REDEFINE_KEYS;
    const char* names[5] = {"UP", "DOWN", "J", "RIGHT", "SPACE"};
    // Six rows but five key names: the last row has no key of its own, so with sel at 5 no name is
    // blanked and all five are expected.
    for (int sel = 0; sel < 6; sel++) {
        // The names are written anew on each pass, because the pass before blanked the one in its
        // selected row.
        for (int i = 0; i < 5; i++)
            strcpy(keyNameText[i], names[i]);
        // A row waiting for its key has no name to show.
        if (sel < 5)
            keyNameText[sel][0] = 0;
        menu.redefineSel = sel;
        drawMenuScreen(panelOf(session.gameState));
        Canvas want;
        want.paint(25, 20, TITLE_BANNER, false);
        // The panel's heading is the main menu's own third word in its plain picture, drawn at a
        // place of its own and not at the item's.
        want.paint(200, 120, mainMenuItems[2].normal, false);
        paintWords(want, redefineItems, REDEFINE_ITEMS, sel);
        for (int i = 0; i < 5; i++)
            if (i != sel)
                want.text(keyNameAt[i].x, keyNameAt[i].y, names[i]);
        EXPECT_EQ(differences(presentFrame(), want), "") << "row " << sel;
    }
}

TEST(MenuScreens, OptionsShowTheValuesInForce)
{
    startFresh();
    SKIP_UNLESS_ART(TITLE_BANNER);
    skipUnlessWords(optionsItems, 4);
    // The options are opened and changed by key presses, so the texts checked are those the key
    // handling leaves behind. Space on main menu item 3 opens the panel. Music is turned off
    // first, which makes its text differ from the On of a fresh game.
    session.gameState = STATE_MAIN_MENU;
    menu.mainSel = 3;
    settings.musicOn = false;
    routeKey(VK_SPACE);
    // A fresh game has the speed at Low, so one press of space on row 2 brings it to Medium.
    menu.optionsSel = 2;
    routeKey(VK_SPACE);  // speed to Medium
    const char* texts[3] = {"On", "Off", "Medium"};
    for (int sel = 0; sel < 4; sel++) {
        menu.optionsSel = sel;
        drawMenuScreen(panelOf(session.gameState));
        const uint8_t* frame = presentFrame();
        Canvas want;
        want.paint(25, 20, TITLE_BANNER, false);
        want.paint(240, 160, mainMenuItems[3].normal, false);
        for (int i = 0; i < 4; i++) {
            int y = optionsItems[i].at.y + (i == 1 && sel != 1 ? 1 : 0);  // the green Music sits a pixel lower
            want.paint(optionsItems[i].at.x, y, i == sel ? optionsItems[i].highlighted : optionsItems[i].normal,
                       false);
            // The fourth row has no value beside it, so only rows 0 to 2 get a text.
            if (i < 3)
                want.text(optionTextAt[i].x, optionTextAt[i].y, texts[i]);
        }
        EXPECT_EQ(differences(frame, want), "") << "row " << sel;
        // Makes sure the one-pixel offset is really tested: Music painted again at its unshifted
        // place, y 280, must no longer match the frame. With row 1 selected the lit word has no
        // offset, so there is nothing to try.
        if (sel != 1) {
            Canvas unshifted = want;
            unshifted.paint(180, 280, optionsItems[1].normal, false);
            EXPECT_NE(differences(frame, unshifted), "") << "the offset shows";
        }
    }
}

TEST(MenuScreens, StartMenuHighlightsNewGameOrContinue)
{
    startFresh();
    SKIP_UNLESS_ART(TITLE_BANNER);
    skipUnlessWords(startMenuItems, 2);
    session.gameState = STATE_START_MENU;
    for (int sel = 0; sel < 2; sel++) {
        menu.startSel = sel;
        drawMenuScreen(panelOf(session.gameState));
        // This panel has no heading and no texts: the banner and the two words are the whole
        // screen, and a leftover from another panel would show as a difference.
        Canvas want;
        want.paint(25, 20, TITLE_BANNER, false);
        paintWords(want, startMenuItems, 2, sel);
        EXPECT_EQ(differences(presentFrame(), want), "") << "item " << sel;
    }
}

// Expected picture for both the high-score screen and the name entry, which differ only in the
// heading, its place and the button's state. The names and scores are read from hiscoreTable at
// the call, so fill the table first. Rows are 35 pixels apart from y 80: row 4 is at 80 + 140 =
// 220, the last at 395.
static Canvas scoreTable(const AtlasRect& heading, int hx, int hy, bool returnLit)
{
    Canvas c;
    c.paint(hx, hy, heading, false);
    for (int i = 0; i < 10; i++) {
        // Sixteen bytes are enough for the largest 32-bit score, ten digits and the closing zero.
        char number[16];
        snprintf(number, sizeof number, "%u", hiscoreTable[i].score);
        c.text(50, 80 + 35 * i, hiscoreTable[i].name);
        c.text(500, 80 + 35 * i, number);
    }
    c.paint(280, 434, returnLit ? RETURN_WORD_LIT : RETURN_WORD, false);
    return c;
}

TEST(ScoreScreens, HiscoresTableRowsAndReturnButton)
{
    startFresh();
    SKIP_UNLESS_ART(mainMenuItems[1].normal);
    SKIP_UNLESS_ART(RETURN_WORD_LIT);
    // First start without a file: empty names, every score "0".
    clearHiscores();
    drawHiscoresScreen();
    const uint8_t* frame = presentFrame();
    EXPECT_EQ(differences(frame, scoreTable(mainMenuItems[1].normal, 230, 20, false)), "");
    // scoreTable() copies whatever the table holds, so a wrong score after clearing would appear
    // on both sides and match. This canvas has its zeros written out, and the rectangle takes in
    // the score column of all ten rows.
    Canvas zeros;
    for (int i = 0; i < 10; i++)
        zeros.text(500, 80 + 35 * i, "0");
    EXPECT_EQ(differences(frame, zeros, {500, 80, 520, 420}), "") << "a 0 on every row";

    strcpy(hiscoreTable[0].name, "ABCDEFGHIJKLMNOPQRST");
    // Above INT32_MAX on purpose: printed as a signed number it would come out as -294967296.
    hiscoreTable[0].score = 4000000000u;
    strcpy(hiscoreTable[3].name, "ANN     ");
    hiscoreTable[3].score = 1205;
    for (bool hot : {false, true}) {
        menu.hiscoresReturnHot = hot;
        drawHiscoresScreen();
        EXPECT_EQ(differences(presentFrame(), scoreTable(mainMenuItems[1].normal, 230, 20, hot)), "") << hot;
    }
}

// The typed name shows in its row at once; the other rows stay.
TEST(ScoreScreens, NameEntryShowsTheTypedNameInItsRow)
{
    const AtlasRect heading = ENTER_NAME_HEADING;
    startFresh();
    SKIP_UNLESS_ART(heading);
    clearHiscores();
    // The scores run 1000, 900, down to 100. A score of 650 is below the 700 in row 3 and above
    // the 600 in row 4, so the new entry belongs in row 4.
    for (int i = 0; i < 10; i++) {
        snprintf(hiscoreTable[i].name, sizeof hiscoreTable[i].name, "P%d", i);
        hiscoreTable[i].score = 1000 - 100 * i;
    }
    world.score = 650;
    session.gameState = STATE_GAME_OVER;
    routeKey(VK_SPACE);
    // Stops the test at once on a wrong row, since the place where JO is looked for below is
    // worked out from row 4.
    ASSERT_EQ(hiscoreRow, 4);
    // Virtual-key codes of letters are their capital ASCII codes, so a character constant can
    // serve as the key.
    routeKey('J');
    routeKey('O');
    menu.enterNameReturnHot = true;
    drawEnterNameScreen();
    const uint8_t* frame = presentFrame();
    // Built after the typing, so it holds whatever name the keys left in the table. It checks the
    // layout, while the canvas with JO checks the name itself.
    Canvas want = scoreTable(heading, 150, 10, true);
    EXPECT_EQ(differences(frame, want), "");
    Canvas jo;
    jo.text(50, 80 + 35 * 4, "JO");
    EXPECT_EQ(differences(frame, jo, {50, 220, 90, 241}), "") << "JO in row 4";
}

// Copies that fail, made by cutting the atlas short: the banner ends the
// frame, the main menu stops at its first failed word, and every other
// screen goes on and draws what it can.
struct Shown {
    int x, y;
    AtlasRect picture;
};
struct ShownText {
    // The text is not owned: it must outlive the case, as the string literals used here do.
    int x, y;
    const char* text;
};

// A menu word as it shows unlit, `down` pixels lower than its place.
static Shown unlit(const MenuItem& item, int down = 0)
{
    return {item.at.x, item.at.y + down, item.normal};
}
struct FailedCopyCase {
    const char* what;
    int32_t state;
    // Points at the live selection field of the menu, so it is written only after startFresh(),
    // just before drawing.
    int32_t* sel;
    int32_t selValue;
    // The size the atlas is cut to. It must put the copy under test outside while the pictures
    // listed in shown stay inside.
    int atlasWidth, atlasHeight;
    std::vector<Shown> shown;  // besides these and the texts, the screen is black
    std::vector<ShownText> texts;
    AtlasRect mustHaveArt;     // what a wrong drawing would have put up
};

TEST(MenuScreens, FailedCopiesStopTheBannerAndTheMainMenuOnly)
{
    const AtlasRect redefineHeading = mainMenuItems[2].normal, optionsHeading = mainMenuItems[3].normal;
    const char* const keyTexts[5] = {"UP", "DOWN", "LEFT", "RIGHT", "SPACE"};
    std::vector<ShownText> keyNames;
    for (int i = 0; i < 5; i++)
        keyNames.push_back({keyNameAt[i].x, keyNameAt[i].y, keyTexts[i]});
    const char* const valueTexts[3] = {"On", "On", "Low"};
    std::vector<ShownText> optionTexts;
    for (int i = 0; i < 3; i++)
        optionTexts.push_back({optionTextAt[i].x, optionTextAt[i].y, valueTexts[i]});
    // In the options case Music is expected one pixel lower, since row 0 is selected and Music is
    // therefore unlit.
    const FailedCopyCase cases[] = {
        {"banner too wide for the atlas: main menu", STATE_MAIN_MENU, &menu.mainSel, 1, 600, 1760,
         {}, {}, mainMenuItems[0].normal},
        {"banner too wide for the atlas: options", STATE_OPTIONS, &menu.optionsSel, 0, 600, 1760,
         {}, {}, optionsHeading},
        {"the lit Play fails: no item below it", STATE_MAIN_MENU, &menu.mainSel, 0, 640, 420,
         {{25, 20, TITLE_BANNER}}, {}, mainMenuItems[1].normal},
        {"the lit Up fails: the rows below and the key names still show", STATE_REDEFINE_KEYS,
         &menu.redefineSel, 0, 640, 1300,
         {{25, 20, TITLE_BANNER}, {200, 120, redefineHeading}, unlit(redefineItems[1]),
          unlit(redefineItems[2]), unlit(redefineItems[3]), unlit(redefineItems[4]), unlit(redefineItems[5])},
         keyNames, DOWN_WORD},
        {"the lit Sound fails: the rows below and the values still show", STATE_OPTIONS,
         &menu.optionsSel, 0, 640, 1300,
         {{25, 20, TITLE_BANNER}, {240, 160, optionsHeading}, unlit(optionsItems[1], 1),
          unlit(optionsItems[2]), unlit(optionsItems[3])},
         optionTexts, MUSIC_WORD},
        {"the lit New game fails: Continue still shows", STATE_START_MENU, &menu.startSel, 0, 640, 1720,
         {{25, 20, TITLE_BANNER}, unlit(startMenuItems[1])}, {}, CONTINUE_WORD},
    };
    for (const FailedCopyCase& c : cases) {
        startFresh();
        SKIP_UNLESS_ART(TITLE_BANNER);
        // If this word were blank in the atlas, drawing it by mistake would leave the screen black
        // as expected and the error would go unseen. It is looked for before the cut, on the whole
        // atlas.
        SKIP_UNLESS_ART(c.mustHaveArt);
        strcpy(keyNameText[0], "UP");
        strcpy(keyNameText[1], "DOWN");
        strcpy(keyNameText[2], "LEFT");
        strcpy(keyNameText[3], "RIGHT");
        strcpy(keyNameText[4], "SPACE");
        session.gameState = c.state;
        *c.sel = c.selValue;
        cutAtlas(c.atlasWidth, c.atlasHeight);
        drawMenuScreen(panelOf(session.gameState));
        Canvas want;
        for (const Shown& s : c.shown)
            want.paint(s.x, s.y, s.picture, false);
        for (const ShownText& t : c.texts)
            want.text(t.x, t.y, t.text);
        EXPECT_EQ(differences(presentFrame(), want), "") << c.what;
    }
}

// The name-entry heading cannot be copied; the rows and the button still show.
TEST(ScoreScreens, AFailedHeadingLeavesTheRestOfTheTable)
{
    const AtlasRect heading = ENTER_NAME_HEADING;
    startFresh();
    SKIP_UNLESS_ART(heading);
    SKIP_UNLESS_ART(RETURN_WORD);
    clearHiscores();
    for (int i = 0; i < 10; i++) {
        snprintf(hiscoreTable[i].name, sizeof hiscoreTable[i].name, "ROW%d", i);
        hiscoreTable[i].score = 90 - 10 * i;
    }
    menu.enterNameReturnHot = false;
    // The cut leaves out the heading but keeps the button's word, which is still expected on the
    // screen.
    cutAtlas(640, 1500);
    drawEnterNameScreen();
    const uint8_t* frame = presentFrame();
    Canvas want = scoreTable(heading, 150, 10, false);  // the heading paints nothing: it lies past the cut
    EXPECT_EQ(differences(frame, want), "");
    // Written out by hand, so that the test cannot pass with the row missing from both the frame
    // and the expected table.
    Canvas row0;
    row0.text(50, 80, "ROW0");
    EXPECT_EQ(differences(frame, row0, {50, 80, 110, 101}), "") << "the rows are drawn";
}
