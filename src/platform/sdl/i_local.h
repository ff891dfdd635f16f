// Shared between the files of the SDL backend only.
#pragma once
#include <SDL.h>
#include "platform/platform.h"
#include "platform/sdl/sdl.h"

extern SDL_Window* sdlWindow;
extern SdlOptions sdlOptions;
extern bool sdlRedrawAll;  // the window's pixels need the whole frame again

// A point of the window as a pixel of the game's picture (which may lie
// off the picture: the caller clamps it).
void sdlWindowToGame(int* x, int* y);
// Called as each frame is shown, for --timing.
void sdlNoteFrameShown();
// The keys a gamepad presses from this pass on.
void sdlSetPadKeys(const PadKeys& keys);
// A gamepad's event taken: true when it was one, with the key it presses
// in *key (-1 for none).
bool sdlPadEvent(const SDL_Event& e, int32_t* key);
// Whether a gamepad holds the direction bound to this key.
bool sdlPadHeld(int32_t vk);
// Keeps "what: SDL's message" for platformError.
void sdlFailed(const char* what);
