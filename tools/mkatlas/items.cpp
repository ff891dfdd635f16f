// Bonus items, the exit, hearts, the death mark and the shield ring.
#include <algorithm>
#include <cmath>

#include "mkatlas/art.h"

namespace {

// Builds small pictures from filled distance shapes, each in the local coordinates of its own
// sprite. drawItems passes one painter per sprite number to putSprite, and the painters fill their
// Layer from back to front, so the order of the fill calls matters. Most coordinates assume a 40
// by 40 cell with its centre at 20, 20, while the beating hearts use 16 by 16 places. Shapes and
// colour functions are separate: a ShapeFn tells where to paint and a PaintFn or plain colour
// tells what.
const float PI = 3.14159265f;

ShapeFn heart(float cx, float cy, float size)
{
    // The outline is a closed curve sampled every 5 degrees. Its x runs from -16 to 16, so
    // dividing by 32 makes the heart exactly size wide.
    std::vector<float> pts;
    for (int i = 0; i < 72; i++) {
        float t = i * 2 * PI / 72;
        float x = 16 * std::pow(std::sin(t), 3);
        float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        pts.push_back(cx + x * size / 32);
        // The curve's y points up while picture rows count down, hence the minus. Adding 2 roughly
        // centres the shape: with size 32 the lower tip, y = -17, lands 15 pixels below cy.
        pts.push_back(cy - (y + 2) * size / 32);
    }
    return sdf::polygon(pts);
}

PaintFn ball(Rgb base, float cx, float cy, float r, float shine = 0.5f)
{
    // Captures by value, because the returned function outlives these parameters.
    return [=](float x, float y) { return shadeSphere(base, x, y, cx, cy, r, shine); };
}

void paintHeart(Layer& l, float cx, float cy, float size)
{
    fill(l, heart(cx, cy, size), [=](float x, float y) {
        return shadeSoft(rgb(255, 44, 72), x, y, cx - size * 0.18f, cy - size * 0.22f, size * 0.8f, 0.8f);
    });
}

// A rounded gem-like plate that every bonus sits on.
void paintBadge(Layer& l, Rgb colour)
{
    fill(l, sdf::box(20, 20, 16, 16, 6), [=](float x, float y) {
        // The distance is negative inside the shape, so its negation is the depth below the edge.
        float d = -sdf::box(20, 20, 16, 16, 6)(x, y);
        // Light falls along the diagonal. At 20, 20 the blend is 32 / 56, about 0.57, which gives
        // a brightness factor of about 0.88.
        Rgb c = mix(scale(colour, 1.25f), scale(colour, 0.6f), clamp01((x + y - 8) / 56));
        // The line x + y = 40 splits the bevel into a light upper left and a dark lower right
        // half.
        if (d < 2.5f) c = (x + y < 40) ? mix(c, rgb(255, 255, 255), 0.45f) : scale(c, 0.5f);
        return c;
    });
}

void paintShieldShape(Layer& l, float cx, float cy, float s)
{
    // s scales the outline about cx, cy: it is 18 * s wide and reaches from 9 * s above to 11 * s
    // below. At 1.15 that is 20.7 by 23 pixels.
    ShapeFn shield = sdf::polygon({cx - 9 * s, cy - 9 * s, cx + 9 * s, cy - 9 * s, cx + 9 * s, cy - 1 * s, cx + 6 * s,
                                   cy + 6 * s, cx, cy + 11 * s, cx - 6 * s, cy + 6 * s, cx - 9 * s, cy - 1 * s});
    // The larger copy goes down first, leaving a dark border of 1.2 pixels whatever s is.
    fill(l, sdf::grow(shield, 1.2f), rgb(60, 64, 80));
    fill(l, shield, [=](float x, float y) { return shadeSphere(rgb(214, 220, 232), x, y, cx - 3, cy - 4, 14 * s, 0.8f); });
    ShapeFn cross = sdf::unite(sdf::box(cx, cy, 1.8f * s, 7.5f * s), sdf::box(cx, cy - 2 * s, 6.5f * s, 1.8f * s));
    // Intersecting with the shield keeps the cross within its outline if the proportions change.
    fill(l, sdf::intersect(cross, shield), rgb(40, 90, 220));
}

void paintFlameIcon(Layer& l, float cx, float cy, float s)
{
    // One tongue is a round base joined to a pointed top. h is measured upwards from cy and scales
    // with s, but the sideways offset ox does not. For h = 12, s = 1.2 and cy = 22 the tip is at
    // row 7.6.
    auto tongue = [&](float ox, float h, float w, Rgb c) {
        ShapeFn f = sdf::unite(sdf::circle(cx + ox, cy + 4 * s, w * s),
                               sdf::polygon({cx + ox - w * s, cy + 4 * s, cx + ox + w * s, cy + 4 * s, cx + ox + 1.5f * s,
                                             cy - h * s}));
        fill(l, f, c);
    };
    // Each tongue is smaller and brighter than the one before, so this order keeps the hot core on
    // top.
    tongue(0, 12, 7.5f, rgb(220, 40, 12));
    tongue(-1, 9, 5.4f, rgb(255, 140, 20));
    tongue(0.5f, 5, 3.4f, rgb(255, 236, 130));
    fill(l, sdf::circle(cx + 0.3f, cy + 5 * s, 2.0f * s), rgb(255, 255, 230));
}

// 0 paints the shut hatch, 1 the first open frame and any other value the second one.
void paintExit(Layer& l, int open)
{
    // a stone frame round a hatch in the floor
    fill(l, sdf::box(20, 20, 18.5f, 18.5f, 3), [](float x, float y) {
        float n = fractalNoise(x * 0.3f, y * 0.3f, 131, 2);
        Rgb c = mix(rgb(118, 110, 100), rgb(160, 152, 138), n);
        float d = -sdf::box(20, 20, 18.5f, 18.5f, 3)(x, y);
        if (d < 2) c = (x + y < 40) ? mix(c, rgb(230, 226, 216), 0.5f) : scale(c, 0.55f);
        return c;
    });
    ShapeFn hole = sdf::box(20, 20, 13, 13, 2);
    if (open == 0) {
        // shut: an iron door with bars and a ring
        fill(l, hole, [](float x, float y) {
            Rgb c = mix(rgb(70, 60, 56), rgb(104, 92, 84), fractalNoise(x * 0.2f, y * 0.6f, 132, 2));
            // The hole starts at x = 7, so bars 1.6 wide begin at 7, 13.5, 20 and 26.5. Each is
            // brightest at its left edge; clamp01 also holds the blend at 1 if x is sampled
            // slightly left of 7, where the remainder is negative.
            float bar = std::fmod(x - 7, 6.5f);
            if (bar < 1.6f) c = mix(rgb(40, 36, 40), rgb(150, 146, 150), clamp01(1 - bar / 1.6f));
            if (std::fabs(y - 12) < 1.2f || std::fabs(y - 28) < 1.2f) c = rgb(54, 50, 56);
            return c;
        });
        fill(l, sdf::ring(sdf::circle(20, 21, 3.2f), 1.4f), rgb(210, 180, 90));
        fill(l, sdf::ring(hole, 1.2f), rgb(30, 26, 30));
        return;
    }
    // open: a swirl of light going down
    float turn = open == 1 ? 0.0f : PI / 4;
    fill(l, hole, [=](float x, float y) {
        float dx = x - 20, dy = y - 20, r = std::hypot(dx, dy);
        // The factor 3 below gives three arms and r bends them. It must stay a whole number, or a
        // seam would show where atan2 jumps by a full turn.
        float a = std::atan2(dy, dx) + turn;
        float swirl = 0.5f + 0.5f * std::sin(a * 3 + r * 0.55f);
        // 1 in the centre and 0 from 16 pixels outwards, so the corners of the hole, about 18
        // away, get no extra glow.
        float depth = clamp01(1 - r / 16);
        Rgb c = mix(rgb(20, 60, 120), rgb(80, 220, 255), swirl * (0.4f + 0.6f * depth));
        return mix(c, rgb(240, 255, 255), depth * depth * 0.8f);
    });
    fill(l, sdf::ring(hole, 1.2f), rgb(30, 40, 60));
    // sparkles on the rim
    for (int i = 0; i < 4; i++) {
        // The sparkles sit 90 degrees apart. In the second frame turn adds 45 degrees, which puts
        // them midway between their first places.
        float a = i * PI / 2 + turn + PI / 8;
        float x = 20 + std::cos(a) * 10, y = 20 + std::sin(a) * 10;
        fill(l, sdf::unite(sdf::box(x, y, 0.5f, 2.5f), sdf::box(x, y, 2.5f, 0.5f)), rgb(255, 255, 255));
    }
}

void paintSkull(Layer& l)
{
    Rgb bone = rgb(226, 222, 206);
    fill(l, sdf::rotate(sdf::capsule(8, 30, 32, 37, 2.2f), 20, 33, 0), bone);
    fill(l, sdf::rotate(sdf::capsule(8, 37, 32, 30, 2.2f), 20, 33, 0), scale(bone, 0.9f));
    for (float x : {7.0f, 33.0f})
        for (float y : {29.0f, 38.0f}) fill(l, sdf::circle(x, y, 2.4f), bone);
    // Cranium and jaw are united before the fill, so the shading runs over both without a seam.
    ShapeFn skull = sdf::unite(sdf::circle(20, 16, 11), sdf::box(20, 26, 6.5f, 4, 2));
    fill(l, skull, ball(bone, 16, 11, 14, 0.3f));
    for (float ex : {15.5f, 24.5f}) fill(l, sdf::ellipse(ex, 17, 3.2f, 3.6f), rgb(40, 20, 30));
    fill(l, sdf::polygon({20, 20.5f, 18.3f, 24, 21.7f, 24}), rgb(60, 30, 36));
    for (float tx : {17.0f, 20.0f, 23.0f}) fill(l, sdf::box(tx, 28.3f, 0.5f, 1.8f), rgb(90, 80, 70));
}

void paintShieldRing(Layer& l)
{
    // a ring of light round the player, mostly open so he shows through
    for (int i = 0; i < 12; i++) {
        // Twelve slots of 30 degrees each hold a dash of 62 percent, 18.6 degrees, and leave 11.4
        // degrees open.
        float a0 = i * 2 * PI / 12, a1 = a0 + 2 * PI / 12 * 0.62f;
        for (int k = 0; k < 4; k++) {
            // Four straight pieces follow the curve of one dash; each starts where the last one
            // ended, so no gap appears.
            float t0 = a0 + (a1 - a0) * k / 4, t1 = a0 + (a1 - a0) * (k + 1) / 4;
            fill(l, sdf::capsule(20 + std::cos(t0) * 18, 20 + std::sin(t0) * 18, 20 + std::cos(t1) * 18,
                                 20 + std::sin(t1) * 18, 1.3f),
                 i % 3 == 0 ? rgb(230, 255, 255) : rgb(90, 220, 255));
        }
    }
    for (int i = 0; i < 4; i++) {
        float a = i * PI / 2 + PI / 4;
        float x = 20 + std::cos(a) * 18, y = 20 + std::sin(a) * 18;
        fill(l, sdf::unite(sdf::box(x, y, 0.7f, 3.2f), sdf::box(x, y, 3.2f, 0.7f)), rgb(255, 255, 255));
    }
}

} // namespace

