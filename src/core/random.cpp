#include "core/random.h"

static uint32_t randomState = 1;

void seedRandom(uint32_t seed)
{
    randomState = seed;
}

int32_t nextRandom()
{
    randomState = randomState * 214013u + 2531011u;
    return (int32_t)((randomState >> 16) & 0x7FFF);
}
