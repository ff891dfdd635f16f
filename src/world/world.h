// The live world of the level in play: the map, the object lists, the game
// values, and the operations that create and remove records.
#pragma once
#include <cstdint>
#include "core/grid.h"
#include "world/levelfile.h"

enum TileCode {
    TILE_FLOOR = 0,
    TILE_SOLID = 1,
    TILE_BREAKABLE = 2,
    TILE_SOLID_B = 112,
    TILE_SOLID_C = 113,
};

enum ItemKind {
    ITEM_EXIT = 3,
    ITEM_SHIELD = 5,
    ITEM_DEATH_MARK = 66,
    ITEM_EXTRA_BOMB = 110,
    ITEM_BLAST_POWER = 111,
    ITEM_EXTRA_LIFE = 114,
    ITEM_EXIT_OPEN_1 = 116,
    ITEM_EXIT_OPEN_2 = 117,
};

enum ObjectKind {
    OBJ_PLAYER = 1,
    OBJ_MONSTER = 2,
    OBJ_BLAST_POWER = 3,
    OBJ_EXTRA_BOMB = 4,
    OBJ_SHIELD = 5,
    OBJ_EXIT = 6,
    OBJ_EXTRA_LIFE = 7,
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

typedef int32_t Map[MAP_ROWS][MAP_COLUMNS];
extern Map map;

extern Player* playerList;
extern Monster* monsterList;
extern Bomb* bombList;
extern Flame* flameList;
extern Item* itemList;

extern uint32_t score;
extern int32_t lives;
extern int32_t levelIndex;
extern int32_t continueLevel;
extern int32_t blastPower;
extern int32_t bombCapacity;
extern int32_t bombsOnMap;
extern int32_t respawnX, respawnY;

void createPlayer(int32_t column, int32_t row);
void removePlayer(Player* player);
void createMonster(int32_t column, int32_t row);
void removeMonster(Monster* monster);
void createBomb(int32_t column, int32_t row);
void removeBomb(Bomb* bomb);
void createFlame(int32_t column, int32_t row, int32_t sprite);
void createItemInCell(int32_t column, int32_t row, int32_t kind);
void createItemAtPixel(int32_t x, int32_t y, int32_t kind);
void removeItem(Item* item);
void setUpLevel(int32_t level);

// Frees every record of every list, flames included, and sets the game values
// to their program-start values. For a fresh start; the game itself never calls it.
void resetWorld();
