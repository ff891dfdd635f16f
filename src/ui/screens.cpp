#include "ui/screens.h"
#include "display/blit.h"
#include "display/display.h"
// placeholder until the screens land
void drawTitleScreen() { clearBackBuffer(); blitRect(10, 125, atlasSurface, {0, 0, 629, 229}, OPAQUE_BLIT); }
void drawMenuScreen() { clearBackBuffer(); }
void drawHiscoresScreen() { clearBackBuffer(); }
void drawEnterNameScreen() { clearBackBuffer(); }
