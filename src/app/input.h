// The game window, its message handling and the routing of keys and mouse.
#pragma once
#include <cstdint>
#include "core/keys.h"

struct PlatformMessage;

constexpr int ICON_RESOURCE_ID = 101;

// Makes and shows the game window; false when there is none.
bool createMainWindow();
// What the window tells the game: activation, its end, keys and the pointer.
void windowProc(const PlatformMessage& msg);
void routeKey(int32_t key);
void routeMouse(uint16_t x, uint16_t y, bool click);
// A finger's tap: the screen's own answer to it, else a click there.
void routeTap(uint16_t x, uint16_t y);
// What the pointer does on the screens that take it: hovering selects, a
// click acts as Space.
void pointerOnTitle(uint16_t x, uint16_t y, bool click);
void pointerOnMainMenu(uint16_t x, uint16_t y, bool click);
void pointerOnRedefineKeys(uint16_t x, uint16_t y, bool click);
void pointerOnOptions(uint16_t x, uint16_t y, bool click);
void pointerOnHiscores(uint16_t x, uint16_t y, bool click);
void pointerOnEnterName(uint16_t x, uint16_t y, bool click);
// Tells the platform a pass begins, with the keys a gamepad presses in
// the present state.
void beginPass();
// The keys held steer the player, at the start of every pass of play.
void pollMovementKeys();
