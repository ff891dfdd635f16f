/*
 * Keeps the game's 8-bit pictures in memory and does all drawing on them there, handing only a
 * finished frame to the backend. Every surface is made by one helper and recorded in a shared set,
 * and one of them at a time may be the primary, which owns a back buffer and points at the display
 * palette. A frame is built by fills, blits and bitmap copies, then a flip swaps the two buffers
 * and presents the result. Bitmaps are matched to the palette in force when they are copied, so
 * the palette has to be set on the primary first. Drawing to a lost surface is refused until it is
 * restored.
 */
#include "platform/surface.h"
#include <algorithm>
#include <cstring>
#include <set>

static std::set<PlatformSurface*> liveSurfaces;
static PlatformSurface* primarySurface = nullptr;

void forEachSurface(void (*fn)(PlatformSurface*))
{
    // fn must not release a surface: erasing the element being visited would break the walk.
    for (PlatformSurface* s : liveSurfaces)
        fn(s);
}

PlatformPalette* currentDisplayPalette()
{
    return primarySurface ? primarySurface->palette : nullptr;
}

static PlatformSurface* newSurface(int width, int height)
{
    // The upper limit keeps a surface to 2^28 pixels, so the size computed below cannot overflow.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return nullptr;
    PlatformSurface* s = new PlatformSurface;
    s->width = width;
    s->height = height;
    s->pixels.assign((size_t)width * height, 0);
    liveSurfaces.insert(s);
    return s;
}

PlatformSurface* platformCreatePrimary()
{
    if (!backendDisplayOpen() || primarySurface)
        return nullptr;
    PlatformSurface* s = newSurface(640, 480);
    s->primary = true;
    s->back = newSurface(640, 480);
    primarySurface = s;
    return s;
}

PlatformSurface* platformGetBackBuffer(PlatformSurface* primary)
{
    return primary ? primary->back : nullptr;
}

PlatformSurface* platformCreateOffscreen(int width, int height)
{
    if (!backendDisplayOpen())
        return nullptr;
    return newSurface(width, height);
}

void platformReleaseSurface(PlatformSurface* surface)
{
    // The set is searched by address, so a pointer no longer in it returns here without being
    // read.
    if (!surface || !liveSurfaces.count(surface))
        return;
    // The primary owns its back buffer. The back buffer's own back is null, so this recursion goes
    // one level deep.
    if (surface->back)
        platformReleaseSurface(surface->back);
    if (surface == primarySurface)
        primarySurface = nullptr;
    liveSurfaces.erase(surface);
    delete surface;
}

int32_t platformSetColorKey(PlatformSurface* surface, uint8_t key)
{
    if (!surface)
        return PLATFORM_ERR_GENERIC;
    surface->colorKey = key;
    return 0;
}

// Copies the pixels of one row that are not the key. Blits are most of a
// frame's work, so eight pixels go at a time: a byte of `diff` is zero
// exactly where the source holds the key.
static void copyKeyedRow(uint8_t* d, const uint8_t* s, size_t w, uint8_t key)
{
    const uint64_t ones = 0x0101010101010101ull, low7 = 0x7F7F7F7F7F7F7F7Full;
    size_t i = 0;
    for (; i + 8 <= w; i += 8) {
        uint64_t src, dst;
        memcpy(&src, s + i, 8);
        memcpy(&dst, d + i, 8);
        uint64_t diff = src ^ (key * ones);
        // Adding 0x7F to the low seven bits carries into the top bit unless they are all zero, and
        // never into the next byte, as 0x7F + 0x7F is 0xFE. OR-ing diff back in catches a byte of
        // 0x80, whose low bits are zero.
        uint64_t high = (((diff & low7) + low7) | diff) & ~low7;  // top bit of each nonzero byte
        // Each marked byte goes from 0x80 to 0x01 to 0xFF, a mask that takes the source pixel; a
        // key byte stays 0x00 and leaves the destination.
        uint64_t keep = (high >> 7) * 0xFF;
        dst = (src & keep) | (dst & ~keep);
        memcpy(d + i, &dst, 8);
    }
    for (; i < w; i++)
        if (s[i] != key)
            d[i] = s[i];
}

