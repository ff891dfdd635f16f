// The game's display: the screen with its back buffer, the palette,
// the atlas surface, flipping and the recovery of lost surfaces.
#pragma once
#include <cstdint>
#include "core/atlas.h"

struct Surface;
struct Palette;
struct Bitmap;

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;
constexpr uint8_t TRANSPARENT_INDEX = 0;
constexpr int ATLAS_RESOURCE_ID = 102;

extern Surface* screenSurface;  // the frame shown; backBuffer is drawn behind it
extern Surface* backBuffer;
extern Surface* atlasSurface;
extern Palette* displayPalette;

bool initDisplay();
Palette* loadPalette(int resourceId);
Surface* createAtlasSurface(int resourceId);
Surface* createOffscreenSurface(int width, int height);
int32_t copyBitmapToSurface(Surface* surface, Bitmap* bitmap, int width, int height);
bool reloadAtlas(int resourceId, Surface* surface);
void restoreSurfaces();
int32_t flipScreen();
void releaseDisplay();
