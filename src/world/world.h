// The live world of the level in play: the map, the object lists, the game
// values, and the operations that create and remove records.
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
