// quenzar-headless: the real game over the headless backend, driven by a
// script. The commands and the dump are a contract other programs rely on.
#pragma once
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>
#include "app/dump.h"
#include "platform/headless/headless.h"

// Starts a fresh game, as a new process would: every global back to its
// start value, the backend reset, `fail` ("" for none; "window", "display",
// "atlas" or "sound") switched on, then start-up. False when start-up
// failed (the game has then ended, status 1).
bool runnerStart(const char* fail);
// Ends the game as the end of its process would: all it holds is let go.
void runnerStop();
bool runnerEnded();
int runnerStatus();
// Keeps the settings in the file at `path`, and the progress in "progress"
// beside the table, as the game would keep them for its player; null for
// none, as a run starts. Not undone by a start.
void runnerKeepSettings(const char* path);
// Runs one script line. False with *error set for a line it cannot take.
bool runnerCommand(const std::string& line, std::string* error);
// The last presented frame as a PNG file (black before the first); false
// when it cannot be written.
bool runnerWriteShot(const char* path);
// The last presented frame, row 0 first, as pixels of `channels` bytes: 3
// for RGB, 4 for RGBA with every pixel opaque. Black before the first.
std::vector<uint8_t> runnerFramePixels(int channels);
// The game's state as JSON.
std::string runnerDumpJson();
// With hashing on, every frame presented from the next start on is hashed
// (its palette and pixels), in order.
void runnerHashFrames(bool on);
const std::vector<uint64_t>& runnerFrameHashes();
// The game's sound calls since the start, each with the frame it was made in.
const std::vector<SoundCall>& runnerSoundLog();
// Runs a whole script; the process's exit status: 0 when the script ends or
// the game quits, 1 when start-up failed, 2 at the first line it cannot take.
int runnerRunScript(FILE* script);
