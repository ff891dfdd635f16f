/*
 * Answers questions about the grid: walking distances by breadth-first search, the cells a blast
 * covers, and how near and how many the monsters are.
 */
#include "board.h"

void walkFrom(Cell start, Reach* reach)
{
    // Here -1 means not reached; from is left unset for such cells, so check dist before reading
    // it.
    for (int i = 0; i < CELLS; i++)
        reach->dist[i] = -1;
    int queue[CELLS];
    int head = 0, tail = 0;
    int s = cellIndex(start.c, start.r);
    reach->dist[s] = 0;
    reach->from[s] = -1;
    queue[tail++] = s;
    while (head < tail) {
        int at = queue[head++];
        int32_t c = at % MAP_COLUMNS, r = at / MAP_COLUMNS;
        for (const auto& st : STEPS) {
            int32_t nc = c + st[0], nr = r + st[1];
            if (!walkable(nc, nr))
                continue;
            int n = cellIndex(nc, nr);
            // The first arrival is by a shortest path, and each cell queues once, so CELLS slots
            // suffice.
            if (reach->dist[n] >= 0)
                continue;
            reach->dist[n] = (int16_t)(reach->dist[at] + 1);
            reach->from[n] = (int16_t)at;
            queue[tail++] = n;
        }
    }
}

// As far as the walls of now let it.
void markCross(int32_t c, int32_t r, bool covered[CELLS])
{
    // Only ever sets cells, so several crosses can be gathered in one array.
    covered[cellIndex(c, r)] = true;
    for (const auto& st : STEPS) {
        for (int32_t i = 1; i <= world.blastPower; i++) {
            int32_t nc = c + st[0] * i, nr = r + st[1] * i;
            if (!onGrid(nc, nr) || solidWall(world.map[nr][nc]))
                break;
            covered[cellIndex(nc, nr)] = true;
            // A breakable tile is covered but ends the arm: two steps away with power 3, the third
            // cell stays uncovered.
            if (world.map[nr][nc] == TILE_BREAKABLE)
                break;
        }
    }
}

// Columns plus rows apart, ignoring walls; 99 when the list is empty.
int monsterDistance(Cell c, const std::vector<Cell>& monsters)
{
    int best = 99;
    for (const Cell& m : monsters) {
        int d = (m.c > c.c ? m.c - c.c : c.c - m.c) + (m.r > c.r ? m.r - c.r : c.r - m.r);
        if (d < best)
            best = d;
    }
    return best;
}

int32_t countMonsters()
{
    int32_t n = 0;
    for (const Monster* m = world.monsterList; m; m = m->next)
        n++;
    return n;
}

