// Colour arithmetic, mask filters and noise for the atlas painter.
#include "mkatlas/image.h"

#include <algorithm>
#include <cmath>

// Blends colours, filters coverage masks and produces repeatable noise. The filters read their
// source through Mask::get, which yields zero outside the picture, and write into new masks of the
// same size, so the input stays unchanged and growth past the border is cut off. fractalNoise sums
// several layers of valueNoise, which in turn interpolates hashNoise between whole-number grid
// points, so equal coordinates and seed give equal results.
Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb scale(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

float smoothstep(float a, float b, float v)
{
    // a and b must differ. For a = 0, b = 4, v = 1, t is 0.25 and the result 0.15625.
    float t = clamp01((v - a) / (b - a));
    return t * t * (3 - 2 * t);
}

Mask blur(const Mask& m, float sigma)
{
    // sigma must be above zero. At 1.2, r is 4, giving nine weights.
    int r = int(std::ceil(sigma * 3));
    std::vector<float> k(2 * r + 1);
    float sum = 0;
    for (int i = -r; i <= r; i++) sum += k[i + r] = std::exp(-(i * i) / (2 * sigma * sigma));
    // Weights that sum to one keep flat areas at their level; near the border the zeros outside
    // still darken the result.
    for (float& w : k) w /= sum;
    Mask tmp(m.width, m.height), out(m.width, m.height);
    for (int y = 0; y < m.height; y++)
        for (int x = 0; x < m.width; x++) {
            float a = 0;
            for (int i = -r; i <= r; i++) a += k[i + r] * m.get(x + i, y);
            tmp.at(x, y) = a;
        }
    for (int y = 0; y < m.height; y++)
        for (int x = 0; x < m.width; x++) {
            float a = 0;
            for (int i = -r; i <= r; i++) a += k[i + r] * tmp.get(x, y + i);
            out.at(x, y) = a;
        }
    return out;
}

Mask dilate(const Mask& m, float radius)
{
    // The soft rim reaches half a pixel past radius, so the search goes one further.
    int r = int(std::ceil(radius)) + 1;
    Mask out(m.width, m.height);
    for (int y = 0; y < m.height; y++)
        for (int x = 0; x < m.width; x++) {
            float best = 0;
            for (int dy = -r; dy <= r; dy++)
                for (int dx = -r; dx <= r; dx++) {
                    float c = m.get(x + dx, y + dy);
                    // rim is at most 1, so a source no stronger than best cannot improve it.
                    if (c <= best) continue;
                    float d = std::sqrt(float(dx * dx + dy * dy));
                    float rim = clamp01(radius + 0.5f - d);
                    best = std::max(best, c * rim);
                }
            out.at(x, y) = best;
        }
    return out;
}

Mask shift(const Mask& m, int dx, int dy)
{
    Mask out(m.width, m.height);
    for (int y = 0; y < m.height; y++)
        for (int x = 0; x < m.width; x++) out.at(x, y) = m.get(x - dx, y - dy);
    return out;
}

float hashNoise(int x, int y, int seed)
{
    // Unsigned arithmetic wraps by definition, also for negative coordinates.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // A float holds 24 bits exactly, so the quotient stays below 1.
    return (h & 0xffffff) / float(0x1000000);
}

float valueNoise(float x, float y, int seed)
{
    // floor keeps cells even below zero: -0.5 lies in cell -1 with fraction 0.5.
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    float fx = x - ix, fy = y - iy;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = hashNoise(ix, iy, seed), b = hashNoise(ix + 1, iy, seed);
    float c = hashNoise(ix, iy + 1, seed), d = hashNoise(ix + 1, iy + 1, seed);
    return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
}

float fractalNoise(float x, float y, int seed, int octaves)
{
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; i++) {
        // Each octave gets its own seed, so the layers do not repeat one pattern.
        sum += amp * valueNoise(x, y, seed + i * 101);
        norm += amp;
        x *= 2;
        y *= 2;
        amp *= 0.5f;
    }
    // Dividing by the summed weights keeps the range; octaves must be at least 1.
    return sum / norm;
}
