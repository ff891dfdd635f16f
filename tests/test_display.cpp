// Surfaces, blits, the palette, the atlas surface and the bitmap font.
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "display/blit.h"
#include "display/display.h"
#include "headless_fixture.h"
#include "world/levelfile.h"
#include "display/surface/resources.h"
#include "display/surface/surface.h"

static uint8_t pixel(Surface* s, int x, int y)
{
    return s->pixels[(size_t)y * s->width + x];
}

// A 4 x 2 source: keyed copies leave out its 0s.
static Surface* patternSurface()
{
    Surface* src = createSurface(4, 2);
    const uint8_t pattern[8] = {0, 7, 0, 9, 5, 0, 3, 0};
    memcpy(src->pixels.data(), pattern, 8);
    setColourKey(src, 0);
    return src;
}

TEST(Blit, KeyedLeavesOutTheKeyOpaqueCopiesEverything)
{
    startFresh();
    Surface* src = patternSurface();
    SurfaceRect r = {0, 0, 4, 2};
    for (bool keyed : {true, false}) {
        fillSurface(backBuffer, 44);
        ASSERT_EQ(copyRect(backBuffer, 10, 20, src, &r, keyed), 0);
        const uint8_t keyedWant[8] = {44, 7, 44, 9, 5, 44, 3, 44};
        const uint8_t opaqueWant[8] = {0, 7, 0, 9, 5, 0, 3, 0};
        for (int i = 0; i < 8; i++)
            EXPECT_EQ(pixel(backBuffer, 10 + i % 4, 20 + i / 4), keyed ? keyedWant[i] : opaqueWant[i]) << i;
        EXPECT_EQ(pixel(backBuffer, 14, 20), 44) << "nothing beyond the rectangle";
    }
    releaseSurface(src);
}

TEST(Blit, KeyedRowsOfEveryLengthMatchPixelByPixel)
{
    startFresh();
    // Values next to the key and at the byte's edges are where a copy that
    // works many pixels at a time would slip; the middle row has no key at
    // all, which the wide copies take a short way. Both the widest copies
    // of the machine and the plain ones are tried.
    const uint8_t values[] = {0, 1, 0x7F, 0x80, 0x81, 0xFE, 0xFF, 42};
    for (bool wide : {true, false}) {
        useWideCopies(wide);
        for (uint8_t key : {0, 1, 0x7F, 0x80, 0xFF}) {
            Surface* src = createSurface(70, 3);
            uint32_t state = key + 7u;
            for (size_t i = 0; i < src->pixels.size(); i++) {
                state = state * 214013u + 2531011u;
                uint8_t v = values[(state >> 16) % 8];
                src->pixels[i] = i / 70 == 1 && v == key ? (uint8_t)(key + 1) : v;
            }
            setColourKey(src, key);
            for (int w = 1; w <= 70; w++) {
                fillSurface(backBuffer, 99);
                SurfaceRect r = {70 - w, 0, 70, 3};
                ASSERT_EQ(copyRect(backBuffer, 5, 7, src, &r, true), 0);
                for (int y = 0; y < 3; y++)
                    for (int x = 0; x < w; x++) {
                        uint8_t sp = pixel(src, 70 - w + x, y);
                        ASSERT_EQ(pixel(backBuffer, 5 + x, 7 + y), sp == key ? 99 : sp)
                            << (wide ? "wide" : "plain") << " key " << (int)key << " width " << w << " at " << x
                            << "," << y;
                    }
                ASSERT_EQ(pixel(backBuffer, 5 + w, 7), 99) << "nothing beyond the row";
            }
            releaseSurface(src);
        }
    }
    useWideCopies(true);
}

TEST(Blit, FailsAndDrawsNothingUnlessWhollyInside)
{
    startFresh();
    Surface* src = patternSurface();
    struct Case {
        int32_t x, y;
        SurfaceRect r;
        bool ok;
    };
    const Case cases[] = {
        {636, 478, {0, 0, 4, 2}, true},   // touches the right and bottom edges
        {637, 0, {0, 0, 4, 2}, false},    // one column past the right edge
        {0, 479, {0, 0, 4, 2}, false},    // one row past the bottom
        {-1, 0, {0, 0, 4, 2}, false},
        {0, -1, {0, 0, 4, 2}, false},
        {0, 0, {0, 0, 5, 2}, false},      // source wider than its surface
        {0, 0, {-1, 0, 3, 2}, false},
        {0, 0, {2, 0, 2, 2}, false},      // empty
        {0, 0, {1, 1, 3, 2}, true},
    };
    for (const Case& c : cases) {
        fillSurface(backBuffer, 44);
        int32_t result = copyRect(backBuffer, c.x, c.y, src, &c.r, false);
        EXPECT_EQ(result == 0, c.ok) << c.x << "," << c.y;
        if (!c.ok) {
            bool untouched = true;
            for (uint8_t p : backBuffer->pixels)
                untouched &= p == 44;
            EXPECT_TRUE(untouched) << c.x << "," << c.y;
        }
    }
    releaseSurface(src);
}

