// The software display every backend shares: 8-bit surfaces in memory, the
// copies between them, palettes, pictures read from the built-in resources.
// A flip hands the finished picture to the backend (platformPresent); the
// rest never leaves this layer, so every backend draws the same pixels.
#pragma once
#include <cstdint>
#include <vector>
#include "platform/platform.h"

// Failure codes of the surface calls; 0 is success.
constexpr int32_t VIDEO_ERR_SURFACELOST = (int32_t)0x887601C2;
constexpr int32_t VIDEO_ERR_INVALIDRECT = (int32_t)0x88760096;
constexpr int32_t VIDEO_ERR_GENERIC = (int32_t)0x80004005;

struct VideoPalette {
    PaletteEntry entries[256];
};

struct VideoSurface {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // row 0 first
    int colorKey = -1;            // -1: none
    bool lost = false;
    bool primary = false;
    VideoSurface* back = nullptr;  // the primary's back buffer
    VideoPalette* palette = nullptr;
};

struct VideoBitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // row 0 first
    PaletteEntry colours[256];
};

// A rectangle of a surface, right and bottom exclusive.
struct VideoRect {
    int32_t left, top, right, bottom;
};

// Opens the backend's display; surfaces can be made only while it is open.
bool videoOpenDisplay();
void videoCloseDisplay();

// The visible surface with one back buffer behind it, 640 x 480; null on
// failure or when there is one already.
VideoSurface* videoCreatePrimary();
VideoSurface* videoBackBuffer(VideoSurface* primary);
// A plain offscreen surface; null on failure.
VideoSurface* videoCreateSurface(int width, int height);
// Releasing the primary releases its back buffer with it.
void videoReleaseSurface(VideoSurface* surface);

// Pixels equal to key are left out by keyed copies from this surface.
int32_t videoSetColorKey(VideoSurface* surface, uint8_t key);
// Copies src rectangle r to (x, y) of dst; keyed leaves out src's colour key.
// No clipping: fails and draws nothing unless both rectangles lie wholly
// inside their surfaces.
int32_t videoBltFast(VideoSurface* dst, int32_t x, int32_t y,
                     VideoSurface* src, const VideoRect* r, bool keyed);
// Whether keyed copies use the widest instructions the machine has (the
// default) or the plain ones every machine has; the tests try both.
void videoUseWideCopies(bool wide);
// Fills the whole surface with one colour index.
int32_t videoFill(VideoSurface* dst, uint8_t colour);
// A lost surface has lost its pixels; copies to or from it fail until restored.
bool videoIsLost(VideoSurface* surface);
int32_t videoRestore(VideoSurface* surface);
// Every live surface loses its pixels, as when another program takes the
// display. The backend reports it from platformPresent; the runner's `lose`.
void videoLoseSurfaces();
// Shows the back buffer's picture with the primary's palette; nonzero on
// failure. A picture the backend could not show loses every surface.
int32_t videoFlip(VideoSurface* primary);

// The palette the display shows now (set on the primary), or null.
VideoPalette* currentDisplayPalette();
// A palette for the display. Entries 0 and 255 are the display's own black
// and white whatever the table says.
VideoPalette* videoCreatePalette(const PaletteEntry entries[256]);
int32_t videoSetPalette(VideoSurface* primary, VideoPalette* palette);
void videoReleasePalette(VideoPalette* palette);

// A picture resource in the device-independent bitmap layout; null when it
// is missing or not a bitmap this layer can read.
VideoBitmap* videoLoadBitmap(int resourceId);
void videoBitmapSize(VideoBitmap* bitmap, int* width, int* height);
void videoDeleteBitmap(VideoBitmap* bitmap);
// Copies the picture onto the surface, each pixel's colour matched against
// the display palette. Returns 0 when the copy was made.
int32_t videoCopyBitmap(VideoSurface* dst, VideoBitmap* bitmap, int width, int height);

// Back to a program that has opened nothing: the display closed and every
// resource present. Surfaces still held stay as they are. For fresh starts.
void videoReset();
