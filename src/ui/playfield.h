// Drawing the level in play, its status lines, overlays and end screens.
#pragma once
#include <cstdint>

struct PlatformSurface;

extern int32_t heartPhase[4];

int32_t drawPlayfield(PlatformSurface* atlas);
int32_t drawPauseOverlay(PlatformSurface* atlas);
int32_t drawLifeLostOverlay(PlatformSurface* atlas);
int32_t drawLevelDoneOverlay(PlatformSurface* atlas);
int32_t drawGameOverScreen(PlatformSurface* atlas);
int32_t drawGameWonScreen(PlatformSurface* atlas);
