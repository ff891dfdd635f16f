// The splash picture of the title screen and the stone banner of the menus.
#include <algorithm>
#include <cmath>

#include "mkatlas/art.h"
#include "mkatlas/styles.h"

// The splash's bottom rows are also the banner's top rows; both keep them
// empty so each picture reads right when copied whole.
constexpr int SPLASH_LAST_ROW = 222;
// These rows count from the top of the atlas, not of a picture. The slab starts one row below this
// one.
constexpr int BANNER_FIRST_ROW = 229;
// The menu words copied at screen row 120 cover the banner's last rows.
constexpr int BANNER_LAST_ROW = 322;

// Both pictures start from this look; the banner then changes its own copy.
static WordStyle logoStyle()
{
    WordStyle s;
    s.fillTop = rgb(255, 252, 222);
    s.fillBottom = rgb(226, 128, 26);
    s.outline = rgb(44, 16, 6);
    s.outlineWidth = 2.2f;
    s.glow = rgb(255, 110, 20);
    s.glowSigma = 6.0f;
    s.glowStrength = 1.1f;
    s.glowSpread = 1.0f;
    s.bevel = 1.4f;
    return s;
}

// The order of drawing matters: the reflection reads finished pixels back from the canvas, so logo
// and bomb must be there first, and the caption comes after it.
void drawSplash(Canvas& c, Fonts& f)
{
    AtlasRect all = pictureBox("splash");
    // logo: the name, big, with a bomb for its last flourish
    AtlasRect logo{all.left + 4, all.top + 4, all.left + 540, all.top + 116};
    float size = fitSize(f.serif, "Quenzar", rectWidth(logo) - 24, rectHeight(logo) - 16);
    TextMask t = renderLine(f.serif, "Quenzar", size);
    float cap = capHeight(f.serif, size);
    // Centres the whole ink box, tail included, and not just the capitals: base - t.baseline comes
    // out as half the spare height.
    int base = (rectHeight(logo) - t.mask.height) / 2 + t.baseline;
    int dx = (rectWidth(logo) - t.mask.width) / 2 + 12;
    WordStyle st = logoStyle();
    // The gradient runs from the top of the capitals to the baseline; anything below, such as a
    // tail, lies past its end.
    st.gradFrom = base - cap;
    st.gradTo = base;
    drawLettering(c, logo, t, dx, base - t.baseline, st);

    // 84 pixels for 40 units enlarges the bomb to 2.1 pixels per unit.
    Layer bomb(84, 84, 40);
    paintBomb(bomb, 17, 26, 13, 0.0f, 0);
    stamp(c, bomb, all.left + 536, all.top + 26, &OUTLINE);

    // the mirror image: the logo upside down below its foot, fading out
    int foot = logo.top + base - t.baseline + t.mask.height + 3;
    // The last mirrored row is SPLASH_LAST_ROW - 31, or 191, just above the caption, which starts
    // at 194. If the logo's foot came down to 192 the depth would be 0 and the loop would not run.
    int depth = SPLASH_LAST_ROW - 30 - foot;
    for (int i = 0; i < depth; i++) {
        // The rows move apart from the foot: foot - 1 goes to foot, foot - 2 to foot + 1. Reads
        // stay above the foot and writes stay at or below it, so no row is read after being
        // overwritten.
        int from = foot - 1 - i, to = foot + i;
        // Fades evenly from 0.62 to almost nothing; halfway down it is 0.31.
        float k = 0.62f * (1 - float(i) / depth);
        for (int x = all.left + 1; x < all.right - 1; x++) {
            Rgb p = c.at(x, from);
            float ripple = 0.85f + 0.15f * std::sin(i * 0.9f + x * 0.02f);
            // Red is cut most and blue is raised for a cool tint. Even the blue factor stays below
            // 0.75, so the reflection is darker than its source.
            c.at(x, to) = {p.r * k * 0.8f * ripple, p.g * k * 0.9f * ripple, p.b * k * 1.2f * ripple};
        }
    }
    // a line of light where the logo stands on its reflection
    for (int x = all.left + 20; x < all.right - 20; x++) {
        float t2 = (x - all.left - 20) / float(rectWidth(all) - 40);
        // Zero at both ends and 1 in the middle, so the line has no hard ends; squaring it below
        // draws the light closer to the centre.
        float k = std::sin(t2 * 3.14159f);
        Rgb line = scale(rgb(255, 190, 110), k * k);
        Rgb& p = c.at(x, foot);
        // Taking the brighter value per channel lets the line add light without darkening what is
        // already there.
        p = {std::max(p.r, line.r), std::max(p.g, line.g), std::max(p.b, line.b)};
    }

    // The bottom of a rectangle is exclusive, hence the + 1: the caption may use SPLASH_LAST_ROW
    // itself.
    AtlasRect caption{all.left + 100, SPLASH_LAST_ROW - 28, all.right - 100, SPLASH_LAST_ROW + 1};
    float csize = fitSize(f.sans, "Press space to start", rectWidth(caption) - 10, rectHeight(caption) - 8);
    csize = std::min(csize, 20.0f);
    TextMask ct = renderLine(f.sans, "Press space to start", csize);
    WordStyle cs = normalWordStyle();
    cs.glowStrength = 0.9f;
    cs.glowSigma = 2.5f;
    float ccap = capHeight(f.sans, csize);
    int cbase = int((rectHeight(caption) + ccap) / 2);
    cs.gradFrom = cbase - ccap;
    cs.gradTo = cbase;
    drawLettering(c, caption, ct, (rectWidth(caption) - ct.mask.width) / 2, cbase - ct.baseline, cs);
}

