// The table of the ten best scores and its file.
#pragma once
#include <cstdint>

constexpr int HISCORE_ROWS = 10;
constexpr int HISCORE_NAME_BYTES = 20;
constexpr int HISCORE_RECORD_BYTES = 24;
constexpr int HISCORE_FILE_BYTES = HISCORE_ROWS * HISCORE_RECORD_BYTES;

struct HiscoreEntry {
    char name[32];
    uint32_t score;
};

extern HiscoreEntry hiscoreTable[HISCORE_ROWS];
extern int32_t hiscoreRow;

void clearHiscores();
void loadHiscores();
void saveHiscores();
// The key handlers answer with the state the key leads to, or STATE_UNCHANGED.
int32_t onGameEndKey(int32_t key);
int32_t onEnterNameKey(int32_t key);
