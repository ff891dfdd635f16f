// The whole state of a game, saved and put back in one call: the world, the
// game state, the frame count and the random generator. Each keeps its one
// owner; a snapshot is a copy.
#pragma once
#include <cstdint>
#include <vector>
#include "world/world.h"

struct GameSnapshot {
    World world;
    // Each list in its own order, head first.
    std::vector<Player> players;
    std::vector<Monster> monsters;
    std::vector<Bomb> bombs;
    std::vector<Flame> flames;
    std::vector<Item> items;
    int32_t gameState;
    uint32_t framesDone;
    uint32_t random;
};

// A snapshot kept for reuse allocates nothing once its lists have room.
void saveGame(GameSnapshot* snapshot);
// Puts the game back as it was saved. The records already in the lists are
// reused; only a longer list allocates. A record that cannot be allocated
// is left out, as when the game makes one.
void restoreGame(const GameSnapshot& snapshot);
