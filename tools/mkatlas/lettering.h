// Lettering from a TrueType face: lines of text rendered to masks and
// composed with fill, outline, shadow and glow into boxes of the atlas.
#pragma once
#include "mkatlas/image.h"
#include "core/atlas.h"

struct Typeface;

Typeface* openTypeface(const char* path);
void closeTypeface(Typeface* face);

// One rendered line; the mask is cropped to the ink.
struct TextMask {
    Mask mask;
    int baseline = 0;  // row of the baseline within the mask (may lie outside)
};

TextMask renderLine(Typeface* face, const char* text, float pixelSize, float xScale = 1.0f);
// Cap height and descender of the face at a pixel size.
float capHeight(Typeface* face, float pixelSize);
float descender(Typeface* face, float pixelSize);

struct WordStyle {
    Rgb fillTop, fillBottom;
    Rgb outline;
    float outlineWidth = 0;
    Rgb glow{0, 0, 0};
    float glowSigma = 0, glowStrength = 0, glowSpread = 0;
    Rgb shadow{0, 0, 0};
    int shadowOffset = 0;  // 0: no drop shadow
    float bevel = 0;       // strength of the lit top-left rim
    float fillNoise = 0;   // grain in the fill
    float gradFrom = 0, gradTo = 0;
    bool rimRows = true;  // false: only the side columns of the box stay untouched  // rows of the box the fill gradient spans; equal: the ink
};

// Composes text over what box already holds, with the ink's top-left corner
// at (box.left + dx, box.top + dy). Nothing is drawn outside box, and its
// outermost pixels are left alone so neighbouring pictures never bleed into
// one another.
void drawLettering(Canvas& c, AtlasRect box, const TextMask& text, int dx, int dy, const WordStyle& style);

// The largest pixel size at which text fits w by h (ink box).
float fitSize(Typeface* face, const char* text, float w, float h, float xScale = 1.0f);
