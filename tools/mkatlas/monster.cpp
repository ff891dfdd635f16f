// The monster: a horned purple blob that ripples along on its skirt, eight
// frames for each of the four directions, its eyes on where it is going.
#include <algorithm>
#include <cmath>

#include "mkatlas/art.h"

namespace {

const float PI = 3.14159265f;
const Rgb SKIN = rgb(150, 58, 196);
const Rgb BELLY = rgb(214, 150, 236);
const Rgb HORN = rgb(250, 226, 160);

// dx, dy: the way it moves (one of them 0)
void paintMonster(Layer& l, int frame, float dx, float dy)
{
    float p = frame / 8.0f * 2 * PI;
    float squash = std::sin(p * 2) * 0.9f;  // two hops per cycle
    float cx = 20 + dx * 1.0f, top = 6.5f + squash + (dy < 0 ? -0.5f : 0);
    float hw = 13.0f - squash * 0.35f;
    float bottom = 35.5f;
    auto body = [=](float x, float y) {
        float ax = std::fabs(x - cx);
        float headR = hw;
        float headY = top + headR;
        float d;
        if (y < headY) d = std::hypot(x - cx, y - headY) - headR;
        else d = ax - (hw + (y - headY) * 0.12f);
        // a rippling skirt along the bottom
        float edge = bottom + 1.8f * std::sin((x - cx) * 0.75f + p * 2 * (dx >= 0 ? 1 : -1));
        return std::max(d, y - edge);
    };
    // horns behind the head
    for (float side : {-1.0f, 1.0f}) {
        float bx = cx + side * 7.5f, by = top + 4;
        fill(l, sdf::polygon({bx - 2.6f, by + 1.5f, bx + 2.6f, by + 1.5f, bx + side * 4.5f, by - 7.0f}),
             [=](float, float y) { return mix(HORN, rgb(170, 120, 60), clamp01((y - (by - 7)) / 9)); });
    }
    fill(l, body, [=](float x, float y) {
        Rgb c = shadeSoft(SKIN, x, y, cx - 3, top + 11, 17, 0.35f);
        float belly = std::hypot((x - cx - dx * 3) / 7.5f, (y - 27) / 7.0f);
        if (belly < 1 && dy >= 0) c = mix(c, BELLY, 0.55f * (1 - belly * belly));
        // spots on its back
        int sx = int(std::floor(x / 6)), sy = int(std::floor(y / 6));
        if (hashNoise(sx, sy, 141) > 0.7f) {
            float px = sx * 6 + 1.5f + 3 * hashNoise(sx, sy, 142), py = sy * 6 + 1.5f + 3 * hashNoise(sx, sy, 143);
            if (std::hypot(x - px, y - py) < 1.4f) c = scale(c, 0.78f);
        }
        return c;
    });
    // eyes look where it goes; seen from behind only their tops show
    float ex = dx * 3.2f, ey = dy * 2.0f;
    float eyeY = top + 10 + ey;
    if (dy < 0) eyeY = top + 6;
    for (float side : {-1.0f, 1.0f}) {
        if (dx != 0 && side == -dx) continue;  // the far eye hides in profile
        float x = cx + ex + side * (dx != 0 ? 0 : 5.2f);
        float rx = dx != 0 ? 3.6f : 3.9f, ry = 4.6f;
        fill(l, sdf::ellipse(x, eyeY, rx, ry), rgb(252, 252, 240));
        fill(l, sdf::circle(x + dx * 1.6f, eyeY + dy * 2.0f + 0.4f, 2.0f), rgb(200, 30, 40));
        fill(l, sdf::circle(x + dx * 1.9f, eyeY + dy * 2.3f + 0.4f, 1.1f), rgb(16, 10, 20));
        fill(l, sdf::circle(x + dx * 1.2f - 0.8f, eyeY + dy * 1.6f - 0.6f, 0.6f), rgb(255, 255, 255));
        // an angry brow
        fill(l, sdf::capsule(x - 3.6f * side * (dx != 0 ? 0.6f : 1), eyeY - 5.4f, x + 2.8f * side * (dx != 0 ? 0.2f : 1),
                             eyeY - 4.0f, 0.9f),
             scale(SKIN, 0.45f));
    }
    if (dy >= 0) {
        // a mouth full of teeth, wider when it opens every other step
        float open = 1.4f + 1.2f * std::fabs(std::sin(p));
        float mx = cx + dx * 4.5f, my = top + 19 + dy * 1.5f;
        float mw = dx != 0 ? 3.6f : 6.0f;
        fill(l, sdf::ellipse(mx, my, mw, open), rgb(70, 10, 30));
        for (int i = -1; i <= 1; i += 2)
            fill(l, sdf::polygon({mx + i * mw * 0.45f - 1.1f, my - open + 0.2f, mx + i * mw * 0.45f + 1.1f,
                                  my - open + 0.2f, mx + i * mw * 0.45f, my - open + 2.4f}),
                 rgb(255, 255, 245));
    }
}

} // namespace

void drawMonster(Canvas& c)
{
    for (int f = 0; f < 8; f++) {
        putSprite(c, 20 + f, [f](Layer& l) { paintMonster(l, f, 0, 1); });
        putSprite(c, 30 + f, [f](Layer& l) { paintMonster(l, f, -1, 0); });
        putSprite(c, 40 + f, [f](Layer& l) { paintMonster(l, f, 0, -1); });
        putSprite(c, 50 + f, [f](Layer& l) { paintMonster(l, f, 1, 0); });
    }
}
