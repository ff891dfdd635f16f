// Supersampled shape painting for sprites.
#include "mkatlas/painter.h"

#include <algorithm>
#include <cmath>

// Paints a sprite by testing signed-distance functions, negative inside, at the centre of every
// subsample and blending colour where a shape covers it. The sdf functions build and combine those
// shapes as closures that own copies of their arguments, and the shading functions give lit
// colours for use in paints. Each fill goes over what the layer already holds, so shapes must be
// filled back to front. Averaging comes last: resolve turns subsamples into pixels, and stamp
// calls it before writing to the canvas.
Layer::Layer(int w, int h, float designWidth, int subsamples)
    : outW(w), outH(h), ss(subsamples), unit(w / designWidth), px(size_t(w * subsamples) * h * subsamples, Rgba{0, 0, 0, 0})
{
}

void fill(Layer& l, const ShapeFn& shape, const PaintFn& paint, float alpha)
{
    int W = l.outW * l.ss, H = l.outH * l.ss;
    // Size of a subsample in design units: a layer 40 pixels wide for 40 units with 4 subsamples
    // steps by 0.25 and samples at 0.125, 0.375 and so on.
    float step = 1.0f / (l.ss * l.unit);
    for (int j = 0; j < H; j++) {
        float y = (j + 0.5f) * step;
        for (int i = 0; i < W; i++) {
            float x = (i + 0.5f) * step;
            // A distance of exactly 0 counts as outside, and paint is called only for covered
            // points.
            if (shape(x, y) >= 0) continue;
            Rgb c = paint(x, y);
            Rgba& d = l.px[size_t(j) * W + i];
            // Source-over on premultiplied values: two fills at alpha 0.5 leave a at 0.5, then
            // 0.75.
            d.r = c.r * alpha + d.r * (1 - alpha);
            d.g = c.g * alpha + d.g * (1 - alpha);
            d.b = c.b * alpha + d.b * (1 - alpha);
            d.a = alpha + d.a * (1 - alpha);
        }
    }
}

void fill(Layer& l, const ShapeFn& shape, Rgb colour, float alpha)
{
    fill(l, shape, [colour](float, float) { return colour; }, alpha);
}

std::vector<Rgba> resolve(const Layer& l)
{
    std::vector<Rgba> out(size_t(l.outW) * l.outH);
    int W = l.outW * l.ss;
    // A plain average works because the colours are premultiplied: with 8 of 16 samples opaque
    // red, r and a are both 0.5, and r / a still gives full red.
    float n = float(l.ss * l.ss);
    for (int y = 0; y < l.outH; y++)
        for (int x = 0; x < l.outW; x++) {
            Rgba s{0, 0, 0, 0};
            for (int j = 0; j < l.ss; j++)
                for (int i = 0; i < l.ss; i++) {
                    const Rgba& p = l.px[size_t(y * l.ss + j) * W + x * l.ss + i];
                    s.r += p.r;
                    s.g += p.g;
                    s.b += p.b;
                    s.a += p.a;
                }
            out[size_t(y) * l.outW + x] = {s.r / n, s.g / n, s.b / n, s.a / n};
        }
    return out;
}

void stamp(Canvas& c, const Layer& l, int x0, int y0, const Rgb* outline)
{
    std::vector<Rgba> px = resolve(l);
    int w = l.outW, h = l.outH;
    // The outline pass reads this mask rather than the canvas, or outline pixels would count as
    // sprite and spread.
    std::vector<char> solid(size_t(w) * h, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const Rgba& p = px[size_t(y) * w + x];
            Rgb col{0, 0, 0};
            if (p.a >= 0.5f) {
                solid[size_t(y) * w + x] = 1;
                col = {p.r / p.a, p.g / p.a, p.b / p.a};
                // an opaque pixel must never fall to the background
                if (std::max({col.r, col.g, col.b}) < 10 / 255.0f) col = rgb(10, 9, 16);
            }
            // Uncovered pixels are written too, as black, so the whole w by h box loses what it
            // held.
            c.at(x0 + x, y0 + y) = col;
        }
    if (!outline) return;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            if (solid[size_t(y) * w + x]) continue;
            bool edge = false;
            for (int dy = -1; dy <= 1 && !edge; dy++)
                for (int dx = -1; dx <= 1; dx++) {
                    int nx = x + dx, ny = y + dy;
                    // Neighbours beyond the layer are ignored and the outline stays within the
                    // box, so a sprite touching its border has no outline on that side.
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    if (solid[size_t(ny) * w + nx]) { edge = true; break; }
                }
            if (edge) c.at(x0 + x, y0 + y) = *outline;
        }
}

