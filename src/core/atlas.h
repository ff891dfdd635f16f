// The layout of the atlas: where every picture the game copies lies, the
// boxes of the bitmap font, and the numbers and places of the sprites. The
// game draws from these rectangles, mkatlas paints into them, and the tests
// hold the two to each other; nothing else writes a coordinate of the atlas.
#pragma once
#include <cstdint>
#include <string_view>
#include "core/lookup.h"

constexpr int ATLAS_WIDTH = 640;
constexpr int ATLAS_HEIGHT = 1760;
constexpr int SPRITE_COUNT = 500;

// Row 0 at the top; right and bottom exclusive.
struct AtlasRect {
    int32_t left, top, right, bottom;
};

constexpr int32_t rectWidth(const AtlasRect& r) { return r.right - r.left; }
constexpr int32_t rectHeight(const AtlasRect& r) { return r.bottom - r.top; }

// ---- Pictures copied by fixed rectangle -------------------------------------

constexpr AtlasRect SPLASH_PICTURE = {0, 0, 629, 229};
constexpr AtlasRect TITLE_BANNER = {12, 223, 604, 331};

// The menu words: green, and red for the highlighted one.
constexpr AtlasRect PLAY_WORD = {480, 338, 587, 399};
constexpr AtlasRect PLAY_WORD_LIT = {483, 407, 590, 468};
constexpr AtlasRect HISCORES_WORD = {7, 348, 216, 400};
constexpr AtlasRect HISCORES_WORD_LIT = {7, 419, 216, 471};
constexpr AtlasRect REDEFINE_WORD = {207, 485, 510, 546};
constexpr AtlasRect REDEFINE_WORD_LIT = {208, 546, 511, 607};
constexpr AtlasRect OPTIONS_WORD = {36, 485, 207, 546};
constexpr AtlasRect OPTIONS_WORD_LIT = {37, 546, 208, 607};
constexpr AtlasRect QUIT_WORD = {509, 485, 608, 546};
constexpr AtlasRect QUIT_WORD_LIT = {510, 546, 609, 607};
constexpr AtlasRect UP_WORD = {117, 1196, 173, 1241};
constexpr AtlasRect UP_WORD_LIT = {117, 1361, 173, 1407};
constexpr AtlasRect DOWN_WORD = {3, 1196, 105, 1241};
constexpr AtlasRect DOWN_WORD_LIT = {3, 1361, 105, 1407};
constexpr AtlasRect LEFT_WORD = {186, 1196, 262, 1241};
constexpr AtlasRect LEFT_WORD_LIT = {186, 1361, 262, 1407};
constexpr AtlasRect RIGHT_WORD = {274, 1196, 370, 1241};
constexpr AtlasRect RIGHT_WORD_LIT = {274, 1361, 370, 1407};
constexpr AtlasRect BOMB_WORD = {385, 1198, 486, 1235};
constexpr AtlasRect BOMB_WORD_LIT = {384, 1360, 485, 1397};
constexpr AtlasRect RETURN_WORD = {331, 1250, 453, 1293};
constexpr AtlasRect RETURN_WORD_LIT = {368, 1306, 488, 1351};
constexpr AtlasRect SOUND_WORD = {2, 1250, 113, 1293};
constexpr AtlasRect SOUND_WORD_LIT = {4, 1306, 113, 1351};
constexpr AtlasRect MUSIC_WORD = {113, 1250, 220, 1293};
constexpr AtlasRect MUSIC_WORD_LIT = {127, 1306, 232, 1351};
constexpr AtlasRect SPEED_WORD = {220, 1250, 331, 1293};
constexpr AtlasRect SPEED_WORD_LIT = {245, 1306, 354, 1351};
constexpr AtlasRect NEW_GAME_WORD = {397, 1636, 616, 1686};
constexpr AtlasRect NEW_GAME_WORD_LIT = {396, 1692, 616, 1743};
constexpr AtlasRect CONTINUE_WORD = {6, 1658, 191, 1702};
constexpr AtlasRect CONTINUE_WORD_LIT = {198, 1662, 383, 1706};
constexpr AtlasRect ENTER_NAME_HEADING = {0, 1540, 343, 1595};

