// A supersampled layer for painting one sprite out of shapes. Shapes are
// signed distances in design units (a sprite is 40 units square, whatever
// size it is finally resolved to); paints give the colour at a point.
#pragma once
#include <functional>
#include <vector>

#include "mkatlas/image.h"

struct Rgba {
    float r, g, b, a;  // premultiplied
};

using ShapeFn = std::function<float(float, float)>;
using PaintFn = std::function<Rgb(float, float)>;

struct Layer {
    int outW, outH;  // resolved pixels
    int ss;          // subsamples per pixel and axis
    float unit;      // resolved pixels per design unit
    std::vector<Rgba> px;
    Layer(int w, int h, float designWidth, int subsamples = 4);
};


void fill(Layer& l, const ShapeFn& shape, const PaintFn& paint, float alpha = 1.0f);
void fill(Layer& l, const ShapeFn& shape, Rgb colour, float alpha = 1.0f);
// The layer averaged down to resolved pixels, premultiplied.
std::vector<Rgba> resolve(const Layer& l);

// Puts a sprite on the atlas with hard edges: a resolved pixel at least half
// covered is drawn opaque, the rest stays background. With an outline colour,
// background pixels next to the sprite get it, so the sprite reads on any floor.
void stamp(Canvas& c, const Layer& l, int x, int y, const Rgb* outline);

namespace sdf {
ShapeFn circle(float cx, float cy, float r);
ShapeFn ellipse(float cx, float cy, float rx, float ry);
ShapeFn box(float cx, float cy, float hw, float hh, float round = 0);
ShapeFn capsule(float ax, float ay, float bx, float by, float r);
ShapeFn polygon(std::vector<float> xy);
ShapeFn unite(ShapeFn a, ShapeFn b);
ShapeFn intersect(ShapeFn a, ShapeFn b);
ShapeFn grow(ShapeFn a, float w);
ShapeFn ring(ShapeFn a, float w);  // a band of width w around a's edge
ShapeFn rotate(ShapeFn a, float cx, float cy, float angle);
} // namespace sdf

// Lit like a ball under a light from the upper left.
Rgb shadeSphere(Rgb base, float x, float y, float cx, float cy, float r, float shine = 0.6f);
// The same with a softer light, for figures whose faces turn from it.
Rgb shadeSoft(Rgb base, float x, float y, float cx, float cy, float r, float shine = 0.4f);
