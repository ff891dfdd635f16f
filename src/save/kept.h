// What the game keeps of its player from one run to the next: the five
// bound keys, Sound, Music and Speed, the window, in the file "settings";
// the level to continue from in "progress". Both are `key = value` lines.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include "core/keys.h"
#include "platform/platform.h"

struct KeptValues {
    int32_t keys[KEY_SLOTS];  // bomb, up, down, left, right
    bool soundOn, musicOn;
    int32_t speed;
    PlatformWindowKeep window;
    int32_t continueLevel;
};

// What a read found wrong: how many lines were not taken, the first of them.
struct KeptReport {
    int64_t badLines;
    int64_t firstLine;
    std::string firstWhy;
};

enum KeptFile { KEPT_SETTINGS, KEPT_PROGRESS };

// Every value as a run without a memory starts.
KeptValues defaultKept();
// Takes the good lines of a file of this kind into *values; a bad line
// leaves its value as it was, and is noted in *report.
void readKept(FILE* f, KeptFile kind, KeptValues* values, KeptReport* report);
// The text of a file of this kind, as readKept takes it back.
std::string keptText(const KeptValues& values, KeptFile kind);

// Start-up: the kept values read and put in force, before the window;
// nothing read or kept without `keepSettings`, and the progress only with
// `keepProgress` too.
void loadKept(bool keepSettings, bool keepProgress);
// After start-up: what is in force now is what later changes are told from.
void startKeeping();
// Writes a file whose values have changed since it was last read or
// written. Called once a pass and at the end.
void keepChanges();
void resetKept();