// The playfield's frame and status lines.
constexpr AtlasRect BORDER_BLOCK = {180, 861, 200, 881};
constexpr AtlasRect LEVEL_LABEL = {306, 861, 366, 879};
constexpr AtlasRect LIFES_LABEL = {379, 861, 435, 879};
constexpr AtlasRect SCORE_LABEL = {443, 861, 507, 879};
constexpr AtlasRect BOMBS_LABEL = {555, 974, 628, 994};
constexpr AtlasRect BLAST_POWER_LABEL = {487, 1600, 624, 1620};
constexpr AtlasRect BOMB_ICON = {464, 1512, 477, 1526};
constexpr AtlasRect POWER_BAR = {630, 1047, 634, 1057};

// The overlays and end screens.
constexpr AtlasRect PAUSE_PICTURE = {384, 886, 574, 955};
constexpr AtlasRect LIFE_LOST_PICTURE = {5, 883, 364, 955};
constexpr AtlasRect LEVEL_DONE_PICTURE = {0, 958, 536, 1036};
constexpr AtlasRect GAME_OVER_PICTURE = {0, 1123, 332, 1192};
constexpr AtlasRect GAME_WON_PICTURE = {0, 1041, 555, 1113};

// Patches the game copies to draw nothing: they must stay background.
// The font's box for a character it has no picture of (a space among them).
constexpr AtlasRect DEFAULT_GLYPH_BOX = {590, 670, 610, 700};
// In place of a character of a number that is no digit (a minus sign).
constexpr AtlasRect BLANK_DIGIT = {600, 3, 607, 12};

struct NamedRect {
    const char* name;
    AtlasRect rect;
};

// Every picture above by the name mkatlas paints it under.
constexpr NamedRect ATLAS_PICTURES[] = {
    {"splash", SPLASH_PICTURE},
    {"banner", TITLE_BANNER},
    {"play", PLAY_WORD},
    {"play_hot", PLAY_WORD_LIT},
    {"hiscores", HISCORES_WORD},
    {"hiscores_hot", HISCORES_WORD_LIT},
    {"redefine", REDEFINE_WORD},
    {"redefine_hot", REDEFINE_WORD_LIT},
    {"options", OPTIONS_WORD},
    {"options_hot", OPTIONS_WORD_LIT},
    {"quit", QUIT_WORD},
    {"quit_hot", QUIT_WORD_LIT},
    {"border_block", BORDER_BLOCK},
    {"label_level", LEVEL_LABEL},
    {"label_lifes", LIFES_LABEL},
    {"label_score", SCORE_LABEL},
    {"label_bombs", BOMBS_LABEL},
    {"label_blast", BLAST_POWER_LABEL},
    {"bomb_icon", BOMB_ICON},
    {"power_bar", POWER_BAR},
    {"pause", PAUSE_PICTURE},
    {"life_lost", LIFE_LOST_PICTURE},
    {"level_done", LEVEL_DONE_PICTURE},
    {"game_over", GAME_OVER_PICTURE},
    {"game_won", GAME_WON_PICTURE},
    {"key_up", UP_WORD},
    {"key_up_hot", UP_WORD_LIT},
    {"key_down", DOWN_WORD},
    {"key_down_hot", DOWN_WORD_LIT},
    {"key_left", LEFT_WORD},
    {"key_left_hot", LEFT_WORD_LIT},
    {"key_right", RIGHT_WORD},
    {"key_right_hot", RIGHT_WORD_LIT},
    {"key_bomb", BOMB_WORD},
    {"key_bomb_hot", BOMB_WORD_LIT},
    {"return", RETURN_WORD},
    {"return_hot", RETURN_WORD_LIT},
    {"sound", SOUND_WORD},
    {"sound_hot", SOUND_WORD_LIT},
    {"music", MUSIC_WORD},
    {"music_hot", MUSIC_WORD_LIT},
    {"speed", SPEED_WORD},
    {"speed_hot", SPEED_WORD_LIT},
    {"new_game", NEW_GAME_WORD},
    {"new_game_hot", NEW_GAME_WORD_LIT},
    {"continue", CONTINUE_WORD},
    {"continue_hot", CONTINUE_WORD_LIT},
    {"enter_name", ENTER_NAME_HEADING},
};

constexpr NamedRect ATLAS_BLANKS[] = {
    {"default_glyph", DEFAULT_GLYPH_BOX},
    {"blank_digit", BLANK_DIGIT},
};

