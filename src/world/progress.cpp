#include "world/progress.h"
#include "world/world.h"
#include "app/game.h"
// placeholder until progression lands
void startGame(int32_t level) { levelIndex = level; setUpLevel(level); gameState = STATE_PLAYING; }
void onLifeLostKey(int32_t) {}
void onLevelDoneKey(int32_t) {}
