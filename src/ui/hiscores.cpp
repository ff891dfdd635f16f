#include "ui/hiscores.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include "core/keys.h"
#include "core/pointer.h"
#include "core/state.h"
#include "platform/platform.h"
#include "ui/nameentry.h"
#include "world/world.h"

HiscoreEntry hiscoreTable[HISCORE_ROWS];
int32_t hiscoreRow = 0;

// Not reset with the table: it follows the levels chosen at start.
static std::string hiscoreFile = "hiscores.dat";
constexpr size_t PADDED_NAME = 8;

void useHiscoreFile(const std::string& name)
{
    hiscoreFile = name;
}

const char* hiscoreFileName()
{
    return hiscoreFile.c_str();
}

void clearHiscores()
{
    memset(hiscoreTable, 0, sizeof hiscoreTable);
    hiscoreRow = 0;
}

// The name is what comes before the first NUL of its 20 bytes. The bytes
// after it are the rest of the stored record and are kept as they are, so a
// save gives back what the file held; only a short name is padded.
static void tidyName(HiscoreEntry& e)
{
    size_t len = strnlen(e.name, HISCORE_NAME_BYTES);
    if (len >= PADDED_NAME)
        return;
    while (len < PADDED_NAME)
        e.name[len++] = ' ';
    e.name[len] = 0;
}

void loadHiscores()
{
    FILE* f = platformOpenRead(hiscoreFile.c_str());
    if (!f)
        return;
    for (HiscoreEntry& e : hiscoreTable) {
        // Whatever lies past the end of the file keeps its earlier value.
        size_t got = fread(e.name, 1, HISCORE_NAME_BYTES, f);
        (void)got;
        uint8_t bytes[4];
        size_t n = fread(bytes, 1, sizeof bytes, f);
        for (size_t i = 0; i < n; i++)
            e.score = (e.score & ~(0xFFu << (8 * i))) | ((uint32_t)bytes[i] << (8 * i));
        tidyName(e);
    }
    fclose(f);
}

static bool writeRecords(FILE* f)
{
    for (const HiscoreEntry& e : hiscoreTable) {
        uint8_t bytes[4] = {(uint8_t)e.score, (uint8_t)(e.score >> 8), (uint8_t)(e.score >> 16),
                            (uint8_t)(e.score >> 24)};
        if (fwrite(e.name, 1, HISCORE_NAME_BYTES, f) != (size_t)HISCORE_NAME_BYTES)
            return false;
        if (fwrite(bytes, 1, sizeof bytes, f) != sizeof bytes)
            return false;
    }
    return true;
}

// The old file is overwritten from its start and never shortened, so what
// it held beyond the ten records stays behind them.
static bool copyOldTail(FILE* out)
{
    return platformAppendTail(out, hiscoreFile.c_str(), HISCORE_FILE_BYTES);
}

// The table is written beside the old file and swapped in whole, so a
// crash halfway leaves the old table or the new one, never a torn one.
// When the new file cannot be written nothing is saved, and the player is
// told why.
void saveHiscores()
{
    errno = 0;
    FILE* f = platformBeginReplace(hiscoreFile.c_str());
    bool saved = false;
    if (f) {
        bool ok = writeRecords(f) && copyOldTail(f);
        saved = platformFinishReplace(f, hiscoreFile.c_str(), ok);
    }
    if (!saved)
        fprintf(stderr, "quenzar: the table of scores was not saved to %s: %s\n", hiscoreFile.c_str(),
                errno ? strerror(errno) : "it could not be written whole");
}

int32_t onGameEndKey(int32_t key)
{
    if (key != VK_SPACE && key != VK_RETURN)
        return STATE_UNCHANGED;
    if (score < hiscoreTable[HISCORE_ROWS - 1].score) {
        showPointer();
        return STATE_MAIN_MENU;
    }
    // The new score walks down the table, swapping with every row it
    // equals or beats; it stops in the first such row and pushes the rest
    // down, and whatever is carried past row 9 falls off.
    HiscoreEntry carried = {};
    carried.score = score;
    int32_t first = -1;
    for (int32_t k = 0; k < HISCORE_ROWS; k++) {
        if (hiscoreTable[k].score <= carried.score) {
            HiscoreEntry t = hiscoreTable[k];
            hiscoreTable[k] = carried;
            carried = t;
            if (first < 0)
                first = k;
        }
    }
    hiscoreRow = first < 0 ? HISCORE_ROWS - 1 : first;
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
