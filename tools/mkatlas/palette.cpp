// Median cut followed by a few rounds of k-means over the atlas colours.
// Everything runs in a fixed order on integer keys, so the same picture
// always gives the same palette.
#include "mkatlas/palette.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Turns the painted canvas into palette indices and serialises them as a bitmap. In quantise,
// pixels become packed keys on a working curve, equal keys merge into weighted colours, and
// medianCut proposes entries that the averaging rounds then move. The entries go back to ordinary
// 8-bit colours, are made distinct, and are converted to the curve once more to choose an index
// for each colour. The colour list must be sorted by key before the final lookup, and encodeDib
// takes the finished result.
struct Entry {
    int r, g, b;
};

struct Colour {
    uint32_t key;
    float w;
};

// Axis 0 is red in the top byte of the 24-bit key, 1 green, 2 blue.
int channel(uint32_t key, int axis) { return (key >> (16 - 8 * axis)) & 255; }

// Colours are grouped on a curve that spreads the dark end, where glows
// fade out and where the eye sees small steps best.
const float WORK_GAMMA = 0.55f;
// Takes 0 to 1 and returns 0 to 255: 0.1 becomes 72, where a straight scale would give about 26.
int toWork(float v) { return int(std::lround(255 * std::pow(clamp01(v), WORK_GAMMA))); }
int fromWork(int w) { return int(std::lround(255 * std::pow(w / 255.0f, 1 / WORK_GAMMA))); }

// Weighted squared distance, green counting most; it is only compared, so no root is taken.
long distance(int r, int g, int b, const Entry& e)
{
    long dr = r - e.r, dg = g - e.g, db = b - e.b;
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// A half-open range of the shared colour vector. Cuts never overlap, so sorting inside one leaves
// the others intact.
struct Cut {
    size_t begin, end;
    double error;
};

// Returns the weighted sum of squared deviations and leaves the average in mean. The sum is not
// divided by the weight, so a cut scores high for being heavy as well as for being wide. An empty
// range gives zeros.
double cutError(const std::vector<Colour>& c, size_t b, size_t e, double mean[3])
{
    double sw = 0, s[3] = {0, 0, 0};
    for (size_t i = b; i < e; i++) {
        sw += c[i].w;
        for (int a = 0; a < 3; a++) s[a] += c[i].w * channel(c[i].key, a);
    }
    for (int a = 0; a < 3; a++) mean[a] = sw > 0 ? s[a] / sw : 0;
    double err = 0;
    for (size_t i = b; i < e; i++)
        for (int a = 0; a < 3; a++) {
            double d = channel(c[i].key, a) - mean[a];
            err += c[i].w * d * d;
        }
    return err;
}

// Reorders c, and may return fewer than want entries when the remaining cuts cannot be split.
std::vector<Entry> medianCut(std::vector<Colour>& c, size_t want)
{
    std::vector<Cut> cuts;
    double mean[3];
    cuts.push_back({0, c.size(), cutError(c, 0, c.size(), mean)});
    while (cuts.size() < want) {
        size_t best = 0;
        for (size_t i = 1; i < cuts.size(); i++)
            if (cuts[i].error > cuts[best].error) best = i;
        Cut cut = cuts[best];
        if (cut.end - cut.begin < 2 || cut.error <= 0) break;
        // split along the channel that varies most, at the weighted median
        int axis = 0;
        double var[3] = {0, 0, 0};
        cutError(c, cut.begin, cut.end, mean);
        for (size_t i = cut.begin; i < cut.end; i++)
            for (int a = 0; a < 3; a++) {
                double d = channel(c[i].key, a) - mean[a];
                var[a] += c[i].w * d * d;
            }
        if (var[1] > var[axis]) axis = 1;
        if (var[2] > var[axis]) axis = 2;
        // Keys are distinct, so falling back to the key gives one possible order and the result
        // does not depend on how the sort treats ties.
        std::sort(c.begin() + cut.begin, c.begin() + cut.end, [axis](const Colour& x, const Colour& y) {
            int a = channel(x.key, axis), b = channel(y.key, axis);
            return a != b ? a < b : x.key < y.key;
        });
        double total = 0, run = 0;
        for (size_t i = cut.begin; i < cut.end; i++) total += c[i].w;
        size_t mid = cut.begin + 1;
        // Stops before the last colour so that neither half is empty: weights 1, 1, 6 never reach
        // half of 8 within the loop, and mid ends up at the third colour.
        for (size_t i = cut.begin; i < cut.end - 1; i++) {
            run += c[i].w;
            mid = i + 1;
            if (run >= total / 2) break;
        }
        cuts[best] = {cut.begin, mid, cutError(c, cut.begin, mid, mean)};
        cuts.push_back({mid, cut.end, cutError(c, mid, cut.end, mean)});
    }
    std::vector<Entry> out;
    for (const Cut& cut : cuts) {
        cutError(c, cut.begin, cut.end, mean);
        out.push_back({int(std::lround(mean[0])), int(std::lround(mean[1])), int(std::lround(mean[2]))});
    }
    return out;
}

// Needs at least one entry; on a tie the lowest index wins.
size_t nearest(int r, int g, int b, const std::vector<Entry>& p)
{
    size_t best = 0;
    long bd = distance(r, g, b, p[0]);
    for (size_t i = 1; i < p.size(); i++) {
        long d = distance(r, g, b, p[i]);
        if (d < bd) {
            bd = d;
            best = i;
        }
    }
    return best;
}

} // namespace

