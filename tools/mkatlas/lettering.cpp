// Text masks through FreeType and the composition of styled lettering.
#include "mkatlas/lettering.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>

// Turns text into coverage masks with FreeType and paints them onto the canvas with glow, shadow,
// outline and shading. openTypeface returns a handle that owns both library and face and must go
// back to closeTypeface. fitSize renders a line repeatedly to find a size for a box, renderLine
// makes the mask, and drawLettering places and styles it. Measuring and rendering change the size
// and transform held in the face, so two threads must not share a handle.
struct Typeface {
    FT_Library lib;
    FT_Face face;
};

Typeface* openTypeface(const char* path)
{
    Typeface* t = new Typeface;
    if (FT_Init_FreeType(&t->lib)) {
        delete t;
        return nullptr;
    }
    // The library is already open here, so a failed face has to release it before returning null.
    if (FT_New_Face(t->lib, path, 0, &t->face)) {
        FT_Done_FreeType(t->lib);
        delete t;
        return nullptr;
    }
    return t;
}

void closeTypeface(Typeface* t)
{
    if (!t) return;
    // The face belongs to the library and therefore goes first.
    FT_Done_Face(t->face);
    FT_Done_FreeType(t->lib);
    delete t;
}

static void setSize(Typeface* t, float pixelSize)
{
    // FreeType counts in 1/64 points, and at 72 dpi a point is one pixel: 20.5 becomes 1312.
    FT_Set_Char_Size(t->face, 0, FT_F26Dot6(std::lround(pixelSize * 64)), 72, 72);
}

float capHeight(Typeface* t, float pixelSize)
{
    setSize(t, pixelSize);
    FT_Set_Transform(t->face, nullptr, nullptr);
    // If the letter cannot be loaded, a fixed share of the size stands in, 73 for a size of 100.
    if (FT_Load_Char(t->face, 'H', FT_LOAD_NO_HINTING)) return pixelSize * 0.73f;
    return t->face->glyph->metrics.horiBearingY / 64.0f;
}

float descender(Typeface* t, float pixelSize)
{
    setSize(t, pixelSize);
    FT_Set_Transform(t->face, nullptr, nullptr);
    if (FT_Load_Char(t->face, 'p', FT_LOAD_NO_HINTING)) return pixelSize * 0.24f;
    const FT_Glyph_Metrics& m = t->face->glyph->metrics;
    // Full height less the part above the baseline leaves the part below it.
    return (m.height - m.horiBearingY) / 64.0f;
}

TextMask renderLine(Typeface* t, const char* text, float pixelSize, float xScale)
{
    setSize(t, pixelSize);
    int len = int(std::strlen(text));
    int pad = 4;
    // A roomy work area that is cropped later. Three characters at size 20 and xScale 1 get 108 by
    // 48 pixels, with the baseline at row 30.
    int W = int(pixelSize * (len + 2) * std::max(1.0f, xScale)) + 2 * pad;
    int H = int(pixelSize * 2) + 2 * pad;
    int base = pad + int(pixelSize * 1.3f);
    Mask m(W, H);
    FT_Matrix mat{FT_Fixed(std::lround(xScale * 65536)), 0, 0, 0x10000};
    float pen = pad;
    FT_UInt prev = 0;
    for (int i = 0; i < len; i++) {
        // The cast keeps bytes above 127 from turning negative. Each byte counts as one character,
        // so UTF-8 sequences are not decoded.
        FT_UInt gi = FT_Get_Char_Index(t->face, (unsigned char)text[i]);
        if (prev && gi && FT_HAS_KERNING(t->face)) {
            FT_Vector k;
            FT_Get_Kerning(t->face, prev, gi, FT_KERNING_UNFITTED, &k);
            // Kerning comes back without the transform and needs xScale here; the advance added
            // below has it already.
            pen += k.x / 64.0f * xScale;
        }
        // The pen is split so that letters keep their fractional position: 12.25 becomes column 12
        // plus a shift of 16/64 inside FreeType.
        float whole = std::floor(pen);
        FT_Vector delta{FT_Pos(std::lround((pen - whole) * 64)), 0};
        FT_Set_Transform(t->face, &mat, &delta);
        // A glyph that fails to load is skipped without moving the pen.
        if (FT_Load_Glyph(t->face, gi, FT_LOAD_RENDER | FT_LOAD_NO_HINTING)) continue;
        FT_GlyphSlot g = t->face->glyph;
        const FT_Bitmap& b = g->bitmap;
        for (unsigned y = 0; y < b.rows; y++)
            for (unsigned x = 0; x < b.width; x++) {
                int px = int(whole) + g->bitmap_left + int(x), py = base - g->bitmap_top + int(y);
                if (px < 0 || py < 0 || px >= W || py >= H) continue;
                float v = b.buffer[y * b.pitch + x] / 255.0f;
                // Touching letters add up their coverage, capped at full.
                m.at(px, py) = std::min(1.0f, m.at(px, py) + v);
            }
        pen += g->advance.x / 64.0f;
        prev = gi;
    }
    FT_Set_Transform(t->face, nullptr, nullptr);
    // The bounds start inside out, so x1 is still -1 if no pixel exceeds 0.02; such text returns
    // an empty 1 by 1 mask.
    int x0 = W, y0 = H, x1 = -1, y1 = -1;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            if (m.get(x, y) > 0.02f) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    TextMask out;
    if (x1 < 0) {
        out.mask = Mask(1, 1);
        out.baseline = 0;
        return out;
    }
    out.mask = Mask(x1 - x0 + 1, y1 - y0 + 1);
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) out.mask.at(x - x0, y - y0) = m.get(x, y);
    // Counted from the top of the cropped mask, no longer from the work area.
    out.baseline = base - y0;
    return out;
}

