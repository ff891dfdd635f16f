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
#include "ui/menus.h"
#include "ui/screens.h"
#include "ui_fixture.h"
#include "world/world.h"

struct Word {
    int x, y;
    AtlasRect normal, lit;
};


static const Word mainWords[5] = {
    {220, 120, PLAY_WORD, PLAY_WORD_LIT},
    {220, 180, HISCORES_WORD, HISCORES_WORD_LIT},
    {220, 240, REDEFINE_WORD, REDEFINE_WORD_LIT},
    {220, 300, OPTIONS_WORD, OPTIONS_WORD_LIT},
    {220, 360, QUIT_WORD, QUIT_WORD_LIT},
};

static void paintWords(Canvas& c, const Word* words, int n, int sel)
{
    for (int i = 0; i < n; i++)
        c.paint(words[i].x, words[i].y, i == sel ? words[i].lit : words[i].normal, false);
}

static void skipUnlessWords(const Word* words, int n)
{
    for (int i = 0; i < n; i++) {
        if (!hasArt(words[i].normal) || !hasArt(words[i].lit))
            GTEST_SKIP() << "menu word " << i << " not in the atlas yet";
    }
}

TEST(TitleScreen, SplashOnBlack)
{
    startFresh();
    const AtlasRect splash = SPLASH_PICTURE;
    SKIP_UNLESS_ART(splash);
    drawTitleScreen();
    Canvas want;
    want.paint(10, 125, splash, false);
    EXPECT_EQ(differences(presentFrame(), want), "");
}

// The panel each menu state shows under the banner.
static MenuPanel panelOf(int32_t state)
{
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
    skipUnlessWords(mainWords, 5);
    runFrames(1);
    gameState = STATE_MAIN_MENU;
    for (int sel = 0; sel < 5; sel++) {
        menu.mainSel = sel;
        runFrames(1);
        Canvas want;
        want.paint(25, 20, TITLE_BANNER, false);
        paintWords(want, mainWords, 5, sel);
        EXPECT_EQ(differences(headlessFrame(), want), "") << "item " << sel;
    }
}

// Pictures are copied whole, black included: the Play word's dark surround
// covers the foot of the banner it overlaps.
TEST(MenuScreens, PicturesCoverWhatLiesUnderThemWithTheirBlack)
{
    startFresh();
    const AtlasRect& play = mainWords[0].normal;
    bool playHasBlack = false;
    for (int y = play.top; y < play.top + 8; y++)
        for (int x = play.left; x < play.right; x++)
            playHasBlack |= atlasSurface->pixels[(size_t)y * ATLAS_WIDTH + x] == TRANSPARENT_INDEX;
    if (!playHasBlack)
        GTEST_SKIP() << "the Play word has no black where it overlaps the banner";
    // A banner of solid colour shows wherever a keyed copy would leave it.
    for (int y = TITLE_BANNER.top; y < TITLE_BANNER.bottom; y++)
        for (int x = TITLE_BANNER.left; x < TITLE_BANNER.right; x++)
            atlasSurface->pixels[(size_t)y * ATLAS_WIDTH + x] = 7;
    gameState = STATE_MAIN_MENU;
    menu.mainSel = 1;
    drawMenuScreen(panelOf(gameState));
    Canvas want;
    want.paint(25, 20, TITLE_BANNER, false);
    paintWords(want, mainWords, 5, 1);
    EXPECT_EQ(differences(presentFrame(), want, {220, 120, 330, 128}), "");
}

TEST(MenuScreens, RedefineKeysShowsTheRowsAndTheKeyNames)
{
    static const Word rows[6] = {
        {180, 180, UP_WORD, UP_WORD_LIT},
        {180, 230, DOWN_WORD, DOWN_WORD_LIT},
        {180, 280, LEFT_WORD, LEFT_WORD_LIT},
        {180, 330, RIGHT_WORD, RIGHT_WORD_LIT},
        {180, 380, BOMB_WORD, BOMB_WORD_LIT},
        {240, 430, RETURN_WORD, RETURN_WORD_LIT},
    };
    startFresh();
    SKIP_UNLESS_ART(TITLE_BANNER);
    skipUnlessWords(rows, 6);
    gameState = STATE_REDEFINE_KEYS;
    const char* names[5] = {"UP", "DOWN", "J", "RIGHT", "SPACE"};
    for (int sel = 0; sel < 6; sel++) {
        for (int i = 0; i < 5; i++)
            strcpy(keyNameText[i], names[i]);
        // A row waiting for its key has no name to show.
        if (sel < 5)
            keyNameText[sel][0] = 0;
        menu.redefineSel = sel;
        drawMenuScreen(panelOf(gameState));
        Canvas want;
        want.paint(25, 20, TITLE_BANNER, false);
        want.paint(200, 120, mainWords[2].normal, false);
        for (int i = 0; i < 6; i++) {
            want.paint(rows[i].x, rows[i].y, i == sel ? rows[i].lit : rows[i].normal, false);
            if (i < 5 && i != sel)
                want.text(400, 190 + 50 * i, names[i]);
        }
        EXPECT_EQ(differences(presentFrame(), want), "") << "row " << sel;
    }
}

