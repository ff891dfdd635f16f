#include "ui/menus.h"
#include "app/game.h"
#include "platform/platform.h"
// placeholder until the menus land
Settings settings = {true, true, SPEED_LOW};
MenuState menu = {};
char keyNameText[5][TEXT_STORAGE];
char optionText[3][TEXT_STORAGE];
char textEntry[TEXT_ENTRY_STORAGE];
void resetMenus() { settings = {true, true, SPEED_LOW}; menu = {}; }
void onMainMenuKey(int32_t key) { if (key == 32 || key == 13) { if (menu.mainSel == 4) quitGame(); } }
void onStartMenuKey(int32_t) {}
void onOptionsKey(int32_t) {}
void onRedefineKeysKey(int32_t) {}
void onHiscoresKey(int32_t) {}
void playMenuSound() {}
const char* keyNameOf(int32_t) { return ""; }
void typeKey(int32_t) {}
void hidePointer() { while (platformShowCursor(false) >= 0) {} }
void showPointer() { platformShowCursor(true); }