TEST(Blit, LostSurfacesFailUntilRestored)
{
    startFresh();
    SurfaceRect r = {0, 0, 10, 10};
    run("lose");
    EXPECT_EQ(copyRect(backBuffer, 0, 0, atlasSurface, &r, true), SURFACE_LOST);
    EXPECT_NE(clearBackBuffer(), 0);
    EXPECT_NE(flipScreen(), 0);
    restoreSurfaces();
    EXPECT_EQ(copyRect(backBuffer, 0, 0, atlasSurface, &r, true), 0);
    EXPECT_EQ(flipScreen(), 0);
}

TEST(Display, RestoreReloadsTheAtlasPicture)
{
    startFresh();
    std::vector<uint8_t> before = atlasSurface->pixels;
    run("lose");
    restoreSurfaces();
    EXPECT_TRUE(atlasSurface->pixels == before);
}

TEST(Display, ClearMakesTheScreenBlack)
{
    startFresh();
    fillSurface(backBuffer, 77);
    EXPECT_EQ(clearBackBuffer(), 0);
    for (uint8_t p : backBuffer->pixels)
        ASSERT_EQ(p, TRANSPARENT_INDEX);
}

TEST(Display, ReleasingTwiceDoesNothingTheSecondTime)
{
    startFresh();
    releaseDisplay();
    EXPECT_EQ(screenSurface, nullptr);
    EXPECT_EQ(atlasSurface, nullptr);
    releaseDisplay();
    EXPECT_EQ(backBuffer, nullptr);
}

TEST(Palette, DisplayKeepsBlackAndWhiteAtTheEnds)
{
    startFresh();
    ASSERT_NE(displayPalette, nullptr);
    const PaletteEntry& black = displayPalette->entries[0];
    const PaletteEntry& white = displayPalette->entries[255];
    EXPECT_EQ(black.red + black.green + black.blue, 0);
    EXPECT_EQ(white.red + white.green + white.blue, 3 * 255);
}

TEST(Palette, MissingResourceGivesTheColourCube)
{
    startFresh();
    Palette* cube = loadPalette(9999);
    ASSERT_NE(cube, nullptr);
    // Entry 0x6E = red 3, green 3, blue 2 of the 3-3-2 cube.
    EXPECT_EQ(cube->entries[0x6E].red, 3 * 255 / 7);
    EXPECT_EQ(cube->entries[0x6E].green, 3 * 255 / 7);
    EXPECT_EQ(cube->entries[0x6E].blue, 2 * 255 / 3);
    releasePalette(cube);
}

TEST(AtlasCopy, ColoursAreMatchedAgainstTheDisplayPalette)
{
    startFresh();
    // The atlas table: 0 white, 255 black, the rest distinct colours.
    PaletteEntry table[256];
    for (int i = 0; i < 256; i++)
        table[i] = {(uint8_t)i, (uint8_t)(255 - i), (uint8_t)(i * 7), 0};
    table[0] = {255, 255, 255, 0};
    table[255] = {0, 0, 0, 0};
    Palette* pal = createPalette(table);
    setScreenPalette(screenSurface, pal);

    Bitmap bitmap;
    bitmap.width = 3;
    bitmap.height = 1;
    bitmap.pixels = {0, 255, 7};
    memcpy(bitmap.colours, table, sizeof table);
    Surface* s = createSurface(3, 1);
    ASSERT_EQ(copyBitmapToSurface(s, &bitmap, 3, 1), 0);
    EXPECT_EQ(s->pixels[0], 255) << "white lands on the display's white";
    EXPECT_EQ(s->pixels[1], 0) << "black lands on index 0, the colour key";
    EXPECT_EQ(s->pixels[2], 7);
    releaseSurface(s);
    setScreenPalette(screenSurface, displayPalette);
    releasePalette(pal);
}

