// The built atlas, its sprite table and the tool that makes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/atlas.h"
#include "world/levelfile.h"

namespace {

const int W = ATLAS_WIDTH, H = ATLAS_HEIGHT;
const uint8_t BACKGROUND = 255;

std::vector<uint8_t> readAll(const std::string& path)
{
    std::vector<uint8_t> out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}

uint32_t le32(const std::vector<uint8_t>& d, size_t at)
{
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
}

uint16_t le16(const std::vector<uint8_t>& d, size_t at) { return uint16_t(d[at] | d[at + 1] << 8); }

struct AtlasFixture : ::testing::Test {
    static std::vector<uint8_t> dib, table;
    static void SetUpTestSuite()
    {
        dib = readAll(QUENZAR_BUILD_DIR "/generated/atlas.dib");
        table = readAll(QUENZAR_BUILD_DIR "/generated/sprites.bin");
    }
    void SetUp() override
    {
        ASSERT_EQ(dib.size(), 1127464u);
        ASSERT_EQ(table.size(), 8000u);
    }
    // palette index at atlas (x, y), row 0 at the top; rows are stored bottom-up
    static uint8_t at(int x, int y) { return dib[1064 + size_t(H - 1 - y) * W + x]; }
    static bool allBackground(AtlasRect b)
    {
        for (int y = b.top; y < b.bottom; y++)
            for (int x = b.left; x < b.right; x++)
                if (at(x, y) != BACKGROUND) return false;
        return true;
    }
    static bool anyBackground(AtlasRect b)
    {
        for (int y = b.top; y < b.bottom; y++)
            for (int x = b.left; x < b.right; x++)
                if (at(x, y) == BACKGROUND) return true;
        return false;
    }
    struct Colour { int r, g, b; };
    static Colour colourAt(int x, int y)
    {
        size_t e = 40 + 4 * size_t(at(x, y));
        return {dib[e + 2], dib[e + 1], dib[e]};
    }
    // The bright body of lettering, not its glow, rim or shadow: the fills
    // are light in both red and green, glows and rims are dark in one, and
    // where a fill fades into its rim the green goes first.
    static bool isLetter(int x, int y)
    {
        Colour c = colourAt(x, y);
        return c.r >= 90 && c.g >= 120;
    }
    // First and last row of b holding lettering, relative to b; {-1, -1}
    // when there is none. A pixel or two is the soft edge of round letters
    // reaching past the line, not a row of the word.
    static std::pair<int, int> letterRows(AtlasRect b)
    {
        int first = -1, last = -1;
        for (int y = b.top; y < b.bottom; y++) {
            int n = 0;
            for (int x = b.left; x < b.right; x++) n += isLetter(x, y);
            if (n < 3) continue;
            if (first < 0) first = y - b.top;
            last = y - b.top;
        }
        return {first, last};
    }
    static std::pair<int, int> inkColumns(AtlasRect b)
    {
        int first = -1, last = -1;
        for (int x = b.left; x < b.right; x++)
            for (int y = b.top; y < b.bottom; y++)
                if (at(x, y) != BACKGROUND) {
                    if (first < 0) first = x - b.left;
                    last = x - b.left;
                    break;
                }
        return {first, last};
    }
    static AtlasRect spriteBox(int n)
    {
        int32_t l = int32_t(le32(table, n * 16)), t = int32_t(le32(table, n * 16 + 4));
        int32_t w = int32_t(le32(table, n * 16 + 8)), h = int32_t(le32(table, n * 16 + 12));
        return {l, t, l + w, t + h};
    }
};

std::vector<uint8_t> AtlasFixture::dib, AtlasFixture::table;

bool inside(AtlasRect b) { return b.left >= 0 && b.top >= 0 && b.right <= W && b.bottom <= H && b.left < b.right && b.top < b.bottom; }

bool overlap(AtlasRect a, AtlasRect b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The sprite numbers the playfield and the status line draw.
std::vector<int> spritesTheGameDraws()
{
    std::vector<int> n;
    for (int i = SPRITE_FLOOR; i <= SPRITE_BOMB_LAST; i++) n.push_back(i);
    for (int g : {SPRITE_MONSTER_DOWN, SPRITE_MONSTER_LEFT, SPRITE_MONSTER_UP, SPRITE_MONSTER_RIGHT,
                  SPRITE_PLAYER_RIGHT, SPRITE_PLAYER_DOWN, SPRITE_PLAYER_LEFT, SPRITE_PLAYER_UP})
        for (int i = 0; i < WALK_FRAMES; i++) n.push_back(g + i);
    for (int i = 0; i < HEART_PHASES; i++) n.push_back(SPRITE_HEART + i);
    for (int i : {SPRITE_DEATH_MARK, SPRITE_EXTRA_BOMB, SPRITE_BLAST_POWER, SPRITE_SOLID_WALL_B,
                  SPRITE_SOLID_WALL_C, SPRITE_EXTRA_LIFE, SPRITE_EXIT_OPEN_1, SPRITE_EXIT_OPEN_2})
        n.push_back(i);
    return n;
}

// Every fixed rectangle the game copies: pictures and glyphs.
std::vector<std::pair<std::string, AtlasRect>> fixedRects()
{
    std::vector<std::pair<std::string, AtlasRect>> r;
    for (const NamedRect& p : ATLAS_PICTURES) r.push_back({p.name, p.rect});
    for (const GlyphBox& g : GLYPHS) r.push_back({std::string("glyph ") + g.ch, g.rect});
    return r;
}

} // namespace

TEST_F(AtlasFixture, HeaderIsTheBitmapResourceLayout)
{
    struct Field { size_t at; int bytes; uint32_t want; const char* what; };
    const Field fields[] = {
        {0, 4, 40, "header size"},   {4, 4, 640, "width"},          {8, 4, 1760, "height, bottom-up"},
        {12, 2, 1, "planes"},        {14, 2, 8, "bits per pixel"},  {16, 4, 0, "compression"},
        {20, 4, 1126400, "image size"}, {24, 4, 3780, "x resolution"}, {28, 4, 3780, "y resolution"},
        {32, 4, 0, "colours used"},  {36, 4, 0, "important colours"},
    };
    for (const Field& f : fields) {
        uint32_t got = f.bytes == 4 ? le32(dib, f.at) : le16(dib, f.at);
        EXPECT_EQ(got, f.want) << f.what;
    }
}

// The one layout against what the build made of it: every rectangle the game
// copies lies inside the atlas, and the sprite table, both as mkatlas wrote
// it and as the level file carries it to the game, places each sprite where
// the layout says and no other.
TEST_F(AtlasFixture, LayoutAndTheBuiltDataAgree)
{
    EXPECT_EQ(le32(dib, 4), uint32_t(ATLAS_WIDTH));
    EXPECT_EQ(le32(dib, 8), uint32_t(ATLAS_HEIGHT));
    auto rects = fixedRects();
    for (const NamedRect& p : ATLAS_BLANKS) rects.push_back({p.name, p.rect});
    for (const SpritePlace& s : SPRITES)
        rects.push_back({"sprite " + std::to_string(s.number), {s.left, s.top, s.left + s.width, s.top + s.height}});
    for (const auto& [name, r] : rects) EXPECT_TRUE(inside(r)) << name << " is not inside the atlas";

    ASSERT_EQ(loadLevelFile(QUENZAR_DATA_DIR "/data.dat"), 1);
    for (int n = 0; n < SPRITE_COUNT; n++) {
        const SpritePlace* place = findSprite(n);
        SpriteRect want = place ? SpriteRect{place->left, place->top, place->width, place->height} : SpriteRect{0, 0, 0, 0};
        const SpriteRect& got = spriteRectTable[n];
        EXPECT_TRUE(got.left == want.left && got.top == want.top && got.width == want.width && got.height == want.height)
            << "sprite " << n << " of the level file";
        AtlasRect built = spriteBox(n);
        EXPECT_TRUE(built.left == want.left && built.top == want.top && rectWidth(built) == want.width &&
                    rectHeight(built) == want.height)
            << "sprite " << n << " of sprites.bin";
    }
    clearLevelTables();
    EXPECT_EQ(findSprite(SPRITE_EXIT_STILL), nullptr) << "the still exit has no picture of its own";
}

TEST_F(AtlasFixture, PaletteHasWhiteFirstBlackLastAndNoTwins)
{
    auto colour = [](int i) {
        return uint32_t(dib[40 + 4 * i + 2]) << 16 | uint32_t(dib[40 + 4 * i + 1]) << 8 | dib[40 + 4 * i];
    };
    EXPECT_EQ(colour(0), 0xffffffu);
    EXPECT_EQ(colour(255), 0x000000u);
    std::set<uint32_t> seen;
    for (int i = 0; i < 256; i++) {
        EXPECT_TRUE(seen.insert(colour(i)).second) << "entry " << i << " repeats an earlier colour";
        EXPECT_EQ(dib[40 + 4 * i + 3], 0) << "reserved byte of entry " << i;
    }
}

TEST_F(AtlasFixture, EveryFixedPictureAndGlyphHasSomethingInIt)
{
    for (const auto& [name, b] : fixedRects()) {
        ASSERT_TRUE(inside(b)) << name;
        EXPECT_FALSE(allBackground(b)) << name << " is empty";
    }
    EXPECT_EQ(std::size(GLYPHS), 68u);
}

TEST_F(AtlasFixture, BlankPatchesAndSharedEdgesStayBackground)
{
    for (const NamedRect& p : ATLAS_BLANKS) EXPECT_TRUE(allBackground(p.rect)) << p.name;
    // Pictures copied whole must not show a piece of a neighbour: wherever
    // two of them overlap (splash and banner rows, Redefine keys and Quit
    // columns), the shared pixels are background.
    auto rects = fixedRects();
    int overlaps = 0;
    for (size_t i = 0; i < rects.size(); i++)
        for (size_t j = i + 1; j < rects.size(); j++) {
            AtlasRect a = rects[i].second, b = rects[j].second;
            if (!overlap(a, b)) continue;
            overlaps++;
            AtlasRect common{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                               std::min(a.bottom, b.bottom)};
            EXPECT_TRUE(allBackground(common)) << rects[i].first << " and " << rects[j].first;
        }
    EXPECT_GE(overlaps, 3);  // splash/banner, redefine/quit twice at least
}

TEST_F(AtlasFixture, GlyphsKeepABlankColumnEachSide)
{
    // glyphs are set edge to edge, so ink at a box edge would touch the next letter
    for (const GlyphBox& g : GLYPHS) {
        EXPECT_TRUE(allBackground({g.rect.left, g.rect.top, g.rect.left + 1, g.rect.bottom})) << g.ch;
        EXPECT_TRUE(allBackground({g.rect.right - 1, g.rect.top, g.rect.right, g.rect.bottom})) << g.ch;
    }
}

const GlyphBox& glyph(char ch)
{
    for (const GlyphBox& g : GLYPHS)
        if (g.ch == ch) return g;
    return GLYPHS[0];
}

TEST_F(AtlasFixture, GlyphsFillTheirBoxes)
{
    // ink in the first and last column inside the black ones: no slack
    // that would read as spacing between letters set edge to edge
    for (const GlyphBox& g : GLYPHS) {
        if (g.ch >= '0' && g.ch <= '9') continue;
        EXPECT_FALSE(allBackground({g.rect.left + 1, g.rect.top, g.rect.left + 2, g.rect.bottom})) << g.ch;
        EXPECT_FALSE(allBackground({g.rect.right - 2, g.rect.top, g.rect.right - 1, g.rect.bottom})) << g.ch;
    }
    // digits are also set 12 apart on the status line: as wide as leaves a
    // column between them there, or as their box allows
    for (char d = '0'; d <= '9'; d++) {
        AtlasRect b = glyph(d).rect;
        std::pair<int, int> cols = inkColumns(b);
        int width = cols.second - cols.first + 1;
        EXPECT_EQ(width, std::min(11, rectWidth(b) - 2)) << d;
    }
}

TEST_F(AtlasFixture, GlyphsShareTheTopLineAndTheBaseline)
{
    // capitals and digits hang from one line and stand on one, so a text
    // mixing them lines up at both ends; small letters stand on it too
    std::pair<int, int> cap = letterRows(glyph('H').rect);
    EXPECT_GE(cap.second - cap.first + 1, 15) << "capitals use most of the 21 rows";
    EXPECT_LE(cap.second, DIGIT_BOTTOM - DIGIT_TOP - 1) << "digits must have room for the same height";
    for (const char* c = "ABCDEFGHIJKLMNOPRSTUVWXYZ0123456789"; *c; c++) {
        std::pair<int, int> rows = letterRows(glyph(*c).rect);
        EXPECT_EQ(rows.first, cap.first) << *c;
        EXPECT_EQ(rows.second, cap.second) << *c;
    }
    for (const char* c = "abcdefhiklmnorstuvwxz.!"; *c; c++) EXPECT_EQ(letterRows(glyph(*c).rect).second, cap.second) << *c;
    for (const char* c = "gjpqyQ"; *c; c++) {
        AtlasRect b = glyph(*c).rect;
        int foot = letterRows(b).second;
        EXPECT_GT(foot, cap.second) << *c << " hangs below the line";
        EXPECT_LT(foot, rectHeight(b) - 1) << *c << " has its tail cut off by the box";
    }
}

TEST_F(AtlasFixture, MenuWordsStandAtOneHeightInTheirRows)
{
    // the main menu copies every item at the same offset in a row of 60,
    // so the lettering must start at the same row of each picture
    const char* items[] = {"play", "hiscores", "redefine", "options", "quit",
                           "play_hot", "hiscores_hot", "redefine_hot", "options_hot", "quit_hot"};
    int top = letterRows(findPicture("play")->rect).first;
    ASSERT_GT(top, 0);
    for (const char* name : items) EXPECT_NEAR(letterRows(findPicture(name)->rect).first, top, 1) << name;
}

TEST_F(AtlasFixture, KeyAndOptionWordsStandOnTheLineOfTheTextBesideThem)
{
    // the screens write the key name or value with the font 10 rows below
    // where they copy the word (9 for the resting Music word, copied a row
    // lower): words without tails must stand where the capitals stand
    struct Row { const char* picture; int textDrop; };
    const Row rows[] = {
        {"key_down", 10}, {"key_down_hot", 10}, {"key_left", 10}, {"key_left_hot", 10},
        {"key_bomb", 10}, {"key_bomb_hot", 10}, {"sound", 10},    {"sound_hot", 10},
        {"music", 9},     {"music_hot", 10},
    };
    int foot = letterRows(glyph('E').rect).second;
    for (const Row& r : rows)
        EXPECT_EQ(letterRows(findPicture(r.picture)->rect).second, r.textDrop + foot) << r.picture;
}

TEST_F(AtlasFixture, BigWordsAreCentredOnTheScreen)
{
    // copied at fixed places that are not centred, so the lettering is
    // placed off the middle of its picture to come out in the middle of
    // the 640-pixel screen
    struct Place { const char* picture; int screenX; };
    const Place places[] = {
        {"pause", 211}, {"life_lost", 118}, {"level_done", 60}, {"game_over", 140}, {"game_won", 20},
    };
    for (const Place& p : places) {
        std::pair<int, int> cols = inkColumns(findPicture(p.picture)->rect);
        ASSERT_GE(cols.first, 0) << p.picture;
        EXPECT_NEAR(p.screenX + (cols.first + cols.second + 1) / 2.0, 320, 3) << p.picture;
    }
}

TEST_F(AtlasFixture, BlastCellsJoinIntoOneBeam)
{
    // every reached cell shows the same flame, so its arms must meet each
    // cell edge at full width, in fire colours, and the same on opposite
    // edges, or an arm reads as a chain of beads
    AtlasRect f = spriteBox(9);
    auto opaqueRun = [&](int x0, int y0, int dx, int dy) {
        int first = -1, last = -1;
        for (int i = 0; i < 40; i++)
            if (at(x0 + dx * i, y0 + dy * i) != BACKGROUND) {
                if (first < 0) first = i;
                last = i;
            }
        return std::make_pair(first, last);
    };
    struct Edge { const char* name; int x0, y0, dx, dy; };
    const Edge edges[] = {
        {"left", f.left, f.top, 0, 1}, {"right", f.right - 1, f.top, 0, 1},
        {"top", f.left, f.top, 1, 0},  {"bottom", f.left, f.bottom - 1, 1, 0},
    };
    for (const Edge& e : edges)
        for (int i = 10; i < 30; i++) {
            int x = e.x0 + e.dx * i, y = e.y0 + e.dy * i;
            ASSERT_NE(at(x, y), BACKGROUND) << e.name << " edge, pixel " << i;
            if (i >= 12 && i < 28) {
                EXPECT_GE(colourAt(x, y).r, 200) << e.name << " edge, pixel " << i << " is dark";
            }
        }
    for (int pair = 0; pair < 2; pair++) {
        const Edge &a = edges[2 * pair], &b = edges[2 * pair + 1];
        std::pair<int, int> ra = opaqueRun(a.x0, a.y0, a.dx, a.dy), rb = opaqueRun(b.x0, b.y0, b.dx, b.dy);
        EXPECT_NEAR(ra.first, rb.first, 1) << a.name << " and " << b.name;
        EXPECT_NEAR(ra.second, rb.second, 1) << a.name << " and " << b.name;
    }
    // the breaking crate fills its cell
    AtlasRect w = spriteBox(10);
    int covered = 0;
    for (int y = w.top; y < w.bottom; y++)
        for (int x = w.left; x < w.right; x++) covered += at(x, y) != BACKGROUND;
    EXPECT_GE(covered, rectWidth(w) * rectHeight(w) * 3 / 4);
}

TEST_F(AtlasFixture, SpriteTableIsTheLayoutAndNothingElse)
{
    std::set<int> placed;
    for (const SpritePlace& s : SPRITES) {
        placed.insert(s.number);
        AtlasRect b = spriteBox(s.number);
        EXPECT_EQ(b.left, s.left) << s.number;
        EXPECT_EQ(b.top, s.top) << s.number;
        EXPECT_EQ(rectWidth(b), s.width) << s.number;
        EXPECT_EQ(rectHeight(b), s.height) << s.number;
    }
    for (int n = 0; n < SPRITE_COUNT; n++) {
        if (placed.count(n)) continue;
        for (int k = 0; k < 16; k++) ASSERT_EQ(table[size_t(n) * 16 + k], 0) << "unused sprite " << n;
    }
    for (int n : spritesTheGameDraws()) EXPECT_TRUE(placed.count(n)) << "sprite " << n << " has no picture";
}

TEST_F(AtlasFixture, SpritesFitTheirRolesAndKeepClearOfFixedPictures)
{
    std::vector<int> used = spritesTheGameDraws();
    auto fixed = fixedRects();
    for (const NamedRect& p : ATLAS_BLANKS) fixed.push_back({p.name, p.rect});
    for (int n : used) {
        AtlasRect b = spriteBox(n);
        ASSERT_TRUE(inside(b)) << n;
        EXPECT_FALSE(allBackground(b)) << "sprite " << n << " is empty";
        if (n >= 60 && n <= 64) {
            // hearts stand in the 20-pixel status row, 20 pixels apart
            EXPECT_LE(rectWidth(b), 18) << n;
            EXPECT_LE(rectHeight(b), 18) << n;
        } else {
            EXPECT_EQ(rectWidth(b), 40) << n;
            EXPECT_EQ(rectHeight(b), 40) << n;
        }
        for (const auto& [name, r] : fixed) EXPECT_FALSE(overlap(b, r)) << "sprite " << n << " covers " << name;
    }
    for (size_t i = 0; i < used.size(); i++)
        for (size_t j = i + 1; j < used.size(); j++)
            EXPECT_FALSE(overlap(spriteBox(used[i]), spriteBox(used[j]))) << used[i] << " and " << used[j];
}

TEST_F(AtlasFixture, TilesAreSolidAndObjectsAreCutOut)
{
    // the floor and walls go over a cleared black screen: a background pixel
    // there would show as a hole; objects go over the floor and need their
    // surround left out
    for (int n : {0, 1, 2, 112, 113}) EXPECT_FALSE(anyBackground(spriteBox(n))) << "tile " << n;
    for (int n : {4, 5, 6, 9, 10, 11, 12, 13, 14, 20, 30, 40, 50, 60, 66, 70, 80, 90, 100, 110, 111, 114})
        EXPECT_TRUE(anyBackground(spriteBox(n))) << "sprite " << n;
    // the shield ring is drawn over the player, who must still show
    AtlasRect ring = spriteBox(4);
    int clear = 0;
    for (int y = ring.top; y < ring.bottom; y++)
        for (int x = ring.left; x < ring.right; x++) clear += at(x, y) == BACKGROUND;
    EXPECT_GT(clear, rectWidth(ring) * rectHeight(ring) * 2 / 3);
}

TEST_F(AtlasFixture, FramesOfAnAnimationDiffer)
{
    auto same = [](AtlasRect a, AtlasRect b) {
        for (int y = 0; y < rectHeight(a); y++)
            for (int x = 0; x < rectWidth(a); x++)
                if (at(a.left + x, a.top + y) != at(b.left + x, b.top + y)) return false;
        return true;
    };
    const std::vector<std::vector<int>> runs = {
        {14, 15, 16, 17, 18, 19}, {6, 7, 8, 9}, {60, 61, 62, 63, 64}, {3, 116, 117},
    };
    std::vector<std::vector<int>> all = runs;
    for (int g : {20, 30, 40, 50, 70, 80, 90, 100}) {
        std::vector<int> r;
        for (int i = 0; i < 8; i++) r.push_back(g + i);
        all.push_back(r);
    }
    for (const auto& run : all)
        for (size_t i = 0; i + 1 < run.size(); i++) {
            AtlasRect a = spriteBox(run[i]), b = spriteBox(run[i + 1]);
            if (rectWidth(a) != rectWidth(b) || rectHeight(a) != rectHeight(b)) continue;
            EXPECT_FALSE(same(a, b)) << "sprites " << run[i] << " and " << run[i + 1] << " are one picture";
        }
}

TEST(AtlasTool, SameBytesEveryRun)
{
#if defined(MKATLAS_PATH) && defined(GAME_FONT_PATH)
    std::string dirs[2];
    for (int i = 0; i < 2; i++) {
        char tmpl[] = "/tmp/quenzar-atlas-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dirs[i] = tmpl;
        std::string cmd = std::string(MKATLAS_PATH) + " " + dirs[i] + " " + GAME_FONT_PATH;
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    for (const char* name : {"/atlas.dib", "/sprites.bin", "/icon.rgba"}) {
        std::vector<uint8_t> a = readAll(dirs[0] + name), b = readAll(dirs[1] + name);
        std::vector<uint8_t> built = readAll(std::string(QUENZAR_BUILD_DIR "/generated") + name);
        EXPECT_FALSE(a.empty()) << name;
        EXPECT_TRUE(a == b) << name << " differs between two runs";
        EXPECT_TRUE(a == built) << name << " differs from the one in the build";
    }
    EXPECT_EQ(readAll(dirs[0] + "/icon.rgba").size(), 64u * 64u * 4u);
    for (const std::string& d : dirs) std::system(("rm -rf " + d).c_str());
#else
    GTEST_SKIP() << "built without the path of mkatlas";
#endif
}
