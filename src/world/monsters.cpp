#include "world/monsters.h"
#include "world/world.h"
// placeholder until monsters land
void updateMonsters() {}
void thinkMonster(Monster*) {}
bool monsterTouchesPlayer(Monster*) { return false; }
void chooseMonsterDirection(Monster*) {}
void checkSideOpenings(Monster*) {}
void lookForPlayer(Monster*) {}
void steerToTarget(Monster*) {}
void animateMonster(Monster*) {}
