// Monsters: wandering, hunting and touching the player.
#pragma once
#include <cstdint>

struct Monster;

constexpr int MONSTER_STEP = 5;
constexpr int TURN_DELAY_FRAMES = 24;
constexpr int MAX_MONSTER_CHOICES = 80;  // four runs of 20 letters

void updateMonsters();
void thinkMonster(Monster* m);
bool monsterTouchesPlayer(Monster* m);
void chooseMonsterDirection(Monster* m);
void checkSideOpenings(Monster* m);
void lookForPlayer(Monster* m);
void steerToTarget(Monster* m);
void animateMonster(Monster* m);

// The weighted directions a choice draws from, as letters: 'a' right, 'b'
// left, 'c' down, 'd' up; a run of 20 per free way, one letter for the way
// back. `list` holds MAX_MONSTER_CHOICES + 1 chars; returns the length.
int32_t buildMonsterChoices(const Monster* m, char* list);
