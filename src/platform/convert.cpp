// The 8-bit frame turned into 32-bit pixels, and where it goes in a
// window: pure functions, shared by the backends that show such pixels.
#include "platform/convert.h"
#include <cstring>

void convertSpan(uint32_t* out, size_t pitch, const uint8_t* row, int count, int scale, int rows,
                 const uint32_t colours[256])
{
    if (count <= 0 || rows <= 0)
        return;
    if (scale == 1) {
        for (int i = 0; i < count; i++)
            out[i] = colours[row[i]];
    } else if (scale == 2) {
        for (int i = 0; i < count; i++)
            out[2 * i] = out[2 * i + 1] = colours[row[i]];
    } else {
        uint32_t* o = out;
        for (int i = 0; i < count; i++) {
            uint32_t c = colours[row[i]];
            for (int k = 0; k < scale; k++)
                *o++ = c;
        }
    }
    // The other rows of the scaled pixels are copies of the first.
    size_t bytes = (size_t)count * (size_t)scale * 4;
    for (int k = 1; k < rows; k++)
        memcpy((uint8_t*)out + (size_t)k * pitch, out, bytes);
}

Placement placeIn(int width, int height)
{
    int scale = 1;
    while (640 * (scale + 1) <= width && 480 * (scale + 1) <= height)
        scale++;
    int w = 640 * scale, h = 480 * scale;
    // At 1366 x 768, scale 1 gives h = 480, and 1440 is below 1536, so the picture grows to 1024 x
    // 768 with left at 171. At 1920 x 1080, scale 2 gives h = 960, and 2880 is not below 2160, so
    // it stays.
    if (height > 480 && 3 * h < 2 * height) {
        scale = 0;
        h = height;
        w = height * 4 / 3;
        if (w > width) {
            w = width;
            h = width * 3 / 4;
        }
    }
    int left = (width - w) / 2, top = (height - h) / 2;
    return {scale, left > 0 ? left : 0, top > 0 ? top : 0, w, h};
}

// A picture that fills the height: each screen pixel takes the game pixel
// its centre falls in.
static int sourceOf(int at, int size, int of)
{
    // Twice the position plus one is twice the pixel's centre, which keeps the sum in whole
    // numbers. With size 768 and of 480, position 767 gives 1535 times 480 over 1536, so 479: a
    // position within size stays below of.
    return (int)(((int64_t)2 * at + 1) * of / (2 * (int64_t)size));
}

// Points left of or above the picture are caught first, as integer division rounds towards zero
// and would put -1 on game pixel 0.
void windowToGame(const Placement& p, int* x, int* y)
{
    // The game pixel the screen pixel shows, so that the pointer is where
    // the player sees it.
    *x = *x < p.left ? -1 : sourceOf(*x - p.left, p.width, 640);
    *y = *y < p.top ? -1 : sourceOf(*y - p.top, p.height, 480);
}

static int convertFilled(const PixelTarget& t, const Placement& p, const uint8_t* frame, uint8_t* shown, bool all,
                         const uint32_t colours[256], DrawnRect* rects)
{
    int w = p.width < t.width - p.left ? p.width : t.width - p.left;
    int h = p.height < t.height - p.top ? p.height : t.height - p.top;
    int first = -1, last = -1;
    for (int oy = 0; oy < h; oy++) {
        int sy = sourceOf(oy, p.height, 480);
        const uint8_t* row = frame + (size_t)sy * 640;
        if (!all && memcmp(row, shown + (size_t)sy * 640, 640) == 0)
            continue;
        uint32_t* out = (uint32_t*)((uint8_t*)t.pixels + (size_t)(p.top + oy) * t.pitch) + p.left;
        for (int ox = 0; ox < w; ox++)
            out[ox] = colours[row[sourceOf(ox, p.width, 640)]];
        if (first < 0)
            first = oy;
        last = oy;
    }
    // This must wait until the loop ends: several screen rows can show one frame row, and updating
    // shown at the first would make the others look unchanged.
    memcpy(shown, frame, 640 * 480);
    if (first < 0)
        return 0;
    // One rectangle from the first changed row to the last: a picture of
    // this size is redrawn rarely in part.
    rects[0] = {p.left, p.top + first, w, last - first + 1};
    return 1;
}

// Columns x0..x1 of frame row y into the target, clipped to it.
static void drawSpan(const PixelTarget& t, const Placement& p, const uint8_t* row, int y, int x0, int x1,
                     const uint32_t colours[256])
{
    int dy = p.top + y * p.scale, dx = p.left + x0 * p.scale;
    if (dy >= t.height || dx >= t.width)
        return;
    int count = x1 - x0;
    // With a placement made for this target's size, only scale 1 can overrun, so the division
    // drops no part of a pixel.
    if (dx + count * p.scale > t.width)
        count = (t.width - dx) / p.scale;
    int rows = dy + p.scale > t.height ? t.height - dy : p.scale;
    uint32_t* out = (uint32_t*)((uint8_t*)t.pixels + (size_t)dy * t.pitch) + dx;
    convertSpan(out, t.pitch, row + x0, count, p.scale, rows, colours);
}

int convertChanges(const PixelTarget& target, const Placement& p, const uint8_t* frame, uint8_t* shown,
                   bool all, const uint32_t colours[256], DrawnRect* rects)
{
    if (p.scale == 0)
        return convertFilled(target, p, frame, shown, all, colours, rects);
    int count = 0;
    for (int y = 0; y < 480; y++) {
        const uint8_t* row = frame + (size_t)y * 640;
        uint8_t* old = shown + (size_t)y * 640;
        int x0 = 0, x1 = 640;
        if (!all) {
            if (memcmp(row, old, 640) == 0)
                continue;
            // No bounds check is needed: the rows are known to differ, so both loops stop at a
            // changed pixel.
            while (row[x0] == old[x0])
                x0++;
            while (row[x1 - 1] == old[x1 - 1])
                x1--;
        }
        drawSpan(target, p, row, y, x0, x1, colours);
        memcpy(old + x0, row + x0, (size_t)(x1 - x0));
        DrawnRect r = {p.left + x0 * p.scale, p.top + y * p.scale, (x1 - x0) * p.scale, p.scale};
        // What lies off the target was not drawn.
        if (r.x + r.w > target.width)
            r.w = target.width - r.x;
        if (r.y + r.h > target.height)
            r.h = target.height - r.y;
        if (r.w <= 0 || r.h <= 0)
            continue;
        DrawnRect& last = rects[count > 0 ? count - 1 : 0];
        // A row directly below the last rectangle widens it to cover both: at scale 1, columns 100
        // to 120 and then 110 to 200 make one rectangle from 100 to 200, two rows high.
        if (count > 0 && last.y + last.h == r.y) {
            int right = last.x + last.w > r.x + r.w ? last.x + last.w : r.x + r.w;
            last.x = last.x < r.x ? last.x : r.x;
            last.w = right - last.x;
            last.h += r.h;
        } else {
            rects[count++] = r;
        }
    }
    return count;
}
