// Surfaces and palettes as every backend holds them: plain 8-bit pixels in
// memory. The backends differ only in how a flipped picture is shown.
#pragma once
#include <cstdint>
#include <vector>
#include "platform/platform.h"

struct PlatformSurface {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // row 0 first
    int colorKey = -1;            // -1: none
    bool lost = false;
    bool primary = false;
    PlatformSurface* back = nullptr;  // the primary's back buffer
    PlatformPalette* palette = nullptr;
};

struct PlatformPalette {
    PaletteEntry entries[256];
};

struct PlatformBitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // row 0 first
    PaletteEntry colours[256];
};

// Every live surface, for losing and restoring them all.
void forEachSurface(void (*fn)(PlatformSurface*));
// The palette the display shows now (set on the primary), or null.
PlatformPalette* currentDisplayPalette();
// Called by platformFlip once the back buffer's picture is final; each
// backend shows it its own way. Returns 0 when shown.
int32_t backendPresent(const PlatformSurface* frame, const PlatformPalette* palette);
// Whether the backend can show pictures at all (display opened).
bool backendDisplayOpen();
// Whether loading this picture resource is to fail (a test switch).
bool backendImageLoadFails(int resourceId);
