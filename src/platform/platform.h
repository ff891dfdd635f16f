// The backend contract: what a real window, a headless run or a browser page
// must each do their own way. Everything else the game needs of a display
// (surfaces, blits, palettes, pictures) is the game's own, drawn the same
// over every backend.
//
// Every call runs on the game's one thread. A backend may assume the calls
// come in the order the sections give: the window before the display, the
// display and sound opened before they are used. What a backend takes from
// its program beyond these (a window's size, a page's storage) is in that
// backend's own header, for the program built on it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// ---- Start --------------------------------------------------------------------

// Why the last open call of this contract failed, one short line for the
// player (the system's own message where it gave one); "" when none did.
// Read by start-up when it gives up.
const char* platformError();

// ---- Window and messages ------------------------------------------------------

enum PlatformMessageKind {
    PMSG_ACTIVATE,     // a: 1 when the window became the active one, 0 when it stopped being it
    PMSG_DESTROY,      // the window is going away (close button, system close); sent once
    PMSG_KEYDOWN,      // a: virtual-key code; auto-repeats arrive as further presses
    PMSG_MOUSEMOVE,    // a, b: pointer position in game pixels, 0..639, 0..479
    PMSG_CLICK,        // the main button pressed; a, b: as for a move
    PMSG_TAP,          // a finger's tap on the picture; a, b: as for a move
};

struct PlatformMessage {
    int kind;
    int32_t a;
    int32_t b;
};

// A window as it is kept between runs.
struct PlatformWindowKeep {
    bool fullscreen;
    int32_t width, height;  // the window's size out of full screen; 0 when none is kept
};

// Makes the game window and shows it, titled `title`, with a 64 x 64 RGBA
// icon (`iconBytes` is 64 * 64 * 4, or the icon is left out), as `kept`
// says an earlier run left it unless this run's command line chose
// otherwise; a backend without a window of its own ignores `kept`. A shown
// window is the active one: PMSG_ACTIVATE 1 is the first message it
// queues. Called once by start-up; false when there is no window.
bool platformOpenWindow(const char* title, const uint8_t* icon, size_t iconBytes, const PlatformWindowKeep& kept);
// Takes the oldest message of the window; false when none is queued.
// Called by the main loop's message drain until it returns false.
bool platformPollMessage(PlatformMessage* msg);
// Blocks until a message is queued. Called by the main loop while the
// window is inactive; returns at once when one is queued already.
void platformWaitMessage();
// Blocks until platformTimeMs() reaches dueMs or a message is queued,
// whichever comes first; returns at once when either already holds.
// Called by the main loop between frames.
void platformWaitUntil(uint32_t dueMs);
// Whether the key with this virtual-key code is held down at this moment.
// Polled by the main loop for the movement keys in play.
bool platformKeyHeld(int32_t vk);
// What a gamepad's buttons press: the left stick holds the four direction
// keys; the button bound to each (a VK_PAD_ code) presses its key, and for
// a direction holds it too; -1 for no key. A raw pad's buttons press their
// own codes instead, for a screen that asks which button it was.
struct PadKeys {
    int32_t up, down, left, right, south, start, back;
    int32_t buttons[7];  // the buttons of the keys above, in their order
    bool raw;
};

// The key a pad's button presses; -1 for none.
inline int32_t padKeyOfButton(const PadKeys& k, int32_t button)
{
    if (k.raw)
        return button;
    const int32_t keys[7] = {k.up, k.down, k.left, k.right, k.south, k.start, k.back};
    for (int i = 0; i < 7; i++)
        if (k.buttons[i] == button)
            return keys[i];
    return -1;
}
// A pass of the main loop begins, with the keys a gamepad presses in the
// game's present state. Called by the main loop first in every pass, before
// it polls the held keys, reads the time or drains the messages. A backend
// without gamepads may ignore the keys.
void platformBeginPass(const PadKeys* padKeys);
// Shows (true) or hides (false) the pointer over the window; shown until
// first hidden. Called by the game's pointer whenever its count changes.
void platformShowPointer(bool visible);

// ---- Time ----------------------------------------------------------------------

// Milliseconds since an arbitrary start, unsigned and wrapping. The main loop
// reads it at the top of every pass; nothing else in the game reads time.
uint32_t platformTimeMs();

// ---- Display ---------------------------------------------------------------------