// ---- The bitmap font ------------------------------------------------------------

struct GlyphBox {
    char ch;
    AtlasRect rect;
};

constexpr int32_t CAPS_TOP = 614, CAPS_BOTTOM = 635;
constexpr int32_t DASH_TOP = 641, DASH_BOTTOM = 660;
constexpr int32_t LOWER_TOP = 658, LOWER_BOTTOM = 679;
constexpr int32_t DIGIT_TOP = 1125, DIGIT_BOTTOM = 1143;

#define CAP(c, l, r) {c, {l, CAPS_TOP, r, CAPS_BOTTOM}}
#define DASH(c, l, r) {c, {l, DASH_TOP, r, DASH_BOTTOM}}
#define LOW(c, l, r) {c, {l, LOWER_TOP, r, LOWER_BOTTOM}}
#define DIG(c, l, r) {c, {l, DIGIT_TOP, r, DIGIT_BOTTOM}}

// Every character the game can write; any other draws DEFAULT_GLYPH_BOX.
constexpr GlyphBox GLYPHS[] = {
    CAP('A', 4, 22), CAP('B', 26, 43), CAP('C', 45, 61), CAP('D', 66, 83),
    CAP('E', 86, 101), CAP('F', 106, 120), CAP('G', 123, 142), CAP('H', 146, 163),
    CAP('I', 167, 177), CAP('J', 180, 195), CAP('K', 199, 217), CAP('L', 221, 236),
    CAP('M', 241, 258), CAP('N', 263, 278), CAP('O', 281, 300), CAP('P', 303, 319),
    CAP('Q', 321, 340), CAP('R', 343, 360), CAP('S', 364, 380), CAP('T', 383, 400),
    CAP('U', 405, 419), CAP('V', 425, 441), CAP('W', 446, 470), CAP('X', 475, 492),
    CAP('Y', 497, 512), CAP('Z', 517, 532), CAP('.', 536, 543), CAP(',', 546, 553),
    CAP('?', 556, 571), CAP('!', 574, 582),
    DASH('-', 556, 563), DASH('$', 568, 583),
    LOW('a', 38, 52), LOW('b', 56, 71), LOW('c', 73, 85), LOW('d', 89, 104),
    LOW('e', 106, 119), LOW('f', 124, 136), LOW('g', 139, 153), LOW('h', 157, 171),
    LOW('i', 175, 184), LOW('j', 188, 200), LOW('k', 202, 216), LOW('l', 220, 230),
    LOW('m', 233, 252), LOW('n', 256, 270), LOW('o', 273, 287), LOW('p', 293, 308),
    LOW('q', 310, 325), LOW('r', 328, 340), LOW('s', 343, 356), LOW('t', 360, 370),
    LOW('u', 375, 388), LOW('v', 392, 405), LOW('w', 409, 427), LOW('x', 433, 446),
    LOW('y', 450, 464), LOW('z', 469, 480),
    DIG('0', 333, 349), DIG('1', 351, 362), DIG('2', 365, 379), DIG('3', 380, 395),
    DIG('4', 396, 410), DIG('5', 410, 425), DIG('6', 426, 441), DIG('7', 441, 456),
    DIG('8', 456, 471), DIG('9', 472, 487),
};

#undef CAP
#undef DASH
#undef LOW
#undef DIG

// The box of a character of the font, or null when the font has none.
constexpr const GlyphBox* findGlyph(char ch)
{
    return findEntry(GLYPHS, [ch](const GlyphBox& g) { return g.ch == ch; });
}

// ---- Sprites -------------------------------------------------------------------
// Drawn by number through the level file's sprite table. The tile codes of
// the map and the kinds of items are sprite numbers too: each is drawn as
// the picture of its own number.

