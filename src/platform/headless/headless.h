// Control of the headless backend, for the runner and the tests: a virtual
// clock, scripted input, the presented frames and the sound calls.
#pragma once
#include <cstdint>
#include "platform/platform.h"

// Back to a fresh machine: empty queue, clock at 0, nothing held, no
// failures, the pointer shown, no frame presented, no voices.
void headlessReset();

// Makes one open call fail from now on: "window", "display" or "sound".
// False for any other word.
bool headlessSetFail(const char* what);

// The window the run keeps, as a window of its own would report it, for
// tests of the kept window; null (the start) for none.
void headlessWindowToKeep(const PlatformWindowKeep* window);

void headlessPostMessage(int kind, int32_t a, int32_t b);
// Whether a message waits to be taken.
bool headlessMessageQueued();
void headlessSetKeyHeld(int32_t vk, bool held);
void headlessSetTime(uint32_t ms);
uint32_t headlessTime();
bool headlessPointerShown();
bool headlessWindowCreated();

// The last presented picture: 640 x 480 palette indices, row 0 first, and
// the palette it was shown with. Null before the first present.
const uint8_t* headlessFrame();
const PaletteEntry* headlessFramePalette();
uint32_t headlessFlipCount();
// The next present reports the display's pixels lost, as a real display
// does when another program takes it; the picture is still counted.
void headlessLoseNextPresent();

// The samples a voice holds, whether it is playing, whether looping, and
// how often it was started, for tests.
const uint8_t* headlessSoundBytes(PlatformVoice* voice, uint32_t* length);
bool headlessSoundPlaying(PlatformVoice* voice);
bool headlessSoundLooping(PlatformVoice* voice);
uint32_t headlessSoundStarts(PlatformVoice* voice);
