#include "ui/playfield.h"
#include "display/blit.h"
// placeholder until the playfield drawing lands
int32_t heartPhase[4] = {0, 1, 2, 0};
int32_t drawPlayfield(PlatformSurface*) { return clearBackBuffer(); }
int32_t drawPauseOverlay(PlatformSurface*) { return 0; }
int32_t drawLifeLostOverlay(PlatformSurface*) { return 0; }
int32_t drawLevelDoneOverlay(PlatformSurface*) { return 0; }
int32_t drawGameOverScreen(PlatformSurface*) { return clearBackBuffer(); }
int32_t drawGameWonScreen(PlatformSurface*) { return clearBackBuffer(); }
