// The bitmap font and the words of the menus.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "mkatlas/art.h"
#include "mkatlas/styles.h"

WordStyle normalWordStyle()
{
    WordStyle s;
    s.fillTop = rgb(236, 255, 226);
    s.fillBottom = rgb(96, 212, 92);
    s.outline = rgb(8, 44, 16);
    s.outlineWidth = 1.3f;
    s.glow = rgb(40, 220, 80);
    s.glowSigma = 3.2f;
    s.glowStrength = 1.5f;
    s.glowSpread = 1.0f;
    s.bevel = 0.9f;
    return s;
}

WordStyle hotWordStyle()
{
    WordStyle s = normalWordStyle();
    s.fillTop = rgb(255, 248, 214);
    s.fillBottom = rgb(255, 156, 70);
    s.outline = rgb(60, 10, 8);
    s.glow = rgb(245, 44, 32);
    return s;
}

WordStyle fontStyle()
{
    WordStyle s;
    s.fillTop = rgb(255, 250, 214);
    s.fillBottom = rgb(246, 164, 40);
    s.outline = rgb(36, 16, 8);
    s.outlineWidth = 1.0f;
    return s;
}

WordStyle overlayStyle()
{
    WordStyle s;
    s.fillTop = rgb(255, 252, 200);
    s.fillBottom = rgb(236, 112, 24);
    s.outline = rgb(30, 10, 6);
    s.outlineWidth = 2.4f;
    s.shadow = rgb(14, 8, 12);
    s.shadowOffset = 3;
    s.bevel = 1.2f;
    return s;
}

WordStyle labelStyle()
{
    WordStyle s;
    s.fillTop = rgb(255, 246, 190);
    s.fillBottom = rgb(250, 196, 84);
    s.outline = rgb(16, 10, 10);
    s.outlineWidth = 1.3f;
    return s;
}

// Every glyph hangs from the top of its box with the baseline on one row, so
// capitals, small letters and digits line up in a text. Capitals and digits
// fill rows 1 to 16: the digit boxes are only 18 rows high.
constexpr int FONT_CAP = 16;
constexpr int FONT_BASELINE = 17;

// The screens write key names and option values this many rows below the
// top of the word they belong to, and the status line sets its digits this
// many pixels apart.
constexpr int TEXT_DROP = 10;
constexpr int STATUS_DIGIT_PITCH = 12;

void drawWordGroup(Canvas& c, Typeface* face, const WordJob* jobs, int count, int mx, int my, float xScale)
{
    std::vector<AtlasRect> room(count);
    for (int i = 0; i < count; i++) {
        AtlasRect b = pictureBox(jobs[i].picture);
        int w = rectWidth(b), h = rectHeight(b);
        // a word and its highlighted twin land on the same screen spot, so
        // both are laid out in the room they have in common
        for (int j = 0; j < count; j++)
            if (j != i && std::strcmp(jobs[i].text, jobs[j].text) == 0) {
                AtlasRect o = pictureBox(jobs[j].picture);
                w = std::min(w, rectWidth(o));
                h = std::min(h, rectHeight(o));
            }
        room[i] = {0, 0, w, h};
    }
    float size = 1e9f;
    for (int i = 0; i < count; i++)
        size = std::min(size, fitSize(face, jobs[i].text, rectWidth(room[i]) - 2 * mx, rectHeight(room[i]) - 2 * my, xScale));
    float cap = capHeight(face, size), desc = descender(face, size);
    for (int i = 0; i < count; i++) {
        TextMask t = renderLine(face, jobs[i].text, size, xScale);
        int h = jobs[i].slotRows ? jobs[i].slotRows : rectHeight(room[i]);
        int base = int(std::lround((h + cap - desc) / 2));
        if (jobs[i].baseline) base = jobs[i].baseline;
        int dy = base - t.baseline + jobs[i].nudgeY;
        // the screens put a column of words at one x, so they start flush left
        int dx = mx;
        WordStyle st = jobs[i].hot ? hotWordStyle() : normalWordStyle();
        st.gradFrom = float(base) - cap + jobs[i].nudgeY;
        st.gradTo = float(base) + jobs[i].nudgeY;
        drawLettering(c, pictureBox(jobs[i].picture), t, dx, dy, st);
    }
}

// Rows [from, mask bottom) resampled into n rows, by area.
static TextMask squeezeBelow(const TextMask& t, int from, int n)
{
    int rows = t.mask.height - from;
    if (rows <= n || n < 1) return t;
    TextMask out;
    out.mask = Mask(t.mask.width, from + n);
    out.baseline = t.baseline;
    for (int y = 0; y < from; y++)
        for (int x = 0; x < t.mask.width; x++) out.mask.at(x, y) = t.mask.get(x, y);
    float k = float(rows) / n;
    for (int y = 0; y < n; y++) {
        float a = from + y * k, b = a + k;
        for (int x = 0; x < t.mask.width; x++) {
            float sum = 0;
            for (int sy = int(a); sy < int(std::ceil(b)); sy++) {
                float w = std::min(b, sy + 1.0f) - std::max(a, float(sy));
                sum += w * t.mask.get(x, sy);
            }
            // a little heavier, so the short tail keeps the weight of the stroke it ends
            out.mask.at(x, from + y) = clamp01(sum / k * 1.15f);
        }
    }
    return out;
}

// One column wider to the right: the slab face is lighter than the bold one.
static TextMask thicken(const TextMask& t)
{
    TextMask out;
    out.baseline = t.baseline;
    out.mask = Mask(t.mask.width + 1, t.mask.height);
    for (int y = 0; y < t.mask.height; y++)
        for (int x = 0; x <= t.mask.width; x++) out.mask.at(x, y) = std::max(t.mask.get(x, y), t.mask.get(x - 1, y));
    return out;
}

