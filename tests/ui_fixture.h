// Pixel checks for the drawn screens: a picture of what a frame should hold,
// painted from the atlas the way the blits copy it, compared with the frame
// the headless display presented.
#pragma once
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "display/blit.h"
#include "display/display.h"
#include "headless_fixture.h"
#include "display/surface/surface.h"
#include "world/levelfile.h"

struct Canvas {
    std::vector<uint8_t> px = std::vector<uint8_t>(SCREEN_WIDTH * SCREEN_HEIGHT, 0);

    uint8_t at(int x, int y) const { return px[(size_t)y * SCREEN_WIDTH + x]; }

    // As a blit: nothing at all unless the whole copy lies on the screen
    // and inside the atlas.
    void paint(int x, int y, const AtlasRect& r, bool keyed)
    {
        int w = r.right - r.left, h = r.bottom - r.top;
        if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > SCREEN_WIDTH || y + h > SCREEN_HEIGHT)
            return;
        if (r.left < 0 || r.top < 0 || r.right > atlasSurface->width || r.bottom > atlasSurface->height)
            return;
        for (int j = 0; j < h; j++) {
            for (int i = 0; i < w; i++) {
                uint8_t s = atlasSurface->pixels[(size_t)(r.top + j) * atlasSurface->width + r.left + i];
                if (keyed && s == TRANSPARENT_INDEX)
                    continue;
                px[(size_t)(y + j) * SCREEN_WIDTH + x + i] = s;
            }
        }
    }
    void sprite(int n, int x, int y) { paint(x, y, spriteRect(n), true); }
    void text(int x, const int y, const char* s)
    {
        for (; *s; s++) {
            Glyph g = glyphFor(*s);
            paint(x, y, g.rect, true);
            x += g.advance;
        }
    }
};

// The picture the display shows after presenting the back buffer.
inline const uint8_t* presentFrame()
{
    flipScreen();
    return headlessFrame();
}

struct Region {
    int left, top, right, bottom;
};
constexpr Region WHOLE_SCREEN = {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};

// Empty when the frame holds the canvas's pixels over the region, else
// where the first difference lies and how many pixels differ.
inline std::string differences(const uint8_t* frame, const Canvas& want, Region r = WHOLE_SCREEN)
{
    if (!frame)
        return "no frame presented";
    long count = 0;
    int fx = -1, fy = -1;
    for (int y = r.top; y < r.bottom; y++) {
        for (int x = r.left; x < r.right; x++) {
            if (frame[(size_t)y * SCREEN_WIDTH + x] != want.at(x, y)) {
                if (count++ == 0)
                    fx = x, fy = y;
            }
        }
    }
    if (count == 0)
        return "";
    return std::to_string(count) + " pixels differ, first at (" + std::to_string(fx) + ", " +
           std::to_string(fy) + "): " + std::to_string(frame[(size_t)fy * SCREEN_WIDTH + fx]) +
           " instead of " + std::to_string(want.at(fx, fy));
}

// Whether an atlas rectangle holds any picture at all.
inline bool hasArt(const AtlasRect& r)
{
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            if (atlasSurface->pixels[(size_t)y * atlasSurface->width + x] != TRANSPARENT_INDEX)
                return true;
    return false;
}

// Whether two pictures differ anywhere when keyed over the same ground, so
// that a test can tell which of them was drawn.
inline bool picturesDiffer(const AtlasRect& a, const AtlasRect& b)
{
    Canvas ca, cb;
    ca.paint(0, 0, a, true);
    cb.paint(0, 0, b, true);
    return ca.px != cb.px;
}

// Cuts the atlas down to its top-left width x height, so that every copy
// from beyond the cut fails the way a copy from a broken surface does while
// the copies above it still work. The next fresh start brings it back whole.
inline void cutAtlas(int width, int height)
{
    std::vector<uint8_t> kept((size_t)width * height);
    for (int y = 0; y < height; y++)
        memcpy(&kept[(size_t)y * width], &atlasSurface->pixels[(size_t)y * atlasSurface->width], width);
    atlasSurface->pixels = kept;
    atlasSurface->width = width;
    atlasSurface->height = height;
}

#define SKIP_UNLESS_ART(rect)                                                              \
    do {                                                                                   \
        if (!hasArt(rect))                                                                 \
            GTEST_SKIP() << "the atlas holds no picture at " #rect " yet";                 \
    } while (0)
