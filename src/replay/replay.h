// The game's input as the main loop takes it: the backend's own, or a
// recording played in its place, written down when a recording is made.
// The loop calls these where it would call the backend, at its three
// points (a pass begins, a message is drained, a frame is shown), so that
// every backend records and plays back alike.
#pragma once
#include <cstdint>
#include "platform/platform.h"

// A pass of the main loop begins, with the keys a gamepad presses: the
// backend is told, a recording played gives its pass, a recording made
// writes the pass before down and notes the keys held now.
void replayBeginPass(const PadKeys& keys);
// The oldest message of the pass; false when none is left. While a
// recording plays, of the window's own messages only F12 and the close are
// taken, so that the player can still end it; its own come after them.
bool replayPollMessage(PlatformMessage* msg);
bool replayKeyHeld(int32_t vk);
uint32_t replayTimeMs();
// The loop's waits: for a message while the window is inactive, for the
// next frame's time otherwise. A recording played never waits for a
// message, and shows each frame as long after the last as the game would.
void replayWaitMessage();
void replayWaitUntil(uint32_t dueMs);
// A frame was handed to the backend.
void replayFrameShown(const uint8_t* pixels, const PaletteEntry palette[256]);
