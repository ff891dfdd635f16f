// The game's software renderer: 8-bit surfaces in memory, the copies between
// them, palettes, pictures read from the built-in resources. Presenting the
// screen hands the finished picture to the backend (platformPresent); the
// rest never leaves the game, so every backend shows the same pixels.
#pragma once
#include <cstdint>
#include <vector>
#include "platform/platform.h"

// What the surface calls return; 0 when they did what was asked.
enum SurfaceError : int32_t {
    SURFACE_LOST = 1,  // a surface's pixels were lost; restore it first
    RECT_OUTSIDE,      // a rectangle not wholly inside its surface
    BAD_SURFACE,       // no surface, or not one the call takes
};

struct Palette {
    PaletteEntry entries[256];
};

struct Surface {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // row 0 first
    int colourKey = -1;             // -1: none
    bool lost = false;
    bool isScreen = false;          // the frame shown, swapped with its back buffer by a present
    Surface* backBuffer = nullptr;  // the screen's: the frame being drawn
    Palette* palette = nullptr;
};

struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // row 0 first
    PaletteEntry colours[256];
};

// A rectangle of a surface, right and bottom exclusive.
struct SurfaceRect {
    int32_t left, top, right, bottom;
};

// Opens the backend's display; surfaces can be made only while it is open.
bool openSurfaces();
void closeSurfaces();

// The screen: the frame shown, 640 x 480, with one back buffer behind it
// that is drawn into and swapped in by a present. Null on failure or when
// there is one already.
Surface* createScreen();
Surface* screenBackBuffer(Surface* screen);
// A plain offscreen surface; null on failure.
Surface* createSurface(int width, int height);
// Releasing the screen releases its back buffer with it.
void releaseSurface(Surface* surface);

// Pixels equal to key are left out by keyed copies from this surface.
int32_t setColourKey(Surface* surface, uint8_t key);
// Copies src rectangle r to (x, y) of dst; keyed leaves out src's colour key.
// No clipping: fails and draws nothing unless both rectangles lie wholly
// inside their surfaces.
int32_t copyRect(Surface* dst, int32_t x, int32_t y, Surface* src, const SurfaceRect* r, bool keyed);
// Whether keyed copies use the widest instructions the machine has (the
// default) or the plain ones every machine has; the tests try both.
void useWideCopies(bool wide);
// Fills the whole surface with one colour index.
int32_t fillSurface(Surface* dst, uint8_t colour);
// A lost surface has lost its pixels; copies to or from it fail until restored.
bool surfaceLost(Surface* surface);
int32_t restoreSurface(Surface* surface);
// Every live surface loses its pixels, as when another program takes the
// display. The backend reports it from platformPresent; the runner's `lose`.
void loseAllSurfaces();
// Shows the back buffer's picture with the screen's palette; nonzero on
// failure. A picture the backend could not show loses every surface.
int32_t presentScreen(Surface* screen);
// What the presents handed to the backend: how many pictures, and the last
// of them with its colours (its pixels those of the screen, valid until
// the next present or the screen's release).
struct PresentedFrame {
    uint32_t count = 0;
    const uint8_t* pixels = nullptr;
    PaletteEntry colours[256];
};
const PresentedFrame& lastPresented();

// The palette the display shows now (set on the screen), or null.
Palette* shownPalette();
// A palette for the display. Entries 0 and 255 are the display's own black
// and white whatever the table says.
Palette* createPalette(const PaletteEntry entries[256]);
int32_t setScreenPalette(Surface* screen, Palette* palette);
void releasePalette(Palette* palette);

// A picture resource in the device-independent bitmap layout; null when it
// is missing or not a bitmap this layer can read.
Bitmap* loadBitmap(int resourceId);
void bitmapSize(Bitmap* bitmap, int* width, int* height);
void deleteBitmap(Bitmap* bitmap);
// Copies the picture onto the surface, each pixel's colour matched against
// the display palette. Returns 0 when the copy was made.
int32_t copyBitmap(Surface* dst, Bitmap* bitmap, int width, int height);

// Back to a program that has opened nothing: the display closed and every
// resource present. Surfaces still held stay as they are. For fresh starts.
void resetSurfaces();
