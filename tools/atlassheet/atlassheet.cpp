// atlassheet ATLAS.dib SPRITES.bin OUTDIR: pictures for looking at the atlas.
//   atlas.png     the atlas as the game sees it
//   contacts.png  every sprite of the table, twice size, over a tint and over
//                 the floor, with its number
//   screens.png   six screens put together the way the game copies them

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/atlas.h"
#include "png/png_file.h"

namespace {

// Loads the atlas bitmap and the sprite table, puts RGB pictures together from them in memory and
// writes four PNG files. Loading comes first, since all drawing reads the Atlas it fills. The
// sprite, text, number and screen helpers all end in blit, which looks up palette colours and
// writes pixels through Picture::set. Later copies cover earlier ones, so the order of calls
// decides what lies on top.
const int W = ATLAS_WIDTH, H = ATLAS_HEIGHT;
const int BACKGROUND = 255;

struct Atlas {
    // Red, green, blue, the order Picture stores, not that of the file.
    uint8_t pal[256][3];
    std::vector<uint8_t> px;  // row 0 at the top
    // Left, top, width and height, which spriteBox turns into edges. A row without a positive
    // width and height is left off the contact sheet.
    int32_t sprites[SPRITE_COUNT][4];
};

struct Picture {
    int w, h;
    std::vector<uint8_t> rgb;
    Picture(int w_, int h_, uint8_t r = 0, uint8_t g = 0, uint8_t b = 0) : w(w_), h(h_), rgb(size_t(w_) * h_ * 3)
    {
        for (size_t i = 0; i < rgb.size(); i += 3) {
            rgb[i] = r;
            rgb[i + 1] = g;
            rgb[i + 2] = b;
        }
    }
    // Pixels off the picture are dropped, so a copy may hang over an edge. c points to three
    // bytes.
    void set(int x, int y, const uint8_t* c)
    {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        std::memcpy(&rgb[(size_t(y) * w + x) * 3], c, 3);
    }
};

// Appends to out in blocks of up to 64 KB. Only a failed open returns false; a read that breaks
// off just leaves out short, which the exact size test in load then rejects.
bool readFile(const char* path, std::vector<uint8_t>& out)
{
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return true;
}

// The top byte is widened to unsigned before the shift, as setting bit 31 of a signed int could
// overflow. The bytes FE FF FF FF give -2.
int32_t le32(const uint8_t* p) { return int32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24); }

bool load(const char* dib, const char* table, Atlas& a)
{
    std::vector<uint8_t> d, t;
    if (!readFile(dib, d) || !readFile(table, t)) return false;
    // 1064 is a 40 byte header plus 256 palette entries of 4 bytes, followed by W * H pixels. A
    // table row is four 32-bit numbers, 16 bytes. Both sizes must match exactly, which keeps the
    // fixed offsets below inside the buffers.
    if (d.size() != 1064 + size_t(W) * H || t.size() != size_t(SPRITE_COUNT) * 16) return false;
    for (int i = 0; i < 256; i++) {
        // Palette entries are stored blue, green, red and a spare byte, so the first and third
        // change places.
        a.pal[i][0] = d[40 + 4 * i + 2];
        a.pal[i][1] = d[40 + 4 * i + 1];
        a.pal[i][2] = d[40 + 4 * i];
    }
    a.px.resize(size_t(W) * H);
    // The bitmap holds its bottom row first: row 0 of px comes from row H - 1 of the file.
    for (int y = 0; y < H; y++) std::memcpy(&a.px[size_t(y) * W], &d[1064 + size_t(H - 1 - y) * W], W);
    for (int i = 0; i < SPRITE_COUNT; i++)
        for (int k = 0; k < 4; k++) a.sprites[i][k] = le32(&t[size_t(i) * 16 + k * 4]);
    return true;
}

bool savePng(const std::string& path, const Picture& p)
{
    return writePng(path.c_str(), p.rgb.data(), p.w, p.h, 3);
}