// Whatever number of colours the display palette moves, and whatever the
// widths, every pixel lands on its own colour; the palette is changed in
// place between the copies, so a match kept from an earlier copy shows.
TEST(AtlasCopy, EveryPixelLandsOnItsColourWhateverMoves)
{
    startFresh();
    PaletteEntry table[256];
    for (int i = 0; i < 256; i++)
        table[i] = {(uint8_t)i, (uint8_t)(255 - i), (uint8_t)(i * 7), 0};
    Palette* pal = createPalette(table);
    setScreenPalette(screenSurface, pal);

    Bitmap bitmap;
    bitmap.width = 37;  // two runs of sixteen and a tail
    bitmap.height = 3;
    memcpy(bitmap.colours, table, sizeof table);
    for (int i = 0; i < bitmap.width * bitmap.height; i++)
        bitmap.pixels.push_back((uint8_t)(i % 2 ? i * 37 : i % 12));
    Surface* s = createSurface(41, 3);
    // Display entries swapped in pairs: 0 (none), 2 and 4 colours (the
    // sixteen-at-a-time way), 6 and 40 (one pixel at a time), none again.
    for (int swapped : {0, 2, 4, 6, 40, 0}) {
        memcpy(pal->entries, table, sizeof table);
        for (int k = 0; k + 1 < swapped; k += 2)
            std::swap(pal->entries[k], pal->entries[k + 1]);
        ASSERT_EQ(copyBitmapToSurface(s, &bitmap, 37, 3), 0);
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < 37; x++) {
                uint8_t from = bitmap.pixels[(size_t)(y * 37 + x)];
                uint8_t want = from < swapped ? (uint8_t)(from ^ 1) : from;
                ASSERT_EQ(pixel(s, x, y), want) << swapped << " swapped, at " << x << "," << y;
            }
    }
    releaseSurface(s);
    setScreenPalette(screenSurface, displayPalette);
    releasePalette(pal);
}

TEST(AtlasCopy, AtlasBlackIsTheColourKey)
{
    startFresh();
    ASSERT_NE(atlasSurface, nullptr);
    EXPECT_EQ(atlasSurface->width, ATLAS_WIDTH);
    EXPECT_EQ(atlasSurface->height, ATLAS_HEIGHT);
    EXPECT_EQ(atlasSurface->colourKey, TRANSPARENT_INDEX);
    // The default glyph's patch is background: index 0 after the copy.
    for (int y = DEFAULT_GLYPH_BOX.top; y < DEFAULT_GLYPH_BOX.bottom; y++)
        for (int x = DEFAULT_GLYPH_BOX.left; x < DEFAULT_GLYPH_BOX.right; x++)
            ASSERT_EQ(pixel(atlasSurface, x, y), 0) << x << "," << y;
}

// Through the palette and the copy, every atlas pixel shows on the display
// in the colour the built-in picture gives it, rows counted from the top.
TEST(AtlasCopy, EveryPixelKeepsItsColourOnTheDisplay)
{
    startFresh();
    size_t size = 0;
    const uint8_t* dib = findResource(ATLAS_RESOURCE_ID, &size);
    ASSERT_EQ(size, 1127464u);
    ASSERT_NE(displayPalette, nullptr);
    int wrong = 0;
    for (int y = 0; y < ATLAS_HEIGHT && wrong < 5; y++) {
        for (int x = 0; x < ATLAS_WIDTH && wrong < 5; x++) {
            uint8_t index = dib[1064 + (size_t)(ATLAS_HEIGHT - 1 - y) * ATLAS_WIDTH + x];
            const uint8_t* bgr = dib + 40 + 4 * index;
            const PaletteEntry& shown = displayPalette->entries[pixel(atlasSurface, x, y)];
            if (shown.red != bgr[2] || shown.green != bgr[1] || shown.blue != bgr[0]) {
                ADD_FAILURE() << "atlas pixel " << x << "," << y << " index " << (int)index;
                wrong++;
            }
        }
    }
}

// Sprite rectangles come from the level file: ones that run off the atlas,
// backwards or past the range of the numbers draw nothing.
TEST(Blit, SpriteRectanglesFromTheFileThatFitNowhereDrawNothing)
{
    startFresh();
    const SpriteRect cases[] = {
        {INT32_MAX, 0, 1, 1}, {0, INT32_MAX, 1, 1}, {INT32_MIN, 0, -1, 1}, {0, 0, INT32_MAX, 1},
        {10, 10, -5, 5},      {10, 10, 5, 0},       {630, 0, 20, 10},
    };
    SpriteRect saved = spriteRectTable[1];
    for (const SpriteRect& c : cases) {
        spriteRectTable[1] = c;
        fillSurface(backBuffer, 44);
        EXPECT_NE(blitRect(0, 0, atlasSurface, spriteRect(1), OPAQUE_BLIT), 0) << c.left << "," << c.top;
        bool untouched = true;
        for (uint8_t p : backBuffer->pixels)
            untouched &= p == 44;
        EXPECT_TRUE(untouched) << c.left << "," << c.top;
    }
    spriteRectTable[1] = saved;
}