constexpr int32_t SPRITE_FLOOR = 0;
constexpr int32_t SPRITE_SOLID_WALL = 1;
constexpr int32_t SPRITE_BREAKABLE_WALL = 2;
constexpr int32_t SPRITE_EXIT = 3;
constexpr int32_t SPRITE_SHIELD = 4;       // drawn over a shielded player
constexpr int32_t SPRITE_SHIELD_ITEM = 5;
constexpr int32_t SPRITE_BOMB_SWELL = 6;   // 6, 7, 8: the last frames of a fuse
constexpr int32_t SPRITE_FLAME = 9;
constexpr int32_t SPRITE_WALL_FLAME = 10;  // a breakable wall going up
constexpr int32_t SPRITE_SPARK_LEFT = SPRITE_WALL_FLAME;
constexpr int32_t SPRITE_SPARK_RIGHT = 11;
constexpr int32_t SPRITE_SPARK_UP = 12;
constexpr int32_t SPRITE_SPARK_DOWN = 13;
constexpr int32_t SPRITE_BOMB = 14;        // 14 to 19: a burning fuse
constexpr int32_t SPRITE_BOMB_LAST = 19;
constexpr int32_t SPRITE_HEART = 60;       // 60 to 64: the heart's phases
constexpr int32_t HEART_PHASES = 5;
// The status line's hearts, one a life, left to right from here.
constexpr int32_t HEARTS_LEFT = 570;
constexpr int32_t HEARTS_TOP = 1;
constexpr int32_t HEART_PITCH = 20;
constexpr int32_t SPRITE_DEATH_MARK = 66;
constexpr int32_t SPRITE_EXTRA_BOMB = 110;
constexpr int32_t SPRITE_BLAST_POWER = 111;
constexpr int32_t SPRITE_SOLID_WALL_B = 112;
constexpr int32_t SPRITE_SOLID_WALL_C = 113;
constexpr int32_t SPRITE_EXTRA_LIFE = 114;
constexpr int32_t SPRITE_EXIT_STILL = 115;  // an exit that never turns; no picture
constexpr int32_t SPRITE_EXIT_OPEN_1 = 116;
constexpr int32_t SPRITE_EXIT_OPEN_2 = 117;

// A walk is WALK_FRAMES pictures from the first of its direction.
constexpr int32_t WALK_FRAMES = 8;
constexpr int32_t SPRITE_MONSTER_DOWN = 20;
constexpr int32_t SPRITE_MONSTER_LEFT = 30;
constexpr int32_t SPRITE_MONSTER_UP = 40;
constexpr int32_t SPRITE_MONSTER_RIGHT = 50;
constexpr int32_t SPRITE_PLAYER_RIGHT = 70;
constexpr int32_t SPRITE_PLAYER_DOWN = 80;
constexpr int32_t SPRITE_PLAYER_LEFT = 90;
constexpr int32_t SPRITE_PLAYER_UP = 100;

struct SpritePlace {
    int32_t number;
    const char* name;
    int32_t left, top, width, height;
};

// Sprite bands: tiles, items and bombs in the first two rows, the player in
// the next two, the monster in the band below the key words.
constexpr int32_t SPRITE_BAND_A = 700;
constexpr int32_t SPRITE_BAND_B = 1413;
constexpr int32_t SPRITE_CELL = 40;
#define AT(col, row, band) (col) * SPRITE_CELL, (band) + (row) * SPRITE_CELL, SPRITE_CELL, SPRITE_CELL
#define WALK(first, col, row, band, name)                                                      \
    {first, name, AT(col, row, band)}, {first + 1, name, AT(col + 1, row, band)},              \
    {first + 2, name, AT(col + 2, row, band)}, {first + 3, name, AT(col + 3, row, band)},      \
    {first + 4, name, AT(col + 4, row, band)}, {first + 5, name, AT(col + 5, row, band)},      \
    {first + 6, name, AT(col + 6, row, band)}, {first + 7, name, AT(col + 7, row, band)}

