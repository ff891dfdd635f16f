// The table of the ten best scores and its file.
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
void saveHiscores();
// The key handlers answer with the state the key leads to, or STATE_UNCHANGED.
int32_t onGameEndKey(int32_t key);
int32_t onEnterNameKey(int32_t key);