int32_t platformBltFast(PlatformSurface* dst, int32_t x, int32_t y,
                        PlatformSurface* src, const PlatformRect* r, bool keyed)
{
    if (!dst || !src || !r)
        return PLATFORM_ERR_GENERIC;
    if (dst->lost || src->lost)
        return PLATFORM_ERR_SURFACELOST;
    // Widened to 64 bits so that extreme edges cannot overflow the subtraction, nor x + w below.
    int64_t w = (int64_t)r->right - r->left, h = (int64_t)r->bottom - r->top;
    if (w <= 0 || h <= 0 || r->left < 0 || r->top < 0 || r->right > src->width || r->bottom > src->height)
        return PLATFORM_ERR_INVALIDRECT;
    // Nothing is clipped: 64 pixels placed at x = 600 on a 640-wide surface would end at 664, and
    // the whole blit is refused.
    if (x < 0 || y < 0 || x + w > dst->width || y + h > dst->height)
        return PLATFORM_ERR_INVALIDRECT;
    bool useKey = keyed && src->colorKey >= 0;
    // With no key set, colorKey is -1 and becomes 255 here; useKey stops that from being taken for
    // a real key.
    uint8_t key = (uint8_t)src->colorKey;
    for (int64_t row = 0; row < h; row++) {
        const uint8_t* s = &src->pixels[(size_t)(r->top + row) * src->width + r->left];
        uint8_t* d = &dst->pixels[(size_t)(y + row) * dst->width + x];
        if (useKey)
            copyKeyedRow(d, s, (size_t)w, key);
        else
            memcpy(d, s, (size_t)w);
    }
    return 0;
}

int32_t platformFill(PlatformSurface* dst, uint8_t colour)
{
    if (!dst)
        return PLATFORM_ERR_GENERIC;
    if (dst->lost)
        return PLATFORM_ERR_SURFACELOST;
    std::fill(dst->pixels.begin(), dst->pixels.end(), colour);
    return 0;
}

bool platformIsLost(PlatformSurface* surface)
{
    return surface && surface->lost;
}

int32_t platformRestore(PlatformSurface* surface)
{
    if (!surface)
        return PLATFORM_ERR_GENERIC;
    if (surface->lost) {
        surface->lost = false;
        // What was lost comes back as index 0, so the caller has to draw it again. A surface that
        // was not lost keeps its pixels.
        std::fill(surface->pixels.begin(), surface->pixels.end(), 0);
    }
    if (surface->back)
        platformRestore(surface->back);
    return 0;
}

int32_t platformFlip(PlatformSurface* primary)
{
    if (!primary || !primary->primary || !primary->back)
        return PLATFORM_ERR_GENERIC;
    if (primary->lost || primary->back->lost)
        return PLATFORM_ERR_SURFACELOST;
    // Swapping the vectors copies no pixels. The back buffer then holds the previous picture, not
    // the one just shown.
    std::swap(primary->pixels, primary->back->pixels);
    return backendPresent(primary, primary->palette);
}

PlatformPalette* platformCreatePalette(const PaletteEntry entries[256])
{
    if (!entries)
        return nullptr;
    PlatformPalette* p = new PlatformPalette;
    memcpy(p->entries, entries, sizeof p->entries);
    // The display keeps its own black and white at the two ends.
    p->entries[0] = {0, 0, 0, 0};
    p->entries[255] = {255, 255, 255, 0};
    return p;
}

int32_t platformSetPalette(PlatformSurface* primary, PlatformPalette* palette)
{
    if (!primary || !primary->primary)
        return PLATFORM_ERR_GENERIC;
    primary->palette = palette;
    return 0;
}

void platformReleasePalette(PlatformPalette* palette)
{
    // The primary only borrows its palette, so the pointer is cleared before the palette goes.
    if (primarySurface && primarySurface->palette == palette)
        primarySurface->palette = nullptr;
    delete palette;
}

static uint32_t le(const uint8_t* p, int bytes)
{
    uint32_t v = 0;
    // Goes from the last byte down, so the first ends up lowest: 28 00 00 00 in hex gives 40,
    // whatever the host's byte order.
    for (int i = bytes - 1; i >= 0; i--)
        v = v << 8 | p[i];
    return v;
}