TEST(MenuScreens, OptionsShowTheValuesInForce)
{
    static const Word rows[4] = {
        {180, 230, SOUND_WORD, SOUND_WORD_LIT},
        {180, 280, MUSIC_WORD, MUSIC_WORD_LIT},
        {180, 330, SPEED_WORD, SPEED_WORD_LIT},
        {280, 420, RETURN_WORD, RETURN_WORD_LIT},
    };
    startFresh();
    SKIP_UNLESS_ART(TITLE_BANNER);
    skipUnlessWords(rows, 4);
    gameState = STATE_MAIN_MENU;
    menu.mainSel = 3;
    settings.musicOn = false;
    routeKey(VK_SPACE);
    menu.optionsSel = 2;
    routeKey(VK_SPACE);  // speed to Medium
    const char* texts[3] = {"On", "Off", "Medium"};
    for (int sel = 0; sel < 4; sel++) {
        menu.optionsSel = sel;
        drawMenuScreen(panelOf(gameState));
        const uint8_t* frame = presentFrame();
        Canvas want;
        want.paint(25, 20, TITLE_BANNER, false);
        want.paint(240, 160, mainWords[3].normal, false);
        for (int i = 0; i < 4; i++) {
            int y = rows[i].y + (i == 1 && sel != 1 ? 1 : 0);  // the green Music sits a pixel lower
            want.paint(rows[i].x, y, i == sel ? rows[i].lit : rows[i].normal, false);
            if (i < 3)
                want.text(400, 240 + 50 * i, texts[i]);
        }
        EXPECT_EQ(differences(frame, want), "") << "row " << sel;
        if (sel != 1) {
            Canvas unshifted = want;
            unshifted.paint(180, 280, rows[1].normal, false);
            EXPECT_NE(differences(frame, unshifted), "") << "the offset shows";
        }
    }
}

TEST(MenuScreens, StartMenuHighlightsNewGameOrContinue)
{
    static const Word items[2] = {
        {220, 200, NEW_GAME_WORD, NEW_GAME_WORD_LIT},
        {220, 300, CONTINUE_WORD, CONTINUE_WORD_LIT},
    };
    startFresh();
    SKIP_UNLESS_ART(TITLE_BANNER);
    skipUnlessWords(items, 2);
    gameState = STATE_START_MENU;
    for (int sel = 0; sel < 2; sel++) {
        menu.startSel = sel;
        drawMenuScreen(panelOf(gameState));
        Canvas want;
        want.paint(25, 20, TITLE_BANNER, false);
        paintWords(want, items, 2, sel);
        EXPECT_EQ(differences(presentFrame(), want), "") << "item " << sel;
    }
}

