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
void paintThrown(Layer& l, float dx, float dy, int seed)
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
}

// Value noise that repeats every 40 units both ways, so that a picture
// painted with it meets its own copy seamlessly in the next cell.
float tiledNoise(float x, float y, int seed)
{
    float sum = 0, amp = 0.5f, norm = 0;
    for (int cells = 4; cells <= 16; cells *= 2) {
        float gx = x / 40 * cells, gy = y / 40 * cells;
        int ix = int(std::floor(gx)), iy = int(std::floor(gy));
        float fx = gx - ix, fy = gy - iy;
        fx = fx * fx * (3 - 2 * fx);
        fy = fy * fy * (3 - 2 * fy);
        auto at = [&](int i, int j) { return hashNoise(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed + cells); };
        float v00 = at(ix, iy), v10 = at(ix + 1, iy), v01 = at(ix, iy + 1), v11 = at(ix + 1, iy + 1);
        sum += amp * (v00 + (v10 - v00) * fx + (v01 - v00) * fy + (v00 - v10 - v01 + v11) * fx * fy);
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}

// Heat of the blast in one cell: a fireball in the middle and a beam of
// even width along both middle lines. The beam's profile does not change
// along it and its ragged edge repeats from cell to cell, so a row of these
// is one unbroken arm of fire, white along its axis.
float blastHeat(float x, float y)
{
    const float ARM = 15.0f;  // half the beam's width
    float ny = std::fabs(y - 20) / ARM, nx = std::fabs(x - 20) / ARM;
    float beam = 1 - std::min(nx, ny);
    float ball = 1.2f - std::hypot(x - 20, y - 20) / 17.0f;
    float turb = tiledNoise(x, y, 100) - 0.5f;
    return std::max(beam, ball) - turb * 0.75f;
}

void paintBlast(Layer& l)
{
    fill(l, [](float x, float y) { return 0.06f - blastHeat(x, y); }, [](float x, float y) {
        // flickering tongues inside the fire, darker than its edges are hot
        float flicker = tiledNoise(x * 2, y * 2, 101) - 0.5f;
        return fireColour(blastHeat(x, y) * 0.92f - flicker * 0.3f);
    });
}

// A crate the blast breaks: its frame bursts apart at the corners, boards
// fly out and fire fills the cell. The same picture is the spark thrown to
// the left of a bomb, so a jet of sparks streams out of the right edge,
// where the bomb is.
void paintBurstingCrate(Layer& l)
{
    auto heat = [](float x, float y) {
        float dx = std::fabs(x - 21) / 19, dy = std::fabs(y - 20) / 18;
        float d = std::pow(std::pow(dx, 3.0f) + std::pow(dy, 3.0f), 1 / 3.0f);
        float turb = fractalNoise(x * 0.2f, y * 0.2f, 120, 3) - 0.5f;
        float jet = std::exp(-std::pow((y - 20) / 6.0f, 2)) * smoothstep(16, 40, x) * 0.4f;
        return 1.1f - d + jet - turb * 0.8f;
    };
    fill(l, [=](float x, float y) { return 0.1f - heat(x, y); }, [=](float x, float y) {
        float flicker = fractalNoise(x * 0.5f, y * 0.5f, 122, 2) - 0.5f;
        return fireColour(heat(x, y) * 0.85f - flicker * 0.35f);
    });

    const Rgb WOOD = rgb(176, 112, 52), LIT = rgb(224, 168, 100), DARK = rgb(70, 38, 16);
    // a piece of board: grain along it, lit on one side, glowing where it broke
    auto board = [&](float cx, float cy, float hl, float hw, float angle, float glowEnd) {
        float c = std::cos(angle), s = std::sin(angle);
        fill(l, sdf::rotate(sdf::box(cx, cy, hl, hw), cx, cy, angle), [=](float x, float y) {
            float u = (x - cx) * c + (y - cy) * s, v = -(x - cx) * s + (y - cy) * c;
            float grain = std::sin(u * 0.8f + 3 * fractalNoise(u * 0.1f, v * 0.6f, 131, 2));
            Rgb col = mix(WOOD, LIT, 0.4f + 0.25f * grain);
            if (v < -hw + 0.9f) col = mix(col, rgb(255, 226, 170), 0.45f);
            if (v > hw - 0.9f) col = DARK;
            float end = glowEnd * u / hl;
            return mix(col, rgb(255, 150, 40), smoothstep(0.55f, 1.0f, end));
        });
    };
    // the four corners of the frame, pushed out and twisted, glowing at the
    // broken ends that point into the cell
    for (int i = 0; i < 4; i++) {
        float sx = (i & 1) ? 1.0f : -1.0f, sy = (i & 2) ? 1.0f : -1.0f;
        float cx = 20 + sx * 15.5f, cy = 20 + sy * 15.5f;
        float twist = 0.3f * sx * sy * (hashNoise(i, 0, 132) + 0.6f);
        board(cx - sx * 3.8f, cy + sy * 0.8f, 5.0f, 2.2f, twist, -sx);
        board(cx + sx * 0.8f, cy - sy * 3.8f, 2.2f, 5.0f, twist, -sy);
        fill(l, sdf::circle(cx + sx * 0.8f, cy + sy * 0.8f, 1.1f), rgb(200, 200, 190));
    }
    // boards torn out of the sides, spinning away
    board(20, 4.5f, 4.5f, 1.5f, 0.7f, 1);
    board(4.5f, 20, 1.5f, 4.5f, 0.6f, -1);
    board(21, 35.5f, 4.5f, 1.5f, -0.6f, -1);
    // charred splinters across the fire, sparks streaming left from the
    // bomb's side
    for (int i = 0; i < 12; i++) {
        float y = 9 + 22 * hashNoise(i, 6, 130);
        float x = 7 + 26 * hashNoise(i, 7, 130);
        float len = 2 + 3 * hashNoise(i, 8, 130);
        if (i % 2 == 0)
            fill(l, sdf::rotate(sdf::box(x, y, 2.0f, 0.65f), x, y, hashNoise(i, 9, 130) * PI), rgb(96, 52, 22));
        else
            fill(l, sdf::capsule(x, y, x + len, y + (y - 20) * 0.08f, 0.7f), rgb(255, 250, 210));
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
    putSprite(c, 9, paintBlast, false);
    putSprite(c, 10, paintBurstingCrate, false);
    putSprite(c, 11, [](Layer& l) { paintThrown(l, 1, 0, 111); });
    putSprite(c, 12, [](Layer& l) { paintThrown(l, 0, -1, 112); });
    putSprite(c, 13, [](Layer& l) { paintThrown(l, 0, 1, 113); });
}
