// Drawing the level in play, its status lines, overlays and end screens.
// The drawing only reads the world; what a drawn frame moves on is
// advanceAnimations()'s (world/animate.h).
#pragma once
#include <cstdint>

struct Surface;
struct World;

// Nonzero when a piece of the status lines could not be drawn; the hearts
// are those of heartsOnStatusLine() (world/animate.h).
int32_t drawPlayfield(const World& w, Surface* atlas);
int32_t drawPauseOverlay(Surface* atlas);
int32_t drawLifeLostOverlay(Surface* atlas);
int32_t drawLevelDoneOverlay(Surface* atlas);
int32_t drawGameOverScreen(Surface* atlas);
int32_t drawGameWonScreen(Surface* atlas);
