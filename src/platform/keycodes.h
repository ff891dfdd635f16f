// The key codes of the contract: the virtual-key numbers of the keys a
// backend knows, the same numbers the input scripts and recordings take.
// A key a backend cannot name is dropped, never given a code of its own.
#pragma once
#include <cstdint>

constexpr int32_t VK_BACK = 8;
constexpr int32_t VK_TAB = 9;
constexpr int32_t VK_RETURN = 13;
constexpr int32_t VK_SHIFT = 16;
constexpr int32_t VK_CONTROL = 17;
constexpr int32_t VK_ALT = 18;
constexpr int32_t VK_PAUSE = 19;
constexpr int32_t VK_ESCAPE = 27;
constexpr int32_t VK_SPACE = 32;
constexpr int32_t VK_PAGE_UP = 33;
constexpr int32_t VK_PAGE_DOWN = 34;
constexpr int32_t VK_END = 35;
constexpr int32_t VK_HOME = 36;
constexpr int32_t VK_LEFT = 37;
constexpr int32_t VK_UP = 38;
constexpr int32_t VK_RIGHT = 39;
constexpr int32_t VK_DOWN = 40;
constexpr int32_t VK_INSERT = 45;
constexpr int32_t VK_DELETE = 46;
// Digits and letters are their own characters: '0'..'9', 'A'..'Z'.
constexpr int32_t VK_0 = '0';
constexpr int32_t VK_9 = '9';
constexpr int32_t VK_A = 'A';
constexpr int32_t VK_Z = 'Z';
constexpr int32_t VK_NUMPAD0 = 96;
constexpr int32_t VK_NUMPAD1 = 97;
constexpr int32_t VK_NUMPAD9 = 105;
constexpr int32_t VK_MULTIPLY = 106;
constexpr int32_t VK_ADD = 107;
constexpr int32_t VK_SUBTRACT = 109;
constexpr int32_t VK_DECIMAL = 110;
constexpr int32_t VK_DIVIDE = 111;
constexpr int32_t VK_F1 = 112;
constexpr int32_t VK_F3 = 114;
constexpr int32_t VK_F10 = 121;
constexpr int32_t VK_F11 = 122;
constexpr int32_t VK_F12 = 123;

// A gamepad's own buttons, as the name entry asks for them instead of the
// keys they stand for elsewhere: the system's codes for a gamepad.
constexpr int32_t VK_PAD_A = 0xC3;
constexpr int32_t VK_PAD_B = 0xC4;
constexpr int32_t VK_PAD_X = 0xC5;
constexpr int32_t VK_PAD_Y = 0xC6;
constexpr int32_t VK_PAD_RB = 0xC7;
constexpr int32_t VK_PAD_LB = 0xC8;
constexpr int32_t VK_PAD_UP = 0xCB;
constexpr int32_t VK_PAD_DOWN = 0xCC;
constexpr int32_t VK_PAD_LEFT = 0xCD;
constexpr int32_t VK_PAD_RIGHT = 0xCE;
constexpr int32_t VK_PAD_START = 0xCF;
constexpr int32_t VK_PAD_BACK = 0xD0;

// Every code above this is no key.
constexpr int32_t VK_LAST = 255;