void drawItems(Canvas& c)
{
    putSprite(c, 3, [](Layer& l) { paintExit(l, 0); }, false);
    putSprite(c, 116, [](Layer& l) { paintExit(l, 1); }, false);
    putSprite(c, 117, [](Layer& l) { paintExit(l, 2); }, false);

    // The badge has to come first, since the symbol is painted over it.
    putSprite(c, 5, [](Layer& l) {
        paintBadge(l, rgb(40, 150, 160));
        paintShieldShape(l, 20, 19, 1.15f);
    });
    putSprite(c, 110, [](Layer& l) {
        paintBadge(l, rgb(200, 150, 40));
        paintBomb(l, 18, 22, 9, 0, 2);
        fill(l, sdf::unite(sdf::box(30, 29, 1.4f, 4.5f), sdf::box(30, 29, 4.5f, 1.4f)), rgb(255, 255, 255));
    });
    putSprite(c, 111, [](Layer& l) {
        paintBadge(l, rgb(180, 40, 40));
        paintFlameIcon(l, 20, 22, 1.2f);
    });
    putSprite(c, 114, [](Layer& l) {
        paintBadge(l, rgb(170, 70, 180));
        paintHeart(l, 20, 21, 24);
    });
    putSprite(c, 66, paintSkull);
    putSprite(c, 4, paintShieldRing, false);

    // a heart beating: full, shrinking, small, growing back, full again
    const float beat[5] = {15.0f, 13.6f, 12.0f, 13.0f, 14.4f};
    // These sprites are 16 by 16, so the widest heart, 15, leaves half a pixel on either side. i
    // is captured by value, while beat is only referenced and must still exist when the painter
    // runs.
    for (int i = 0; i < 5; i++) putSprite(c, 60 + i, [&, i](Layer& l) { paintHeart(l, 8, 8.2f, beat[i]); });
}
