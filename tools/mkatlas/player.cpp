// The player: a helmeted bomber in a blue suit, eight walking frames for
// each of the four directions.
#include <algorithm>
#include <cmath>

#include "mkatlas/art.h"

namespace {

// Paints the walking figure as layered shapes and stores it as 32 sprites, eight frames for each
// of four views. The side and front/back painters turn a frame number into a phase angle, derive
// bob and limb positions from its sine, then fill shapes from back to front, so the order of the
// fills decides what hides what. Coordinates are in a square 40 units wide with y growing
// downwards. The left-facing frames have no painter of their own: they are made by flipping the
// finished pixels of the right-facing ones.
const float PI = 3.14159265f;

const Rgb SUIT = rgb(52, 104, 220);
const Rgb SUIT_DARK = rgb(30, 58, 150);
const Rgb SKIN = rgb(246, 204, 164);
const Rgb HELMET = rgb(236, 238, 244);
const Rgb STRIPE = rgb(226, 46, 40);
const Rgb BOOT = rgb(120, 66, 32);
const Rgb GLOVE = rgb(250, 250, 240);
const Rgb EYE = rgb(20, 22, 40);

// A limb lit from the upper left across its width.
PaintFn limb(Rgb base, float ax, float ay, float bx, float by, float r)
{
    // The endpoints are captured by value because the returned function is called after this one
    // has ended.
    return [=](float x, float y) {
        float vx = bx - ax, vy = by - ay, len = std::hypot(vx, vy);
        // A limb whose ends meet has no direction, and the division by len below would fail, so it
        // gets the flat colour.
        if (len < 1e-3f) return base;
        float side = ((x - ax) * -vy + (y - ay) * vx) / len / r;  // -1 .. 1 across
        // On the axis side is 0 and k is 1.15, brighter than the base; k falls to 0.92 at side -1
        // and to 0.68 at side 1.
        float k = 0.8f + 0.35f * (1 - std::fabs(side)) - 0.12f * side;
        return scale(base, k);
    };
}

PaintFn ball(Rgb base, float cx, float cy, float r, float shine = 0.5f)
{
    return [=](float x, float y) { return shadeSoft(base, x, y, cx, cy, r, shine); };
}

// Shape and shading must get the same ends and radius: that is what keeps side between -1 and 1
// inside the capsule.
void drawLimb(Layer& l, Rgb c, float ax, float ay, float bx, float by, float r)
{
    fill(l, sdf::capsule(ax, ay, bx, by, r), limb(c, ax, ay, bx, by, r));
}

// Walking seen from the side, facing right.
void paintSide(Layer& l, int frame)
{
    // Eight frames cover one full turn, so a frame 8 would equal frame 0 and the walk loops
    // without a jump.
    float p = frame / 8.0f * 2 * PI;
    // The absolute value makes the body rise twice per cycle, once for each stride. At frames 2
    // and 6 it is 1.6 units higher, at 0 and 4 it is at its lowest.
    float bob = -std::fabs(std::sin(p)) * 1.6f;
    float swing = std::sin(p) * 0.62f;
    float hipX = 20, hipY = 28 + bob, shX = 20, shY = 19.5f + bob;
    // The angle is measured from straight down, on a leg 8.5 units long. With a = 0 the foot is
    // right under the hip; at frame 2 the near leg has a = 0.62, which puts its foot at about
    // (24.9, 32.4), lift included.
    auto foot = [&](float a, float& fx, float& fy) {
        fx = hipX + std::sin(a) * 8.5f;
        fy = hipY + std::cos(a) * 8.5f;
        // the foot coming forward lifts
        fy -= std::max(0.0f, std::sin(a) * 1.6f);
    };
    float bfx, bfy, ffx, ffy;
    // The feet get opposite angles, so one is forward while the other is back.
    foot(-swing, bfx, bfy);
    foot(swing, ffx, ffy);
    // far side first, in darker colours
    drawLimb(l, SUIT_DARK, hipX, hipY, bfx, bfy - 1.5f, 3.0f);
    // The boot sits 1.5 units ahead of the ankle so that the toe points right, the way the figure
    // walks.
    fill(l, sdf::ellipse(bfx + 1.5f, bfy, 3.6f, 2.2f), ball(scale(BOOT, 0.75f), bfx + 1, bfy - 1, 3.6f, 0.2f));
    // The far arm takes +swing while the far leg took -swing: arm and leg of the same side move
    // against each other, as in a real walk. The near pair below does the same with the signs
    // exchanged.
    float bhx = shX + std::sin(swing) * 7.5f, bhy = shY + std::cos(swing) * 7.5f;
    drawLimb(l, SUIT_DARK, shX, shY, bhx, bhy, 2.4f);
    fill(l, sdf::circle(bhx, bhy, 2.5f), ball(scale(GLOVE, 0.75f), bhx, bhy, 2.5f, 0.2f));
    // body
    fill(l, sdf::box(20, 23.5f + bob, 6.8f, 6.5f, 3.5f), ball(SUIT, 18, 21 + bob, 10));
    fill(l, sdf::box(20, 27.5f + bob, 6.8f, 1.1f), rgb(60, 40, 30));
    // The buckle is off centre, towards the front of the body, because the view is from the side.
    fill(l, sdf::box(22.5f, 27.5f + bob, 1.4f, 1.3f), rgb(250, 210, 80));
    // near leg and arm
    drawLimb(l, SUIT, hipX, hipY, ffx, ffy - 1.5f, 3.0f);
    fill(l, sdf::ellipse(ffx + 1.5f, ffy, 3.8f, 2.3f), ball(BOOT, ffx + 1, ffy - 1, 3.8f, 0.3f));
    float fhx = shX + std::sin(-swing) * 7.5f, fhy = shY + std::cos(-swing) * 7.5f;
    drawLimb(l, SUIT, shX, shY, fhx, fhy, 2.5f);
    fill(l, sdf::circle(fhx, fhy, 2.7f), ball(GLOVE, fhx - 0.5f, fhy - 0.5f, 2.7f));
    // head in profile with the helmet
    float hy = 11.5f + bob;
    fill(l, sdf::circle(21, hy, 8), ball(SKIN, 19, hy - 1, 8, 0.25f));
    fill(l, sdf::circle(27.8f, hy + 1.2f, 1.7f), ball(SKIN, 27.5f, hy + 0.8f, 1.7f, 0.3f));
    // the helmet comes down over the back of the head in profile
    ShapeFn helmet = sdf::unite(sdf::intersect(sdf::circle(20.2f, hy - 0.5f, 9.2f), sdf::box(20, hy - 6, 12, 6.2f)),
                                sdf::intersect(sdf::circle(20.6f, hy, 8.8f), sdf::box(14.5f, hy + 0.5f, 4.6f, 4.6f, 1.5f)));
    fill(l, helmet, ball(HELMET, 17, hy - 5, 10));
    // Intersecting with the helmet clips the band to its outline; the box alone is 24 units wide
    // and would stick out on both sides.
    fill(l, sdf::intersect(helmet, sdf::box(20, hy - 3.5f, 12, 1.2f)), STRIPE);
    fill(l, sdf::ellipse(24.6f, hy + 1, 1.2f, 1.8f), EYE);
    fill(l, sdf::circle(24.9f, hy + 0.3f, 0.45f), rgb(255, 255, 255));
    fill(l, sdf::capsule(24.5f, hy + 4.8f, 26.3f, hy + 4.6f, 0.5f), rgb(150, 70, 60));
}

// Walking towards the viewer (down) or away (up).
void paintFrontBack(Layer& l, int frame, bool front)
{
    float p = frame / 8.0f * 2 * PI;
    float bob = -std::fabs(std::sin(p)) * 1.6f;
    // Only the positive half of each sine counts, so the feet take turns: at frame 2 the left one
    // is 3 units up and the right one down, at frame 6 the reverse, and at 0 and 4 both stand.
    float liftL = std::max(0.0f, std::sin(p)) * 3.0f, liftR = std::max(0.0f, -std::sin(p)) * 3.0f;
    float hipY = 28 + bob;
    // legs
    drawLimb(l, SUIT_DARK, 16.5f, hipY, 16, 35.5f - liftL, 3.0f);
    drawLimb(l, SUIT_DARK, 23.5f, hipY, 24, 35.5f - liftR, 3.0f);
    // The boots leave out bob on purpose: a standing foot stays at row 37 while the hips move, and
    // the leg between them changes length.
    fill(l, sdf::ellipse(15.6f, 37 - liftL, 3.4f, 2.2f), ball(BOOT, 15, 36 - liftL, 3.4f, 0.3f));
    fill(l, sdf::ellipse(24.4f, 37 - liftR, 3.4f, 2.2f), ball(BOOT, 24, 36 - liftR, 3.4f, 0.3f));
    // arms swing: the hand in front drops a little and comes outwards
    float sw = std::sin(p) * 1.8f;
    // At frame 2 sw is 1.8 and bob -1.6, which puts the left hand at (9.66, 27.7) and the right
    // one at (30.34, 24.1). Both move outwards together, but up and down in opposition.
    float lhx = 10.2f - std::fabs(sw) * 0.3f, lhy = 27.5f + sw + bob, rhx = 29.8f + std::fabs(sw) * 0.3f,
          rhy = 27.5f - sw + bob;
    drawLimb(l, SUIT, 13, 20 + bob, lhx, lhy, 2.5f);
    drawLimb(l, SUIT, 27, 20 + bob, rhx, rhy, 2.5f);
    fill(l, sdf::circle(lhx, lhy, 2.7f), ball(GLOVE, lhx - 0.5f, lhy - 0.5f, 2.7f));
    fill(l, sdf::circle(rhx, rhy, 2.7f), ball(GLOVE, rhx - 0.5f, rhy - 0.5f, 2.7f));
    // body
    fill(l, sdf::box(20, 23.5f + bob, 7.6f, 6.6f, 3.6f), ball(SUIT, 17, 20 + bob, 11));
    if (front) {
        fill(l, sdf::box(20, 27.8f + bob, 7.6f, 1.1f), rgb(60, 40, 30));
        fill(l, sdf::box(20, 27.8f + bob, 1.6f, 1.4f), rgb(250, 210, 80));
        fill(l, sdf::box(20, 22 + bob, 0.5f, 4.5f), SUIT_DARK);
    } else {
        // a pack of bombs on the back
        fill(l, sdf::box(20, 23 + bob, 5, 4.6f, 1.5f), ball(rgb(120, 100, 70), 18, 21 + bob, 7, 0.2f));
        fill(l, sdf::circle(20, 23.5f + bob, 2.6f), ball(rgb(60, 62, 80), 19.2f, 22.8f + bob, 2.6f, 0.8f));
        // The belt comes after the pack, whose lower edge at 27.6 reaches past the belt's top at
        // 26.7, so it crosses over the pack.
        fill(l, sdf::box(20, 27.8f + bob, 7.6f, 1.1f), rgb(60, 40, 30));
    }
    // head
    float hy = 11.5f + bob;
    fill(l, sdf::circle(20, hy, 8.2f), ball(SKIN, 18, hy - 1, 8.2f, 0.25f));
    if (front) {
        // The box ends at hy - 0.6, which leaves the face free. The helmet seen from behind uses a
        // box that reaches down to hy + 5.2 and covers most of the head.
        ShapeFn helmet = sdf::intersect(sdf::circle(20, hy - 0.5f, 9.4f), sdf::box(20, hy - 6.2f, 12, 5.6f));
        fill(l, helmet, ball(HELMET, 17, hy - 5, 10));
        fill(l, sdf::intersect(helmet, sdf::box(20, hy - 5, 1.4f, 6)), STRIPE);
        for (float ex : {16.8f, 23.2f}) {
            fill(l, sdf::ellipse(ex, hy + 1.4f, 1.3f, 1.9f), EYE);
            fill(l, sdf::circle(ex + 0.4f, hy + 0.6f, 0.5f), rgb(255, 255, 255));
        }
        // Only the part of the ring below hy + 3.9 survives the box, and that lower arc makes the
        // smile.
        fill(l, sdf::intersect(sdf::ring(sdf::circle(20, hy + 3.2f, 2.6f), 0.9f), sdf::box(20, hy + 5.5f, 3, 1.6f)),
             rgb(150, 60, 50));
        fill(l, sdf::circle(14.6f, hy + 4, 1.2f), rgb(250, 160, 140), 0.5f);
        fill(l, sdf::circle(25.4f, hy + 4, 1.2f), rgb(250, 160, 140), 0.5f);
    } else {
        ShapeFn helmet = sdf::intersect(sdf::circle(20, hy - 0.2f, 9.4f), sdf::box(20, hy - 3, 12, 8.2f));
        fill(l, helmet, ball(HELMET, 17, hy - 4, 10));
        fill(l, sdf::intersect(helmet, sdf::box(20, hy - 2, 1.4f, 10)), STRIPE);
    }
}

} // namespace

void drawPlayer(Canvas& c)
{
    for (int f = 0; f < 8; f++) {
        putSprite(c, 70 + f, [f](Layer& l) { paintSide(l, f); });
        putSprite(c, 80 + f, [f](Layer& l) { paintFrontBack(l, f, true); });
        // walking left is the right-hand walk seen in a mirror
        putSprite(c, 90 + f, [f](Layer& l) {
            // The scratch layer must match the target in size and sampling, since the copy below
            // pairs their pixels one to one.
            Layer right(l.outW, l.outH, 40, l.ss);
            paintSide(right, f);
            // The pixel array holds ss samples per output pixel in each direction, so the loops
            // run over the enlarged size. Flipping finished samples also moves the highlights to
            // the other side.
            int W = l.outW * l.ss, H = l.outH * l.ss;
            for (int y = 0; y < H; y++)
                for (int x = 0; x < W; x++) l.px[size_t(y) * W + x] = right.px[size_t(y) * W + (W - 1 - x)];
        });
        putSprite(c, 100 + f, [f](Layer& l) { paintFrontBack(l, f, false); });
    }
}
