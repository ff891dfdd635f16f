#include "display/display.h"
#include <cstring>
#include "platform/platform.h"

PlatformSurface* primarySurface;
PlatformSurface* backBuffer;
PlatformSurface* atlasSurface;
PlatformPalette* displayPalette;
static bool displayOpen;

bool initDisplay()
{
    if (!platformOpenDisplay())
        return false;
    displayOpen = true;
    if (!platformSetExclusive() || !platformSetDisplayMode(SCREEN_WIDTH, SCREEN_HEIGHT, 8)) {
        platformCloseDisplay();
        displayOpen = false;
        return false;
    }
    primarySurface = platformCreatePrimary();
    if (!primarySurface) {
        releaseDisplay();
        return false;
    }
    backBuffer = platformGetBackBuffer(primarySurface);
    if (!backBuffer) {
        releaseDisplay();
        return false;
    }
    return true;
}

static uint32_t le32(const uint8_t* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

PlatformPalette* loadPalette(int resourceId)
{
    PaletteEntry entries[256];
    for (int i = 0; i < 256; i++) {
        entries[i].red = (uint8_t)(((i >> 5) & 7) * 255 / 7);
        entries[i].green = (uint8_t)(((i >> 2) & 7) * 255 / 7);
        entries[i].blue = (uint8_t)((i & 3) * 255 / 3);
        entries[i].flags = 0;
    }
    size_t size = 0;
    const uint8_t* res = platformFindResource(resourceId, &size);
    if (res && size >= 40) {
        uint32_t headerSize = le32(res);
        uint32_t bits = (uint32_t)res[14] | (uint32_t)res[15] << 8;
        uint32_t used = le32(res + 32);
        if (headerSize >= 40 && bits <= 8) {
            uint32_t colours = used ? used : 1u << bits;
            // A table claimed longer than the resource, or than the palette,
            // is taken as far as both go.
            if (colours > 256)
                colours = 256;
            if (headerSize > size)
                colours = 0;
            else if ((size - headerSize) / 4 < colours)
                colours = (uint32_t)((size - headerSize) / 4);
            for (uint32_t i = 0; i < colours; i++) {
                const uint8_t* e = res + headerSize + 4 * i;
                entries[i] = {e[2], e[1], e[0], 0};
            }
        }
    }
    return platformCreatePalette(entries);
}

PlatformSurface* createOffscreenSurface(int width, int height)
{
    return platformCreateOffscreen(width, height);
}

int32_t copyBitmapToSurface(PlatformSurface* surface, PlatformBitmap* bitmap, int width, int height)
{
    return platformCopyBitmap(surface, bitmap, width, height);
}

PlatformSurface* createAtlasSurface(int resourceId)
{
    PlatformBitmap* bitmap = platformLoadImage(resourceId);
    if (!bitmap)
        return nullptr;
    int width, height;
    platformBitmapSize(bitmap, &width, &height);
    PlatformSurface* surface = createOffscreenSurface(width, height);
    if (surface)
        copyBitmapToSurface(surface, bitmap, width, height);
    platformDeleteBitmap(bitmap);
    if (surface)
        platformSetColorKey(surface, TRANSPARENT_INDEX);
    return surface;
}

bool reloadAtlas(int resourceId, PlatformSurface* surface)
{
    PlatformBitmap* bitmap = platformLoadImage(resourceId);
    if (!bitmap)
        return false;
    int width, height;
    platformBitmapSize(bitmap, &width, &height);
    copyBitmapToSurface(surface, bitmap, width, height);
    platformDeleteBitmap(bitmap);
    return true;
}

void restoreSurfaces()
{
    if (primarySurface && platformIsLost(primarySurface))
        platformRestore(primarySurface);
    if (backBuffer && platformIsLost(backBuffer))
        platformRestore(backBuffer);
    if (atlasSurface && platformIsLost(atlasSurface)) {
        platformRestore(atlasSurface);
        // A restored surface has lost its pixels.
        reloadAtlas(ATLAS_RESOURCE_ID, atlasSurface);
    }
}

int32_t flipScreen()
{
    return platformFlip(primarySurface);
}

void releaseDisplay()
{
    if (!displayOpen)
        return;
    if (displayPalette) {
        platformReleasePalette(displayPalette);
        displayPalette = nullptr;
    }
    if (primarySurface) {
        platformReleaseSurface(primarySurface);
        primarySurface = nullptr;
        backBuffer = nullptr;
    }
    if (atlasSurface) {
        platformReleaseSurface(atlasSurface);
        atlasSurface = nullptr;
    }
    platformRestoreDisplayMode();
    platformCloseDisplay();
    displayOpen = false;
}
