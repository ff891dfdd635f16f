// Bombs with burning fuses, the swelling before the blast, the flames and
// the sparks thrown one frame before it.
#include <algorithm>
#include <cmath>

#include "mkatlas/art.h"

namespace {

const float PI = 3.14159265f;

const Rgb BODY = rgb(58, 62, 88);
const Rgb FUSE = rgb(196, 160, 104);

// A star of rays round a white-hot core.
void paintSpark(Layer& l, float cx, float cy, float size, int phase)
{
    for (int i = 0; i < 8; i++) {
        float a = i * PI / 4 + phase * 0.37f;
        float len = size * (0.55f + 0.45f * hashNoise(i, phase, 81));
        float ex = cx + std::cos(a) * len, ey = cy + std::sin(a) * len;
        fill(l, sdf::capsule(cx, cy, ex, ey, size * 0.09f + 0.25f),
             [=](float x, float y) { return mix(rgb(255, 250, 190), rgb(255, 120, 20), clamp01(std::hypot(x - cx, y - cy) / len)); });
    }
    fill(l, sdf::circle(cx, cy, size * 0.36f), rgb(255, 200, 60));
    fill(l, sdf::circle(cx, cy, size * 0.2f), rgb(255, 255, 236));
}

} // namespace

void paintBomb(Layer& l, float cx, float cy, float r, float glow, int sparkPhase)
{
    // the fuse leaves the cap at the upper right and curls upwards
    float capA = -PI / 4;
    float capX = cx + std::cos(capA) * r * 0.92f, capY = cy + std::sin(capA) * r * 0.92f;
    float fx = capX, fy = capY;
    if (sparkPhase >= 0) {
        for (int i = 0; i < 6; i++) {
            float t0 = i / 6.0f, t1 = (i + 1) / 6.0f;
            auto at = [&](float t, float& x, float& y) {
                x = capX + r * 0.35f * t + std::sin(t * PI) * r * 0.35f;
                y = capY - r * 0.75f * t;
            };
            float x0, y0, x1, y1;
            at(t0, x0, y0);
            at(t1, x1, y1);
            fill(l, sdf::capsule(x0, y0, x1, y1, r * 0.1f),
                 [=](float x, float y) { return (int(std::floor((x + y) * 1.2f)) & 1) ? FUSE : scale(FUSE, 0.72f); });
            fx = x1;
            fy = y1;
        }
    }
    Rgb body = mix(BODY, rgb(255, 70, 30), glow);
    fill(l, sdf::circle(cx, cy, r), [=](float x, float y) {
        Rgb c = shadeSphere(body, x, y, cx, cy, r, 0.9f);
        // the glow of heat starts at the rim
        float rim = std::hypot(x - cx, y - cy) / r;
        // a cold rim light on the lower right keeps it off a dark floor
        float back = std::max(0.0f, ((x - cx) + (y - cy)) / (r * 1.414f));
        c = mix(c, rgb(130, 150, 210), smoothstep(0.7f, 1.0f, rim) * back * 0.7f * (1 - glow));
        return mix(c, rgb(255, 230, 150), glow * glow * rim * rim);
    });
    fill(l, sdf::rotate(sdf::box(capX, capY, r * 0.26f, r * 0.2f, 0.6f), capX, capY, capA + PI / 2),
         [=](float x, float y) { return shadeSphere(rgb(150, 156, 176), x, y, capX - 1, capY - 1, r * 0.35f, 0.6f); });
    if (sparkPhase >= 0) paintSpark(l, fx, fy, r * 0.45f, sparkPhase);
}

