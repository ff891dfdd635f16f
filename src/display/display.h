// The display device: primary surface with its back buffer, the palette,
// the atlas surface, flipping and the recovery of lost surfaces.
#pragma once
#include <cstdint>
#include "core/atlas.h"

struct PlatformSurface;
struct PlatformPalette;
struct PlatformBitmap;

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;
constexpr uint8_t TRANSPARENT_INDEX = 0;
constexpr int ATLAS_RESOURCE_ID = 102;

extern PlatformSurface* primarySurface;
extern PlatformSurface* backBuffer;
extern PlatformSurface* atlasSurface;
extern PlatformPalette* displayPalette;

bool initDisplay();
PlatformPalette* loadPalette(int resourceId);
PlatformSurface* createAtlasSurface(int resourceId);
PlatformSurface* createOffscreenSurface(int width, int height);
int32_t copyBitmapToSurface(PlatformSurface* surface, PlatformBitmap* bitmap, int width, int height);
bool reloadAtlas(int resourceId, PlatformSurface* surface);
void restoreSurfaces();
int32_t flipScreen();
void releaseDisplay();
