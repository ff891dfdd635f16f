// The contract the game is written against. Only src/platform/ knows which
// backend (SDL2 or headless) is underneath; the game sees these calls and
// nothing else. Every call runs on the game's one thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// ---- Window and messages --------------------------------------------------

// Takes the backend's own command-line options (window size and the like);
// called once by the entry point before anything else.
void platformInit(int argc, char** argv);

enum PlatformMessageKind {
    PMSG_ACTIVATE,     // a: nonzero when the game became the active application
    PMSG_DESTROY,      // the window is going away (close button, system close)
    PMSG_KEYDOWN,      // a: virtual-key code; auto-repeats arrive as further presses
    PMSG_MOUSEMOVE,    // a, b: pointer position in game pixels, 0..639, 0..479
    PMSG_LBUTTONDOWN,  // a, b: as for a move
    PMSG_QUIT,         // posted by platformPostQuit, taken after what is queued
};

struct PlatformMessage {
    int kind;
    int32_t a;
    int32_t b;
};

// Registers the window class; false when the system refuses it.
bool platformRegisterWindowClass(const char* className);
// Makes the game window with the built-in icon; false when no window is made.
bool platformCreateWindow(const char* className, const char* title, int iconResourceId);
void platformShowWindow();
// Takes the oldest queued message; false when the queue is empty.
bool platformPeekMessage(PlatformMessage* msg);
// Queues PMSG_QUIT behind whatever is queued now.
void platformPostQuit();
// Blocks until a message is queued.
void platformWaitMessage();
// Blocks until platformTimeMs() reaches dueMs or a message is queued,
// whichever comes first. Returns at once when either already holds.
void platformWaitUntil(uint32_t dueMs);
// Whether the game window is the foreground window at this moment.
bool platformIsForeground();
// Whether the key with this virtual-key code is held down at this moment.
bool platformKeyHeld(int32_t vk);
// Shows (true) or hides (false) the pointer once more and returns the new
// display count: the pointer is visible while the count is 0 or more.
int platformShowCursor(bool show);

// ---- Time -------------------------------------------------------------------

// Milliseconds since an arbitrary start, unsigned and wrapping. The main loop
// reads it at the top of every pass; nothing else in the game reads time.
uint32_t platformTimeMs();
// The finest timer resolution in ms, and raising / restoring it.
uint32_t platformTimerMinPeriod();
void platformTimerBeginPeriod(uint32_t periodMs);
void platformTimerEndPeriod(uint32_t periodMs);

// ---- Files --------------------------------------------------------------------

// An existing regular file opened for reading, or null. A folder, a pipe or
// a device by that name is no file to the game, and the open never waits.
FILE* platformOpenRead(const char* path);
// A new file that is to take the place of `path` whole, opened for writing
// beside it; null when it cannot be made.
FILE* platformBeginReplace(const char* path);
// Closes the file from platformBeginReplace and swaps it in for `path`, so
// that after a crash at any moment either the old file or the new one is
// there, never a torn one. With `keep` false, or on any failure, the new
// file is thrown away and the old one stays. True when it was swapped in.
bool platformFinishReplace(FILE* file, const char* path, bool keep);

// ---- Built-in resources -----------------------------------------------------

// The bytes of a resource built into the program, or null when there is none.
const uint8_t* platformFindResource(int resourceId, size_t* size);

// ---- Display ------------------------------------------------------------------

// Failure codes of the surface calls; 0 is success.
constexpr int32_t PLATFORM_ERR_SURFACELOST = (int32_t)0x887601C2;
constexpr int32_t PLATFORM_ERR_INVALIDRECT = (int32_t)0x88760096;
constexpr int32_t PLATFORM_ERR_GENERIC = (int32_t)0x80004005;

struct PlatformSurface;  // 8-bit palettised pixels
struct PlatformPalette;  // 256 colours
struct PlatformBitmap;   // a picture loaded from a resource, with its colours

struct PaletteEntry {
    uint8_t red, green, blue, flags;
};

// Atlas-style rectangle, right and bottom exclusive.
struct PlatformRect {
    int32_t left, top, right, bottom;
};

bool platformOpenDisplay();                 // the display device
bool platformSetExclusive();                // full-screen cooperation with the window
bool platformSetDisplayMode(int width, int height, int bitsPerPixel);
void platformRestoreDisplayMode();
void platformCloseDisplay();                // releases the device

// The visible surface with one back buffer behind it; null on failure.
PlatformSurface* platformCreatePrimary();
PlatformSurface* platformGetBackBuffer(PlatformSurface* primary);
// A plain offscreen surface; null on failure.
PlatformSurface* platformCreateOffscreen(int width, int height);
// Releasing the primary releases its back buffer with it.
void platformReleaseSurface(PlatformSurface* surface);

// Pixels equal to key are left out by keyed copies from this surface.
int32_t platformSetColorKey(PlatformSurface* surface, uint8_t key);
// Copies src rectangle r to (x, y) of dst; keyed leaves out src's colour key.
// No clipping: fails and draws nothing unless both rectangles lie wholly
// inside their surfaces.
int32_t platformBltFast(PlatformSurface* dst, int32_t x, int32_t y,
                        PlatformSurface* src, const PlatformRect* r, bool keyed);
// Fills the whole surface with one colour index.
int32_t platformFill(PlatformSurface* dst, uint8_t colour);
// A lost surface has lost its pixels; copies to or from it fail until restored.
bool platformIsLost(PlatformSurface* surface);
int32_t platformRestore(PlatformSurface* surface);
// Shows the back buffer's picture; nonzero on failure.
int32_t platformFlip(PlatformSurface* primary);

// A palette for the display. Entries 0 and 255 are the display's own black
// and white whatever the table says.
PlatformPalette* platformCreatePalette(const PaletteEntry entries[256]);
int32_t platformSetPalette(PlatformSurface* primary, PlatformPalette* palette);
void platformReleasePalette(PlatformPalette* palette);

// A picture resource in the device-independent bitmap layout; null when it
// is missing or not a bitmap the platform can read.
PlatformBitmap* platformLoadImage(int resourceId);
void platformBitmapSize(PlatformBitmap* bitmap, int* width, int* height);
void platformDeleteBitmap(PlatformBitmap* bitmap);
// Copies the picture onto the surface, each pixel's colour matched against
// the display palette. Returns 0 when the copy was made.
int32_t platformCopyBitmap(PlatformSurface* dst, PlatformBitmap* bitmap, int width, int height);

// ---- Sound ----------------------------------------------------------------------

struct PlatformSound;  // one static buffer of PCM samples

struct PcmFormat {
    uint16_t formatTag;
    uint16_t channels;
    uint32_t samplesPerSec;
    uint32_t avgBytesPerSec;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
};

// The default sound device at normal cooperation; false when there is none.
bool platformOpenSound();
void platformCloseSound();
// A buffer of `bytes` sample bytes in the given format; null on failure.
PlatformSound* platformCreateSoundBuffer(const PcmFormat* format, uint32_t bytes);
// The buffer's bytes for filling, and the count; null on failure.
uint8_t* platformLockSound(PlatformSound* sound, uint32_t* length);
void platformUnlockSound(PlatformSound* sound);
void platformSoundStop(PlatformSound* sound);
void platformSoundRewind(PlatformSound* sound);
void platformSoundPlay(PlatformSound* sound, bool looping);
void platformReleaseSound(PlatformSound* sound);
