// Menu navigation, settings and key redefinition.
#pragma once
#include <cstdint>
#include <string>
#include "core/pointer.h"
#include "core/settings.h"

struct MenuState {
    int32_t mainSel;
    int32_t startSel;
    int32_t optionsSel;
    int32_t redefineSel;
    bool redefineWaiting;
    bool hiscoresReturnHot;
    bool enterNameReturnHot;
    bool optionsOpened;  // since the start: the dump shows the options' texts from then on
};

constexpr int TEXT_STORAGE = 20;

extern MenuState menu;
extern char keyNameText[5][TEXT_STORAGE];   // up, down, left, right, bomb

// Menu state and texts back to their start values.
void resetMenus();
// What an options line shows: its setting's value as the file names it,
// with a capital; "" for a line no setting has.
std::string optionLineText(int line);

// The key handlers answer with the state the key leads to, or STATE_UNCHANGED.
int32_t onMainMenuKey(int32_t key);
int32_t onStartMenuKey(int32_t key);
int32_t onOptionsKey(int32_t key);
int32_t onRedefineKeysKey(int32_t key);
int32_t onHiscoresKey(int32_t key);
void playMenuSound();
// A wait for a key given up: the row keeps the key it had.
void cancelRedefineWait();
