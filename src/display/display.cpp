/*
 * Opens the display and manages its surfaces and palette, held in globals that the drawing code
 * shares. initDisplay sets up only the primary surface and the back buffer; atlasSurface and
 * displayPalette are not filled here, but releaseDisplay frees them too when they are set. In
 * between, restoreSurfaces recovers lost surfaces and flipScreen flips the primary one.
 */
#include "display/display.h"
#include <cstring>
#include "platform/bytes.h"
#include "platform/video/resources.h"
#include "platform/video/video.h"

VideoSurface* primarySurface;
VideoSurface* backBuffer;
VideoSurface* atlasSurface;
VideoPalette* displayPalette;
static bool displayOpen;

bool initDisplay()
{
    if (!videoOpenDisplay())
        return false;
    // Set before the surfaces are made, since releaseDisplay does nothing without it and a failure
    // below must still close the display.
    displayOpen = true;
    primarySurface = videoCreatePrimary();
    if (!primarySurface) {
        releaseDisplay();
        return false;
    }
    backBuffer = videoBackBuffer(primarySurface);
    if (!backBuffer) {
        releaseDisplay();
        return false;
    }
    return true;
}

VideoPalette* loadPalette(int resourceId)
{
    PaletteEntry entries[256];
    // The fallback palette reads the index as 3 bits red, 3 green and 2 blue: 181 (binary
    // 10110101) gives 5, 5, 1, hence 182, 182, 85. Entries the resource does not supply keep these
    // colours.
    for (int i = 0; i < 256; i++) {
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
            // A count of 0 stands for the full table of the bit depth: 4 bits give 16 colours.
            uint32_t colours = used ? used : 1u << bits;
            // A table claimed longer than the resource, or than the palette,
            // is taken as far as both go.
            if (colours > 256)
                colours = 256;
            // Tested before the subtraction, which would otherwise wrap round in size_t. With 100
            // bytes and a header of 40, 15 entries fit.
            if (headerSize > size)
                colours = 0;
            else if ((size - headerSize) / 4 < colours)
                colours = (uint32_t)((size - headerSize) / 4);
            for (uint32_t i = 0; i < colours; i++) {
                // Stored in the order blue, green, red.
                const uint8_t* e = res + headerSize + 4 * i;
                entries[i] = {e[2], e[1], e[0], 0};
            }
        }
    }
    return videoCreatePalette(entries);
}

VideoSurface* createOffscreenSurface(int width, int height)
{
    return videoCreateSurface(width, height);
}

int32_t copyBitmapToSurface(VideoSurface* surface, VideoBitmap* bitmap, int width, int height)
{
    return videoCopyBitmap(surface, bitmap, width, height);
}

VideoSurface* createAtlasSurface(int resourceId)
{
    VideoBitmap* bitmap = videoLoadBitmap(resourceId);
    if (!bitmap)
        return nullptr;
    int width, height;
    videoBitmapSize(bitmap, &width, &height);
    VideoSurface* surface = createOffscreenSurface(width, height);
    if (surface)
        copyBitmapToSurface(surface, bitmap, width, height);
    videoDeleteBitmap(bitmap);
    if (surface)
        videoSetColorKey(surface, TRANSPARENT_INDEX);
    return surface;
}

bool reloadAtlas(int resourceId, VideoSurface* surface)
{
    // Fills the existing surface, so pointers to it stay valid; if the bitmap fails to load, the
    // surface is left as it was.
    VideoBitmap* bitmap = videoLoadBitmap(resourceId);
    if (!bitmap)
        return false;
    int width, height;
    videoBitmapSize(bitmap, &width, &height);
    copyBitmapToSurface(surface, bitmap, width, height);
    videoDeleteBitmap(bitmap);
    return true;
}

void restoreSurfaces()
{
    if (primarySurface && videoIsLost(primarySurface))
        videoRestore(primarySurface);
    if (backBuffer && videoIsLost(backBuffer))
        videoRestore(backBuffer);
    if (atlasSurface && videoIsLost(atlasSurface)) {
        videoRestore(atlasSurface);
        // A restored surface has lost its pixels.
        reloadAtlas(ATLAS_RESOURCE_ID, atlasSurface);
    }
}

int32_t flipScreen()
{
    return videoFlip(primarySurface);
}

void releaseDisplay()
{
    if (!displayOpen)
        return;
    if (displayPalette) {
        videoReleasePalette(displayPalette);
        displayPalette = nullptr;
    }
    if (primarySurface) {
        videoReleaseSurface(primarySurface);
        primarySurface = nullptr;
        // The back buffer came from the primary surface and is not released by itself; its pointer
        // must go at the same time.
        backBuffer = nullptr;
    }
    if (atlasSurface) {
        videoReleaseSurface(atlasSurface);
        atlasSurface = nullptr;
    }
    videoCloseDisplay();
    displayOpen = false;
}