float fitSize(Typeface* t, const char* text, float w, float h, float xScale)
{
    TextMask probe = renderLine(t, text, 100, xScale);
    // Size scales almost linearly: a probe of 400 by 80 for a box of 200 by 60 gives 50.
    float s = 100 * std::min(w / probe.mask.width, h / probe.mask.height);
    // Whole-pixel bounds can still overshoot, so the size drops in quarter steps, by 10 at most.
    for (int i = 0; i < 40; i++) {
        TextMask m = renderLine(t, text, s, xScale);
        if (m.mask.width <= w && m.mask.height <= h) break;
        s -= 0.25f;
    }
    return s;
}

void drawLettering(Canvas& c, AtlasRect box, const TextMask& text, int dx, int dy, const WordStyle& st)
{
    int W = rectWidth(box), H = rectHeight(box);
    // The text is first copied into a mask of the box's size, which gives the effects room to
    // spread and clips what lies outside.
    Mask fill(W, H);
    for (int y = 0; y < text.mask.height; y++)
        for (int x = 0; x < text.mask.width; x++) {
            int px = dx + x, py = dy + y;
            if (px < 0 || py < 0 || px >= W || py >= H) continue;
            fill.at(px, py) = text.mask.get(x, y);
        }
    Mask outline = st.outlineWidth > 0 ? dilate(fill, st.outlineWidth) : fill;
    Mask glow;
    if (st.glowStrength > 0) glow = blur(dilate(outline, st.glowSpread), st.glowSigma);
    Mask shadow;
    if (st.shadowOffset) shadow = shift(outline, st.shadowOffset, st.shadowOffset);
    // The bevel needs a slope to measure, which the sharp mask has only at its very edge.
    Mask soft = blur(fill, 1.2f);
    float top = dy, bottom = dy + text.mask.height;
    // The style may set the gradient rows, counted from the top of the box; otherwise it spans the
    // text height. The comparison also rules out a zero divisor.
    if (st.gradTo > st.gradFrom) {
        top = st.gradFrom;
        bottom = st.gradTo;
    }
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            // With rimRows the top and bottom borders count too, otherwise only the sides. The
            // outermost pixels are left untouched.
            int edge = st.rimRows ? std::min({x, y, W - 1 - x, H - 1 - y}) : std::min(x, W - 1 - x);
            if (edge < 1) continue;
            // Fades the glow out near the border: 0 at edge 1, 0.4 at 3 and full from 6.
            float fade = clamp01((edge - 1) / 5.0f);
            Rgb& dst = c.at(box.left + x, box.top + y);
            Rgb col = dst;
            if (st.glowStrength > 0) {
                Rgb g = scale(st.glow, clamp01(glow.get(x, y) * st.glowStrength) * fade);
                // Glow adds light to what is already there; shadow, outline and body are then
                // blended over it in that order.
                col = {std::min(1.0f, col.r + g.r), std::min(1.0f, col.g + g.g), std::min(1.0f, col.b + g.b)};
            }
            if (st.shadowOffset) col = mix(col, st.shadow, shadow.get(x, y));
            col = mix(col, st.outline, outline.get(x, y));
            float f = fill.get(x, y);
            if (f > 0) {
                Rgb body = mix(st.fillTop, st.fillBottom, clamp01((y - top) / (bottom - top)));
                if (st.bevel > 0) {
                    float e = soft.get(x - 1, y - 1) - soft.get(x + 1, y + 1);
                    body = e > 0 ? mix(body, Rgb{1, 1, 1}, clamp01(e * st.bevel))
                                 : scale(body, 1 - clamp01(-e * st.bevel * 0.7f));
                }
                // Noise only darkens: a strength of 0.2 keeps the factor between 0.8 and 1.
                if (st.fillNoise > 0) body = scale(body, 1 - st.fillNoise * fractalNoise(x * 0.3f, y * 0.3f, 7, 3));
                col = mix(col, body, f);
            }
            dst = col;
        }
}