namespace {

// Heat at a point of a fireball: 1 in the white core, 0 at the ragged rim.
float fireHeat(float x, float y, float cx, float cy, float rx, float ry, int seed, float power)
{
    float dx = std::fabs(x - cx) / rx, dy = std::fabs(y - cy) / ry;
    float d = std::pow(std::pow(dx, power) + std::pow(dy, power), 1 / power);
    float turb = fractalNoise(x * 0.16f, y * 0.16f, seed, 3);
    return 1 - d - (turb - 0.5f) * 0.55f;
}

Rgb fireColour(float heat)
{
    if (heat > 0.62f) return mix(rgb(255, 236, 140), rgb(255, 255, 240), clamp01((heat - 0.62f) / 0.3f));
    if (heat > 0.32f) return mix(rgb(255, 130, 20), rgb(255, 236, 140), (heat - 0.32f) / 0.3f);
    return mix(rgb(180, 24, 8), rgb(255, 130, 20), clamp01(heat / 0.32f));
}

void paintFire(Layer& l, float cx, float cy, float rx, float ry, int seed, float power)
{
    fill(l, [=](float x, float y) { return -fireHeat(x, y, cx, cy, rx, ry, seed, power); },
         [=](float x, float y) { return fireColour(fireHeat(x, y, cx, cy, rx, ry, seed, power)); });
}

// Sparks thrown out of the bomb's cell, travelling (dx, dy).
void paintThrown(Layer& l, float dx, float dy, int seed, bool debris)
{
    // they enter from the side facing the bomb
    float ex = 20 - dx * 20, ey = 20 - dy * 20;
    float px = -dy, py = dx;
    for (int i = 0; i < 9; i++) {
        float t = 0.2f + 0.75f * hashNoise(i, seed, 91);
        float s = (hashNoise(i, seed, 92) - 0.5f) * 26 * t;
        float x = ex + dx * 34 * t + px * s, y = ey + dy * 34 * t + py * s;
        float len = 3 + 4 * hashNoise(i, seed, 93);
        float r = 1.0f + 1.2f * (1 - t);
        fill(l, sdf::capsule(x - dx * len, y - dy * len, x, y, r),
             [=](float qx, float qy) { return mix(rgb(255, 140, 30), rgb(255, 250, 200), clamp01(1 - std::hypot(qx - x, qy - y) / len)); });
    }
    // the flash where they come in
    paintFire(l, ex + dx * 6, ey + dy * 6, dx ? 9 : 13, dy ? 9 : 13, seed + 5, 2);
    if (debris)
        for (int i = 0; i < 7; i++) {
            float a = hashNoise(i, seed, 94) * 2 * PI;
            float d = 8 + 9 * hashNoise(i, seed, 95);
            float x = 20 + std::cos(a) * d, y = 20 + std::sin(a) * d;
            fill(l, sdf::rotate(sdf::box(x, y, 2.6f, 1.1f), x, y, a * 1.7f), rgb(170, 110, 50));
        }
}

} // namespace

void drawBombs(Canvas& c)
{
    // burning: the spark flickers and the bomb breathes a little
    for (int i = 0; i < 6; i++)
        putSprite(c, 14 + i, [i](Layer& l) { paintBomb(l, 18, 24, 12.2f + 0.4f * std::sin(i * PI / 3), 0, i); });
    // about to blow: swelling and glowing, the fuse gone
    const float swell[3] = {13.5f, 14.8f, 16.2f};
    for (int i = 0; i < 3; i++)
        putSprite(c, 6 + i, [&, i](Layer& l) {
            paintBomb(l, 20, 21, swell[i], 0.42f + 0.26f * i, -1);
            paintSpark(l, 20 + swell[i] * 0.7f, 21 - swell[i] * 0.7f, 6 + 2.0f * i, 3 + i);
        });
    // the blast: hottest along the middle lines, so that neighbouring cells
    // join into one arm of fire whichever way the arm runs
    putSprite(c, 9, [](Layer& l) {
        auto heat = [](float x, float y) {
            float d = std::hypot(x - 20, y - 20) / 17.5f;
            float band = std::max(std::exp(-std::pow((y - 20) / 6.5f, 2)), std::exp(-std::pow((x - 20) / 6.5f, 2)));
            float turb = fractalNoise(x * 0.21f, y * 0.21f, 100, 3) - 0.5f;
            float licks = fractalNoise(x * 0.5f, y * 0.5f, 101, 2) - 0.5f;
            return 1.08f - d + 0.5f * band - turb * 1.1f - licks * 0.4f;
        };
        fill(l, [=](float x, float y) { return 0.1f - heat(x, y); },
             [=](float x, float y) { return fireColour(heat(x, y) - 0.1f); });
    });
    putSprite(c, 10, [](Layer& l) { paintThrown(l, -1, 0, 110, true); });
    putSprite(c, 11, [](Layer& l) { paintThrown(l, 1, 0, 111, false); });
    putSprite(c, 12, [](Layer& l) { paintThrown(l, 0, -1, 112, false); });
    putSprite(c, 13, [](Layer& l) { paintThrown(l, 0, 1, 113, false); });
}