// A slab of grey stone with a chiselled rim and a few cracks.
static void paintSlab(Canvas& c, AtlasRect b)
{
    const float R = 9;
    // Signed distance to a rounded rectangle, negative inside. It measures from a core shrunk by R
    // and takes R off again: at the sharp corner qx and qy are both 9, the length is 12.7 and the
    // result 3.7, so that point is outside and the corner is round.
    auto sd = [&](float x, float y) {
        float cx = (b.left + b.right) / 2.0f, cy = (b.top + b.bottom) / 2.0f;
        float hw = rectWidth(b) / 2.0f, hh = rectHeight(b) / 2.0f;
        float qx = std::fabs(x - cx) - hw + R, qy = std::fabs(y - cy) - hh + R;
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - R;
    };
    for (int y = b.top; y < b.bottom; y++)
        for (int x = b.left; x < b.right; x++) {
            float cov = 0;
            for (int j = 0; j < 3; j++)
                for (int i = 0; i < 3; i++) cov += sd(x + (i + 0.5f) / 3, y + (j + 0.5f) / 3) < 0 ? 1 : 0;
            cov /= 9;
            // A pixel needs at least five of its nine samples inside. It is then written at full
            // strength, without blending at the edge.
            if (cov < 0.5f) continue;
            float d = -sd(x + 0.5f, y + 0.5f);
            // The difference spans two pixels, so the slope is about 2 on a straight edge, and the
            // light below halves it. Along the top edge gy is -2 and light is 1; along the bottom
            // it is -1.
            float gx = sd(x + 1.5f, y + 0.5f) - sd(x - 0.5f, y + 0.5f);
            float gy = sd(x + 0.5f, y + 1.5f) - sd(x + 0.5f, y - 0.5f);
            float n = fractalNoise(x * 0.08f, y * 0.08f, 31, 4);
            float grain = hashNoise(x, y, 5);
            Rgb stone = mix(rgb(78, 82, 96), rgb(142, 146, 158), n);
            stone = scale(stone, 0.92f + 0.12f * grain);
            // worn patches
            float patch = fractalNoise(x * 0.025f + 3, y * 0.05f, 77, 3);
            // The blend starts from 0 at the threshold, so patches have no outline: a value of
            // 0.72 mixes in 0.3 of the brown.
            if (patch > 0.62f) stone = mix(stone, rgb(104, 100, 92), (patch - 0.62f) * 3);
            if (d < 7) {
                // chiselled rim: lit from the upper left
                float light = -(gx + gy) * 0.5f;
                float k = 1 - d / 7;
                stone = light > 0 ? mix(stone, rgb(214, 218, 228), k * light * 0.9f)
                                  : scale(stone, 1 - k * (-light) * 0.65f);
            }
            // Set after the rim shading so that the outline keeps one colour all round.
            if (d < 1.2f) stone = rgb(22, 22, 30);
            c.at(x, y) = stone;
        }
    // cracks: short random walks, dark with a lit lower lip
    const int starts[][3] = {{b.left + 40, b.top + 8, 1}, {b.right - 70, b.bottom - 10, -1}, {b.left + 300, b.bottom - 8, -1},
                             {b.right - 20, b.top + 20, 1}};
    int seed = 3;
    for (const auto& s : starts) {
        // With y growing downwards, 1.1 heads down and to the right, and -1.9 up and to the left.
        // Cracks from the top and the bottom both run into the slab.
        float x = s[0], y = s[1], ang = s[2] > 0 ? 1.1f : -1.9f;
        for (int step = 0; step < 22; step++) {
            ang += (hashNoise(step, seed, 11) - 0.5f) * 1.2f;
            x += std::cos(ang) * 1.2f;
            y += std::sin(ang) * 1.2f;
            int ix = int(x), iy = int(y);
            // Ends the crack before it reaches the dark outline, and keeps the row below, which
            // the lip writes to, inside the slab.
            if (ix <= b.left + 2 || ix >= b.right - 3 || iy <= b.top + 2 || iy >= b.bottom - 3) break;
            c.at(ix, iy) = rgb(30, 30, 38);
            Rgb& lip = c.at(ix, iy + 1);
            lip = mix(lip, rgb(190, 194, 204), 0.5f);
        }
        // A new seed for each crack; with the same one they would all bend alike.
        seed++;
    }
}

void drawBanner(Canvas& c, Fonts& f)
{
    AtlasRect all = pictureBox("banner");
    AtlasRect slab{all.left + 4, BANNER_FIRST_ROW + 1, all.right - 4, BANNER_LAST_ROW};
    // The stone is painted first because it overwrites whatever its pixels held, lettering
    // included.
    paintSlab(c, slab);
    AtlasRect inner{slab.left + 14, slab.top + 6, slab.right - 14, slab.bottom - 6};
    float size = fitSize(f.serif, "Quenzar", rectWidth(inner) - 60, rectHeight(inner) - 10);
    TextMask t = renderLine(f.serif, "Quenzar", size);
    float cap = capHeight(f.serif, size);
    // Centres the height of the capitals and then raises the word by two rows.
    int base = int(std::lround((rectHeight(inner) + cap) / 2)) - 2;
    WordStyle st = logoStyle();
    // On the slab a cast shadow takes the place of the glow that the splash uses.
    st.glowStrength = 0;
    st.shadow = rgb(30, 26, 30);
    st.shadowOffset = 3;
    st.outlineWidth = 1.8f;
    st.gradFrom = base - cap;
    st.gradTo = base;
    drawLettering(c, inner, t, (rectWidth(inner) - t.mask.width) / 2, base - t.baseline, st);
}
