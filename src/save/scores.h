// The table of the ten best scores and its file: 24-byte records, saved
// by a merge under the replace's lock.
#pragma once
#include <cstdint>
#include <string>

constexpr int HISCORE_ROWS = 10;
constexpr int HISCORE_NAME_BYTES = 20;
constexpr int HISCORE_RECORD_BYTES = 24;
constexpr int HISCORE_FILE_BYTES = HISCORE_ROWS * HISCORE_RECORD_BYTES;

struct HiscoreEntry {
    // Room to spare: the file keeps HISCORE_NAME_BYTES of it, and a NUL
    // always follows a full-length name.
    char name[32];
    uint32_t score;
};

extern HiscoreEntry hiscoreTable[HISCORE_ROWS];
extern int32_t hiscoreRow;

// The file the table is read from and saved to: hiscores.dat, or a pack's
// own, so that a pack never touches the game's table.
void useHiscoreFile(const std::string& name);
const char* hiscoreFileName();
void clearHiscores();
void loadHiscores();
// Saves the entry in hiscoreRow, merged into the table as the file holds
// it now; whatever is not saved is said on standard error.
void saveHiscores();
// The table's file as this game last read or saved it; "" for none.
std::string hiscoreFileBytes();
// A table's file as a recording carries it, in place of the file for the
// rest of the run: the game plays on it and neither reads nor saves the
// file, so that the player's own table is not touched. Undone by clearHiscores.
void useCarriedHiscores(const std::string& bytes);
// Puts `entry` into `table` by the game's ranking: the row it took, or -1
// when it ranks below the last row.
int32_t placeEntry(HiscoreEntry* table, const HiscoreEntry& entry);
