#include "ui/screens.h"
#include <cstdio>
#include <cstring>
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

constexpr AtlasRect SPLASH_PICTURE = {0, 0, 629, 229};
constexpr AtlasRect TITLE_BANNER = {12, 223, 604, 331};
constexpr AtlasRect ENTER_NAME_HEADING = {0, 1540, 343, 1595};
constexpr AtlasRect RETURN_NORMAL = {331, 1250, 453, 1293};
constexpr AtlasRect RETURN_HIGHLIGHTED = {368, 1306, 488, 1351};

static const MenuWord mainMenuWords[5] = {
    {{220, 120}, {480, 338, 587, 399}, {483, 407, 590, 468}},  // Play
    {{220, 180}, {7, 348, 216, 400}, {7, 419, 216, 471}},      // Hi scores
    {{220, 240}, {207, 485, 510, 546}, {208, 546, 511, 607}},  // Redefine keys
    {{220, 300}, {36, 485, 207, 546}, {37, 546, 208, 607}},    // Options
    {{220, 360}, {509, 485, 608, 546}, {510, 546, 609, 607}},  // Quit
};

static const MenuWord redefineWords[6] = {
    {{180, 180}, {117, 1196, 173, 1241}, {117, 1361, 173, 1407}},  // Up
    {{180, 230}, {3, 1196, 105, 1241}, {3, 1361, 105, 1407}},      // Down
    {{180, 280}, {186, 1196, 262, 1241}, {186, 1361, 262, 1407}},  // Left
    {{180, 330}, {274, 1196, 370, 1241}, {274, 1361, 370, 1407}},  // Right
    {{180, 380}, {385, 1198, 486, 1235}, {384, 1360, 485, 1397}},  // Bomb
    {{240, 430}, RETURN_NORMAL, RETURN_HIGHLIGHTED},
};
static const Point keyNameAt[5] = {{400, 190}, {400, 240}, {400, 290}, {400, 340}, {400, 390}};

static const MenuWord optionsWords[4] = {
    {{180, 230}, {2, 1250, 113, 1293}, {4, 1306, 113, 1351}},      // Sound
    {{180, 280}, {113, 1250, 220, 1293}, {127, 1306, 232, 1351}},  // Music
    {{180, 330}, {220, 1250, 331, 1293}, {245, 1306, 354, 1351}},  // Speed
    {{280, 420}, RETURN_NORMAL, RETURN_HIGHLIGHTED},
};
static const Point optionTextAt[3] = {{400, 240}, {400, 290}, {400, 340}};
constexpr int MUSIC_ROW = 1;

static const MenuWord startMenuWords[2] = {
    {{220, 200}, {397, 1636, 616, 1686}, {396, 1692, 616, 1743}},  // New game
    {{220, 300}, {6, 1658, 191, 1702}, {198, 1662, 383, 1706}},    // Continue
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
    copyPicture({200, 120}, mainMenuWords[2].normal);
    for (int i = 0; i < 6; i++) {
        drawWord(redefineWords[i], menu.redefineSel == i);
        if (i < 5)
            drawStoredText(keyNameAt[i], keyNameText[i], TEXT_STORAGE);
    }
}

static void drawOptionsPanel()
{
    copyPicture({240, 160}, mainMenuWords[3].normal);
    for (int i = 0; i < 4; i++) {
        bool lit = menu.optionsSel == i;
        MenuWord word = optionsWords[i];
        // The green Music word sits a pixel lower than the red one.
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

void drawMenuScreen()
{
    clearBackBuffer();
    if (copyPicture({25, 20}, TITLE_BANNER) != 0)
        return;
    switch (gameState) {
    case STATE_MAIN_MENU: drawMainMenuPanel(); break;
    case STATE_REDEFINE_KEYS: drawRedefinePanel(); break;
    case STATE_OPTIONS: drawOptionsPanel(); break;
    case STATE_START_MENU: drawStartMenuPanel(); break;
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
    copyPicture({230, 20}, mainMenuWords[1].normal);
    drawScoreRows();
    copyPicture({280, 434}, menu.hiscoresReturnHot ? RETURN_HIGHLIGHTED : RETURN_NORMAL);
}

// The typed name is already in its row of the table, so it shows there.
void drawEnterNameScreen()
{
    clearBackBuffer();
    copyPicture({150, 10}, ENTER_NAME_HEADING);
    drawScoreRows();
    copyPicture({280, 434}, menu.enterNameReturnHot ? RETURN_HIGHLIGHTED : RETURN_NORMAL);
}
