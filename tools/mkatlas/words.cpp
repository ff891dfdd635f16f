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

void drawWordGroup(Canvas& c, Typeface* face, const WordJob* jobs, int count, int mx, int my, float xScale)
{
    std::vector<layout::Box> room(count);
    for (int i = 0; i < count; i++) {
        layout::Box b = pictureBox(jobs[i].picture);
        int w = b.width(), h = b.height();
        // a word and its highlighted twin land on the same screen spot, so
        // both are laid out in the room they have in common
        for (int j = 0; j < count; j++)
            if (j != i && std::strcmp(jobs[i].text, jobs[j].text) == 0) {
                layout::Box o = pictureBox(jobs[j].picture);
                w = std::min(w, o.width());
                h = std::min(h, o.height());
            }
        room[i] = {0, 0, w, h};
    }
    float size = 1e9f;
    for (int i = 0; i < count; i++)
        size = std::min(size, fitSize(face, jobs[i].text, room[i].width() - 2 * mx, room[i].height() - 2 * my, xScale));
    float cap = capHeight(face, size), desc = descender(face, size);
    for (int i = 0; i < count; i++) {
        TextMask t = renderLine(face, jobs[i].text, size, xScale);
        int h = room[i].height();
        int base = int(std::lround((h + cap - desc) / 2));
        int dy = base - t.baseline + jobs[i].nudgeY;
        // the screens put a column of words at one x, so they start flush left
        int dx = mx;
        WordStyle st = jobs[i].hot ? hotWordStyle() : normalWordStyle();
        st.gradFrom = float(base) - cap + jobs[i].nudgeY;
        st.gradTo = float(base) + jobs[i].nudgeY;
        drawLettering(c, pictureBox(jobs[i].picture), t, dx, dy, st);
    }
}

// Every glyph hangs from the top of its box with the baseline on one row, so
// capitals, small letters and digits line up in a text.
constexpr float FONT_SIZE = 19.0f;
constexpr int FONT_BASELINE = 16;

void drawFont(Canvas& c, Fonts& f)
{
    float cap = capHeight(f.sans, FONT_SIZE);
    for (const layout::GlyphBox& g : layout::GLYPHS) {
        char text[2] = {g.ch, 0};
        float size = FONT_SIZE;
        if (g.ch == '$') size = 17.0f;  // its strokes reach past cap and baseline
        TextMask t = renderLine(f.sans, text, size);
        // a pixel of margin and of rim each side; narrow letters are widened
        // a little so that the fixed boxes do not space a word out
        int room = g.box.width() - 4;
        float xs = std::min(1.22f, float(room) / t.mask.width);
        if (std::fabs(xs - 1) > 0.02f) t = renderLine(f.sans, text, size, xs);
        for (int i = 0; i < 4 && t.mask.width > room; i++) {
            xs *= 0.96f;
            t = renderLine(f.sans, text, size, xs);
        }
        int dx = (g.box.width() - t.mask.width + 1) / 2;
        int dy = FONT_BASELINE - t.baseline;
        WordStyle st = fontStyle();
        st.gradFrom = FONT_BASELINE - cap;
        st.gradTo = FONT_BASELINE;
        st.rimRows = false;
        drawLettering(c, g.box, t, dx, dy, st);
    }
}

void drawWords(Canvas& c, Fonts& f)
{
    const WordJob menu[] = {
        {"play", "Play", false, 0},         {"play_hot", "Play", true, 0},
        {"hiscores", "Hi scores", false, 0}, {"hiscores_hot", "Hi scores", true, 0},
        {"redefine", "Redefine keys", false, 0}, {"redefine_hot", "Redefine keys", true, 0},
        {"options", "Options", false, 0},   {"options_hot", "Options", true, 0},
        {"quit", "Quit", false, 0},         {"quit_hot", "Quit", true, 0},
    };
    drawWordGroup(c, f.sans, menu, int(std::size(menu)), 8, 7);

    // The resting Music word is copied one row lower than the lit one, so
    // its lettering sits one row higher to stay put when it lights up.
    const WordJob keys[] = {
        {"key_up", "Up", false, 0},         {"key_up_hot", "Up", true, 0},
        {"key_down", "Down", false, 0},     {"key_down_hot", "Down", true, 0},
        {"key_left", "Left", false, 0},     {"key_left_hot", "Left", true, 0},
        {"key_right", "Right", false, 0},   {"key_right_hot", "Right", true, 0},
        {"key_bomb", "Bomb", false, 0},     {"key_bomb_hot", "Bomb", true, 0},
        {"return", "Return", false, 0},     {"return_hot", "Return", true, 0},
        {"sound", "Sound", false, 0},       {"sound_hot", "Sound", true, 0},
        {"music", "Music", false, -1},      {"music_hot", "Music", true, 0},
        {"speed", "Speed", false, 0},       {"speed_hot", "Speed", true, 0},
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
