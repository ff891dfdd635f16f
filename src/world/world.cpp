// The world's one instance, its records made and freed, a level set up.
#include "world/world.h"
#include "world/bombs.h"
#include <cstdlib>
#include <cstring>

World world;

// Unlinks a record from its list; the record must be a member.
template <typename T>
static void unlink(T*& head, T* record)
{
    if (head == record) {
        head = record->next;
        return;
    }
    for (T* r = head; r; r = r->next) {
        if (r->next == record) {
            r->next = record->next;
            return;
        }
    }
}

// A record that cannot be allocated is simply not made: the object is
// absent from the level, as a failed load would leave it.
template <typename T>
static T* allocate(T*& head)
{
    T* r = (T*)calloc(1, sizeof(T));
    if (!r)
        return nullptr;
    r->next = head;
    head = r;
    return r;
}

void createPlayer(int32_t column, int32_t row)
{
    Player* p = allocate(world.playerList);
    if (!p)
        return;
    p->x = columnX(column);
    p->y = rowY(row);
    p->sprite = SPRITE_PLAYER_RIGHT;
    p->stepY = 0;
    p->stepX = 0;
    p->shield = 50;
}

void removePlayer(Player* player)
{
    if (!player)
        return;
    // The centre of its box.
    world.respawnX = player->x + TILE_SIZE / 2;
    world.respawnY = player->y + TILE_SIZE / 2;
    unlink(world.playerList, player);
    free(player);
}

void createMonster(int32_t column, int32_t row)
{
    Monster* m = allocate(world.monsterList);
    if (!m)
        return;
    m->x = columnX(column);
    m->y = rowY(row);
    m->sprite = SPRITE_MONSTER_DOWN;
    m->targetCol = -1;
    m->targetRow = -1;
    m->width = 40;
    m->height = 40;
}

void removeMonster(Monster* monster)
{
    unlink(world.monsterList, monster);
    free(monster);
}

void createBomb(int32_t column, int32_t row)
{
    Bomb* b = allocate(world.bombList);
    if (!b)
        return;
    b->x = columnX(column);
    b->y = rowY(row);
    b->sprite = SPRITE_BOMB;
    b->fuse = BOMB_FUSE;
    world.bombsOnMap++;
}

void removeBomb(Bomb* bomb)
{
    unlink(world.bombList, bomb);
    free(bomb);
    world.bombsOnMap--;
}

static void freeFlames()
{
    while (world.flameList) {
        Flame* f = world.flameList;
        world.flameList = f->next;
        free(f);
    }
}

void dropBurntFlames()
{
    if (world.flamesBurnt)
        freeFlames();
    world.flamesBurnt = false;
}

void createFlame(int32_t column, int32_t row, int32_t sprite)
{
    dropBurntFlames();
    Flame* f = allocate(world.flameList);
    if (!f)
        return;
    f->x = columnX(column);
    f->y = rowY(row);
    f->sprite = sprite;
}

void createItemInCell(int32_t column, int32_t row, int32_t kind)
{
    createItemAtPixel(columnX(column), rowY(row), kind);
}

void createItemAtPixel(int32_t x, int32_t y, int32_t kind)
{
    Item* it = allocate(world.itemList);
    if (!it)
        return;
    it->x = x;
    it->y = y;
    it->kind = kind;
}

void removeItem(Item* item)
{
    if (!item)
        return;
    unlink(world.itemList, item);
    free(item);
}

// Players first, head by head, so the respawn point ends at the oldest.
// Bombs go without exploding. Flames are left to the next drawing.
// Deliberate, all three.
static void emptyLists()
{
    while (world.playerList)
        removePlayer(world.playerList);
    while (world.monsterList)
        removeMonster(world.monsterList);
    while (world.bombList)
        removeBomb(world.bombList);
    while (world.itemList)
        removeItem(world.itemList);
}

void setUpLevel(int32_t level)
{
    emptyLists();

    if (level < 0 || level >= LEVEL_COUNT) {
        world.map = Map{};
        return;
    }
    const LevelRecord& rec = levelTable[level];
    memcpy(world.map.cells, rec.grid, sizeof world.map.cells);

    // There are only so many slots; a larger count means all of them.
    int count = rec.objectCount < MAX_LEVEL_OBJECTS ? rec.objectCount : MAX_LEVEL_OBJECTS;
    for (int i = 0; i < count; i++) {
        const LevelObject& o = rec.objects[i];
        // An object off the grid would put a record where no cell is; the
        // level file is outside input, so such objects are left out.
        if (!onGrid(o.column, o.row))
            continue;
        switch (o.kind) {
        case OBJ_PLAYER: createPlayer(o.column, o.row); break;
        case OBJ_MONSTER: createMonster(o.column, o.row); break;
        case OBJ_BLAST_POWER: createItemInCell(o.column, o.row, ITEM_BLAST_POWER); break;
        case OBJ_EXTRA_BOMB: createItemInCell(o.column, o.row, ITEM_EXTRA_BOMB); break;
        case OBJ_SHIELD: createItemInCell(o.column, o.row, ITEM_SHIELD); break;
        case OBJ_EXIT: createItemInCell(o.column, o.row, ITEM_EXIT); break;
        case OBJ_EXTRA_LIFE:
            if (world.lives < START_LIVES)
                createItemInCell(o.column, o.row, ITEM_EXTRA_LIFE);
            break;
        default: break;
        }
    }
}

void resetWorld()
{
    emptyLists();
    freeFlames();
    world = World{};
}

void clearDeath()
{
    world.deathPending = false;
    world.deathCountdown = DEATH_FRAMES;
}
