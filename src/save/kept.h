// What the game keeps of its player from one run to the next: the five
// bound keys, the settings, the window and the shared table's address in
// the file "settings"; the
// level to continue from in "progress". Both are `key = value` lines, one
// row of a table each, which the reader, the writer, the defaults and the
// change check walk.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include "platform/platform.h"

enum KeptFile { KEPT_SETTINGS, KEPT_PROGRESS, KEPT_FILES };

enum LineKind {
    LINE_CHOICE,  // one of its names
    LINE_KEY,     // a key the game can bind; no two actions on one key
    LINE_PAD,     // a pad button likewise; no line while it is the pad's own
    LINE_SIZE,    // WIDTHxHEIGHT, both in their range, or no line for 0x0
    LINE_LEVEL,   // a level from 1, kept as its index
    LINE_ADDRESS, // an http:// or https:// address, or no line for none
};

// The window as this run keeps it: the platform's, looked at once a pass.
struct KeptWindow {
    int32_t fullscreen;
    int32_t size[2];  // out of full screen; 0 x 0 when none is known
};
extern KeptWindow keptWindow;

// Where each game whose name is saved is sent, as the settings file gives
// it: set by the player alone, "" for nowhere. Never carried by a recording.
extern std::string shareServer;

constexpr int32_t WINDOW_MIN[2] = {640, 480};
constexpr int32_t WINDOW_MAX = 640 * 64;

// One line of a kept file.
struct KeptLine {
    const char* key;
    LineKind kind;
    const char* const* names;  // a choice's values, by number
    int32_t count;             // how many names; for a level, the last
    int32_t start;             // as a run without a memory starts
    int32_t* live;             // where the game holds it (a size: two values)
    bool settles;              // written once it has stayed put a while (the window)
    std::string* text;         // where the game holds an address, in place of live
};

struct KeptTable {
    const KeptLine* lines;
    int32_t count;
    const char* heading;  // the comment a new file opens with
};
const KeptTable& keptTable(KeptFile kind);

constexpr int32_t KEPT_LINES_MAX = 16;

// A value for every line of a file, as a table's lines are numbered.
struct KeptValues {
    int32_t value[KEPT_LINES_MAX][2];
    std::string address;  // the one address line's
};

// What a read found wrong: how many lines were not taken, the first of them.
struct KeptReport {
    int64_t badLines;
    int64_t firstLine;
    std::string firstWhy;
};

// Every value as a run without a memory starts.
KeptValues defaultKept(KeptFile kind);
// The values in force now.
KeptValues liveKept(KeptFile kind);
// Takes the good lines of a file of this kind into *values; a bad line
// leaves its value as it was, and is noted in *report.
void readKept(FILE* f, KeptFile kind, KeptValues* values, KeptReport* report);
// The text of a new file of this kind, as readKept takes it back.
std::string keptText(const KeptValues& values, KeptFile kind);
// `old`, a file's text, with the lines marked in `put` set to their values:
// each in place of the first line of its key, or added at the end. Every
// other line (comments, unknown keys, what the reader refused) stays.
std::string mergeKept(const std::string& old, KeptFile kind, const KeptValues& values, const bool put[]);
// The file's text as a write takes it in, up to what the reader reads.
std::string readKeptText(FILE* f);

// Start-up: the kept values read and put in force, before the window;
// nothing read or kept without `keepSettings`, and the progress only with
// `keepProgress` too.
void loadKept(bool keepSettings, bool keepProgress);
// Values put in force as start-up puts what it reads: not a change to keep.
void putKeptInForce(KeptFile kind, const KeptValues& values);
// The window as loadKept read it, for the window to be opened so:
// full screen, of no size, when nothing is.
PlatformWindowKeep windowToOpen();
// After start-up: what is in force now is what later changes are told from.
void startKeeping();
// Writes into each file the values this run changed since the last look;
// a window's size only once it has settled. Called once a pass, with the
// pass's time.
void keepChanges(uint32_t nowMs);
// At the end: what is still to write, the window's last size with it.
void keepAtExit();
void resetKept();
