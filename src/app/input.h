// The game window, its message handling and the routing of keys and mouse.
#pragma once
#include <cstdint>

struct PlatformMessage;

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
constexpr int32_t PLAYER_STEP = 6;
constexpr int ICON_RESOURCE_ID = 101;

extern int32_t keyBindings[KEY_SLOTS];  // bomb, up, down, left, right
extern bool windowActive;

void resetKeyBindings();
// Makes and shows the game window; false when there is none.
bool createMainWindow();
// Queues the quit behind every message the window has sent so far.
void postQuitMessage();
// The next message for the drain, the quit among them (*quit set); false
// when none is left.
bool nextMessage(PlatformMessage* msg, bool* quit);
// Forgets queued messages and a posted quit, for a fresh start.
void resetMessages();
void windowProc(const PlatformMessage& msg);
void routeKey(int32_t key);
void routeMouse(uint16_t x, uint16_t y, bool click);
void pollMovementKeys();