// Copies an atlas rectangle like the game does: keyed copies leave out the
// background index, opaque ones copy it as black.
void blit(Picture& dst, const Atlas& a, AtlasRect src, int x, int y, bool keyed, int zoom = 1)
{
    static const uint8_t black[3] = {0, 0, 0};
    for (int j = 0; j < rectHeight(src); j++)
        for (int i = 0; i < rectWidth(src); i++) {
            int sx = src.left + i, sy = src.top + j;
            // Tested for each pixel, so a rectangle partly outside the atlas still draws the part
            // inside.
            if (sx < 0 || sy < 0 || sx >= W || sy >= H) continue;
            uint8_t idx = a.px[size_t(sy) * W + sx];
            if (keyed && idx == BACKGROUND) continue;
            const uint8_t* c = idx == BACKGROUND ? black : a.pal[idx];
            // Each source pixel fills a square of zoom by zoom: at zoom 2 and x = 4, source column
            // 3 covers columns 10 and 11.
            for (int v = 0; v < zoom; v++)
                for (int u = 0; u < zoom; u++) dst.set(x + i * zoom + u, y + j * zoom + v, c);
        }
}

// Right and bottom are exclusive: a row of 40, 80, 40, 40 becomes the edges 40, 80, 80, 120.
AtlasRect spriteBox(const Atlas& a, int n)
{
    const int32_t* s = a.sprites[n];
    return {s[0], s[1], s[0] + s[2], s[1] + s[3]};
}

// The name must be one findPicture knows, since the result is dereferenced at once.
AtlasRect picture(const char* name) { return findPicture(name)->rect; }

void text(Picture& dst, const Atlas& a, int x, int y, const char* s)
{
    for (; *s; s++) {
        // A character without a glyph takes this box, both for what is drawn and for how far x
        // moves on.
        AtlasRect b = DEFAULT_GLYPH_BOX;
        for (const GlyphBox& g : GLYPHS)
            if (g.ch == *s) b = g.rect;
        blit(dst, a, b, x, y, true);
        x += rectWidth(b);
    }
}

// Steps a fixed 12 pixels per character, unlike text, which moves by the width of each glyph. The
// number 137 at x = 4 has its digits at 4, 16 and 28.
void digits(Picture& dst, const Atlas& a, int x, int y, long v)
{
    std::string s = std::to_string(v);
    for (size_t i = 0; i < s.size(); i++)
        for (const GlyphBox& g : GLYPHS)
            if (g.ch == s[i]) blit(dst, a, g.rect, x + 12 * int(i), y, true);
}

void drawSprite(Picture& p, const Atlas& a, int n, int x, int y) { blit(p, a, spriteBox(a, n), x, y, true); }

