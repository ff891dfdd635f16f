// Status-line pieces and the big words shown over or instead of the playfield.
#include <algorithm>
#include <cmath>

#include "mkatlas/art.h"
#include "mkatlas/styles.h"

// One styled word in its picture, which the game copies with its left edge
// at screen column screenX: the word is centred on the screen, not in the
// picture, and fits the room that leaves it.
static void drawSingle(Canvas& c, Typeface* face, const char* picture, int screenX, const char* text, WordStyle st,
                       int mx, int my)
{
    constexpr int SCREEN_WIDTH = 640;
    AtlasRect b = pictureBox(picture);
    float centre = SCREEN_WIDTH / 2.0f - screenX;
    float room = 2 * std::min(centre, rectWidth(b) - centre) - 2 * mx;
    float size = fitSize(face, text, room, rectHeight(b) - 2 * my);
    TextMask t = renderLine(face, text, size);
    float cap = capHeight(face, size), desc = descender(face, size);
    int base = int(std::lround((rectHeight(b) + cap - desc) / 2));
    st.gradFrom = base - cap;
    st.gradTo = base;
    int dx = int(std::lround(centre - t.mask.width / 2.0f));
    drawLettering(c, b, t, dx, base - t.baseline, st);
}

void drawOverlays(Canvas& c, Fonts& f)
{
    drawSingle(c, f.sans, "pause", 211, "Pause", overlayStyle(), 8, 6);
    drawSingle(c, f.sans, "life_lost", 118, "You lost life", overlayStyle(), 8, 6);
    drawSingle(c, f.sans, "level_done", 60, "Level completed", overlayStyle(), 8, 6);

    WordStyle over = overlayStyle();
    over.fillTop = rgb(255, 226, 210);
    over.fillBottom = rgb(210, 24, 16);
    over.outline = rgb(50, 6, 6);
    over.shadowOffset = 0;
    over.glow = rgb(230, 30, 20);
    over.glowSigma = 4.0f;
    over.glowStrength = 1.3f;
    over.glowSpread = 1.0f;
    drawSingle(c, f.sans, "game_over", 140, "Game over", over, 12, 8);

    WordStyle won = overlayStyle();
    won.shadowOffset = 0;
    won.glow = rgb(255, 190, 40);
    won.glowSigma = 4.0f;
    won.glowStrength = 1.2f;
    won.glowSpread = 1.0f;
    drawSingle(c, f.sans, "game_won", 20, "You win this game", won, 12, 8);
}

// Labels stand on the border blocks with their baseline on the row of the
// status digits beside them.
static void drawLabel(Canvas& c, Typeface* face, const char* picture, const char* text, float size, int baseline)
{
    AtlasRect b = pictureBox(picture);
    float xs = 1.0f;
    TextMask t = renderLine(face, text, size);
    int room = rectWidth(b) - 4;
    if (t.mask.width > room) {
        xs = float(room) / t.mask.width;
        t = renderLine(face, text, size, xs);
    }
    WordStyle st = labelStyle();
    float cap = capHeight(face, size);
    st.gradFrom = baseline - cap;
    st.gradTo = baseline;
    drawLettering(c, b, t, (rectWidth(b) - t.mask.width) / 2, baseline - t.baseline, st);
}

void drawStatusPieces(Canvas& c, Fonts& f)
{
    // top labels are copied at screen row 1 and the digits at row 2, whose
    // baseline is glyph row 15: so these stand on row 16
    drawLabel(c, f.sans, "label_level", "Level -", 15, 16);
    drawLabel(c, f.sans, "label_lifes", "Lifes -", 15, 16);
    drawLabel(c, f.sans, "label_score", "Score -", 15, 16);
    drawLabel(c, f.sans, "label_bombs", "Bombs -", 15, 15);
    drawLabel(c, f.sans, "label_blast", "Blast power -", 15, 15);

    AtlasRect icon = pictureBox("bomb_icon");
    Layer l(rectWidth(icon), rectHeight(icon), float(rectWidth(icon)) * 40 / 13);
    paintBomb(l, 17, 27, 14, 0, 0);
    stamp(c, l, icon.left, icon.top, nullptr);

    // a segment of the blast power gauge: hot at the top, dark rim
    AtlasRect bar = pictureBox("power_bar");
    for (int y = bar.top; y < bar.bottom; y++)
        for (int x = bar.left; x < bar.right; x++) {
            float t = float(y - bar.top) / (rectHeight(bar) - 1);
            Rgb col = mix(rgb(255, 246, 150), rgb(230, 60, 10), t);
            if (x == bar.left || x == bar.right - 1 || y == bar.top || y == bar.bottom - 1)
                col = scale(col, 0.45f);
            else if (x == bar.left + 1)
                col = mix(col, rgb(255, 255, 230), 0.4f);
            c.at(x, y) = col;
        }
}