struct GlyphCase {
    char c;
    AtlasRect rect;
};

// Each character of the font draws its own box and advances by its width;
// any other, inside the printable range or not, draws the blank box.
TEST(Font, GlyphTable)
{
    std::vector<GlyphCase> cases;
    for (const GlyphBox& g : GLYPHS)
        cases.push_back({g.ch, g.rect});
    for (char c : {' ', '#', '%', '{', '\n', (char)200, (char)128, (char)0})
        cases.push_back({c, DEFAULT_GLYPH_BOX});
    for (const GlyphCase& c : cases) {
        Glyph g = glyphFor(c.c);
        EXPECT_EQ(g.rect.left, c.rect.left) << (int)(unsigned char)c.c;
        EXPECT_EQ(g.rect.top, c.rect.top) << (int)(unsigned char)c.c;
        EXPECT_EQ(g.rect.right, c.rect.right) << (int)(unsigned char)c.c;
        EXPECT_EQ(g.rect.bottom, c.rect.bottom) << (int)(unsigned char)c.c;
        EXPECT_EQ(g.advance, c.rect.right - c.rect.left) << (int)(unsigned char)c.c;
    }
}

// A source where each glyph box is filled with its own colour, so the
// drawn text shows where each glyph landed.
static Surface* markedFont(const char* chars)
{
    Surface* src = createSurface(640, 1760);
    setColourKey(src, 0);
    for (int i = 0; chars[i]; i++) {
        Glyph g = glyphFor(chars[i]);
        for (int y = g.rect.top; y < g.rect.bottom; y++)
            for (int x = g.rect.left; x < g.rect.right; x++)
                src->pixels[(size_t)y * 640 + x] = (uint8_t)(10 + i);
    }
    return src;
}

TEST(Font, DrawTextSetsGlyphsEdgeToEdge)
{
    startFresh();
    Surface* src = markedFont("Ab1");
    clearBackBuffer();
    drawText(100, 50, "Ab 1", src);
    // A at 100..117, b at 118..132, 20 blank, 1 at 153..163.
    EXPECT_EQ(pixel(backBuffer, 100, 50), 10);
    EXPECT_EQ(pixel(backBuffer, 117, 50), 10);
    EXPECT_EQ(pixel(backBuffer, 118, 50), 11);
    EXPECT_EQ(pixel(backBuffer, 132, 50), 11);
    EXPECT_EQ(pixel(backBuffer, 133, 50), 0);
    EXPECT_EQ(pixel(backBuffer, 152, 50), 0);
    EXPECT_EQ(pixel(backBuffer, 153, 50), 12);
    EXPECT_EQ(pixel(backBuffer, 163, 50), 12);
    EXPECT_EQ(pixel(backBuffer, 164, 50), 0);
    // Digits hang from the same top line: 18 rows against 21.
    EXPECT_EQ(pixel(backBuffer, 153, 67), 12);
    EXPECT_EQ(pixel(backBuffer, 153, 68), 0);
    EXPECT_EQ(pixel(backBuffer, 100, 70), 10);
    releaseSurface(src);
}

TEST(Font, TextPastTheEdgeLosesOnlyTheGlyphsThatCrossIt)
{
    startFresh();
    Surface* src = markedFont("AB");
    clearBackBuffer();
    // A at 600..617, B at 618..634, the second A at 635 crosses 640.
    drawText(600, 10, "ABA", src);
    EXPECT_EQ(pixel(backBuffer, 600, 10), 10);
    EXPECT_EQ(pixel(backBuffer, 634, 10), 11);
    EXPECT_EQ(pixel(backBuffer, 635, 10), 0);
    EXPECT_EQ(pixel(backBuffer, 639, 10), 0);
    releaseSurface(src);
}

TEST(Font, BlackInsideAGlyphIsTransparent)
{
    startFresh();
    Surface* src = markedFont("A");
    src->pixels[(size_t)620 * 640 + 10] = 0;
    fillSurface(backBuffer, 99);
    drawText(0, 0, "A", src);
    EXPECT_EQ(pixel(backBuffer, 6, 6), 99);
    EXPECT_EQ(pixel(backBuffer, 5, 6), 10);
    releaseSurface(src);
}
