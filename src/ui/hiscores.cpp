#include "ui/hiscores.h"
// placeholder until the table lands
HiscoreEntry hiscoreTable[HISCORE_ROWS];
int32_t hiscoreRow = 0;
void clearHiscores() {}
void loadHiscores() {}
void saveHiscores() {}
void onGameEndKey(int32_t) {}
void onEnterNameKey(int32_t) {}
