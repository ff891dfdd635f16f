// Drawing the level in play, its status lines, overlays and end screens.
#pragma once
#include <cstdint>
#include <vector>
#include "world/world.h"

struct VideoSurface;

extern int32_t heartPhase[4];  // the picture each of the first four hearts shows next
// What the last drawn playfield showed of the flame list, in drawing order,
// and the frame it was drawn in: the list itself is gone by then.
extern std::vector<Flame> flamesDrawn;
extern uint32_t flamesDrawnFrame;

// The hearts' phases and the flames shown back to their start values.
void resetPlayfield();

int32_t drawPlayfield(VideoSurface* atlas);
int32_t drawPauseOverlay(VideoSurface* atlas);
int32_t drawLifeLostOverlay(VideoSurface* atlas);
int32_t drawLevelDoneOverlay(VideoSurface* atlas);
int32_t drawGameOverScreen(VideoSurface* atlas);
int32_t drawGameWonScreen(VideoSurface* atlas);
