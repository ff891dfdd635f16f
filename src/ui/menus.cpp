// The menus: the highlight moved by the bound keys, the options turned,
// the keys redefined; a game started or the program ended is the
// application's to do, asked for by the answer.
#include "ui/menus.h"
#include <cstring>
#include <string>
#include "core/keys.h"
#include "core/state.h"
#include "sound/sound.h"
#include "save/scores.h"
#include "world/world.h"

MenuState menu = {};
char keyNameText[5][TEXT_STORAGE];

constexpr int MAIN_LAST = 4, START_LAST = 1, OPTIONS_LAST = OPTIONS_LINES, REDEFINE_LAST = 5;
enum MainItem { MAIN_PLAY, MAIN_HISCORES, MAIN_REDEFINE, MAIN_OPTIONS, MAIN_QUIT };
constexpr int OPTION_RETURN = OPTIONS_LINES;
constexpr int REDEFINE_RETURN = 5;

// The redefine-keys rows run up, down, left, right, bomb; the bindings
// keep the bomb first.
static const int rowSlot[5] = {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_BOMB};

void resetMenus()
{
    menu = {};
    memset(keyNameText, 0, sizeof keyNameText);
}

// Clears the whole buffer and copies at most TEXT_STORAGE - 1 = 19 characters, so the last byte
// stays NUL and longer text is cut.
static void setText(char (&storage)[TEXT_STORAGE], const char* text)
{
    memset(storage, 0, sizeof storage);
    strncpy(storage, text, sizeof storage - 1);
}

void playMenuSound()
{
    playSound(SOUND_TADA);
}

// The bound up and down keys move the highlight, without wrapping; the
// sound marks a real move only. True when the key also activates.
// Deliberate: a direction bound to Space both moves and activates.
static bool moveSelection(int32_t* sel, int32_t last, int32_t key)
{
    if (key == keyBindings[KEY_UP]) {
        // At the top item 0 the step gives -1, which is put back to 0 in silence; the same happens
        // past `last` below.
        if (--*sel < 0)
            *sel = 0;
        else
            playMenuSound();
    }
    if (key == keyBindings[KEY_DOWN]) {
        if (++*sel > last)
            *sel = last;
        else
            playMenuSound();
    }
    return key == VK_SPACE || key == VK_RETURN;
}

static void fillKeyNames()
{
    for (int row = 0; row < 5; row++)
        setText(keyNameText[row], keyNameOf(keyBindings[rowSlot[row]]));
}

std::string optionLineText(int line)
{
    std::string text;
    for (const SettingRow& row : SETTING_TABLE)
        if (row.optionsLine == line)
            text = row.names[settingValue(row)];
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = (char)(text[0] - 'a' + 'A');
    return text;
}

int32_t onMainMenuKey(int32_t key)
{
    if (!moveSelection(&menu.mainSel, MAIN_LAST, key))
        return STATE_UNCHANGED;
    switch (menu.mainSel) {
    case MAIN_PLAY:
        if (world.continueLevel <= 0)
            return ANSWER_NEW_GAME;
        return STATE_START_MENU;
    case MAIN_HISCORES:
        loadHiscores();
        return STATE_HISCORES;
    case MAIN_REDEFINE:
        fillKeyNames();
        return STATE_REDEFINE_KEYS;
    case MAIN_OPTIONS:
        menu.optionsOpened = true;
        return STATE_OPTIONS;
    case MAIN_QUIT:
        return ANSWER_QUIT;
    default: return STATE_UNCHANGED;
    }
}

// Both are whole new games; only the first level differs.
int32_t onStartMenuKey(int32_t key)
{
    if (!moveSelection(&menu.startSel, START_LAST, key))
        return STATE_UNCHANGED;
    if (menu.startSel == 0)
        return ANSWER_NEW_GAME;
    if (menu.startSel == 1)
        return ANSWER_GO_ON;
    return STATE_UNCHANGED;
}

// Music is only started by the next game; nothing changes what plays now.
int32_t onOptionsKey(int32_t key)
{
    if (!moveSelection(&menu.optionsSel, OPTIONS_LAST, key))
        return STATE_UNCHANGED;
    if (menu.optionsSel == OPTION_RETURN) {
        showPointer();
        return STATE_MAIN_MENU;
    }
    // Each press turns the line's setting to its next value, round to the first.
    for (const SettingRow& row : SETTING_TABLE) {
        if (row.optionsLine != menu.optionsSel)
            continue;
        settings.*row.value = (settingValue(row) + 1) % row.count;
    }
    return STATE_UNCHANGED;
}

// A key is taken for a row when it has a name and no other action holds
// it; a pad button likewise, among the pad's bindings.
static bool freeFor(int row, int32_t code, const char* name, const int32_t* bindings)
{
    if (name[0] == 0)
        return false;
    for (int slot = 0; slot < KEY_SLOTS; slot++)
        if (slot != rowSlot[row] && bindings[slot] == code)
            return false;
    return true;
}

// A waiting row's pad button: Back leaves the row as it was.
static void takePadButton(int row, int32_t button)
{
    if (button == VK_PAD_BACK) {
        cancelRedefineWait();
        return;
    }
    if (!freeFor(row, button, padButtonNameOf(button), padBindings))
        return;
    setText(keyNameText[row], padButtonNameOf(button));
    padBindings[rowSlot[row]] = button;
    menu.redefineWaiting = false;
}

int32_t onRedefineKeysKey(int32_t key)
{
    if (menu.redefineWaiting) {
        int row = menu.redefineSel;
        if (row < 0 || row >= 5) {
            menu.redefineWaiting = false;
            return STATE_UNCHANGED;
        }
        if (key >= VK_PAD_A && key <= VK_PAD_BACK) {
            takePadButton(row, key);
            return STATE_UNCHANGED;
        }
        if (!freeFor(row, key, keyNameOf(key), keyBindings))
            return STATE_UNCHANGED;
        setText(keyNameText[row], keyNameOf(key));
        keyBindings[rowSlot[row]] = key;
        menu.redefineWaiting = false;
        return STATE_UNCHANGED;
    }
    if (!moveSelection(&menu.redefineSel, REDEFINE_LAST, key))
        return STATE_UNCHANGED;
    if (menu.redefineSel == REDEFINE_RETURN) {
        showPointer();
        return STATE_MAIN_MENU;
    }
    if (menu.redefineSel >= 0 && menu.redefineSel < 5) {
        menu.redefineWaiting = true;
        setText(keyNameText[menu.redefineSel], "");
    }
    return STATE_UNCHANGED;
}

void cancelRedefineWait()
{
    if (!menu.redefineWaiting)
        return;
    if (menu.redefineSel >= 0 && menu.redefineSel < 5)
        setText(keyNameText[menu.redefineSel], keyNameOf(keyBindings[rowSlot[menu.redefineSel]]));
    menu.redefineWaiting = false;
}

int32_t onHiscoresKey(int32_t key)
{
    if (key != VK_SPACE && key != VK_RETURN)
        return STATE_UNCHANGED;
    showPointer();
    return STATE_MAIN_MENU;
}
