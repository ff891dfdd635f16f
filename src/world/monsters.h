// Monsters: wandering, hunting and touching the player.
#pragma once

struct Monster;

constexpr int MONSTER_STEP = 5;
constexpr int TURN_DELAY_FRAMES = 24;

void updateMonsters();
void thinkMonster(Monster* m);
bool monsterTouchesPlayer(Monster* m);
void chooseMonsterDirection(Monster* m);
void checkSideOpenings(Monster* m);
void lookForPlayer(Monster* m);
void steerToTarget(Monster* m);
void animateMonster(Monster* m);
