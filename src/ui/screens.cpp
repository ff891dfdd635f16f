#include "ui/screens.h"
#include <cstdio>
#include <cstring>
#include "core/atlas.h"
#include "core/state.h"
#include "display/blit.h"
#include "display/display.h"
#include "ui/hiscores.h"
#include "ui/menus.h"

struct Point {
    int32_t x, y;
};

// A word of a menu: where it goes, its green picture and its red one.
struct MenuWord {
    Point at;
    AtlasRect normal, highlighted;
};

static const MenuWord mainMenuWords[5] = {
    {{220, 120}, PLAY_WORD, PLAY_WORD_LIT},
    {{220, 180}, HISCORES_WORD, HISCORES_WORD_LIT},
    {{220, 240}, REDEFINE_WORD, REDEFINE_WORD_LIT},
    {{220, 300}, OPTIONS_WORD, OPTIONS_WORD_LIT},
    {{220, 360}, QUIT_WORD, QUIT_WORD_LIT},
};

static const MenuWord redefineWords[6] = {
    {{180, 180}, UP_WORD, UP_WORD_LIT},
    {{180, 230}, DOWN_WORD, DOWN_WORD_LIT},
    {{180, 280}, LEFT_WORD, LEFT_WORD_LIT},
    {{180, 330}, RIGHT_WORD, RIGHT_WORD_LIT},
    {{180, 380}, BOMB_WORD, BOMB_WORD_LIT},
    {{240, 430}, RETURN_WORD, RETURN_WORD_LIT},
};
static const Point keyNameAt[5] = {{400, 190}, {400, 240}, {400, 290}, {400, 340}, {400, 390}};

static const MenuWord optionsWords[4] = {
    {{180, 230}, SOUND_WORD, SOUND_WORD_LIT},
    {{180, 280}, MUSIC_WORD, MUSIC_WORD_LIT},
    {{180, 330}, SPEED_WORD, SPEED_WORD_LIT},
    {{280, 420}, RETURN_WORD, RETURN_WORD_LIT},
};
static const Point optionTextAt[3] = {{400, 240}, {400, 290}, {400, 340}};
constexpr int MUSIC_ROW = 1;

static const MenuWord startMenuWords[2] = {
    {{220, 200}, NEW_GAME_WORD, NEW_GAME_WORD_LIT},
    {{220, 300}, CONTINUE_WORD, CONTINUE_WORD_LIT},
};

static int32_t copyPicture(Point at, const AtlasRect& rect)
{
    return blitRect(at.x, at.y, atlasSurface, rect, OPAQUE_BLIT);
}

static int32_t drawWord(const MenuWord& word, bool lit)
{
    return copyPicture(word.at, lit ? word.highlighted : word.normal);
}

// A display text is kept in 20 bytes; a full one has no room for its end.
static void drawStoredText(Point at, const char* text, size_t storage)
{
    char bounded[TEXT_ENTRY_STORAGE + 1];
    size_t n = strnlen(text, storage < sizeof bounded - 1 ? storage : sizeof bounded - 1);
    memcpy(bounded, text, n);
    bounded[n] = 0;
    drawText(at.x, at.y, bounded, atlasSurface);
}

void drawTitleScreen()
{
    clearBackBuffer();
    copyPicture({10, 125}, SPLASH_PICTURE);
}

static void drawMainMenuPanel()
{
    for (int i = 0; i < 5; i++)
        if (drawWord(mainMenuWords[i], menu.mainSel == i) != 0)
            return;
}

static void drawRedefinePanel()
{
    copyPicture({200, 120}, REDEFINE_WORD);
    for (int i = 0; i < 6; i++) {
        drawWord(redefineWords[i], menu.redefineSel == i);
        if (i < 5)
            drawStoredText(keyNameAt[i], keyNameText[i], TEXT_STORAGE);
    }
}

static void drawOptionsPanel()
{
    copyPicture({240, 160}, OPTIONS_WORD);
    for (int i = 0; i < 4; i++) {
        bool lit = menu.optionsSel == i;
        MenuWord word = optionsWords[i];
        // Deliberate: the green Music word sits a pixel lower than the red
        // one. Held by MenuScreens.OptionsShowTheValuesInForce.
        if (i == MUSIC_ROW && !lit)
            word.at.y += 1;
        drawWord(word, lit);
        if (i < 3)
            drawStoredText(optionTextAt[i], optionText[i], TEXT_STORAGE);
    }
}

static void drawStartMenuPanel()
{
    for (int i = 0; i < 2; i++)
        drawWord(startMenuWords[i], menu.startSel == i);
}

void drawMenuScreen(MenuPanel panel)
{
    clearBackBuffer();
    if (copyPicture({25, 20}, TITLE_BANNER) != 0)
        return;
    switch (panel) {
    case PANEL_MAIN_MENU: drawMainMenuPanel(); break;
    case PANEL_REDEFINE_KEYS: drawRedefinePanel(); break;
    case PANEL_OPTIONS: drawOptionsPanel(); break;
    case PANEL_START_MENU: drawStartMenuPanel(); break;
    default: break;
    }
}

static void drawScoreRows()
{
    for (int i = 0; i < HISCORE_ROWS; i++) {
        int32_t y = 80 + 35 * i;
        drawStoredText({50, y}, hiscoreTable[i].name, sizeof hiscoreTable[i].name);
        char number[16];
        snprintf(number, sizeof number, "%u", (unsigned)hiscoreTable[i].score);
        drawText(500, y, number, atlasSurface);
    }
}

void drawHiscoresScreen()
{
    clearBackBuffer();
    copyPicture({230, 20}, HISCORES_WORD);
    drawScoreRows();
    copyPicture({280, 434}, menu.hiscoresReturnHot ? RETURN_WORD_LIT : RETURN_WORD);
}

// The typed name is already in its row of the table, so it shows there.
void drawEnterNameScreen()
{
    clearBackBuffer();
    copyPicture({150, 10}, ENTER_NAME_HEADING);
    drawScoreRows();
    copyPicture({280, 434}, menu.enterNameReturnHot ? RETURN_WORD_LIT : RETURN_WORD);
}
