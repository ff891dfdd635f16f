// The keys and pad buttons bound to the actions of play, and the game's fixed keys.
#pragma once
#include <cstdint>
#include "platform/keycodes.h"

enum KeySlot { KEY_BOMB, KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_SLOTS };

constexpr int32_t PAUSE_KEY = VK_F3;
constexpr int32_t QUIT_KEY = VK_F12;

constexpr int32_t DEFAULT_BINDINGS[KEY_SLOTS] = {VK_SPACE, VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT};

extern int32_t keyBindings[KEY_SLOTS];  // bomb, up, down, left, right

// The pad buttons bound to the same actions: the south button and the d-pad.
constexpr int32_t DEFAULT_PAD_BINDINGS[KEY_SLOTS] = {VK_PAD_A, VK_PAD_UP, VK_PAD_DOWN, VK_PAD_LEFT, VK_PAD_RIGHT};
extern int32_t padBindings[KEY_SLOTS];

void resetKeyBindings();

// The name of a key the player can bind: the digits, the letters, Space
// and the arrows; "" for any other.
const char* keyNameOf(int32_t key);
// The name of a pad button an action can be bound to: the face and
// shoulder buttons and the d-pad; "" for any other (Start and Back keep
// pause and leaving).
const char* padButtonNameOf(int32_t button);
