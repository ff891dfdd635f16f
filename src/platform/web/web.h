// What the browser page's program asks of the web backend beyond the
// contract: the game run from the page's animation callback, and the
// page's view of the game.
#pragma once
#include "platform/platform.h"

// Runs the game: `start` once the saved files are back from the browser's
// storage, then `pass` from each animation callback until it returns a
// status; the page then shows that the game has ended. Returns at once:
// the browser drives everything after.
void webRun(bool (*start)(), int (*pass)());

// The game's state as one line of JSON, for window.quenzarState().
void webSetStateSource(const char* (*source)());

// Whether the game waits for a name: the page then brings up a phone's
// keyboard.
void webWantsName(bool on);
