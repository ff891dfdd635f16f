// Copies from the atlas, the clear, and the bitmap font.
#pragma once
#include <cstdint>
#include "core/atlas.h"
#include "display/surface/surface.h"

enum BlitKind { OPAQUE_BLIT, KEYED_BLIT };

struct Glyph {
    AtlasRect rect;
    int32_t advance;
};

constexpr Glyph DEFAULT_GLYPH = {DEFAULT_GLYPH_BOX, 20};

// Copies rect of source to (x, y) of the back buffer; 0 on success.
int32_t blitRect(int32_t x, int32_t y, Surface* source, const AtlasRect& rect, BlitKind kind);
// Sprite n of the sprite table, as an atlas rectangle.
AtlasRect spriteRect(int32_t n);
int32_t clearBackBuffer();
Glyph glyphFor(char character);
void drawText(int32_t x, int32_t y, const char* text, Surface* source);