void drawFont(Canvas& c, Fonts& f)
{
    for (const GlyphBox& g : GLYPHS) {
        char text[2] = {g.ch, 0};
        // bare strokes stretched to a wide box turn into bars: these take
        // their slab forms, which fill the width by themselves
        Typeface* face = std::strchr("IJijl", g.ch) ? f.mono : f.sans;
        float faceSize = FONT_CAP / (capHeight(face, 100) / 100);
        // the ink spans all but a black column each side: glyphs are set
        // edge to edge, so any slack reads as letter spacing
        int room = rectWidth(g.rect) - 2;
        // the status line sets digits 12 pixels apart whatever their box,
        // so they keep a column clear of the next one there
        if (g.ch >= '0' && g.ch <= '9') room = std::min(room, STATUS_DIGIT_PITCH - 1);
        bool slab = face != f.sans;
        auto render = [&](float xs) {
            TextMask r = renderLine(face, text, faceSize, xs);
            return slab ? thicken(r) : r;
        };
        TextMask t = render(1.0f);
        float xs = float(room) / t.mask.width;
        for (int i = 0; i < 6; i++) {
            t = render(xs);
            if (t.mask.width == room) break;
            xs *= float(room) / t.mask.width;
        }
        // tails below the line are shortened to what the box has under it,
        // leaving its last row for the rim
        int below = rectHeight(g.rect) - 1 - FONT_BASELINE;
        int dy = FONT_BASELINE - t.baseline;
        if (g.ch == '-') {
            // squeezed to its box the rule would read as a dot: a flat
            // bar two rows thick, on the middle of the small letters
            t.mask = Mask(room, 2);
            for (float& v : t.mask.v) v = 1;
            dy = FONT_BASELINE - 7;
        } else if (g.ch == '$') {
            // its strokes reach past cap and baseline: the whole sign is
            // squeezed between the top line and the last row but one
            t = squeezeBelow(t, 0, rectHeight(g.rect) - 2);
            dy = 1;
        } else {
            t = squeezeBelow(t, t.baseline, below);
        }
        // firmer edges than the outline gives, to stay crisp at one pixel
        for (float& v : t.mask.v) v = smoothstep(0.12f, 0.88f, v);
        int dx = (rectWidth(g.rect) - t.mask.width + 1) / 2;
        WordStyle st = fontStyle();
        st.gradFrom = FONT_BASELINE - FONT_CAP;
        st.gradTo = FONT_BASELINE;
        st.rimRows = false;
        // the rim is drawn above and below only: at the sides it would
        // close the gap to the next glyph
        AtlasRect inner{g.rect.left + dx - 1, g.rect.top, g.rect.left + dx + t.mask.width + 1, g.rect.bottom};
        drawLettering(c, inner, t, 1, dy, st);
    }
}

void drawWords(Canvas& c, Fonts& f)
{
    // Hi scores has a lower picture than the other items but is copied at
    // the same offset in its row, so it is laid out as if it were as high.
    const int MENU_ROWS = rectHeight(pictureBox("play"));
    const WordJob menu[] = {
        {"play", "Play", false, 0},         {"play_hot", "Play", true, 0},
        {"hiscores", "Hi scores", false, 0, MENU_ROWS}, {"hiscores_hot", "Hi scores", true, 0, MENU_ROWS},
        {"redefine", "Redefine keys", false, 0}, {"redefine_hot", "Redefine keys", true, 0},
        {"options", "Options", false, 0},   {"options_hot", "Options", true, 0},
        {"quit", "Quit", false, 0},         {"quit_hot", "Quit", true, 0},
    };
    drawWordGroup(c, f.sans, menu, int(std::size(menu)), 8, 7);

    // Key and option words stand on the line of the key name or value the
    // screen writes beside them. The resting Music word is copied one row
    // lower than the lit one, so its lettering sits one row higher to stay
    // put when it lights up.
    const int LINE = TEXT_DROP + FONT_BASELINE;
    const WordJob keys[] = {
        {"key_up", "Up", false, 0, 0, LINE},       {"key_up_hot", "Up", true, 0, 0, LINE},
        {"key_down", "Down", false, 0, 0, LINE},   {"key_down_hot", "Down", true, 0, 0, LINE},
        {"key_left", "Left", false, 0, 0, LINE},   {"key_left_hot", "Left", true, 0, 0, LINE},
        {"key_right", "Right", false, 0, 0, LINE}, {"key_right_hot", "Right", true, 0, 0, LINE},
        {"key_bomb", "Bomb", false, 0, 0, LINE},   {"key_bomb_hot", "Bomb", true, 0, 0, LINE},
        {"return", "Return", false, 0},            {"return_hot", "Return", true, 0},
        {"sound", "Sound", false, 0, 0, LINE},     {"sound_hot", "Sound", true, 0, 0, LINE},
        {"music", "Music", false, -1, 0, LINE},    {"music_hot", "Music", true, 0, 0, LINE},
        {"speed", "Speed", false, 0, 0, LINE},     {"speed_hot", "Speed", true, 0, 0, LINE},
    };
    drawWordGroup(c, f.sans, keys, int(std::size(keys)), 6, 5);

    const WordJob start[] = {
        {"new_game", "New game", false, 0}, {"new_game_hot", "New game", true, 0},
        {"continue", "Continue", false, 0}, {"continue_hot", "Continue", true, 0},
    };
    drawWordGroup(c, f.sans, start, int(std::size(start)), 7, 6);

    const WordJob name[] = {{"enter_name", "Enter your name", false, 0}};
    drawWordGroup(c, f.sans, name, 1, 8, 7);
}
