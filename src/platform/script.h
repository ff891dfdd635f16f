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
    SCRIPT_ACTIVATE,  // a: 1 when the window became the active one, 0 when not
    SCRIPT_CLOSE,
    SCRIPT_SHOT,      // path: the picture shown, as PNG
    SCRIPT_DUMP,      // path: the game's state, as JSON
    SCRIPT_START,     // a: the level a game starts at
    SCRIPT_LOSE,      // the display loses its pixels
    SCRIPT_PASS,      // one pass of the main loop that does no frame
    SCRIPT_FRAME,     // one pass that does the frame due
};

struct ScriptStep {
    ScriptCommand command;
    int64_t a, b;
    std::string path;
};

enum ScriptRead {
    SCRIPT_READ_LINE,      // *line holds the line
    SCRIPT_READ_END,       // no more lines
    SCRIPT_READ_FAILED,    // a read error (errno says which); a line it cut is not given
};

// The next line, without its end (a newline and any carriage returns before
// it).
ScriptRead readScriptLine(FILE* f, std::string* line);

// One line as a step; false for a line that is not one: an unknown command,
// a field missing, or a number that is not whole or out of its range.
bool parseScriptLine(const std::string& line, ScriptStep* step);
// The step as parseScriptLine reads it back; "" for SCRIPT_NOTHING.
std::string formatScriptStep(const ScriptStep& step);

// The hash that identifies a frame shown: FNV-1a over the palette's colours,
// then the pixels.
uint64_t hashFrame(const uint8_t* pixels, const PaletteEntry palette[256]);
