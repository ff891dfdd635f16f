// What the page's level editor asks of the game: each cell of the
// notation drawn with the game's own atlas. Nothing here touches the game
// that runs beside it.
#include <cstdint>
#include <cstring>
#include <string>
#include "core/atlas.h"
#include "core/levels.h"
#include "display/display.h"
#include "display/surface/surface.h"

namespace {

std::string answer;

const int32_t OBJECT_SPRITES[][2] = {
    {OBJ_PLAYER, SPRITE_PLAYER_DOWN}, {OBJ_MONSTER, SPRITE_MONSTER_DOWN}, {OBJ_EXIT, SPRITE_EXIT},
    {OBJ_BLAST_POWER, SPRITE_BLAST_POWER}, {OBJ_EXTRA_BOMB, SPRITE_EXTRA_BOMB}, {OBJ_SHIELD, SPRITE_SHIELD_ITEM},
    {OBJ_EXTRA_LIFE, SPRITE_EXTRA_LIFE},
};

int32_t objectSprite(int32_t object)
{
    for (const auto& o : OBJECT_SPRITES)
        if (o[0] == object)
            return o[1];
    return -1;
}

Bitmap* atlas = nullptr;
uint8_t picture[TILE_SIZE * TILE_SIZE * 4];

// Sprite n over the picture, its transparent pixels left out; `shrink` 2
// draws it at half size in the middle, as an item a wall still hides.
void drawSprite(int32_t n, int shrink)
{
    const SpritePlace* s = findSprite(n);
    if (!s)
        return;
    int offset = (TILE_SIZE - TILE_SIZE / shrink) / 2;
    for (int y = 0; y < TILE_SIZE / shrink; y++)
        for (int x = 0; x < TILE_SIZE / shrink; x++) {
            int sx = s->left + x * shrink, sy = s->top + y * shrink;
            if (sx >= atlas->width || sy >= atlas->height)
                continue;
            uint8_t index = atlas->pixels[(size_t)sy * atlas->width + sx];
            // The game matches the atlas's colours to its display's, whose
            // first entry, black, is the transparent one.
            PaletteEntry c = atlas->colours[index];
            if (c.red == 0 && c.green == 0 && c.blue == 0 && n != SPRITE_FLOOR)
                continue;
            uint8_t* p = &picture[((y + offset) * TILE_SIZE + x + offset) * 4];
            p[0] = c.red;
            p[1] = c.green;
            p[2] = c.blue;
            p[3] = 255;
        }
}

}  // namespace

extern "C" {

// Every character of the notation, in the order of its table.
const char* editorNotation()
{
    answer.clear();
    for (const CellNotation& n : LEVEL_NOTATION)
        answer += n.ch;
    return answer.c_str();
}

// The cell `ch` drawn as TILE_SIZE square RGBA pixels, row 0 first: the
// tile on floor and the object over it, an item under a wall small on it.
// Null for a character of no cell, or without the atlas.
const uint8_t* editorCellPicture(int ch)
{
    const CellNotation* n = findCellNotation((char)ch);
    if (!atlas)
        atlas = loadBitmap(ATLAS_RESOURCE_ID);
    if (!n || !atlas)
        return nullptr;
    memset(picture, 0, sizeof picture);
    drawSprite(SPRITE_FLOOR, 1);
    if (n->tile != SPRITE_FLOOR)
        drawSprite(n->tile, 1);
    if (n->object != OBJ_NONE)
        drawSprite(objectSprite(n->object), n->tile == SPRITE_FLOOR ? 1 : 2);
    return picture;
}

}  // extern "C"
