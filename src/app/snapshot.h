// The whole state of a game, saved and put back in one call: the world, the
// game state and its death countdown, the frame count, the random generator
// and the animations' phases. Each keeps its one owner; a snapshot is a copy.
#pragma once
#include <cstdint>
#include <vector>
#include "world/animate.h"

struct GameSnapshot {
    Map map;
    // Each list in its own order, head first.
    std::vector<Player> players;
    std::vector<Monster> monsters;
    std::vector<Bomb> bombs;
    std::vector<Flame> flames;
    std::vector<Item> items;
    uint32_t score;
    int32_t lives, levelIndex, continueLevel;
    int32_t blastPower, bombCapacity, bombsOnMap;
    int32_t respawnX, respawnY;
    int32_t gameState;
    bool deathPending;
    int32_t deathCountdown;
    uint32_t framesDone;
    uint32_t random;
    int32_t heartPhase[HEARTS_WITH_PHASE];
    std::vector<Flame> flamesBurntOut;
    uint32_t flamesBurntOutFrame;
};

// A snapshot kept for reuse allocates nothing once its lists have room.
void saveGame(GameSnapshot* snapshot);
// Puts the game back as it was saved. The records already in the lists are
// reused; only a longer list allocates. A record that cannot be allocated
// is left out, as when the game makes one.
void restoreGame(const GameSnapshot& snapshot);
