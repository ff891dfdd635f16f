// The floor, the walls and the border block.
#include <algorithm>
#include <cmath>

#include "mkatlas/art.h"

// Paints the square pieces of the playfield: floor, stone wall, crate, bricks and steel plate as
// sprites, and the smaller block of the border. The tile painters fill the whole layer, using a
// shape whose distance is negative at every point, and a colour function works out each sample
// from its position alone. Within such a function the order matters: later assignments cover
// earlier ones, and an early return skips all the detail after it. The stone block is the
// exception, a box with its own corners, so that wall and border can share it at different sizes.
static ShapeFn everywhere()
{
    return [](float, float) { return -1.0f; };
}

void paintStoneBlock(Layer& l, float x0, float y0, float x1, float y1, Rgb base, int seed)
{
    // The rim grows with the block: 4.4 units for a width of 40, 2.2 for 20. The minimum of 2 also
    // keeps the divisor bevel - 0.8 below well above zero.
    float bevel = std::max(2.0f, (x1 - x0) * 0.11f);
    fill(l, sdf::box((x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2), [=](float x, float y) {
        float n = fractalNoise(x * 0.22f, y * 0.22f, seed, 3);
        // Doubling before the cut to int gives grain cells half a unit wide, finer than the soft
        // noise above.
        float grain = hashNoise(int(x * 2), int(y * 2), seed + 1);
        Rgb c = scale(base, 0.82f + 0.3f * n + 0.06f * grain);
        float dl = x - x0, dt = y - y0, dr = x1 - x, db = y1 - y;
        float d = std::min({dl, dt, dr, db});
        // The dark outline has to be tested before the bevel, which would otherwise claim these
        // samples too.
        if (d < 0.8f) return rgb(22, 22, 30);
        if (d < bevel) {
            // k runs from 1 at the outline to 0.5 at the inner end of the bevel, so a visible step
            // remains against the flat face. On a 40-unit block d = 2.6 gives 0.75.
            float k = 1 - (d - 0.8f) / (bevel - 0.8f) * 0.5f;
            // lit faces up and left, shaded down and right
            if (d == dt || d == dl) return mix(c, rgb(228, 230, 236), 0.55f * k);
            // Reached when the right or bottom edge is nearest. The comparison above works because
            // d is a copy of one of the four distances; on a tie the lit side wins.
            return scale(c, 1 - 0.55f * k);
        }
        return c;
    });
}

static void paintFloor(Layer& l)
{
    // four flagstones of slightly different tint, dark joints between them
    fill(l, everywhere(), [](float x, float y) {
        int sx = x < 20 ? 0 : 1, sy = y < 20 ? 0 : 1;
        // The noise is looked up by stone number, not by position, so the tint is constant across
        // a flagstone.
        float tint = hashNoise(sx, sy, 40) * 0.12f;
        float n = fractalNoise(x * 0.15f, y * 0.15f, 41, 4);
        Rgb c = mix(rgb(52, 58, 60), rgb(80, 86, 84), n);
        c = scale(c, 0.94f + tint);
        float lx = std::fmod(x, 20.0f), ly = std::fmod(y, 20.0f);
        float edge = std::min({lx, ly, 20 - lx, 20 - ly});
        // Each stone gives up one unit along its rim, so a joint between two is two units wide.
        // Floor tiles laid side by side get the same joint where they meet.
        if (edge < 1.0f) return rgb(30, 33, 36);
        if (edge < 2.0f) return (lx < 2 || ly < 2) ? scale(c, 1.15f) : scale(c, 0.8f);
        // a few pits in the stone
        if (hashNoise(int(x), int(y), 42) > 0.985f) return scale(c, 0.7f);
        return c;
    });
}

static void paintCrate(Layer& l)
{
    // planks of a wooden crate: breakable, and it looks it
    fill(l, everywhere(), [](float x, float y) {
        float plank = std::floor((y - 1) / 9.5f);
        // The plank number shifts the phase, so the grain breaks off at each joint and doesn't run
        // on across boards.
        float grain = std::sin(x * 0.9f + plank * 7 + 2 * fractalNoise(x * 0.1f, y * 0.5f, 51, 3) * 3);
        Rgb c = mix(rgb(150, 94, 44), rgb(196, 132, 66), 0.5f + 0.25f * grain);
        c = scale(c, 0.9f + 0.15f * hashNoise(int(plank), 0, 52));
        // Adding 19, two whole planks, changes no remainder but keeps the value positive for y
        // below 1. At y = 0.5 the result is 9; without it fmod would give -0.5 and the sample
        // would be taken for a joint.
        float py = std::fmod(y - 1 + 19, 9.5f);
        if (py < 1.0f) c = rgb(70, 40, 18);
        // frame and a cross brace
        float frame = std::min({x, y, 40 - x, 40 - y});
        // Distance from the diagonal x = y, which makes the brace run from the upper left to the
        // lower right.
        float diag = std::fabs((x - 20) - (y - 20)) / 1.414f;
        // Frame and brace replace the plank colour. Their inner edge lines are left out where the
        // two overlap, so they join without a seam.
        if (frame < 5 || diag < 3.2f) {
            c = mix(rgb(176, 112, 52), rgb(210, 150, 80), fractalNoise(x * 0.3f, y * 0.3f, 53, 2));
            if (frame < 1.2f) c = rgb(56, 30, 14);
            else if (frame < 2.2f) c = (x < 3 || y < 3) ? rgb(232, 178, 110) : rgb(110, 64, 28);
            else if (frame > 4.2f && frame < 5 && diag >= 3.2f) c = rgb(80, 46, 20);
            else if (diag > 2.4f && diag < 3.2f && frame >= 5) c = rgb(92, 54, 22);
        }
        // nails at the corners
        for (float cx : {3.0f, 37.0f})
            for (float cy : {3.0f, 37.0f})
                if (std::hypot(x - cx, y - cy) < 1.3f) c = rgb(200, 200, 190);
        return c;
    });
}

static void paintBricks(Layer& l)
{
    // hard red bricks in courses, a steel frame round them
    fill(l, everywhere(), [](float x, float y) {
        int row = int(y / 8);
        // Odd courses move by half a brick, so the upright joints are staggered. At (10, 10) the
        // row is 1, x + off is 16.5, and the sample lies 3.5 units into brick 1.
        float off = (row & 1) ? 6.5f : 0;
        int col = int((x + off) / 13);
        float bx = std::fmod(x + off, 13.0f), by = std::fmod(y, 8.0f);
        float n = fractalNoise(x * 0.4f, y * 0.4f, 61, 2);
        Rgb c = mix(rgb(150, 48, 34), rgb(196, 84, 56), n);
        c = scale(c, 0.85f + 0.25f * hashNoise(col, row, 62));
        // Mortar is drawn on the left and top of a brick only; the neighbour supplies the other
        // sides, and the joints stay 1.2 units wide.
        if (bx < 1.2f || by < 1.2f) c = rgb(96, 86, 80);
        else if (by < 2.2f || bx < 2.2f) c = mix(c, rgb(240, 150, 120), 0.35f);
        else if (by > 6.8f) c = scale(c, 0.7f);
        float frame = std::min({x, y, 40 - x, 40 - y});
        // Comes last to cover the brick pattern, including the sliver of a fourth brick that
        // starts at x = 39 in even courses.
        if (frame < 1) c = rgb(24, 20, 26);
        return c;
    });
}

static void paintSteel(Layer& l)
{
    // a riveted steel plate with a raised centre panel
    fill(l, everywhere(), [](float x, float y) {
        // Noise that changes slowly along x and quickly along y gives horizontal streaks, like
        // brushed metal.
        float n = fractalNoise(x * 0.1f, y * 0.6f, 71, 3);
        Rgb c = mix(rgb(86, 104, 124), rgb(128, 148, 168), n);
        float frame = std::min({x, y, 40 - x, 40 - y});
        if (frame < 1) return rgb(20, 24, 34);
        if (frame < 4) return (x < y && x + y < 40) || (y < x && x + y < 40) ? mix(c, rgb(220, 232, 244), 0.45f)
                                                                              : scale(c, 0.55f);
        float px = std::fabs(x - 20), py = std::fabs(y - 20);
        // The larger of the two offsets is constant along a square, so the band tested next is a
        // square ring round the centre.
        float panel = std::max(px, py);
        if (panel > 10.5f && panel < 12) c = (x + y < 40) ? scale(c, 0.6f) : mix(c, rgb(220, 232, 244), 0.4f);
        for (float cx : {7.0f, 33.0f})
            for (float cy : {7.0f, 33.0f}) {
                float d = std::hypot(x - cx, y - cy);
                // Returning here keeps the sheen off the rivets. The darkened crescent below them
                // falls only on the lower right.
                if (d < 2.2f) return shadeSphere(rgb(170, 182, 196), x, y, cx, cy, 2.2f, 0.8f);
                if (d < 3.0f && x + y > cx + cy) c = scale(c, 0.6f);
            }
        // a sheen across the plate
        float sheen = std::exp(-std::pow((x - y) / 9.0f, 2));
        return mix(c, rgb(200, 214, 230), 0.18f * sheen);
    });
}

void drawTiles(Canvas& c)
{
    putSprite(c, 0, paintFloor, false);
    putSprite(c, 1, [](Layer& l) { paintStoneBlock(l, 0, 0, 40, 40, rgb(134, 138, 150), 21); }, false);
    putSprite(c, 2, paintCrate, false);
    putSprite(c, 112, paintBricks, false);
    putSprite(c, 113, paintSteel, false);

    AtlasRect b = pictureBox("border_block");
    // The layer is as many units wide as the picture has pixels, so the 20 by 20 block below is
    // measured in pixels.
    Layer l(rectWidth(b), rectHeight(b), float(rectWidth(b)));
    // the frame is a darker stone than the walls, so the field stands out in it
    paintStoneBlock(l, 0, 0, 20, 20, rgb(92, 96, 118), 23);
    stamp(c, l, b.left, b.top, nullptr);
}
