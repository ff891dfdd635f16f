// The level in play drawn from the world it is handed, with its status
// lines, the overlays over it and the screens that end a game.
#include "ui/playfield.h"
#include <cstdio>
#include "core/atlas.h"
#include "display/blit.h"
#include "platform/platform.h"
#include "world/animate.h"
#include "world/levelfile.h"

constexpr int32_t DIGIT_PITCH = 12;

static int32_t drawSprite(Surface* atlas, int32_t n, int32_t x, int32_t y)
{
    return blitRect(x, y, atlas, spriteRect(n), KEYED_BLIT);
}

static void drawBorder(Surface* atlas)
{
    for (int32_t i = 0; i <= 31; i++) {
        blitRect(20 * i, 0, atlas, BORDER_BLOCK, KEYED_BLIT);
        blitRect(20 * i, 460, atlas, BORDER_BLOCK, KEYED_BLIT);
    }
    for (int32_t i = 1; i <= 23; i++) {
        blitRect(0, 20 * i, atlas, BORDER_BLOCK, KEYED_BLIT);
        blitRect(620, 20 * i, atlas, BORDER_BLOCK, KEYED_BLIT);
    }
}

static void drawCell(const World& w, Surface* atlas, int32_t col, int32_t row)
{
    int32_t code = cellShown(w.map[row][col]);
    int32_t x = columnX(col), y = rowY(row);
    if (code != TILE_FLOOR)
        drawSprite(atlas, TILE_FLOOR, x, y);
    drawSprite(atlas, code, x, y);
}

// The items show as the frame leaves them: an item under a wall that
// crumbles to floor this frame is seen, and the open exit in its next picture.
static void drawItems(const World& w, Surface* atlas)
{
    for (const Item* item = w.itemList; item; item = item->next)
        if (!itemHiddenAfterFrame(w, *item))
            drawSprite(atlas, itemKindAfterFrame(w, *item), item->x, item->y);
}

static void drawBombs(const World& w, Surface* atlas)
{
    for (const Bomb* b = w.bombList; b; b = b->next)
        drawSprite(atlas, b->sprite, b->x, b->y);
}

// The shield blinks through its last frames: these counts show no shield.
static bool shieldBlinkedOff(int32_t shield)
{
    // Groups of three counts take turns: 17 to 15 hide the shield, 14 to 12 show it, 11 to 9 hide
    // it, 8 to 6 show it, 5 to 3 hide it, and 2 and 1 show it.
    switch (shield) {
    case 3: case 4: case 5:
    case 9: case 10: case 11:
    case 15: case 16: case 17: return true;
    default: return false;
    }
}

static void drawPlayers(const World& w, Surface* atlas)
{
    for (const Player* p = w.playerList; p; p = p->next) {
        drawSprite(atlas, p->sprite, p->x, p->y);
        if (p->shield > 0 && !shieldBlinkedOff(p->shield))
            drawSprite(atlas, SPRITE_SHIELD, p->x, p->y);
    }
}

static void drawMonsters(const World& w, Surface* atlas)
{
    for (const Monster* m = w.monsterList; m; m = m->next)
        drawSprite(atlas, m->sprite, m->x, m->y);
}

static void drawFlames(const World& w, Surface* atlas)
{
    for (const Flame* f = w.flameList; f; f = f->next)
        drawSprite(atlas, f->sprite, f->x, f->y);
}

static int32_t drawDigit(Surface* atlas, char ch, int32_t x, int32_t y)
{
    AtlasRect r = BLANK_DIGIT;
    if (ch >= '0' && ch <= '9')
        r = findGlyph(ch)->rect;
    return blitRect(x, y, atlas, r, KEYED_BLIT);
}

static int32_t drawNumber(Surface* atlas, int32_t value, int32_t x, int32_t y)
{
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    for (int i = 0; text[i]; i++)
        if (drawDigit(atlas, text[i], x + DIGIT_PITCH * i, y) != 0)
            return SURFACE_LOST;
    return 0;
}

// Deliberate: only four hearts have a phase of their own. A fifth and later
// heart would borrow the phase of heart i % 4; those lie past the right
// edge, where the status line ends its row.
static void drawHearts(const World& w, Surface* atlas)
{
    int32_t shown = heartsOnStatusLine(w);
    for (int32_t i = 0; i < shown; i++)
        drawSprite(atlas, SPRITE_HEART + w.heartPhase[i % HEARTS_WITH_PHASE], HEARTS_LEFT + HEART_PITCH * i, HEARTS_TOP);
}

static int32_t drawStatusBar(const World& w, Surface* atlas)
{
    if (blitRect(30, 1, atlas, LEVEL_LABEL, KEYED_BLIT) != 0)
        return SURFACE_LOST;
    if (drawNumber(atlas, (int32_t)((uint32_t)w.levelIndex + 1u), 100, 2) != 0)
        return SURFACE_LOST;
    if (blitRect(500, 1, atlas, LIFES_LABEL, KEYED_BLIT) != 0)
        return SURFACE_LOST;
    drawHearts(w, atlas);
    if (blitRect(290, 1, atlas, SCORE_LABEL, KEYED_BLIT) != 0)
        return SURFACE_LOST;
    // The score is shown as the signed number its bits make.
    if (drawNumber(atlas, (int32_t)w.score, 360, 2) != 0)
        return SURFACE_LOST;
    if (blitRect(30, 459, atlas, BOMBS_LABEL, KEYED_BLIT) != 0)
        return SURFACE_LOST;
    int64_t spare = (int64_t)w.bombCapacity - w.bombsOnMap;
    for (int64_t i = 0; i < spare; i++)
        if (blitRect((int32_t)(110 + 15 * i), 463, atlas, BOMB_ICON, KEYED_BLIT) != 0)
            return SURFACE_LOST;
    if (blitRect(370, 459, atlas, BLAST_POWER_LABEL, KEYED_BLIT) != 0)
        return SURFACE_LOST;
    for (int32_t i = 0; i < w.blastPower; i++)
        if (blitRect(510 + 6 * i, 465, atlas, POWER_BAR, KEYED_BLIT) != 0)
            return SURFACE_LOST;
    return 0;
}

int32_t drawPlayfield(const World& w, Surface* atlas)
{
    clearBackBuffer();
    drawBorder(atlas);
    for (int32_t row = 0; row < MAP_ROWS; row++)
        for (int32_t col = 0; col < MAP_COLUMNS; col++)
            drawCell(w, atlas, col, row);
    drawItems(w, atlas);
    drawBombs(w, atlas);
    drawPlayers(w, atlas);
    drawMonsters(w, atlas);
    drawFlames(w, atlas);
    return drawStatusBar(w, atlas);
}

int32_t drawPauseOverlay(Surface* atlas)
{
    return blitRect(211, 193, atlas, PAUSE_PICTURE, KEYED_BLIT);
}

int32_t drawLifeLostOverlay(Surface* atlas)
{
    return blitRect(118, 193, atlas, LIFE_LOST_PICTURE, KEYED_BLIT);
}

int32_t drawLevelDoneOverlay(Surface* atlas)
{
    return blitRect(60, 193, atlas, LEVEL_DONE_PICTURE, KEYED_BLIT);
}

int32_t drawGameOverScreen(Surface* atlas)
{
    clearBackBuffer();
    return blitRect(140, 193, atlas, GAME_OVER_PICTURE, OPAQUE_BLIT);
}

int32_t drawGameWonScreen(Surface* atlas)
{
    clearBackBuffer();
    drawText(200, 300, "To by continued", atlas);
    return blitRect(20, 193, atlas, GAME_WON_PICTURE, OPAQUE_BLIT);
}