// Where each sprite's picture lies; mkatlas writes the sprite table from it.
constexpr SpritePlace SPRITES[] = {
    {SPRITE_FLOOR, "floor", AT(0, 0, SPRITE_BAND_A)},
    {SPRITE_SOLID_WALL, "solid wall", AT(1, 0, SPRITE_BAND_A)},
    {SPRITE_BREAKABLE_WALL, "breakable wall", AT(2, 0, SPRITE_BAND_A)},
    {SPRITE_SOLID_WALL_B, "solid wall b", AT(3, 0, SPRITE_BAND_A)},
    {SPRITE_SOLID_WALL_C, "solid wall c", AT(4, 0, SPRITE_BAND_A)},
    {SPRITE_EXIT, "exit", AT(5, 0, SPRITE_BAND_A)},
    {SPRITE_EXIT_OPEN_1, "exit open 1", AT(6, 0, SPRITE_BAND_A)},
    {SPRITE_EXIT_OPEN_2, "exit open 2", AT(7, 0, SPRITE_BAND_A)},
    {SPRITE_SHIELD_ITEM, "shield item", AT(8, 0, SPRITE_BAND_A)},
    {SPRITE_EXTRA_BOMB, "extra bomb", AT(9, 0, SPRITE_BAND_A)},
    {SPRITE_BLAST_POWER, "blast power", AT(10, 0, SPRITE_BAND_A)},
    {SPRITE_EXTRA_LIFE, "extra life", AT(11, 0, SPRITE_BAND_A)},
    {SPRITE_DEATH_MARK, "death mark", AT(12, 0, SPRITE_BAND_A)},
    {SPRITE_SHIELD, "shield overlay", AT(13, 0, SPRITE_BAND_A)},
    {SPRITE_BOMB, "bomb 1", AT(14, 0, SPRITE_BAND_A)},
    {SPRITE_BOMB + 1, "bomb 2", AT(15, 0, SPRITE_BAND_A)},
    {SPRITE_BOMB + 2, "bomb 3", AT(0, 1, SPRITE_BAND_A)},
    {SPRITE_BOMB + 3, "bomb 4", AT(1, 1, SPRITE_BAND_A)},
    {SPRITE_BOMB + 4, "bomb 5", AT(2, 1, SPRITE_BAND_A)},
    {SPRITE_BOMB_LAST, "bomb 6", AT(3, 1, SPRITE_BAND_A)},
    {SPRITE_BOMB_SWELL, "bomb swell 1", AT(4, 1, SPRITE_BAND_A)},
    {SPRITE_BOMB_SWELL + 1, "bomb swell 2", AT(5, 1, SPRITE_BAND_A)},
    {SPRITE_BOMB_SWELL + 2, "bomb swell 3", AT(6, 1, SPRITE_BAND_A)},
    {SPRITE_FLAME, "flame", AT(7, 1, SPRITE_BAND_A)},
    {SPRITE_WALL_FLAME, "wall flame", AT(8, 1, SPRITE_BAND_A)},
    {SPRITE_SPARK_RIGHT, "spark right", AT(9, 1, SPRITE_BAND_A)},
    {SPRITE_SPARK_UP, "spark up", AT(10, 1, SPRITE_BAND_A)},
    {SPRITE_SPARK_DOWN, "spark down", AT(11, 1, SPRITE_BAND_A)},
    {SPRITE_HEART, "heart 0", 484, 752, 16, 16},
    {SPRITE_HEART + 1, "heart 1", 506, 752, 16, 16},
    {SPRITE_HEART + 2, "heart 2", 528, 752, 16, 16},
    {SPRITE_HEART + 3, "heart 3", 550, 752, 16, 16},
    {SPRITE_HEART + 4, "heart 4", 572, 752, 16, 16},
    WALK(SPRITE_PLAYER_RIGHT, 0, 2, SPRITE_BAND_A, "player"),
    WALK(SPRITE_PLAYER_DOWN, 8, 2, SPRITE_BAND_A, "player"),
    WALK(SPRITE_PLAYER_LEFT, 0, 3, SPRITE_BAND_A, "player"),
    WALK(SPRITE_PLAYER_UP, 8, 3, SPRITE_BAND_A, "player"),
    WALK(SPRITE_MONSTER_DOWN, 0, 0, SPRITE_BAND_B, "monster"),
    WALK(SPRITE_MONSTER_LEFT, 8, 0, SPRITE_BAND_B, "monster"),
    WALK(SPRITE_MONSTER_UP, 0, 1, SPRITE_BAND_B, "monster"),
    WALK(SPRITE_MONSTER_RIGHT, 8, 1, SPRITE_BAND_B, "monster"),
};

#undef WALK
#undef AT

// The place of sprite n, or null when the atlas has no picture for it.
constexpr const SpritePlace* findSprite(int32_t n)
{
    return findEntry(SPRITES, [n](const SpritePlace& s) { return s.number == n; });
}

// A fixed picture by its name, or null.
constexpr const NamedRect* findPicture(const char* name)
{
    return findEntry(ATLAS_PICTURES, [name](const NamedRect& p) { return std::string_view(p.name) == name; });
}
