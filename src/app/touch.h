// What a finger's tap on the picture does on the screens where it does
// more than a click: a player taps where the keyboard has no key to press.
#pragma once
#include <cstdint>

// On a screen that waits (a pause, a life lost, the end of a level or a
// game), a tap anywhere goes on, as Space does.
void tapToGoOn(uint16_t x, uint16_t y);
// The words of the New game / Continue menu, which the mouse leaves alone.
void tapOnStartMenu(uint16_t x, uint16_t y);
// While a row waits for its key, a tap gives the wait up.
void tapOnRedefineKeys(uint16_t x, uint16_t y);
// Return saves the name, where a click would type a space; elsewhere a
// tap only brings up the phone's keyboard, which is the page's.
void tapOnEnterName(uint16_t x, uint16_t y);
