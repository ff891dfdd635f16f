// Control of the headless backend, for the runner and the tests: a virtual
// clock, scripted input, the presented frames and the sound calls.
#pragma once
#include <cstdint>
#include "platform/platform.h"

// Back to a fresh machine: empty queue, clock at 0, nothing held, no
// failures, pointer count 0, no frame presented, no sound hook.
void headlessReset();

// Makes one platform step fail from now on: "window", "display", "atlas"
// or "sound". False for any other word.
bool headlessSetFail(const char* what);

void headlessPostMessage(int kind, int32_t a, int32_t b);
void headlessSetKeyHeld(int32_t vk, bool held);
void headlessSetTime(uint32_t ms);
uint32_t headlessTime();
int headlessCursorCount();
bool headlessWindowCreated();
// Marks every live surface lost, as when another program takes the display.
void headlessLoseSurfaces();

// The last presented picture: 640 x 480 palette indices, row 0 first, and
// the palette it was shown with. Null before the first flip.
const uint8_t* headlessFrame();
const PaletteEntry* headlessFramePalette();
uint32_t headlessFlipCount();
bool headlessWriteFramePng(const char* path);

// Called for every sound operation the game makes on a buffer.
enum HeadlessSoundOp { HSOUND_PLAY, HSOUND_LOOP, HSOUND_STOP, HSOUND_REWIND };
typedef void (*HeadlessSoundHook)(int op, PlatformSound* sound);
void headlessSetSoundHook(HeadlessSoundHook hook);

// One hook call, the buffer named by whatever number the caller gives it
// (the runner: its SoundId, looked up inside the hook, while the buffer is
// still in soundBuffers), and a number of the caller's own carried along
// (the runner: the frame the call was made in).
struct HeadlessSoundCall {
    int op;
    int id;
    uint32_t tag = 0;
};
// Turns the calls of one step into the game's own operations: the game
// starts a sound with Stop, Rewind, Play (or Loop) on one buffer, so each
// such triple becomes its single PLAY or LOOP; a Stop not followed by that
// buffer's Rewind and start is a STOP of its own; anything else passes
// through. The three calls of a start are always made together, so folding
// every step's calls apart is safe. Writes at most `count` calls to out and
// returns how many.
int headlessFoldSoundCalls(const HeadlessSoundCall* calls, int count, HeadlessSoundCall* out);
// The bytes a buffer holds, and whether it is playing, for tests.
const uint8_t* headlessSoundBytes(PlatformSound* sound, uint32_t* length);
bool headlessSoundPlaying(PlatformSound* sound);