// Reads an 8-bit uncompressed device-independent bitmap, without file header.
static PlatformBitmap* parseBitmap(const uint8_t* d, size_t size)
{
    if (size < 40)
        return nullptr;
    uint32_t headerSize = le(d, 4);
    int32_t width = (int32_t)le(d + 4, 4);
    int32_t height = (int32_t)le(d + 8, 4);
    uint32_t bits = le(d + 14, 2), compression = le(d + 16, 4), used = le(d + 32, 4);
    if (headerSize < 40 || headerSize > size || bits != 8 || compression != 0)
        return nullptr;
    bool bottomUp = height > 0;
    // A negative height means the rows are stored top first. It is negated in 64 bits because the
    // lowest 32-bit value has no positive counterpart.
    int64_t rows = bottomUp ? height : -(int64_t)height;
    if (width <= 0 || width > 16384 || rows <= 0 || rows > 16384)
        return nullptr;
    uint32_t colours = used ? used : 256;
    if (colours > 256)
        return nullptr;
    size_t tableEnd = headerSize + 4 * (size_t)colours;
    // Stored rows are padded to a multiple of four bytes: a width of 5 takes 8.
    size_t stride = ((size_t)width + 3) & ~(size_t)3;
    // The first test must come first, or size - tableEnd could wrap round to a huge number.
    if (tableEnd > size || stride * rows > size - tableEnd)
        return nullptr;
    PlatformBitmap* b = new PlatformBitmap;
    b->width = width;
    b->height = (int)rows;
    // A pixel may name an index beyond a short colour table; those entries read as zero.
    memset(b->colours, 0, sizeof b->colours);
    for (uint32_t i = 0; i < colours; i++) {
        const uint8_t* e = d + headerSize + 4 * i;
        b->colours[i] = {e[2], e[1], e[0], 0};
    }
    b->pixels.resize((size_t)width * rows);
    for (int64_t row = 0; row < rows; row++) {
        // Of 480 bottom-up rows, row 0 is read from stored row 479.
        int64_t srcRow = bottomUp ? rows - 1 - row : row;
        memcpy(&b->pixels[(size_t)row * width], d + tableEnd + (size_t)srcRow * stride, (size_t)width);
    }
    return b;
}

PlatformBitmap* platformLoadImage(int resourceId)
{
    if (backendImageLoadFails(resourceId))
        return nullptr;
    size_t size = 0;
    const uint8_t* data = platformFindResource(resourceId, &size);
    if (!data)
        return nullptr;
    return parseBitmap(data, size);
}

void platformBitmapSize(PlatformBitmap* bitmap, int* width, int* height)
{
    *width = bitmap ? bitmap->width : 0;
    *height = bitmap ? bitmap->height : 0;
}

void platformDeleteBitmap(PlatformBitmap* bitmap)
{
    delete bitmap;
}

// The nearest colour of the display palette, the lowest index on a tie.
static uint8_t matchColour(const PaletteEntry& c, const PlatformPalette* palette)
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

int32_t platformCopyBitmap(PlatformSurface* dst, PlatformBitmap* bitmap, int width, int height)
{
    if (!dst || !bitmap)
        return PLATFORM_ERR_GENERIC;
    if (dst->lost)
        return PLATFORM_ERR_SURFACELOST;
    PlatformPalette* palette = currentDisplayPalette();
    uint8_t mapping[256];
    // Matching each of the 256 indices once spares a palette search per pixel. Without a palette
    // the indices are copied unchanged.
    for (int i = 0; i < 256; i++)
        mapping[i] = palette ? matchColour(bitmap->colours[i], palette) : (uint8_t)i;
    // The smallest size wins, so nothing is scaled and the rest of dst keeps its pixels.
    int w = std::min({width, bitmap->width, dst->width});
    int h = std::min({height, bitmap->height, dst->height});
    for (int row = 0; row < h; row++)
        for (int col = 0; col < w; col++)
            dst->pixels[(size_t)row * dst->width + col] = mapping[bitmap->pixels[(size_t)row * bitmap->width + col]];
    return 0;
}
