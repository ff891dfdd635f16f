// The course's digest: two lanes of 64 bits, each a multiply and a shift a
// word, a few nanoseconds a frame beside the frame's own hundreds. It needs
// to keep chance collisions away, not forgers: a game made to collide with
// another only shuts itself out.
#include "course.h"
#include "app/session.h"
#include "world/world.h"

static void fold(Course* c, uint64_t word)
{
    c->a = (c->a ^ word) * 0x9e3779b97f4a7c15ull;
    c->a ^= c->a >> 29;
    c->b = (c->b + word) * 0xff51afd7ed558ccdull;
    c->b ^= c->b >> 32;
}

static uint64_t field(int32_t v, int shift)
{
    return (uint64_t)(uint16_t)v << shift;
}

// Every value fits its 16 bits in any game the rules allow: the map's
// pixels, the capped bonuses, the lives and levels; the score has 32.
void courseFrame(Course* c)
{
    const Player* p = world.playerList;
    fold(c, world.score | field(world.levelIndex, 32) | field(world.lives, 48));
    fold(c, field(session.gameState, 0) | field(world.blastPower, 16) | field(world.bombCapacity, 32) |
                field(world.bombsOnMap, 48));
    if (p)
        fold(c, field(p->x, 0) | field(p->y, 16) | field(p->stepX, 32) | field(p->stepY, 48));
    fold(c, field(p ? p->shield : 0, 0) | field(p != nullptr, 16) | field(world.deathPending, 32));
}

std::string courseHex(const Course& c)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (uint64_t lane : {c.a, c.b})
        for (int shift = 60; shift >= 0; shift -= 4)
            out += digits[(lane >> shift) & 15];
    return out;
}
