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

// The name's row of the table shows it as it is being typed.
static void showName()
{
    if (hiscoreRow < 0 || hiscoreRow >= HISCORE_ROWS)
        return;
    HiscoreEntry& e = hiscoreTable[hiscoreRow];
    memset(e.name, 0, sizeof e.name);
    shownName(e.name, sizeof e.name);
}

int32_t onEnterNameKey(int32_t key)
{
    if (key == VK_RETURN || key == VK_PAD_START) {
        if (key == VK_PAD_START)
            padTypeKey(VK_PAD_A);
        showName();
        saveHiscores();
        clearTextEntry();
        showPointer();
        return STATE_HISCORES;
    }
    if (!padTypeKey(key))
        typeKey(key);
    showName();
    return STATE_UNCHANGED;
}
