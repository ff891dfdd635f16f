// True-colour working pictures for the atlas painter: the whole atlas is
// painted in floating point and only reduced to 256 colours at the end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct Rgb {
    float r, g, b;
};

constexpr Rgb rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }

Rgb mix(Rgb a, Rgb b, float t);
Rgb scale(Rgb a, float k);
float clamp01(float v);
float smoothstep(float a, float b, float v);

// Pixels whose brightest channel stays below this end up as background:
// faint glow would otherwise turn into a dim opaque halo under keyed copies.
constexpr float BACKGROUND_CUTOFF = 6.0f / 255.0f;

// The atlas while it is being painted; black is background.
struct Canvas {
    int width = 0, height = 0;
    std::vector<Rgb> px;
    Canvas(int w, int h) : width(w), height(h), px(size_t(w) * h, Rgb{0, 0, 0}) {}
    Rgb& at(int x, int y) { return px[size_t(y) * width + x]; }
    const Rgb& at(int x, int y) const { return px[size_t(y) * width + x]; }
};

// A grey-level coverage picture: lettering, glows, outlines.
struct Mask {
    int width = 0, height = 0;
    std::vector<float> v;
    Mask() = default;
    Mask(int w, int h) : width(w), height(h), v(size_t(w) * h, 0.0f) {}
    float get(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0.0f;
        return v[size_t(y) * width + x];
    }
    float& at(int x, int y) { return v[size_t(y) * width + x]; }
};

Mask blur(const Mask& m, float sigma);
// Grows the coverage by radius pixels with a soft rim.
Mask dilate(const Mask& m, float radius);
Mask shift(const Mask& m, int dx, int dy);

// Deterministic noise in [0, 1).
float hashNoise(int x, int y, int seed);
float valueNoise(float x, float y, int seed);
float fractalNoise(float x, float y, int seed, int octaves);
