// Shared between the files of the web backend only.
#pragma once
#include <cstdint>
#include "platform/platform.h"

// Where the page keeps its files: the game's data packed into the build,
// the table in the browser's storage.
constexpr const char* WEB_DATA_FOLDER = "/data";
constexpr const char* WEB_SAVE_FOLDER = "/save";

// Frames put on the canvas so far.
extern uint32_t webFramesShown;

void webPostMessage(int kind, int32_t a, int32_t b);
// A key pressed or let go as the keyboard does it: held, and a press sent.
void webKeyDown(int32_t vk);
void webKeyUp(int32_t vk);
// A click or a move at a game pixel, kept inside the picture.
void webPointer(int kind, int x, int y);
// Keeps why an open call failed, for platformError.
void webFailed(const char* why);
// A key press or click: the first one lets the page make sound.
void webGesture();
// The browser's storage: read back before the game starts, written after
// each save.
void webLoadSaved(void (*ready)());
void webStoreSaved();
// A gamepad's buttons and stick, read at the top of each pass.
void webPollPads(const PadKeys& keys);
bool webPadHeld(int32_t vk);
// The keys the game gives its pads in its present state; the touch
// controls press the same.
const PadKeys& webPadKeys();
void webCloseSound();
