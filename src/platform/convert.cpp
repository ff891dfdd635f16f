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
    int left = (width - 640 * scale) / 2, top = (height - 480 * scale) / 2;
    return {scale, left > 0 ? left : 0, top > 0 ? top : 0};
}

// Columns x0..x1 of frame row y into the target, clipped to it.
static void drawSpan(const PixelTarget& t, const Placement& p, const uint8_t* row, int y, int x0, int x1,
                     const uint32_t colours[256])
{
    int dy = p.top + y * p.scale, dx = p.left + x0 * p.scale;
    if (dy >= t.height || dx >= t.width)
        return;
    int count = x1 - x0;
    if (dx + count * p.scale > t.width)
        count = (t.width - dx) / p.scale;
    int rows = dy + p.scale > t.height ? t.height - dy : p.scale;
    uint32_t* out = (uint32_t*)((uint8_t*)t.pixels + (size_t)dy * t.pitch) + dx;
    convertSpan(out, t.pitch, row + x0, count, p.scale, rows, colours);
}

int convertChanges(const PixelTarget& target, const Placement& p, const uint8_t* frame, uint8_t* shown,
                   bool all, const uint32_t colours[256], DrawnRect* rects)
{
    int count = 0;
    for (int y = 0; y < 480; y++) {
        const uint8_t* row = frame + (size_t)y * 640;
        uint8_t* old = shown + (size_t)y * 640;
        int x0 = 0, x1 = 640;
        if (!all) {
            if (memcmp(row, old, 640) == 0)
                continue;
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
