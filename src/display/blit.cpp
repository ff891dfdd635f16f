// Copies from the atlas onto the back buffer, the clear, and text in the
// bitmap font.
#include "display/blit.h"
#include "display/display.h"
#include "display/surface/surface.h"
#include "world/levelfile.h"

static SurfaceRect surfaceRect(const AtlasRect& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

int32_t blitRect(int32_t x, int32_t y, Surface* source, const AtlasRect& rect, BlitKind kind)
{
    SurfaceRect r = surfaceRect(rect);
    return copyRect(backBuffer, x, y, source, &r, kind == KEYED_BLIT);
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
    return fillSurface(backBuffer, TRANSPARENT_INDEX);
}

Glyph glyphFor(char character)
{
    // A byte from 128 up turns negative here, whether or not plain char is signed: 233 becomes -23
    // and takes the default glyph, as a space (32) does.
    signed char c = (signed char)character;
    if (c < 33 || c > 122)
        return DEFAULT_GLYPH;
    const GlyphBox* g = findGlyph(character);
    if (!g)
        return DEFAULT_GLYPH;
    return {g->rect, rectWidth(g->rect)};
}

void drawText(int32_t x, int32_t y, const char* text, Surface* source)
{
    int32_t pen = x;
    for (const char* p = text; *p; p++) {
        Glyph g = glyphFor(*p);
        SurfaceRect r = surfaceRect(g.rect);
        copyRect(backBuffer, pen, y, source, &r, true);
        pen += g.advance;
    }
}
