// The keys of the game's end and of the name entry: the place a score
// would take is shown at once, and saved with the name at Return.
#include "ui/hiscores.h"
#include <cstring>
#include "core/keys.h"
#include "core/pointer.h"
#include "core/state.h"
#include "ui/nameentry.h"
#include "world/world.h"

int32_t onGameEndKey(int32_t key)
{
    if (key != VK_SPACE && key != VK_RETURN)
        return STATE_UNCHANGED;
    HiscoreEntry entry = {};
    entry.score = world.score;
    int32_t row = placeEntry(hiscoreTable, entry);
    if (row < 0) {
        showPointer();
        return STATE_MAIN_MENU;
    }
    hiscoreRow = row;
    clearTextEntry();
    return STATE_ENTER_NAME;
}

int32_t onEnterNameKey(int32_t key)
{
    if (key == VK_RETURN) {
        saveHiscores();
        clearTextEntry();
        showPointer();
        return STATE_HISCORES;
    }
    typeKey(key);
    if (hiscoreRow < 0 || hiscoreRow >= HISCORE_ROWS)
        return STATE_UNCHANGED;
    HiscoreEntry& e = hiscoreTable[hiscoreRow];
    memset(e.name, 0, sizeof e.name);
    memcpy(e.name, textEntry, strnlen(textEntry, TEXT_ENTRY_MAX));
    return STATE_UNCHANGED;
}
