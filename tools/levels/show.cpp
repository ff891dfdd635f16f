/*
 * Writes the global world out as text in the level notation. The linked lists of items, monsters
 * and players are first flattened into a grid with one object per cell, then each cell's object is
 * paired with its map tile and looked up as one character. Number, code and text come from the
 * level passed in, while the grid and starting counts come from the world, so that level must
 * already be set up there.
 */
#include "show.h"
#include "core/levels.h"
#include "world/world.h"

namespace {

int32_t objectOfItem(int32_t kind)
{
    switch (kind) {
    case ITEM_EXIT: return OBJ_EXIT;
    case ITEM_SHIELD: return OBJ_SHIELD;
    case ITEM_EXTRA_BOMB: return OBJ_EXTRA_BOMB;
    case ITEM_BLAST_POWER: return OBJ_BLAST_POWER;
    case ITEM_EXTRA_LIFE: return OBJ_EXTRA_LIFE;
    }
    // Other kinds give OBJ_NONE, which place() skips, so such an item leaves its cell as it was.
    return OBJ_NONE;
}

// The character of a tile with an object on it; '?' where the notation has
// none (a tile no level file makes, or an object on a solid wall).
char cellChar(int32_t tile, int32_t object)
{
    for (const CellNotation& n : LEVEL_NOTATION)
        if (n.tile == tile && n.object == object)
            return n.ch;
    return '?';
}

void place(int32_t objects[MAP_ROWS][MAP_COLUMNS], int32_t x, int32_t y, int32_t kind)
{
    // Positions off the grid are dropped, and a later object replaces an earlier one in the same
    // cell.
    int32_t column = columnAt(x), row = rowAt(y);
    if (onGrid(column, row) && kind != OBJ_NONE)
        objects[row][column] = kind;
}

}  // namespace

std::string levelAsSetUp(const SourceLevel& level, const std::string& file)
{
    int32_t objects[MAP_ROWS][MAP_COLUMNS] = {};
    for (Item* it = world.itemList; it; it = it->next)
        place(objects, it->x, it->y, objectOfItem(it->kind));
    for (Monster* m = world.monsterList; m; m = m->next)
        place(objects, m->x, m->y, OBJ_MONSTER);
    // Players go last, so in a shared cell a player hides a monster, and either hides an item.
    for (Player* p = world.playerList; p; p = p->next)
        place(objects, p->x, p->y, OBJ_PLAYER);

    std::string out = "; level " + std::to_string(level.number) + " of " + file + ", as the game sets it up:\n"
                      + "; " + std::to_string(world.lives) + " lives, " + std::to_string(world.bombCapacity) + " bomb(s), blast power "
                      + std::to_string(world.blastPower) + "\n";
    out += "code: " + level.code + "\ntext: " + level.text + "\ngrid:\n";
    for (int r = 0; r < MAP_ROWS; r++) {
        for (int c = 0; c < MAP_COLUMNS; c++)
            out += cellChar(world.map[r][c], objects[r][c]);
        out += "\n";
    }
    return out;
}