// Draws one 640 by 480 game screen with its top left corner at ox, oy. An overlay of 1, 2 or 3
// picks the panel laid over it; 0 leaves the field bare.
void playScreen(Picture& p, const Atlas& a, int ox, int oy, int overlay)
{
    // A notation of its own, not that of the level files: 1 is a solid tile, 2 a breakable one,
    // and the other marks are objects matched in the switch below. A blank is plain floor.
    static const char* map[11] = {
        "111111111111111", "1P 22 2  M  2 1", "1 1L1 1b1 1 1 1", "1 22  ###  C 21", "1 1 1E1 1 1S1 1",
        "12  B *** F  21", "1 1 1 1 1 1 1 1", "1 2 xy  2 2 M 1", "1A1 1 1 1 1 1 1", "1  22 O  Z  2 1",
        "111111111111111"};
    AtlasRect border = picture("border_block");
    for (int i = 0; i < 32; i++) {
        blit(p, a, border, ox + 20 * i, oy, true);
        blit(p, a, border, ox + 20 * i, oy + 460, true);
    }
    // Starts at 1 because the top row already has its corners. The last step, at 460, lands on the
    // bottom corners, where a second copy of the same block changes nothing.
    for (int i = 1; i < 24; i++) {
        blit(p, a, border, ox, oy + 20 * i, true);
        blit(p, a, border, ox + 620, oy + 20 * i, true);
    }
    // Carried across the whole field, so that successive monsters show different directions and
    // walking steps.
    int frame = 0;
    for (int r = 0; r < 11; r++)
        for (int c = 0; c < 15; c++) {
            int x = ox + 20 + 40 * c, y = oy + 20 + 40 * r;
            char ch = map[r][c];
            const int pillars[3] = {1, 112, 113};
            bool edge = r == 0 || r == 10 || c == 0 || c == 14;
            // The outer ring is tile 1 throughout, while inner pillars take turns: row 2, column 2
            // gives (1 + 1) % 3 = 2, tile 113, and column 4 gives 0, tile 1.
            int tile = ch == '1' ? (edge ? 1 : pillars[(r / 2 + c / 2) % 3]) : ch == '2' ? 2 : 0;
            // The floor goes under every cell first, since the tiles and objects are keyed and let
            // it show through.
            drawSprite(p, a, 0, x, y);
            if (tile) drawSprite(p, a, tile, x, y);
            int obj = -1;
            switch (ch) {
            case 'P': obj = SPRITE_PLAYER_RIGHT; break;
            // The first monster adds 0 to the base sprite; the second, with frame at 3, adds 30
            // for its direction plus 3 % WALK_FRAMES for its step.
            case 'M': obj = SPRITE_MONSTER_DOWN + 10 * (frame % 4) + frame % WALK_FRAMES; frame += 3; break;
            case 'L': obj = SPRITE_EXTRA_LIFE; break;
            case 'b': obj = SPRITE_EXTRA_BOMB; break;
            case 'C': obj = SPRITE_BLAST_POWER; break;
            case 'E': obj = SPRITE_EXIT; break;
            case 'O': obj = SPRITE_EXIT_OPEN_1; break;
            case 'S': obj = SPRITE_SHIELD_ITEM; break;
            case 'B': obj = SPRITE_BOMB; break;
            case '#': obj = SPRITE_FLAME; break;
            case '*': obj = SPRITE_FLAME; break;
            case 'F': obj = SPRITE_BOMB_SWELL + 1; break;
            case 'x': obj = SPRITE_DEATH_MARK; break;
            case 'y': obj = SPRITE_PLAYER_DOWN + 4; break;
            case 'A': obj = SPRITE_PLAYER_UP + 3; break;
            case 'Z': obj = SPRITE_PLAYER_LEFT + 5; break;
            }
            if (obj >= 0) drawSprite(p, a, obj, x, y);
            // Comes after the player, so the shield lies over him.
            if (ch == 'y') drawSprite(p, a, SPRITE_SHIELD, x, y);
        }
    // sparks round a bomb about to blow, a broken wall
    drawSprite(p, a, SPRITE_SPARK_LEFT, ox + 20 + 40 * 9, oy + 20 + 40 * 5);
    // The four sparks surround column 10, row 5, where the map has its F. If that mark moves,
    // these positions must move with it.
    drawSprite(p, a, SPRITE_SPARK_RIGHT, ox + 20 + 40 * 11, oy + 20 + 40 * 5);
    drawSprite(p, a, SPRITE_SPARK_UP, ox + 20 + 40 * 10, oy + 20 + 40 * 4);
    drawSprite(p, a, SPRITE_SPARK_DOWN, ox + 20 + 40 * 10, oy + 20 + 40 * 6);
    // The labels and counters are keyed over the border strips, so they have to follow the border
    // blocks.
    blit(p, a, picture("label_level"), ox + 30, oy + 1, true);
    digits(p, a, ox + 100, oy + 2, 12);
    blit(p, a, picture("label_lifes"), ox + 500, oy + 1, true);
    for (int i = 0; i < 3; i++) drawSprite(p, a, SPRITE_HEART + i, ox + 570 + 20 * i, oy + 1);
    blit(p, a, picture("label_score"), ox + 290, oy + 1, true);
    digits(p, a, ox + 360, oy + 2, 4085);
    blit(p, a, picture("label_bombs"), ox + 30, oy + 459, true);
    for (int i = 0; i < 3; i++) blit(p, a, picture("bomb_icon"), ox + 110 + 15 * i, oy + 463, true);
    blit(p, a, picture("label_blast"), ox + 370, oy + 459, true);
    for (int i = 0; i < 5; i++) blit(p, a, picture("power_bar"), ox + 510 + 6 * i, oy + 465, true);
    // The panel comes last, or the field would cover it.
    if (overlay == 1) blit(p, a, picture("pause"), ox + 211, oy + 193, true);
    if (overlay == 2) blit(p, a, picture("life_lost"), ox + 118, oy + 193, true);
    if (overlay == 3) blit(p, a, picture("level_done"), ox + 60, oy + 193, true);
}

