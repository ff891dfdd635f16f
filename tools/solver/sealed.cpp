#include "sealed.h"
#include <cstdio>
#include "board.h"

// Every cell joined to (column, row) by cells that are not solid.
static void flood(int32_t column, int32_t row, bool joined[MAP_ROWS][MAP_COLUMNS])
{
    int32_t stack[CELLS][2];
    int n = 0;
    joined[row][column] = true;
    stack[n][0] = column;
    stack[n++][1] = row;
    while (n > 0) {
        n--;
        int32_t c = stack[n][0], r = stack[n][1];
        for (const auto& s : STEPS) {
            int32_t nc = c + s[0], nr = r + s[1];
            if (!onGrid(nc, nr) || joined[nr][nc] || solidWall(world.map[nr][nc]))
                continue;
            joined[nr][nc] = true;
            stack[n][0] = nc;
            stack[n++][1] = nr;
        }
    }
}

// Whether a bomb laid anywhere he can walk leaves him no floor out of its
// blast. Then no wall ever breaks: the floor he stands on is all he will
// ever walk, and no monster can die. A bigger blast only covers more.
static bool everyBombKills(const Reach& walk)
{
    for (int b = 0; b < CELLS; b++) {
        if (walk.dist[b] < 0)
            continue;
        bool covered[CELLS] = {};
        markCross(b % MAP_COLUMNS, b / MAP_COLUMNS, covered);
        for (int c = 0; c < CELLS; c++)
            if (walk.dist[c] >= 0 && !covered[c])
                return false;
    }
    return true;
}

std::string sealedAway()
{
    if (!world.playerList)
        return "the level has no player";
    bool joined[MAP_ROWS][MAP_COLUMNS] = {};
    flood(columnUnder(world.playerList->x), rowUnder(world.playerList->y), joined);
    char why[160];
    // A monster's box lies within the cells it walks, and a blast's reaches
    // no more than a pixel past its own: the cell under the centre tells.
    for (const Monster* m = world.monsterList; m; m = m->next) {
        int32_t c = columnAt(m->x + m->width / 2), r = rowAt(m->y + m->height / 2);
        if (!onGrid(c, r) || !joined[r][c]) {
            snprintf(why, sizeof why, "the monster at column %d, row %d is walled in by solid walls: no blast can reach it",
                     c + 1, r + 1);
            return why;
        }
    }
    bool exitFound = false;
    for (const Item* it = world.itemList; it; it = it->next) {
        if (!isExit(it->kind))
            continue;
        int32_t c = columnUnder(it->x), r = rowUnder(it->y);
        if (onGrid(c, r) && joined[r][c]) {
            Reach walk;
            walkFrom(playerCell(), &walk);
            bool onFloor = walk.dist[cellIndex(c, r)] >= 0;
            if ((world.monsterList || !onFloor) && everyBombKills(walk))
                return "the player can flee no bomb he lays: all the floor he can walk lies in its blast";
            return "";
        }
        exitFound = true;
        snprintf(why, sizeof why, "the exit at column %d, row %d is walled in by solid walls", c + 1, r + 1);
    }
    return exitFound ? why : "the level has no exit";
}