static Canvas scoreTable(const AtlasRect& heading, int hx, int hy, bool returnLit)
{
    Canvas c;
    c.paint(hx, hy, heading, false);
    for (int i = 0; i < 10; i++) {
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
    SKIP_UNLESS_ART(mainWords[1].normal);
    SKIP_UNLESS_ART(RETURN_WORD_LIT);
    // First start without a file: empty names, every score "0".
    clearHiscores();
    drawHiscoresScreen();
    const uint8_t* frame = presentFrame();
    EXPECT_EQ(differences(frame, scoreTable(mainWords[1].normal, 230, 20, false)), "");
    Canvas zeros;
    for (int i = 0; i < 10; i++)
        zeros.text(500, 80 + 35 * i, "0");
    EXPECT_EQ(differences(frame, zeros, {500, 80, 520, 420}), "") << "a 0 on every row";

    strcpy(hiscoreTable[0].name, "ABCDEFGHIJKLMNOPQRST");
    hiscoreTable[0].score = 4000000000u;
    strcpy(hiscoreTable[3].name, "ANN     ");
    hiscoreTable[3].score = 1205;
    for (bool hot : {false, true}) {
        menu.hiscoresReturnHot = hot;
        drawHiscoresScreen();
        EXPECT_EQ(differences(presentFrame(), scoreTable(mainWords[1].normal, 230, 20, hot)), "") << hot;
    }
}

// The typed name shows in its row at once; the other rows stay.
TEST(ScoreScreens, NameEntryShowsTheTypedNameInItsRow)
{
    const AtlasRect heading = ENTER_NAME_HEADING;
    startFresh();
    SKIP_UNLESS_ART(heading);
    clearHiscores();
    for (int i = 0; i < 10; i++) {
        snprintf(hiscoreTable[i].name, sizeof hiscoreTable[i].name, "P%d", i);
        hiscoreTable[i].score = 1000 - 100 * i;
    }
    score = 650;
    gameState = STATE_GAME_OVER;
    routeKey(VK_SPACE);
    ASSERT_EQ(hiscoreRow, 4);
    routeKey('J');
    routeKey('O');
    menu.enterNameReturnHot = true;
    drawEnterNameScreen();
    const uint8_t* frame = presentFrame();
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
    int x, y;
    const char* text;
};
struct FailedCopyCase {
    const char* what;
    int32_t state;
    int32_t* sel;
    int32_t selValue;
    int atlasWidth, atlasHeight;
    std::vector<Shown> shown;  // besides these and the texts, the screen is black
    std::vector<ShownText> texts;
    AtlasRect mustHaveArt;     // what a wrong drawing would have put up
};

TEST(MenuScreens, FailedCopiesStopTheBannerAndTheMainMenuOnly)
{
    const AtlasRect redefineHeading = mainWords[2].normal, optionsHeading = mainWords[3].normal;
    const std::vector<ShownText> keyNames = {
        {400, 190, "UP"}, {400, 240, "DOWN"}, {400, 290, "LEFT"}, {400, 340, "RIGHT"}, {400, 390, "SPACE"}};
    const std::vector<ShownText> optionTexts = {{400, 240, "On"}, {400, 290, "On"}, {400, 340, "Low"}};
    const FailedCopyCase cases[] = {
        {"banner too wide for the atlas: main menu", STATE_MAIN_MENU, &menu.mainSel, 1, 600, 1760,
         {}, {}, mainWords[0].normal},
        {"banner too wide for the atlas: options", STATE_OPTIONS, &menu.optionsSel, 0, 600, 1760,
         {}, {}, optionsHeading},
        {"the lit Play fails: no item below it", STATE_MAIN_MENU, &menu.mainSel, 0, 640, 420,
         {{25, 20, TITLE_BANNER}}, {}, mainWords[1].normal},
        {"the lit Up fails: the rows below and the key names still show", STATE_REDEFINE_KEYS,
         &menu.redefineSel, 0, 640, 1300,
         {{25, 20, TITLE_BANNER}, {200, 120, redefineHeading}, {180, 230, DOWN_WORD},
          {180, 280, LEFT_WORD}, {180, 330, RIGHT_WORD},
          {180, 380, BOMB_WORD}, {240, 430, RETURN_WORD}},
         keyNames, DOWN_WORD},
        {"the lit Sound fails: the rows below and the values still show", STATE_OPTIONS,
         &menu.optionsSel, 0, 640, 1300,
         {{25, 20, TITLE_BANNER}, {240, 160, optionsHeading}, {180, 281, MUSIC_WORD},
          {180, 330, SPEED_WORD}, {280, 420, RETURN_WORD}},
         optionTexts, MUSIC_WORD},
        {"the lit New game fails: Continue still shows", STATE_START_MENU, &menu.startSel, 0, 640, 1720,
         {{25, 20, TITLE_BANNER}, {220, 300, CONTINUE_WORD}}, {}, CONTINUE_WORD},
    };
    for (const FailedCopyCase& c : cases) {
        startFresh();
        SKIP_UNLESS_ART(TITLE_BANNER);
        SKIP_UNLESS_ART(c.mustHaveArt);
        strcpy(keyNameText[0], "UP");
        strcpy(keyNameText[1], "DOWN");
        strcpy(keyNameText[2], "LEFT");
        strcpy(keyNameText[3], "RIGHT");
        strcpy(keyNameText[4], "SPACE");
        strcpy(optionText[0], "On");
        strcpy(optionText[1], "On");
        strcpy(optionText[2], "Low");
        gameState = c.state;
        *c.sel = c.selValue;
        cutAtlas(c.atlasWidth, c.atlasHeight);
        drawMenuScreen(panelOf(gameState));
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
    cutAtlas(640, 1500);
    drawEnterNameScreen();
    const uint8_t* frame = presentFrame();
    Canvas want = scoreTable(heading, 150, 10, false);  // the heading paints nothing: it lies past the cut
    EXPECT_EQ(differences(frame, want), "");
    Canvas row0;
    row0.text(50, 80, "ROW0");
    EXPECT_EQ(differences(frame, row0, {50, 80, 110, 101}), "") << "the rows are drawn";
}
