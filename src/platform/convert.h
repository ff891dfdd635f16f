// The 8-bit frame shown as 32-bit pixels, for a backend that shows it so:
// where it goes in a window, and only what changed since the last frame.
// Portable, shared by the backends that need it.
#pragma once
#include <cstddef>
#include <cstdint>

// Where the 640 x 480 picture goes in a window of this size, centred: the
// largest whole scale that fits (1 when none does, the picture then cut),
// every game pixel the same size. Where that would leave more than a third
// of the height unused (1366 x 768, 1280 x 800), the picture fills the
// height instead, each game pixel as near its share as whole screen pixels
// allow; `scale` is then 0.
struct Placement {
    int scale, left, top;
    int width, height;  // the picture on the screen
};
Placement placeIn(int width, int height);
// The game pixel under a point of the window (off the picture: below 0 or
// past 639 / 479; the caller clamps).
void windowToGame(const Placement& p, int* x, int* y);

// 32-bit pixels to draw into: `pitch` bytes a row.
struct PixelTarget {
    uint32_t* pixels;
    size_t pitch;
    int width, height;
};

// A rectangle of the target that was drawn.
struct DrawnRect {
    int x, y, w, h;
};

// Writes `count` frame pixels of `row`, each as `scale` x `scale` pixels of
// its colour in `colours`, into `rows` rows (at most `scale`) of 32-bit
// pixels from `out` on, `pitch` bytes apart.
void convertSpan(uint32_t* out, size_t pitch, const uint8_t* row, int count, int scale, int rows,
                 const uint32_t colours[256]);

// Draws the rows, or the spans of rows, of `frame` that differ from `shown`
// (all of it when `all`), placed by `p` and clipped to the target, and
// makes `shown` the frame. The rectangles drawn go to `rects` (room for
// 480), a run of changed rows as one; returns how many.
int convertChanges(const PixelTarget& target, const Placement& p, const uint8_t* frame, uint8_t* shown,
                   bool all, const uint32_t colours[256], DrawnRect* rects);
