// The screens outside play: the title, the menus' panels, the table of
// scores and the name entry, drawn from the atlas.
#include "ui/screens.h"
#include <cstdio>
#include <cstring>
#include "core/atlas.h"
#include "core/state.h"
#include "display/blit.h"
#include "display/display.h"
#include "save/scores.h"
#include "ui/menulayout.h"
#include "ui/menus.h"
#include "ui/nameentry.h"

static int32_t copyPicture(Point at, const AtlasRect& rect)
{
    return blitRect(at.x, at.y, atlasSurface, rect, OPAQUE_BLIT);
}

static int32_t drawWord(const MenuItem& word, bool lit)
{
    return copyPicture(word.at, lit ? word.highlighted : word.normal);
}

// A display text is kept in 20 bytes; a full one has no room for its end.
static void drawStoredText(Point at, const char* text, size_t storage)
{
    char bounded[TEXT_ENTRY_STORAGE + 1];
    // The length is bounded by the caller's storage and by the 32 characters that fit here before
    // the NUL. A full 20-byte text without an end is read for 20 bytes and no more.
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
    // The first word that fails ends this panel; the other panels carry on past a failed word.
    for (int i = 0; i < MAIN_MENU_ITEMS; i++)
        if (drawWord(mainMenuItems[i], menu.mainSel == i) != 0)
            return;
}

static void drawRedefinePanel()
{
    copyPicture({200, 120}, REDEFINE_WORD);
    for (int i = 0; i < REDEFINE_ITEMS; i++) {
        drawWord(redefineItems[i], menu.redefineSel == i);
        // The last row is Return, which has no key name; keyNameAt and keyNameText hold five
        // entries each.
        if (i < 5)
            drawStoredText(keyNameAt[i], keyNameText[i], TEXT_STORAGE);
    }
}

static void drawOptionsPanel()
{
    copyPicture({240, 160}, OPTIONS_WORD);
    for (int i = 0; i < OPTIONS_ITEMS; i++) {
        bool lit = menu.optionsSel == i;
        MenuItem word = optionsItems[i];
        // Deliberate: the green Music word sits a pixel lower than the red one.
        if (i == MUSIC_ROW && !lit)
            word.at.y += 1;
        drawWord(word, lit);
        if (i < OPTIONS_LINES)
            drawStoredText(optionTextAt[i], optionLineText(i).c_str(), TEXT_STORAGE);
    }
}

static void drawStartMenuPanel()
{
    for (int i = 0; i < START_MENU_ITEMS; i++)
        drawWord(startMenuItems[i], menu.startSel == i);
}

void drawMenuScreen(MenuPanel panel)
{
    clearBackBuffer();
    // Without the banner the panel is left out too, and the buffer stays cleared.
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
        // Ten rows 35 pixels apart run from y 80 to 395, which keeps them above the Return button
        // at 434.
        int32_t y = 80 + 35 * i;
        drawStoredText({50, y}, hiscoreTable[i].name, sizeof hiscoreTable[i].name);
        char number[16];
        // Printed unsigned, so the largest score, 4294967295, takes ten digits and fits the buffer
        // with its NUL.
        snprintf(number, sizeof number, "%u", (unsigned)hiscoreTable[i].score);
        drawText(500, y, number, atlasSurface);
    }
}

void drawHiscoresScreen()
{
    clearBackBuffer();
    copyPicture({230, 20}, HISCORES_WORD);
    drawScoreRows();
    drawWord(returnButton, menu.hiscoresReturnHot);
}

// The typed name is already in its row of the table, so it shows there.
void drawEnterNameScreen()
{
    clearBackBuffer();
    copyPicture({150, 10}, ENTER_NAME_HEADING);
    drawScoreRows();
    drawWord(returnButton, menu.enterNameReturnHot);
}
