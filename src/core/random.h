// The game's own pseudo-random generator, so every build and platform deals
// the same sequence. Seeded once at start-up.
#pragma once
#include <cstdint>

// The seed every game starts from.
constexpr uint32_t GAME_SEED = 10;

void seedRandom(uint32_t seed);
// Where the sequence stands; seedRandom with it goes on from there.
uint32_t randomState();
// 0 to 32767.
int32_t nextRandom();