// Panel 0 is the main menu, 1 the key settings and 2 the options. The copies are opaque, so
// background pixels in these pictures come out black.
void menuScreen(Picture& p, const Atlas& a, int ox, int oy, int panel)
{
    blit(p, a, picture("banner"), ox + 25, oy + 20, false);
    if (panel == 0) {
        const char* items[5][2] = {{"play", "play_hot"}, {"hiscores", "hiscores_hot"}, {"redefine", "redefine_hot"},
                                   {"options", "options_hot"}, {"quit", "quit_hot"}};
        // The comparison serves as the index: 0 picks the plain picture and 1 the hot one, so the
        // third item alone is lit.
        for (int i = 0; i < 5; i++) blit(p, a, picture(items[i][i == 2]), ox + 220, oy + 120 + 60 * i, false);
    } else if (panel == 1) {
        blit(p, a, picture("redefine"), ox + 200, oy + 120, false);
        const char* rows[5][3] = {{"key_up", "key_up_hot", "Up arrow"}, {"key_down", "key_down_hot", "Down arrow"},
                                  {"key_left", "key_left_hot", "Left arrow"}, {"key_right", "key_right_hot", "Right arrow"},
                                  {"key_bomb", "key_bomb_hot", "Space"}};
        for (int i = 0; i < 5; i++) {
            blit(p, a, picture(rows[i][i == 3]), ox + 180, oy + 180 + 50 * i, false);
            text(p, a, ox + 400, oy + 190 + 50 * i, rows[i][2]);
        }
        blit(p, a, picture("return"), ox + 240, oy + 430, false);
    } else if (panel == 2) {
        blit(p, a, picture("options"), ox + 240, oy + 160, false);
        // Sound, return and continue are all shown hot here, so one panel holds both plain and lit
        // pictures.
        blit(p, a, picture("sound_hot"), ox + 180, oy + 230, false);
        text(p, a, ox + 400, oy + 240, "On");
        blit(p, a, picture("music"), ox + 180, oy + 281, false);
        text(p, a, ox + 400, oy + 290, "Off");
        blit(p, a, picture("speed"), ox + 180, oy + 330, false);
        text(p, a, ox + 400, oy + 340, "Medium");
        blit(p, a, picture("return_hot"), ox + 280, oy + 420, false);
        blit(p, a, picture("new_game"), ox + 20, oy + 360, false);
        blit(p, a, picture("continue_hot"), ox + 20, oy + 410, false);
    }
}

