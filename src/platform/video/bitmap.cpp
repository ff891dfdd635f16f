// Pictures from the built-in resources, and their copy onto a surface.
#include <algorithm>
#include <cstring>
#include "platform/bytes.h"
#include "platform/video/resources.h"
#include "platform/video/video.h"


// Reads an 8-bit uncompressed device-independent bitmap, without file header.
static VideoBitmap* parseBitmap(const uint8_t* d, size_t size)
{
    // The fields read below lie within the first 40 bytes, so anything shorter is refused before
    // the first read.
    if (size < 40)
        return nullptr;
    uint32_t headerSize = readLe32(d);
    int32_t width = (int32_t)readLe32(d + 4);
    int32_t height = (int32_t)readLe32(d + 8);
    uint32_t bits = readLe16(d + 14), compression = readLe32(d + 16), used = readLe32(d + 32);
    if (headerSize < 40 || headerSize > size || bits != 8 || compression != 0)
        return nullptr;
    bool bottomUp = height > 0;
    // A positive height means the rows are stored last first, a negative one first row first.
    // Widening before the negation keeps the lowest 32-bit height from overflowing; zero is
    // refused below.
    int64_t rows = bottomUp ? height : -(int64_t)height;
    if (width <= 0 || width > 16384 || rows <= 0 || rows > 16384)
        return nullptr;
    // A count of zero stands for the full table of 256 colours.
    uint32_t colours = used ? used : 256;
    if (colours > 256)
        return nullptr;
    size_t tableEnd = headerSize + 4 * (size_t)colours;
    // Stored rows are padded to a multiple of four bytes: a width of 5 gives a stride of 8.
    size_t stride = ((size_t)width + 3) & ~(size_t)3;
    // The table is checked first, so that the subtraction cannot wrap below zero.
    if (tableEnd > size || stride * rows > size - tableEnd)
        return nullptr;
    VideoBitmap* b = new VideoBitmap;
    b->width = width;
    b->height = (int)rows;
    // A picture may bring fewer than 256 colours; pixels with an index past its table then come
    // out black.
    memset(b->colours, 0, sizeof b->colours);
    for (uint32_t i = 0; i < colours; i++) {
        const uint8_t* e = d + headerSize + 4 * i;
        // The table holds blue, green, red and a spare byte.
        b->colours[i] = {e[2], e[1], e[0], 0};
    }
    b->pixels.resize((size_t)width * rows);
    for (int64_t row = 0; row < rows; row++) {
        // With 480 rows stored last first, row 0 is taken from stored row 479.
        int64_t srcRow = bottomUp ? rows - 1 - row : row;
        memcpy(&b->pixels[(size_t)row * width], d + tableEnd + (size_t)srcRow * stride, (size_t)width);
    }
    return b;
}

// The caller owns the result and hands it to videoDeleteBitmap; null means no such resource or a
// format parseBitmap refuses.
VideoBitmap* videoLoadBitmap(int resourceId)
{
    size_t size = 0;
    const uint8_t* data = findResource(resourceId, &size);
    if (!data)
        return nullptr;
    return parseBitmap(data, size);
}

void videoBitmapSize(VideoBitmap* bitmap, int* width, int* height)
{
    *width = bitmap ? bitmap->width : 0;
    *height = bitmap ? bitmap->height : 0;
}

void videoDeleteBitmap(VideoBitmap* bitmap)
{
    delete bitmap;
}

// The nearest colour of the display palette, the lowest index on a tie.
static uint8_t matchColour(const PaletteEntry& c, const VideoPalette* palette)
{
    int best = 0;
    // Above the largest possible distance, 3 * 255 * 255 = 195075, so entry 0 is always taken
    // first.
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

int32_t videoCopyBitmap(VideoSurface* dst, VideoBitmap* bitmap, int width, int height)
{
    if (!dst || !bitmap)
        return VIDEO_ERR_GENERIC;
    if (dst->lost)
        return VIDEO_ERR_SURFACELOST;
    VideoPalette* palette = currentDisplayPalette();
    // Matching each of the 256 indices once spares a palette search per pixel. With no display
    // palette the indices go across as they are.
    uint8_t mapping[256];
    for (int i = 0; i < 256; i++)
        mapping[i] = palette ? matchColour(bitmap->colours[i], palette) : (uint8_t)i;
    // The copy starts at the top left of both and is clipped to the smallest of the three sizes;
    // nothing left to copy counts as success.
    int w = std::min({width, bitmap->width, dst->width});
    int h = std::min({height, bitmap->height, dst->height});
    if (w <= 0 || h <= 0)
        return 0;
    // The atlas is drawn in the display's own colours, so its rows mostly
    // go across unchanged; the copy is a large part of the start.
    bool same = true;
    for (int i = 0; i < 256 && same; i++)
        same = mapping[i] == i;
    const uint8_t* from = bitmap->pixels.data();
    uint8_t* to = dst->pixels.data();
    const size_t fromPitch = (size_t)bitmap->width, toPitch = (size_t)dst->width;
    for (int row = 0; row < h; row++, from += fromPitch, to += toPitch) {
        if (same) {
            memcpy(to, from, (size_t)w);
            continue;
        }
        for (int col = 0; col < w; col++)
            to[col] = mapping[from[col]];
    }
    return 0;
}
