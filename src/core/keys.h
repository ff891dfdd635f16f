// Key codes as the game reads them, and the keys bound to the actions of play.
#pragma once
#include <cstdint>

enum KeySlot { KEY_BOMB, KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_SLOTS };

constexpr int32_t VK_BACK = 8;
constexpr int32_t VK_RETURN = 13;
constexpr int32_t VK_ESCAPE = 27;
constexpr int32_t VK_SPACE = 32;
constexpr int32_t VK_LEFT = 37;
constexpr int32_t VK_UP = 38;
constexpr int32_t VK_RIGHT = 39;
constexpr int32_t VK_DOWN = 40;
constexpr int32_t VK_F1 = 112;
constexpr int32_t VK_F3 = 114;
constexpr int32_t VK_F12 = 123;
constexpr int32_t PAUSE_KEY = VK_F3;
constexpr int32_t QUIT_KEY = VK_F12;

extern int32_t keyBindings[KEY_SLOTS];  // bomb, up, down, left, right

void resetKeyBindings();