void scoreScreen(Picture& p, const Atlas& a, int ox, int oy)
{
    blit(p, a, picture("enter_name"), ox + 150, oy + 10, false);
    // Between them the names run through both alphabets and some punctuation, which brings a
    // missing or misplaced glyph into view. The empty one tests a row without a name.
    const char* names[10] = {"Quenzar Master", "ABCDEFGHIJKLM", "NOPQRSTUVWXYZ", "abcdefghijklm", "nopqrstuvwxyz",
                             "Hello, World!", "Why? - $100.", "Jolly bomber", "", "Zz"};
    for (int i = 0; i < 10; i++) {
        text(p, a, ox + 50, oy + 80 + 35 * i, names[i]);
        // The scores shrink down the list, 9876543 and then 4938271, to try different lengths. The
        // last factor is 0 for row 8, so the row with the empty name shows 0.
        std::string s = std::to_string(9876543 / (i + 1) * (i != 8));
        text(p, a, ox + 500, oy + 80 + 35 * i, s.c_str());
    }
    blit(p, a, picture("return_hot"), ox + 280, oy + 434, false);
}

} // namespace

// Returns 2 for missing arguments, 1 when loading or a write fails, and 0 when all four pictures
// are written.
int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: atlassheet ATLAS.dib SPRITES.bin OUTDIR\n");
        return 2;
    }
    Atlas a;
    if (!load(argv[1], argv[2], a)) {
        std::fprintf(stderr, "atlassheet: cannot read %s and %s\n", argv[1], argv[2]);
        return 1;
    }
    std::string out = argv[3];

    Picture whole(W, H);
    blit(whole, a, {0, 0, W, H}, 0, 0, false);
    bool ok = savePng(out + "/atlas.png", whole);

    std::vector<int> used;
    for (int i = 0; i < SPRITE_COUNT; i++)
        if (a.sprites[i][2] > 0 && a.sprites[i][3] > 0) used.push_back(i);
    // A sprite 40 pixels wide takes columns 4 to 83 at twice its size and 92 to 131 over the
    // floor, which fits a cell of 140.
    const int cellW = 140, cellH = 110, cols = 9;
    // Rounds up, so a part-filled last row gets its space: 100 sprites give 108 / 9 = 12 rows.
    int rows = int(used.size() + cols - 1) / cols;
    Picture sheet(cellW * cols, cellH * rows, 40, 24, 48);
    for (size_t k = 0; k < used.size(); k++) {
        int n = used[k];
        int x = int(k % cols) * cellW, y = int(k / cols) * cellH;
        blit(sheet, a, spriteBox(a, n), x + 4, y + 4, true, 2);
        // Sprite 0, the floor, goes down first so that the keyed copy on the next line shows
        // against it.
        blit(sheet, a, spriteBox(a, 0), x + 92, y + 4, true);
        blit(sheet, a, spriteBox(a, n), x + 92, y + 4, true);
        // Prints the number in the table, not the place on the sheet; the two part ways after the
        // first unused row.
        digits(sheet, a, x + 4, y + 86, n);
    }
    // The save stands left of the && so that it still runs when an earlier one failed.
    ok = savePng(out + "/contacts.png", sheet) && ok;

    // Room for two columns and three rows of 640 by 480 screens.
    Picture screens(1280, 1440);
    blit(screens, a, picture("splash"), 10, 125, false);
    menuScreen(screens, a, 640, 0, 0);
    playScreen(screens, a, 0, 480, 0);
    playScreen(screens, a, 640, 480, 1);
    menuScreen(screens, a, 0, 960, 1);
    menuScreen(screens, a, 640, 960, 2);
    ok = savePng(out + "/screens.png", screens) && ok;

    Picture more(1280, 960);
    scoreScreen(more, a, 0, 0);
    playScreen(more, a, 640, 0, 2);
    blit(more, a, picture("game_over"), 140, 480 + 193, false);
    text(more, a, 840, 780, "To by continued");
    blit(more, a, picture("game_won"), 660, 480 + 193, false);
    playScreen(more, a, 0, 480, 3);
    // Follows the playScreen call above, whose floor would otherwise cover it, and sits 120 pixels
    // higher than the level_done panel drawn there.
    blit(more, a, picture("game_over"), 140, 480 + 193 - 120, false);
    ok = savePng(out + "/screens2.png", more) && ok;
    return ok ? 0 : 1;
}
