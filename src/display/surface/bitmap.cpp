// Pictures from the built-in resources, and their copy onto a surface.
#include <algorithm>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif
#include "core/bytes.h"
#include "display/surface/resources.h"
#include "display/surface/surface.h"


// Reads an 8-bit uncompressed device-independent bitmap, without file header.
static Bitmap* parseBitmap(const uint8_t* d, size_t size)
{
    if (size < 40)
        return nullptr;
    uint32_t headerSize = readLe32(d);
    int32_t width = (int32_t)readLe32(d + 4);
    int32_t height = (int32_t)readLe32(d + 8);
    uint32_t bits = readLe16(d + 14), compression = readLe32(d + 16), used = readLe32(d + 32);
    if (headerSize < 40 || headerSize > size || bits != 8 || compression != 0)
        return nullptr;
    bool bottomUp = height > 0;
    int64_t rows = bottomUp ? height : -(int64_t)height;
    if (width <= 0 || width > 16384 || rows <= 0 || rows > 16384)
        return nullptr;
    uint32_t colours = used ? used : 256;
    if (colours > 256)
        return nullptr;
    size_t tableEnd = headerSize + 4 * (size_t)colours;
    size_t stride = ((size_t)width + 3) & ~(size_t)3;
    if (tableEnd > size || stride * rows > size - tableEnd)
        return nullptr;
    Bitmap* b = new Bitmap;
    b->width = width;
    b->height = (int)rows;
    memset(b->colours, 0, sizeof b->colours);
    for (uint32_t i = 0; i < colours; i++) {
        const uint8_t* e = d + headerSize + 4 * i;
        b->colours[i] = {e[2], e[1], e[0], 0};
    }
    b->pixels.resize((size_t)width * rows);
    for (int64_t row = 0; row < rows; row++) {
        int64_t srcRow = bottomUp ? rows - 1 - row : row;
        memcpy(&b->pixels[(size_t)row * width], d + tableEnd + (size_t)srcRow * stride, (size_t)width);
    }
    return b;
}

Bitmap* loadBitmap(int resourceId)
{
    size_t size = 0;
    const uint8_t* data = findResource(resourceId, &size);
    if (!data)
        return nullptr;
    return parseBitmap(data, size);
}

void bitmapSize(Bitmap* bitmap, int* width, int* height)
{
    *width = bitmap ? bitmap->width : 0;
    *height = bitmap ? bitmap->height : 0;
}

void deleteBitmap(Bitmap* bitmap)
{
    delete bitmap;
}

// The nearest colour of the display palette, the lowest index on a tie.
static uint8_t matchColour(const PaletteEntry& c, const Palette* palette)
{
    int best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < 256; i++) {
        const PaletteEntry& p = palette->entries[i];
        int dr = p.red - c.red, dg = p.green - c.green, db = p.blue - c.blue;
        int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return (uint8_t)best;
}

constexpr int MOST_MOVED_COLOURS = 4;

// A row of pixels with the few colours that move put right, sixteen at a
// time where the machine can: each compared with the source, never with a
// pixel already moved.
static void copyMovingFew(uint8_t* to, const uint8_t* from, size_t w, const uint8_t* moved, int count,
                          const uint8_t mapping[256])
{
    size_t col = 0;
#ifdef __SSE2__
    __m128i was[MOST_MOVED_COLOURS], now[MOST_MOVED_COLOURS];
    for (int k = 0; k < count; k++) {
        was[k] = _mm_set1_epi8((char)moved[k]);
        now[k] = _mm_set1_epi8((char)mapping[moved[k]]);
    }
    for (; col + 16 <= w; col += 16) {
        __m128i src = _mm_loadu_si128((const __m128i*)(from + col));
        __m128i out = src;
        for (int k = 0; k < count; k++) {
            __m128i hit = _mm_cmpeq_epi8(src, was[k]);
            out = _mm_or_si128(_mm_and_si128(hit, now[k]), _mm_andnot_si128(hit, out));
        }
        _mm_storeu_si128((__m128i*)(to + col), out);
    }
#elif defined(__wasm_simd128__)
    v128_t was[MOST_MOVED_COLOURS], now[MOST_MOVED_COLOURS];
    for (int k = 0; k < count; k++) {
        was[k] = wasm_i8x16_splat((int8_t)moved[k]);
        now[k] = wasm_i8x16_splat((int8_t)mapping[moved[k]]);
    }
    for (; col + 16 <= w; col += 16) {
        v128_t src = wasm_v128_load(from + col);
        v128_t out = src;
        for (int k = 0; k < count; k++)
            out = wasm_v128_bitselect(now[k], out, wasm_i8x16_eq(src, was[k]));
        wasm_v128_store(to + col, out);
    }
#else
    (void)moved;
    (void)count;
#endif
    for (; col < w; col++)
        to[col] = mapping[from[col]];
}

int32_t copyBitmap(Surface* dst, Bitmap* bitmap, int width, int height)
{
    if (!dst || !bitmap)
        return BAD_SURFACE;
    if (dst->lost)
        return SURFACE_LOST;
    Palette* palette = shownPalette();
    // The atlas is copied again after every loss of the surfaces, its
    // colours onto the same palette: the match, a search of the palette for
    // each colour, is kept from the last copy for as long as both are the same.
    static PaletteEntry matchedColours[256], matchedPalette[256];
    static uint8_t matched[256];
    static bool haveMatch = false;
    uint8_t mapping[256];
    if (!palette) {
        for (int i = 0; i < 256; i++)
            mapping[i] = (uint8_t)i;
    } else if (haveMatch && memcmp(matchedColours, bitmap->colours, sizeof matchedColours) == 0 &&
               memcmp(matchedPalette, palette->entries, sizeof matchedPalette) == 0) {
        memcpy(mapping, matched, sizeof mapping);
    } else {
        for (int i = 0; i < 256; i++)
            mapping[i] = matchColour(bitmap->colours[i], palette);
        memcpy(matchedColours, bitmap->colours, sizeof matchedColours);
        memcpy(matchedPalette, palette->entries, sizeof matchedPalette);
        memcpy(matched, mapping, sizeof matched);
        haveMatch = true;
    }
    int w = std::min({width, bitmap->width, dst->width});
    int h = std::min({height, bitmap->height, dst->height});
    if (w <= 0 || h <= 0)
        return 0;
    // The atlas is drawn in the display's own colours but for a few, so its
    // rows go across unchanged but for those; the copy is a large part of
    // the start.
    uint8_t moved[MOST_MOVED_COLOURS];
    int movedCount = 0;
    for (int i = 0; i < 256; i++) {
        if (mapping[i] == i)
            continue;
        if (movedCount < MOST_MOVED_COLOURS)
            moved[movedCount] = (uint8_t)i;
        movedCount++;
    }
    const uint8_t* from = bitmap->pixels.data();
    uint8_t* to = dst->pixels.data();
    const size_t fromPitch = (size_t)bitmap->width, toPitch = (size_t)dst->width;
    for (int row = 0; row < h; row++, from += fromPitch, to += toPitch) {
        if (movedCount == 0) {
            memcpy(to, from, (size_t)w);
        } else if (movedCount <= MOST_MOVED_COLOURS) {
            copyMovingFew(to, from, (size_t)w, moved, movedCount, mapping);
        } else {
            for (int col = 0; col < w; col++)
                to[col] = mapping[from[col]];
        }
    }
    return 0;
}
