// The live world of the level in play, held in one World: the map, the
// object lists, the game values, the animations; and the operations that
// create and remove records.
#pragma once
#include <cstdint>
#include "core/atlas.h"
#include "core/grid.h"
#include "world/levelfile.h"

// A cell and an item are drawn as the sprite of their own number.
enum TileCode {
    TILE_FLOOR = SPRITE_FLOOR,
    TILE_SOLID = SPRITE_SOLID_WALL,
    TILE_BREAKABLE = SPRITE_BREAKABLE_WALL,
    TILE_SOLID_B = SPRITE_SOLID_WALL_B,
    TILE_SOLID_C = SPRITE_SOLID_WALL_C,
};

enum ItemKind {
    ITEM_EXIT = SPRITE_EXIT,
    ITEM_SHIELD = SPRITE_SHIELD_ITEM,
    ITEM_DEATH_MARK = SPRITE_DEATH_MARK,
    ITEM_EXTRA_BOMB = SPRITE_EXTRA_BOMB,
    ITEM_BLAST_POWER = SPRITE_BLAST_POWER,
    ITEM_EXTRA_LIFE = SPRITE_EXTRA_LIFE,
    ITEM_EXIT_STILL = SPRITE_EXIT_STILL,  // an exit no level file makes
    ITEM_EXIT_OPEN_1 = SPRITE_EXIT_OPEN_1,
    ITEM_EXIT_OPEN_2 = SPRITE_EXIT_OPEN_2,
};

constexpr int32_t MAX_BONUS = 16;  // cap of blastPower and bombCapacity
// What a new game, and a new life, starts with.
constexpr int32_t START_LIVES = 3;
constexpr int32_t START_BLAST_POWER = 1;
constexpr int32_t START_BOMB_CAPACITY = 1;

struct Player {
    int32_t x, y;
    int32_t sprite;
    int32_t stepY, stepX;
    int32_t shield;
    Player* next;
};

struct Monster {
    int32_t x, y;
    int32_t sprite;
    int32_t stepY, stepX;
    int32_t targetCol, targetRow;
    int32_t width, height;
    int32_t turnDelay;
    Monster* next;
};

struct Bomb {
    int32_t x, y;
    int32_t sprite;
    int32_t fuse;
    Bomb* next;
};

struct Flame {
    int32_t x, y;
    int32_t sprite;
    Flame* next;
};

struct Item {
    int32_t x, y;
    int32_t kind;
    Item* next;
};

// The cells, row by row. A struct, so that a copy of the world copies them
// as one block.
struct Map {
    int32_t cells[MAP_ROWS][MAP_COLUMNS];
    int32_t* operator[](int32_t row) { return cells[row]; }
    const int32_t* operator[](int32_t row) const { return cells[row]; }
};

constexpr int32_t DEATH_FRAMES = 50;
constexpr int32_t HEARTS_WITH_PHASE = 4;  // later hearts borrow one of these

// The world's single values and their starts, in the order the game shows
// them. The struct, its reset, its snapshot and the dump all follow from
// this one list.
#define WORLD_VALUES(X)                             \
    X(uint32_t, score, 0)                           \
    X(int32_t, lives, START_LIVES)                  \
    X(int32_t, levelIndex, 0)                       \
    X(int32_t, continueLevel, 0)                    \
    X(int32_t, blastPower, START_BLAST_POWER)       \
    X(int32_t, bombCapacity, START_BOMB_CAPACITY)   \
    X(int32_t, bombsOnMap, 0)                       \
    X(int32_t, respawnX, 0)                         \
    X(int32_t, respawnY, 0)                         \
    X(bool, deathPending, false)                    \
    X(int32_t, deathCountdown, DEATH_FRAMES)

// Everything of the level in play. The records of the lists are the
// world's own: a reset frees them first, a snapshot copies them out.
struct World {
    Map map = {};
    Player* playerList = nullptr;
    Monster* monsterList = nullptr;
    Bomb* bombList = nullptr;
    Flame* flameList = nullptr;
    Item* itemList = nullptr;
#define WORLD_VALUE_MEMBER(type, name, start) type name = start;
    WORLD_VALUES(WORLD_VALUE_MEMBER)
#undef WORLD_VALUE_MEMBER
    // The picture each heart shows next; they start out of step, so that
    // the row of them shimmers.
    int32_t heartPhase[HEARTS_WITH_PHASE] = {0, 1, 2, 0};
    // Flames live for one frame. Once it has shown them they stay in the
    // list, as what it showed, until a flame is made or a frame begins.
    bool flamesBurnt = false;
    uint32_t flamesBurntFrame = 0;  // the frame that showed them
};

extern World world;

void createPlayer(int32_t column, int32_t row);
void removePlayer(Player* player);
void createMonster(int32_t column, int32_t row);
void removeMonster(Monster* monster);
void createBomb(int32_t column, int32_t row);
void removeBomb(Bomb* bomb);
void createFlame(int32_t column, int32_t row, int32_t sprite);
// Frees the flames a frame has shown; each frame step begins with it.
void dropBurntFlames();
void createItemInCell(int32_t column, int32_t row, int32_t kind);
void createItemAtPixel(int32_t x, int32_t y, int32_t kind);
void removeItem(Item* item);
void setUpLevel(int32_t level);

// Frees every record of every list, flames included, and sets the game values
// to their program-start values. For a fresh start; the game itself never calls it.
void resetWorld();
// No death under way: the countdown back at its full length.
void clearDeath();
