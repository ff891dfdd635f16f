// Drawing the level in play, its status lines, overlays and end screens.
// The drawing only reads the world; what a drawn frame moves on is
// advanceAnimations()'s (world/animate.h).
#pragma once
#include <cstdint>

struct VideoSurface;

// heartsShown, when given, receives how many hearts reached the screen, for
// advanceAnimations().
int32_t drawPlayfield(VideoSurface* atlas, int32_t* heartsShown = nullptr);
int32_t drawPauseOverlay(VideoSurface* atlas);
int32_t drawLifeLostOverlay(VideoSurface* atlas);
int32_t drawLevelDoneOverlay(VideoSurface* atlas);
int32_t drawGameOverScreen(VideoSurface* atlas);
int32_t drawGameWonScreen(VideoSurface* atlas);
