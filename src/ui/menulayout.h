// Where each menu item lies: the word drawn for it, green and red, and the
// box in which the pointer selects it. The drawing, the pointer and the
// tests all read these.
#pragma once
#include <cstdint>
#include "core/atlas.h"
#include "core/settings.h"

struct Point {
    int32_t x, y;
};

// Left, right, top, bottom, all four bounds exclusive.
struct HitBox {
    uint16_t left, right, top, bottom;
};

struct MenuItem {
    Point at;
    AtlasRect normal, highlighted;
    HitBox hit;
};

constexpr int MAIN_MENU_ITEMS = 5;
constexpr MenuItem mainMenuItems[MAIN_MENU_ITEMS] = {
    {{220, 120}, PLAY_WORD, PLAY_WORD_LIT, {220, 337, 120, 180}},
    {{220, 180}, HISCORES_WORD, HISCORES_WORD_LIT, {220, 430, 180, 240}},
    {{220, 240}, REDEFINE_WORD, REDEFINE_WORD_LIT, {220, 520, 240, 300}},
    {{220, 300}, OPTIONS_WORD, OPTIONS_WORD_LIT, {220, 490, 300, 360}},
    {{220, 360}, QUIT_WORD, QUIT_WORD_LIT, {220, 320, 360, 420}},
};

// Up, down, left, right, bomb, then Return.
constexpr int REDEFINE_ITEMS = 6;
constexpr MenuItem redefineItems[REDEFINE_ITEMS] = {
    {{180, 180}, UP_WORD, UP_WORD_LIT, {180, 480, 180, 230}},
    {{180, 230}, DOWN_WORD, DOWN_WORD_LIT, {180, 480, 230, 280}},
    {{180, 280}, LEFT_WORD, LEFT_WORD_LIT, {180, 480, 280, 330}},
    {{180, 330}, RIGHT_WORD, RIGHT_WORD_LIT, {180, 480, 330, 380}},
    {{180, 380}, BOMB_WORD, BOMB_WORD_LIT, {240, 440, 380, 430}},
    {{240, 430}, RETURN_WORD, RETURN_WORD_LIT, {240, 440, 430, 480}},
};
constexpr Point keyNameAt[5] = {{400, 190}, {400, 240}, {400, 290}, {400, 340}, {400, 390}};

// Sound, music, speed, then Return: a line for each setting the options show.
constexpr int OPTIONS_ITEMS = OPTIONS_LINES + 1;
constexpr MenuItem optionsItems[OPTIONS_ITEMS] = {
    {{180, 230}, SOUND_WORD, SOUND_WORD_LIT, {180, 480, 230, 280}},
    {{180, 280}, MUSIC_WORD, MUSIC_WORD_LIT, {180, 480, 280, 330}},
    {{180, 330}, SPEED_WORD, SPEED_WORD_LIT, {180, 480, 330, 380}},
    {{280, 420}, RETURN_WORD, RETURN_WORD_LIT, {280, 380, 420, 470}},
};
constexpr Point optionTextAt[OPTIONS_LINES] = {{400, 240}, {400, 290}, {400, 340}};
constexpr int MUSIC_ROW = 1;

// The pointer does nothing on this menu: its boxes hold no point.
constexpr int START_MENU_ITEMS = 2;
constexpr MenuItem startMenuItems[START_MENU_ITEMS] = {
    {{220, 200}, NEW_GAME_WORD, NEW_GAME_WORD_LIT, {0, 0, 0, 0}},
    {{220, 300}, CONTINUE_WORD, CONTINUE_WORD_LIT, {0, 0, 0, 0}},
};

// The Return button of the high-score table and of the name entry.
constexpr MenuItem returnButton = {{280, 434}, RETURN_WORD, RETURN_WORD_LIT, {280, 400, 434, 480}};
