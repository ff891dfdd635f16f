// The display's surfaces and palette, the flip that shows a frame, and the
// recovery of surfaces the system took away.
#include "display/display.h"
#include <cstring>
#include "core/bytes.h"
#include "display/surface/resources.h"
#include "display/surface/surface.h"

// Sets up and tears down the screen, its back buffer, the atlas and the palette, shared through
// these globals. initDisplay comes first and fills only the screen and back buffer; the atlas and
// palette stay null until assigned, and restoreSurfaces and releaseDisplay pass over null ones. A
// frame drawn on the back buffer is shown by flipScreen, while restoreSurfaces brings back lost
// surfaces and reloads the atlas picture.
Surface* screenSurface;
Surface* backBuffer;
Surface* atlasSurface;
Palette* displayPalette;
static bool displayInitialised;

bool initDisplay()
{
    if (!openSurfaces())
        return false;
    // Set before the screen exists, since releaseDisplay does nothing without it and the failures
    // below count on it to close the surfaces.
    displayInitialised = true;
    screenSurface = createScreen();
    if (!screenSurface) {
        releaseDisplay();
        return false;
    }
    backBuffer = screenBackBuffer(screenSurface);
    if (!backBuffer) {
        releaseDisplay();
        return false;
    }
    return true;
}

Palette* loadPalette(int resourceId)
{
    PaletteEntry entries[256];
    for (int i = 0; i < 256; i++) {
        // The fallback palette takes red from the top three bits, green from the next three and
        // blue from the low two: index 37 (001 001 01) gives 36, 36, 85.
        entries[i].red = (uint8_t)(((i >> 5) & 7) * 255 / 7);
        entries[i].green = (uint8_t)(((i >> 2) & 7) * 255 / 7);
        entries[i].blue = (uint8_t)((i & 3) * 255 / 3);
        entries[i].flags = 0;
    }
    size_t size = 0;
    const uint8_t* res = findResource(resourceId, &size);
    if (res && size >= 40) {
        uint32_t headerSize = readLe32(res);
        uint32_t bits = readLe16(res + 14);
        uint32_t used = readLe32(res + 32);
        if (headerSize >= 40 && bits <= 8) {
            uint32_t colours = used ? used : 1u << bits;
            // A table claimed longer than the resource, or than the palette,
            // is taken as far as both go.
            if (colours > 256)
                colours = 256;
            // Tested first because size - headerSize is unsigned and would wrap to a huge number.
            // A 100-byte resource with a 40-byte header gives at most 15 colours.
            if (headerSize > size)
                colours = 0;
            else if ((size - headerSize) / 4 < colours)
                colours = (uint32_t)((size - headerSize) / 4);
            for (uint32_t i = 0; i < colours; i++) {
                const uint8_t* e = res + headerSize + 4 * i;
                // The table stores blue, green, red; entries past its end keep their fallback
                // colours.
                entries[i] = {e[2], e[1], e[0], 0};
            }
        }
    }
    return createPalette(entries);
}

Surface* createOffscreenSurface(int width, int height)
{
    return createSurface(width, height);
}

int32_t copyBitmapToSurface(Surface* surface, Bitmap* bitmap, int width, int height)
{
    return copyBitmap(surface, bitmap, width, height);
}

Surface* createAtlasSurface(int resourceId)
{
    Bitmap* bitmap = loadBitmap(resourceId);
    if (!bitmap)
        return nullptr;
    int width, height;
    bitmapSize(bitmap, &width, &height);
    Surface* surface = createOffscreenSurface(width, height);
    if (surface)
        copyBitmapToSurface(surface, bitmap, width, height);
    // The bitmap is only a source for the copy, so it goes even when no surface could be made.
    deleteBitmap(bitmap);
    if (surface)
        setColourKey(surface, TRANSPARENT_INDEX);
    return surface;
}

bool reloadAtlas(int resourceId, Surface* surface)
{
    Bitmap* bitmap = loadBitmap(resourceId);
    if (!bitmap)
        return false;
    int width, height;
    bitmapSize(bitmap, &width, &height);
    copyBitmapToSurface(surface, bitmap, width, height);
    deleteBitmap(bitmap);
    return true;
}

void restoreSurfaces()
{
    if (screenSurface && surfaceLost(screenSurface))
        restoreSurface(screenSurface);
    if (backBuffer && surfaceLost(backBuffer))
        restoreSurface(backBuffer);
    if (atlasSurface && surfaceLost(atlasSurface)) {
        // Restored before the reload, as copyBitmap refuses a surface still marked lost.
        restoreSurface(atlasSurface);
        // A restored surface has lost its pixels.
        reloadAtlas(ATLAS_RESOURCE_ID, atlasSurface);
    }
}

int32_t flipScreen()
{
    return presentScreen(screenSurface);
}

void releaseDisplay()
{
    if (!displayInitialised)
        return;
    if (displayPalette) {
        releasePalette(displayPalette);
        displayPalette = nullptr;
    }
    if (screenSurface) {
        releaseSurface(screenSurface);
        screenSurface = nullptr;
        // The back buffer came from the screen, so it is forgotten with it and not released
        // separately.
        backBuffer = nullptr;
    }
    if (atlasSurface) {
        releaseSurface(atlasSurface);
        atlasSurface = nullptr;
    }
    closeSurfaces();
    displayInitialised = false;
}
