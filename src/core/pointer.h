// The mouse pointer: hidden while a game is played, shown in the menus.
#pragma once

// Hidden however often it was shown.
void hidePointer();
// Shown once more.
void showPointer();
