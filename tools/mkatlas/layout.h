// Where every picture of the atlas lives. The game draws these rectangles
// by number or by fixed position, so they must not move; mkatlas draws into
// them and the atlas test checks them.
#pragma once

namespace layout {

// Keeps the atlas geometry in compile-time tables, with findSprite looking up by number and
// findPicture by name. Pictures, blank patches and glyphs store left, top, right and bottom,
// whereas sprites store left, top, width and height, so the two forms must not be confused. Short
// macros fill in the rows or cell sizes that entries share and are undefined again after use. Both
// lookups walk their table from the start and return the first match, so a duplicate key would
// hide the later entry.
constexpr int ATLAS_WIDTH = 640;
// The lowest box below, new_game_hot, ends at row 1743 and leaves 17 rows free.
constexpr int ATLAS_HEIGHT = 1760;
// Not the length of SPRITES: the highest number listed there is 117, so most numbers below this
// limit have no place.
constexpr int SPRITE_COUNT = 500;

// left, top, right, bottom; right and bottom exclusive, row 0 at the top
struct Box {
    int left, top, right, bottom;
    // Needs no + 1, as right is exclusive. The banner, 12 to 604, is 592 wide, and music can start
    // at column 113 where sound ends.
    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
};

// Boxes may overlap, so painting order can matter: splash runs to row 229 while banner starts at
// 223. The blank_digit patch also lies inside the splash box, so the splash must leave it as
// background.
struct Picture {
    const char* name;
    Box box;
};

// The pictures the screens copy by fixed rectangle.
constexpr Picture PICTURES[] = {
    {"splash", {0, 0, 629, 229}},
    {"banner", {12, 223, 604, 331}},
    {"play", {480, 338, 587, 399}},
    {"play_hot", {483, 407, 590, 468}},
    {"hiscores", {7, 348, 216, 400}},
    {"hiscores_hot", {7, 419, 216, 471}},
    {"redefine", {207, 485, 510, 546}},
    {"redefine_hot", {208, 546, 511, 607}},
    {"options", {36, 485, 207, 546}},
    {"options_hot", {37, 546, 208, 607}},
    {"quit", {509, 485, 608, 546}},
    {"quit_hot", {510, 546, 609, 607}},
    {"border_block", {180, 861, 200, 881}},
    {"label_level", {306, 861, 366, 879}},
    {"label_lifes", {379, 861, 435, 879}},
    {"label_score", {443, 861, 507, 879}},
    {"label_bombs", {555, 974, 628, 994}},
    {"label_blast", {487, 1600, 624, 1620}},
    {"bomb_icon", {464, 1512, 477, 1526}},
    {"power_bar", {630, 1047, 634, 1057}},
    {"pause", {384, 886, 574, 955}},
    {"life_lost", {5, 883, 364, 955}},
    {"level_done", {0, 958, 536, 1036}},
    {"game_over", {0, 1123, 332, 1192}},
    {"game_won", {0, 1041, 555, 1113}},
    {"key_up", {117, 1196, 173, 1241}},
    {"key_up_hot", {117, 1361, 173, 1407}},
    {"key_down", {3, 1196, 105, 1241}},
    {"key_down_hot", {3, 1361, 105, 1407}},
    {"key_left", {186, 1196, 262, 1241}},
    {"key_left_hot", {186, 1361, 262, 1407}},
    {"key_right", {274, 1196, 370, 1241}},
    {"key_right_hot", {274, 1361, 370, 1407}},
    {"key_bomb", {385, 1198, 486, 1235}},
    {"key_bomb_hot", {384, 1360, 485, 1397}},
    {"return", {331, 1250, 453, 1293}},
    {"return_hot", {368, 1306, 488, 1351}},
    {"sound", {2, 1250, 113, 1293}},
    {"sound_hot", {4, 1306, 113, 1351}},
    {"music", {113, 1250, 220, 1293}},
    {"music_hot", {127, 1306, 232, 1351}},
    {"speed", {220, 1250, 331, 1293}},
    {"speed_hot", {245, 1306, 354, 1351}},
    {"new_game", {397, 1636, 616, 1686}},
    {"new_game_hot", {396, 1692, 616, 1743}},
    {"continue", {6, 1658, 191, 1702}},
    {"continue_hot", {198, 1662, 383, 1706}},
    {"enter_name", {0, 1540, 343, 1595}},
};

// Patches the game copies to draw nothing: they must stay background.
constexpr Picture BLANK_PATCHES[] = {
    {"default_glyph", {590, 670, 610, 700}},
    {"blank_digit", {600, 3, 607, 12}},
};

struct GlyphBox {
    char ch;
    Box box;
};

// Full stop, comma, question mark and exclamation mark share these 21 rows with the capitals.
constexpr int CAPS_TOP = 614, CAPS_BOTTOM = 635;
// The last two of these rows are also the first two of the small letters. The boxes stay apart
// only by column: the small letters end at 480 and the dash starts at 556.
constexpr int DASH_TOP = 641, DASH_BOTTOM = 660;
constexpr int LOWER_TOP = 658, LOWER_BOTTOM = 679;
// The digits share rows with the game_over picture, which ends at column 332, so no digit may
// start further left than that.
constexpr int DIGIT_TOP = 1125, DIGIT_BOTTOM = 1143;

// An entry gives only its left and right edge: CAP('A', 4, 22) becomes {'A', {4, 614, 22, 635}}, a
// box of 18 by 21.
#define CAP(c, l, r) {c, {l, CAPS_TOP, r, CAPS_BOTTOM}}
#define DASH(c, l, r) {c, {l, DASH_TOP, r, DASH_BOTTOM}}
#define LOW(c, l, r) {c, {l, LOWER_TOP, r, LOWER_BOTTOM}}
#define DIG(c, l, r) {c, {l, DIGIT_TOP, r, DIGIT_BOTTOM}}

// The bitmap font: every character the game can write.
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

// The number is the key. Names may repeat, as all player frames share one, so they cannot identify
// a sprite. The field order must match the four values that AT expands to.
struct SpritePlace {
    int number;
    const char* name;
    int left, top, width, height;
};

// Sprite bands: tiles, items and bombs in the first two rows, the player in
// the next two, the monster in the band below the key words.
constexpr int BAND_A = 700;
// Two rows of cells fill 1413 to 1493, between the highlighted key words, which end at 1407, and
// bomb_icon, which starts at 1512.
constexpr int BAND_B = 1413;
// Sixteen cells fill the atlas width of 640. The four rows from BAND_A end at 860, just above
// border_block at 861, so a fifth row would not fit.
constexpr int CELL = 40;
// Expands to four initialisers, not one value: AT(5, 1, BAND_A) gives 200, 740, 40, 40.
#define AT(col, row, band) (col) * CELL, (band) + (row) * CELL, CELL, CELL

// Entries follow position rather than number. The hearts have places of 16 by 16 to the right of
// the last spark, which ends at column 480, and are centred in the 40-pixel row with 12 rows above
// and below.
constexpr SpritePlace SPRITES[] = {
    {0, "floor", AT(0, 0, BAND_A)},
    {1, "solid wall", AT(1, 0, BAND_A)},
    {2, "breakable wall", AT(2, 0, BAND_A)},
    {112, "solid wall b", AT(3, 0, BAND_A)},
    {113, "solid wall c", AT(4, 0, BAND_A)},
    {3, "exit", AT(5, 0, BAND_A)},
    {116, "exit open 1", AT(6, 0, BAND_A)},
    {117, "exit open 2", AT(7, 0, BAND_A)},
    {5, "shield item", AT(8, 0, BAND_A)},
    {110, "extra bomb", AT(9, 0, BAND_A)},
    {111, "blast power", AT(10, 0, BAND_A)},
    {114, "extra life", AT(11, 0, BAND_A)},
    {66, "death mark", AT(12, 0, BAND_A)},
    {4, "shield overlay", AT(13, 0, BAND_A)},
    {14, "bomb 1", AT(14, 0, BAND_A)},
    {15, "bomb 2", AT(15, 0, BAND_A)},
    {16, "bomb 3", AT(0, 1, BAND_A)},
    {17, "bomb 4", AT(1, 1, BAND_A)},
    {18, "bomb 5", AT(2, 1, BAND_A)},
    {19, "bomb 6", AT(3, 1, BAND_A)},
    {6, "bomb swell 1", AT(4, 1, BAND_A)},
    {7, "bomb swell 2", AT(5, 1, BAND_A)},
    {8, "bomb swell 3", AT(6, 1, BAND_A)},
    {9, "flame", AT(7, 1, BAND_A)},
    {10, "wall flame", AT(8, 1, BAND_A)},
    {11, "spark right", AT(9, 1, BAND_A)},
    {12, "spark up", AT(10, 1, BAND_A)},
    {13, "spark down", AT(11, 1, BAND_A)},
    {60, "heart 0", 484, 752, 16, 16},
    {61, "heart 1", 506, 752, 16, 16},
    {62, "heart 2", 528, 752, 16, 16},
    {63, "heart 3", 550, 752, 16, 16},
    {64, "heart 4", 572, 752, 16, 16},
#define PLAYER(n, col, row) {n, "player", AT(col, row, BAND_A)}
    PLAYER(70, 0, 2), PLAYER(71, 1, 2), PLAYER(72, 2, 2), PLAYER(73, 3, 2),
    PLAYER(74, 4, 2), PLAYER(75, 5, 2), PLAYER(76, 6, 2), PLAYER(77, 7, 2),
    PLAYER(80, 8, 2), PLAYER(81, 9, 2), PLAYER(82, 10, 2), PLAYER(83, 11, 2),
    PLAYER(84, 12, 2), PLAYER(85, 13, 2), PLAYER(86, 14, 2), PLAYER(87, 15, 2),
    PLAYER(90, 0, 3), PLAYER(91, 1, 3), PLAYER(92, 2, 3), PLAYER(93, 3, 3),
    PLAYER(94, 4, 3), PLAYER(95, 5, 3), PLAYER(96, 6, 3), PLAYER(97, 7, 3),
    PLAYER(100, 8, 3), PLAYER(101, 9, 3), PLAYER(102, 10, 3), PLAYER(103, 11, 3),
    PLAYER(104, 12, 3), PLAYER(105, 13, 3), PLAYER(106, 14, 3), PLAYER(107, 15, 3),
#undef PLAYER
#define MONSTER(n, col, row) {n, "monster", AT(col, row, BAND_B)}
    MONSTER(20, 0, 0), MONSTER(21, 1, 0), MONSTER(22, 2, 0), MONSTER(23, 3, 0),
    MONSTER(24, 4, 0), MONSTER(25, 5, 0), MONSTER(26, 6, 0), MONSTER(27, 7, 0),
    MONSTER(30, 8, 0), MONSTER(31, 9, 0), MONSTER(32, 10, 0), MONSTER(33, 11, 0),
    MONSTER(34, 12, 0), MONSTER(35, 13, 0), MONSTER(36, 14, 0), MONSTER(37, 15, 0),
    MONSTER(40, 0, 1), MONSTER(41, 1, 1), MONSTER(42, 2, 1), MONSTER(43, 3, 1),
    MONSTER(44, 4, 1), MONSTER(45, 5, 1), MONSTER(46, 6, 1), MONSTER(47, 7, 1),
    MONSTER(50, 8, 1), MONSTER(51, 9, 1), MONSTER(52, 10, 1), MONSTER(53, 11, 1),
    MONSTER(54, 12, 1), MONSTER(55, 13, 1), MONSTER(56, 14, 1), MONSTER(57, 15, 1),
#undef MONSTER
};

#undef AT

// Finds the place of sprite n, or null when the atlas has no picture for it.
constexpr const SpritePlace* findSprite(int n)
{
    // The table has static storage, so the returned pointer stays valid. Callers have to check for
    // null, as the numbers have gaps, such as 67 to 69.
    for (const SpritePlace& s : SPRITES)
        if (s.number == n) return &s;
    return nullptr;
}

constexpr const Picture* findPicture(const char* name)
{
    for (const Picture& p : PICTURES) {
        const char* a = p.name;
        const char* b = name;
        // A hand-written comparison, so that the lookup also works in constant expressions. name
        // must not be null.
        while (*a && *a == *b) { a++; b++; }
        // Equal characters here mean that both strings have ended. For "play" against "play_hot"
        // the loop stops at the end of one and at the underscore of the other, so a mere prefix
        // does not match.
        if (*a == *b) return &p;
    }
    // BLANK_PATCHES is not searched, so "default_glyph" gives null as well.
    return nullptr;
}

} // namespace layout
