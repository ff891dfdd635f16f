#include "display/blit.h"
#include "display/display.h"
#include "platform/video/video.h"
#include "world/levelfile.h"

int32_t blitRect(int32_t x, int32_t y, PlatformSurface* source, const AtlasRect& rect, BlitKind kind)
{
    return videoBltFast(backBuffer, x, y, source, &rect, kind == KEYED_BLIT);
}

AtlasRect spriteRect(int32_t n)
{
    if (n < 0 || n >= SPRITE_COUNT)
        return {0, 0, 0, 0};
    const SpriteRect& s = spriteRectTable[n];
    // The file's numbers may add up past the range; such a sprite is empty.
    int64_t right = (int64_t)s.left + s.width, bottom = (int64_t)s.top + s.height;
    if (right > INT32_MAX || right < INT32_MIN || bottom > INT32_MAX || bottom < INT32_MIN)
        return {0, 0, 0, 0};
    return {s.left, s.top, (int32_t)right, (int32_t)bottom};
}

int32_t clearBackBuffer()
{
    return videoFill(backBuffer, TRANSPARENT_INDEX);
}

struct GlyphRow {
    const char* chars;
    int32_t top, bottom;
    int32_t bounds[26][2];
};

static const GlyphRow glyphRows[] = {
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 614, 635,
     {{4, 22}, {26, 43}, {45, 61}, {66, 83}, {86, 101}, {106, 120}, {123, 142}, {146, 163}, {167, 177},
      {180, 195}, {199, 217}, {221, 236}, {241, 258}, {263, 278}, {281, 300}, {303, 319}, {321, 340},
      {343, 360}, {364, 380}, {383, 400}, {405, 419}, {425, 441}, {446, 470}, {475, 492}, {497, 512},
      {517, 532}}},
    {".,?!", 614, 635, {{536, 543}, {546, 553}, {556, 571}, {574, 582}}},
    {"-$", 641, 660, {{556, 563}, {568, 583}}},
    {"abcdefghijklmnopqrstuvwxyz", 658, 679,
     {{38, 52}, {56, 71}, {73, 85}, {89, 104}, {106, 119}, {124, 136}, {139, 153}, {157, 171}, {175, 184},
      {188, 200}, {202, 216}, {220, 230}, {233, 252}, {256, 270}, {273, 287}, {293, 308}, {310, 325},
      {328, 340}, {343, 356}, {360, 370}, {375, 388}, {392, 405}, {409, 427}, {433, 446}, {450, 464},
      {469, 480}}},
    {"0123456789", 1125, 1143,
     {{333, 349}, {351, 362}, {365, 379}, {380, 395}, {396, 410}, {410, 425}, {426, 441}, {441, 456},
      {456, 471}, {472, 487}}},
};

Glyph glyphFor(char character)
{
    signed char c = (signed char)character;
    if (c < 33 || c > 122)
        return DEFAULT_GLYPH;
    for (const GlyphRow& row : glyphRows) {
        for (int i = 0; row.chars[i]; i++) {
            if (row.chars[i] == c) {
                AtlasRect r = {row.bounds[i][0], row.top, row.bounds[i][1], row.bottom};
                return {r, r.right - r.left};
            }
        }
    }
    return DEFAULT_GLYPH;
}

void drawText(int32_t x, int32_t y, const char* text, PlatformSurface* source)
{
    int32_t pen = x;
    for (const char* p = text; *p; p++) {
        Glyph g = glyphFor(*p);
        videoBltFast(backBuffer, pen, y, source, &g.rect, true);
        pen += g.advance;
    }
}
