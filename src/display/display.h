// The display device: primary surface with its back buffer, the palette,
// the atlas surface, flipping and the recovery of lost surfaces.
#pragma once
#include <cstdint>
#include "core/atlas.h"

struct VideoSurface;
struct VideoPalette;
struct VideoBitmap;

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;
constexpr uint8_t TRANSPARENT_INDEX = 0;
constexpr int ATLAS_RESOURCE_ID = 102;

extern VideoSurface* primarySurface;
extern VideoSurface* backBuffer;
extern VideoSurface* atlasSurface;
extern VideoPalette* displayPalette;

bool initDisplay();
VideoPalette* loadPalette(int resourceId);
VideoSurface* createAtlasSurface(int resourceId);
VideoSurface* createOffscreenSurface(int width, int height);
int32_t copyBitmapToSurface(VideoSurface* surface, VideoBitmap* bitmap, int width, int height);
bool reloadAtlas(int resourceId, VideoSurface* surface);
void restoreSurfaces();
int32_t flipScreen();
void releaseDisplay();
