// Shared between the files of the SDL backend only.
#pragma once
#include <SDL.h>

extern SDL_Window* sdlWindow;
extern bool sdlWindowed;
extern int sdlScale;  // 0: the largest whole number that fits

// Keeps "what: SDL's message" for platformError.
void sdlFailed(const char* what);