namespace sdf {

ShapeFn circle(float cx, float cy, float r)
{
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

// Zero on the edge but only approximate elsewhere: with radii 4 and 2, the point 8 along the long
// axis gives 2 where the true distance is 4. A ring or grow of it therefore has uneven width.
ShapeFn ellipse(float cx, float cy, float rx, float ry)
{
    return [=](float x, float y) {
        float dx = (x - cx) / rx, dy = (y - cy) / ry;
        return (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
    };
}

// The corner radius is taken off the half sizes and added back at the end, so rounding leaves the
// outer size at hw by hh.
ShapeFn box(float cx, float cy, float hw, float hh, float round)
{
    return [=](float x, float y) {
        float qx = std::fabs(x - cx) - hw + round, qy = std::fabs(y - cy) - hh + round;
        float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        return outside + std::min(std::max(qx, qy), 0.0f) - round;
    };
}

ShapeFn capsule(float ax, float ay, float bx, float by, float r)
{
    return [=](float x, float y) {
        float px = x - ax, py = y - ay, vx = bx - ax, vy = by - ay;
        float len2 = vx * vx + vy * vy;
        // Coinciding ends give a circle instead of a division by zero.
        float t = len2 > 0 ? std::clamp((px * vx + py * vy) / len2, 0.0f, 1.0f) : 0.0f;
        return std::hypot(px - vx * t, py - vy * t) - r;
    };
}

// Takes x, y pairs and joins the last point to the first; winding does not matter. Neighbouring
// points must differ, as the squared edge length is a divisor.
ShapeFn polygon(std::vector<float> xy)
{
    return [xy](float x, float y) {
        size_t n = xy.size() / 2;
        float d = 1e9f;
        bool inside = false;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
            float ex = xj - xi, ey = yj - yi, wx = x - xi, wy = y - yi;
            float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
            d = std::min(d, std::hypot(wx - ex * t, wy - ey * t));
            // Each edge crossed to the right of the point flips inside. Comparing the ends this
            // way counts a shared corner once and skips level edges, so yj - yi is not 0 when it
            // divides.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
        }
        return inside ? -d : d;
    };
}

ShapeFn unite(ShapeFn a, ShapeFn b)
{
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

ShapeFn intersect(ShapeFn a, ShapeFn b)
{
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

ShapeFn grow(ShapeFn a, float w)
{
    return [=](float x, float y) { return a(x, y) - w; };
}

ShapeFn ring(ShapeFn a, float w)
{
    return [=](float x, float y) { return std::fabs(a(x, y)) - w / 2; };
}

// Turns the sample point back by angle, which makes the shape appear turned forward, clockwise for
// a positive angle since y grows downward.
ShapeFn rotate(ShapeFn a, float cx, float cy, float angle)
{
    float c = std::cos(-angle), s = std::sin(-angle);
    return [=](float x, float y) {
        float dx = x - cx, dy = y - cy;
        return a(cx + dx * c - dy * s, cy + dx * s + dy * c);
    };
}

} // namespace sdf

Rgb shadeSphere(Rgb base, float x, float y, float cx, float cy, float r, float shine)
{
    float nx = (x - cx) / r, ny = (y - cy) / r;
    float q = nx * nx + ny * ny;
    // Points beyond r are treated as lying on the rim, which keeps the square root real.
    if (q > 1) q = 1;
    float nz = std::sqrt(1 - q);
    const float lx = -0.48f, ly = -0.6f, lz = 0.64f;
    float diff = std::max(0.0f, nx * lx + ny * ly + nz * lz);
    // reflection of the light about the normal, seen from straight ahead
    float rz = 2 * (nx * lx + ny * ly + nz * lz) * nz - lz;
    float specular = std::pow(std::max(0.0f, rz), 24.0f) * shine;
    Rgb c = scale(base, 0.3f + 0.85f * diff);
    return {std::min(1.0f, c.r + specular), std::min(1.0f, c.g + specular), std::min(1.0f, c.b + specular)};
}

Rgb shadeSoft(Rgb base, float x, float y, float cx, float cy, float r, float shine)
{
    float nx = (x - cx) / r, ny = (y - cy) / r;
    float q = std::min(1.0f, nx * nx + ny * ny);
    float nz = std::sqrt(1 - q);
    const float lx = -0.3f, ly = -0.45f, lz = 0.84f;
    float dot = nx * lx + ny * ly + nz * lz;
    float diff = std::max(0.0f, dot);
    float rz = 2 * dot * nz - lz;
    float specular = std::pow(std::max(0.0f, rz), 16.0f) * shine;
    // Brightness starts at 0.58 here against 0.3 in shadeSphere, and the lower exponent above
    // widens the highlight.
    Rgb c = scale(base, 0.58f + 0.5f * diff);
    return {std::min(1.0f, c.r + specular), std::min(1.0f, c.g + specular), std::min(1.0f, c.b + specular)};
}
