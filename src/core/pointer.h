// The mouse pointer: hidden while a game is played, shown in the menus.
// It keeps a display count, as a pointer shown by several owners must: it
// is visible while the count is 0 or more, and the count starts at 0.
#pragma once

// Hidden however often it was shown.
void hidePointer();
// Shown once more.
void showPointer();
// The display count, for the dump.
int pointerCount();
// Back to a count of 0, as at program start; the backend is not told.
void resetPointer();