IndexedAtlas quantise(const Canvas& cv)
{
    // Keys use only the low 24 bits, so this marker cannot equal a colour.
    const uint32_t BACK = 0xffffffffu;
    std::vector<uint32_t> keys(cv.px.size());
    for (size_t i = 0; i < cv.px.size(); i++) {
        const Rgb& p = cv.px[i];
        if (std::max({p.r, p.g, p.b}) < BACKGROUND_CUTOFF) {
            keys[i] = BACK;
            continue;
        }
        uint32_t r = uint32_t(toWork(p.r)), g = uint32_t(toWork(p.g)), b = uint32_t(toWork(p.b));
        keys[i] = r << 16 | g << 8 | b;
    }
    std::vector<uint32_t> sorted;
    for (uint32_t k : keys)
        if (k != BACK) sorted.push_back(k);
    std::sort(sorted.begin(), sorted.end());
    std::vector<Colour> colours;
    for (size_t i = 0; i < sorted.size();) {
        size_t j = i;
        while (j < sorted.size() && sorted[j] == sorted[i]) j++;
        // square root of the count, so small sprites get their share
        colours.push_back({sorted[i], float(std::sqrt(double(j - i)))});
        i = j;
    }

    // entries 1 to 254 are free; entry 0 is white
    std::vector<Entry> pal = colours.empty() ? std::vector<Entry>{} : medianCut(colours, 254);
    // medianCut left the colours in another order; the binary search at the end needs them by key.
    std::sort(colours.begin(), colours.end(), [](const Colour& a, const Colour& b) { return a.key < b.key; });
    for (int round = 0; round < 6 && !pal.empty(); round++) {
        std::vector<double> s(pal.size() * 4, 0.0);
        for (const Colour& c : colours) {
            int r = channel(c.key, 0), g = channel(c.key, 1), b = channel(c.key, 2);
            size_t n = nearest(r, g, b, pal);
            s[n * 4] += c.w * r;
            s[n * 4 + 1] += c.w * g;
            s[n * 4 + 2] += c.w * b;
            s[n * 4 + 3] += c.w;
        }
        // Entries move only after all colours are assigned, and one that attracted no colour stays
        // where it was.
        for (size_t i = 0; i < pal.size(); i++)
            if (s[i * 4 + 3] > 0)
                pal[i] = {int(std::lround(s[i * 4] / s[i * 4 + 3])), int(std::lround(s[i * 4 + 1] / s[i * 4 + 3])),
                          int(std::lround(s[i * 4 + 2] / s[i * 4 + 3]))};
    }

    // full palette: white, the found colours, unused fillers, black
    std::vector<Entry> full;
    full.push_back({255, 255, 255});
    // White and black are reserved beforehand, so no found colour can repeat them.
    std::set<uint32_t> taken{0xffffff, 0x000000};
    auto key = [](const Entry& e) { return uint32_t(e.r << 16 | e.g << 8 | e.b); };
    for (Entry w : pal) {
        Entry e{fromWork(w.r), fromWork(w.g), fromWork(w.b)};
        int m = std::max({e.r, e.g, e.b});
        // Near-black entries are lifted to stay apart from the background. Several may land on the
        // same colour, so blue then steps to a free value: a second one becomes 8, 8, 17.
        if (m < 8) e = {8, 8, 16};
        while (taken.count(key(e))) e.b = e.b < 255 ? e.b + 1 : 0;
        taken.insert(key(e));
        full.push_back(e);
    }
    // 7 is odd, so the first 256 values of i give 256 different greens, enough candidates even
    // after skipping taken ones.
    for (int i = 0; full.size() < 255; i++) {
        Entry e{128, (i * 7) & 255, (i * 13) & 255};
        if (taken.count(key(e))) continue;
        taken.insert(key(e));
        full.push_back(e);
    }
    full.push_back({0, 0, 0});

    IndexedAtlas out;
    for (int i = 0; i < 256; i++) {
        out.palette[i][0] = uint8_t(full[i].r);
        out.palette[i][1] = uint8_t(full[i].g);
        out.palette[i][2] = uint8_t(full[i].b);
    }
    std::vector<Entry> choices;
    // Measured again from the final colours, since rounding and the blue steps moved them. Black
    // is left out, so a painted pixel never becomes background.
    for (int i = 0; i < 255; i++)
        choices.push_back({toWork(full[i].r / 255.0f), toWork(full[i].g / 255.0f), toWork(full[i].b / 255.0f)});
    std::vector<uint8_t> index(colours.size());
    for (size_t i = 0; i < colours.size(); i++) {
        uint32_t k = colours[i].key;
        index[i] = uint8_t(nearest(channel(k, 0), channel(k, 1), channel(k, 2), choices));
    }
    out.pixels.resize(keys.size());
    for (size_t i = 0; i < keys.size(); i++) {
        if (keys[i] == BACK) {
            out.pixels[i] = BLACK_INDEX;
            continue;
        }
        // Finds an exact match, because colours was built from these same keys.
        auto it = std::lower_bound(colours.begin(), colours.end(), keys[i],
                                   [](const Colour& c, uint32_t k) { return c.key < k; });
        out.pixels[i] = index[size_t(it - colours.begin())];
    }
    return out;
}

