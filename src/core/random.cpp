// The game's pseudo-random generator: the same numbers on every build.
#include "core/random.h"

static uint32_t state = 1;

void seedRandom(uint32_t seed)
{
    state = seed;
}

int32_t nextRandom()
{
    state = state * 214013u + 2531011u;
    return (int32_t)((state >> 16) & 0x7FFF);
}

uint32_t randomState()
{
    return state;
}