struct PaletteEntry {
    uint8_t red, green, blue, flags;
};

constexpr int PLATFORM_FRAME_WIDTH = 640;
constexpr int PLATFORM_FRAME_HEIGHT = 480;

// Opens what shows the frames (in the window). Called once after the window
// is made; false when nothing can be shown.
bool platformOpenDisplay();
// Shows a frame: 640 x 480 colour indices, row 0 first, and the 256 colours
// they index. Called once per presented frame by the display's flip. The
// pixels stay as they are, and may be read, until the next present or the
// close of the display; the palette only during the call. False when the picture could not
// be shown because the display lost its pixels (another program took it):
// the game then restores its surfaces and draws them anew.
bool platformPresent(const uint8_t* pixels, const PaletteEntry palette[256]);
// Closes the display; nothing is shown until it is opened again. Called when
// the game releases its display (quitting, the window destroyed).
void platformCloseDisplay();

// ---- Sound -------------------------------------------------------------------------

struct PlatformVoice;  // one sound's samples, ready to play

// Interleaved samples, unsigned at 8 bits, signed little-endian at 16.
struct PcmFormat {
    uint16_t channels;
    uint32_t samplesPerSec;
    uint16_t bitsPerSample;
};

// Opens the default sound device; false when there is none. Called once by
// start-up, after the title is shown and before any voice is made.
bool platformOpenSound();
// Closes the device. Called once at shutdown, after every voice has been
// released.
void platformCloseSound();
// A voice playing these samples; the backend keeps its own copy. Called by
// the sound module once per sound file at start-up. The format is always
// plain PCM of 1 or 2 channels, 8 or 16 bits, 100 to 200,000 samples a
// second (the game refuses anything else first). Null when the device is
// not open or cannot take them.
PlatformVoice* platformCreateVoice(const PcmFormat* format, const uint8_t* samples, uint32_t bytes);
// Plays the voice from its first sample, once or looping for ever; a voice
// already playing starts again from the top. Called from the frame's work
// and the key handlers; must not block.
void platformPlayVoice(PlatformVoice* voice, bool looping);
// Stops the voice; nothing happens when it is silent. As for playing.
void platformStopVoice(PlatformVoice* voice);
// Stops and frees the voice. Called at shutdown, and when a sound is loaded
// again over one that was.
void platformReleaseVoice(PlatformVoice* voice);

// ---- Files ------------------------------------------------------------------------

// An existing regular file opened for reading, or null. A folder, a pipe or
// a device by that name is no file to the game, and the open never waits.
FILE* platformOpenRead(const char* path);
// A file the player named (a pack, a recording, a script, the settings),
// by its path from the current folder, opened for reading as the game's own
// files are: only a regular file, and at once. Null, with *why saying why
// in a few words, for anything else; the caller names the file.
FILE* platformOpenNamed(const char* path, const char** why);
// A new file that is to take the place of `path` whole, opened for writing
// beside it; null when it cannot be made. When `path` is a symbolic link
// the file it leads to is the one replaced, beside itself, and the link
// stays; only a regular file is replaced, or a missing one made. From the
// begin to the finish the replace holds a lock that every game's replace
// of the same file takes, so what is read of `path` in between is what the
// new file takes the place of. One replace at a time.
FILE* platformBeginReplace(const char* path);
// Closes the file from platformBeginReplace and swaps it in for `path`, so
// that after a crash at any moment either the old file or the new one is
// there, never a torn one. With `keep` false, or on any failure, the new
// file is thrown away and the old one stays. True when it was swapped in.
bool platformFinishReplace(FILE* file, const char* path, bool keep);
// Appends to `file`, from platformBeginReplace, what the regular file at
// `path` holds from byte `offset` on; the holes of a sparse file stay
// holes. Nothing is added when there is no such file or it is no longer
// than `offset`. False when the bytes could not be copied.
bool platformAppendTail(FILE* file, const char* path, uint64_t offset);
// Why the last replace failed, one short line for the player; "" when it
// did not.
const char* platformFileError();

// ---- Kept between runs --------------------------------------------------------------

// The window as it is now, to be kept; false when this run keeps nothing of
// it (no window of its own, or the command line chose it for this run).
// Polled by the main loop: only the backend sees the player resize it.
bool platformWindowToKeep(PlatformWindowKeep* window);