static void put32(std::vector<uint8_t>& v, uint32_t x)
{
    for (int i = 0; i < 4; i++) v.push_back(uint8_t(x >> (8 * i)));
}

static void put16(std::vector<uint8_t>& v, uint32_t x)
{
    for (int i = 0; i < 2; i++) v.push_back(uint8_t(x >> (8 * i)));
}

// Writes a 40-byte header, 256 four-byte palette entries and one byte per pixel. Rows of this
// format occupy multiples of four bytes and no padding is added, so width must be divisible by 4.
std::vector<uint8_t> encodeDib(const IndexedAtlas& a, int width, int height)
{
    std::vector<uint8_t> d;
    uint32_t image = uint32_t(width) * uint32_t(height);
    put32(d, 40);
    put32(d, uint32_t(width));
    put32(d, uint32_t(height));
    put16(d, 1);
    put16(d, 8);
    put32(d, 0);
    put32(d, image);
    put32(d, 3780);
    put32(d, 3780);
    put32(d, 0);
    put32(d, 0);
    for (int i = 0; i < 256; i++) {
        // The format stores blue first, the reverse of the palette array, with a zero fourth byte.
        d.push_back(a.palette[i][2]);
        d.push_back(a.palette[i][1]);
        d.push_back(a.palette[i][0]);
        d.push_back(0);
    }
    // The positive height in the header declares bottom-up rows, so this order must match it.
    for (int y = height - 1; y >= 0; y--)
        d.insert(d.end(), a.pixels.begin() + size_t(y) * width, a.pixels.begin() + size_t(y + 1) * width);
    return d;
}
