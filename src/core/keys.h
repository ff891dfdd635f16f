// The keys bound to the actions of play, and the game's fixed keys.
#pragma once
#include <cstdint>
#include "platform/keycodes.h"

enum KeySlot { KEY_BOMB, KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_SLOTS };

constexpr int32_t PAUSE_KEY = VK_F3;
constexpr int32_t QUIT_KEY = VK_F12;

constexpr int32_t DEFAULT_BINDINGS[KEY_SLOTS] = {VK_SPACE, VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT};

extern int32_t keyBindings[KEY_SLOTS];  // bomb, up, down, left, right

void resetKeyBindings();

// The name of a key the player can bind: the digits, the letters, Space
// and the arrows; "" for any other.
const char* keyNameOf(int32_t key);
