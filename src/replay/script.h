// The input-script language: quenzar-headless runs it, --record writes it,
// --playback reads the part of it a recording holds. One line a step, a
// command and its fields apart by blanks; `#` starts a comment.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include "platform/platform.h"

enum ScriptCommand {
    SCRIPT_NOTHING,   // a blank line or a comment
    SCRIPT_FRAMES,    // a: how many frames, 0 or more
    SCRIPT_KEY,       // a: virtual-key code pressed
    SCRIPT_HOLD,      // a: virtual-key code held from now on
    SCRIPT_RELEASE,   // a: virtual-key code let go
    SCRIPT_MOUSE,     // a, b: where the pointer moved
    SCRIPT_CLICK,     // a, b: where the left button went down
    SCRIPT_TAP,       // a, b: where a finger tapped
    SCRIPT_ACTIVATE,  // a: 1 when the window became the active one, 0 when not
    SCRIPT_CLOSE,
    SCRIPT_SHOT,      // path: the picture shown, as PNG
    SCRIPT_DUMP,      // path: the game's state, as JSON
    SCRIPT_START,     // a: the level a game starts at
    SCRIPT_LOSE,      // the display loses its pixels
    SCRIPT_PASS,      // one pass of the main loop that does no frame
    SCRIPT_FRAME,     // one pass that does the frame due
    // A game's start, before its first pass: what a recording carries.
    SCRIPT_SETTINGS,  // path: the settings, key=value words as the settings file has them
    SCRIPT_PROGRESS,  // path: the progress, as key=value words
    SCRIPT_TABLE,     // path: the table's file, in hex
};

// Whether a command is one of a start's, which come before the first pass.
bool isStartCommand(ScriptCommand command);

struct ScriptStep {
    ScriptCommand command;
    int64_t a, b;
    std::string path;
};

// The longest line a script may hold before its comment: longer ones are
// refused as soon as they are read that far, so that a file that is no
// script cannot fill memory with its first line.
constexpr size_t SCRIPT_LINE_MOST = 64 * 1024;

enum ScriptRead {
    SCRIPT_READ_LINE,      // *line holds the line
    SCRIPT_READ_END,       // no more lines
    SCRIPT_READ_FAILED,    // a read error (errno says which); a line it cut is not given
    SCRIPT_READ_TOO_LONG,  // more than SCRIPT_LINE_MOST before a comment; *line holds its start
};

// The next line, without its end (a newline and any carriage returns before
// it). Of a comment only its first characters are kept, the rest read past.
ScriptRead readScriptLine(FILE* f, std::string* line);

// One line as a step; false for a line that is not one: an unknown command,
// a field missing, a number that is not whole or out of its range, or more
// fields than the command takes.
bool parseScriptLine(const std::string& line, ScriptStep* step);
// The step as parseScriptLine reads it back; "" for SCRIPT_NOTHING.
std::string formatScriptStep(const ScriptStep& step);

// The start of a line or path for a message: at most a few dozen
// characters, with control bytes and backslashes written as escapes, so a
// message stays one short line whatever the file held.
std::string quoteScriptText(const std::string& text);

// The hash that identifies a frame shown: FNV-1a over the palette's colours,
// then the pixels.
uint64_t hashFrame(const uint8_t* pixels, const PaletteEntry palette[256]);
