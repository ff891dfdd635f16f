// What each frame with the level in view moves on besides the world's own
// rules: the walls crumbling, the open exit turning, the flames burning
// out, the hearts' pictures. The frame of play (world/step) calls
// advanceAnimations() once the world has been shown; a frame nobody sees
// moves all but the hearts the same way.
#pragma once
#include <cstdint>
#include "world/world.h"

// The code a cell is drawn as: codes the tiles do not know show floor.
int32_t cellShown(int32_t code);
// The code an animated frame leaves a cell with.
int32_t cellAfterFrame(int32_t code);
// Whether an item is hidden by its cell's wall once the frame has stepped
// the cells; the drawing already shows the items that way.
bool itemHiddenAfterFrame(const World& w, const Item& item);
// The item's kind once the frame has turned the open exit.
int32_t itemKindAfterFrame(const World& w, const Item& item);

// The hearts the status line shows: one a life, from the left, up to the
// first whose picture is not wholly in the atlas or whose place is not
// wholly on the screen, as a copy that would not be is not made.
int32_t heartsOnStatusLine(const World& w);

// frame: the frame's number, kept with the flames it burnt out.
// shown: the frame's picture was drawn; the hearts it showed step, only
// those of the first four. The hearts are pictures only: nothing else
// reads their phase.
void advanceAnimations(uint32_t frame, bool shown);
