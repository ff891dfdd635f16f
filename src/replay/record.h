// The game's input written down pass by pass, as a script quenzar-headless
// replays to the same frames. Called by the loop's input (replay.h) at its
// points of the pass.
#pragma once
#include <string>
#include <vector>
#include "platform/platform.h"

// Records from now on into this file, made anew; false when it cannot be.
// A write or the close that fails ends the recording with one line on
// standard error: the file is not the game played.
bool recordTo(const char* path);
// Records from now on into memory as well, beside any file, each line as
// the file would have it: a game's recording to send.
void recordInMemory();
// The lines kept in memory so far: the passes written, not the one begun.
const std::string& recordedText();
// Whether each frame's hash is written beside it (the default): what a
// replay is checked against, at the cost of hashing every frame shown.
void recordFrameHashes(bool on);
bool recording();
// The levels played, when they are not the game's own: a line of their
// own after the header, before the first pass; kept for a recording in
// memory begun later.
void recordLevels(const std::string& levels);
// What the game starts from, when it is not a fresh start: lines of their
// own after the header, before the first pass.
void recordStart(const std::vector<std::string>& lines);
// A pass begins, before the keys are polled.
void recordPass(const PadKeys& keys);
// The drain took this message.
void recordMessage(const PlatformMessage& m);
// This frame was presented.
void recordFrame(const uint8_t* pixels, const PaletteEntry palette[256]);
// Writes out the pass so far, so that the file holds every pass up to now.
void recordFlush();
// The last pass, and the file closed.
void recordEnd();
