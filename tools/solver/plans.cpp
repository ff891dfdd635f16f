#include "plans.h"
#include <algorithm>

namespace {

constexpr int FLEE_REACH = 5;       // cells a player walks within a fuse
constexpr int SITES_PER_STATE = 8;  // bomb sites tried from each state
constexpr int SITE_REACH = 16;      // how far a bomb site may lie
constexpr int WAIT_FRAMES = 16;
constexpr int BLAST_WAIT_LIMIT = 80;

// What a bomb at (c, r) would do: walls broken (more for one hiding an
// item), monsters in its arms; below zero when it would blast the open
// exit (which lets out more monsters) or a bonus lying in the open.
int siteValue(int32_t c, int32_t r, const std::vector<Cell>& monsters, const std::vector<Cell>& hidden,
              const std::vector<Cell>& exposed)
{
    bool covered[CELLS] = {};
    markCross(c, r, covered);
    int value = 0;
    for (const auto& st : STEPS) {
        for (int32_t i = 1; i <= world.blastPower; i++) {
            int32_t nc = c + st[0] * i, nr = r + st[1] * i;
            if (!onGrid(nc, nr) || solidWall(world.map[nr][nc]))
                break;
            if (world.map[nr][nc] == TILE_BREAKABLE) {
                value += 2;
                for (const Cell& h : hidden)
                    if (h.c == nc && h.r == nr)
                        value += 4;
                break;
            }
        }
    }
    // A monster in the arms, or one step from them.
    for (const Cell& m : monsters) {
        if (covered[cellIndex(m.c, m.r)]) {
            value += 6;
            continue;
        }
        for (const auto& st : STEPS) {
            int32_t nc = m.c + st[0], nr = m.r + st[1];
            if (onGrid(nc, nr) && covered[cellIndex(nc, nr)]) {
                value += 2;
                break;
            }
        }
    }
    for (const Cell& e : exposed)
        if (covered[cellIndex(e.c, e.r)])
            return -1;
    return value;
}

StepOutcome step(Tape& tape, uint8_t input)
{
    int32_t before = world.bombsOnMap;
    StepOutcome out = stepFrame(input);
    tape.frames.push_back(input);
    tape.stepped++;
    if ((input & BOMB_PRESSED) && world.bombsOnMap > before)
        tape.bombsLaid++;
    return out;
}

// Which way to hold to bring the player's box toward cell `to` from the
// cell he is in, or toward the middle of his own cell when `to` is it.
Direction towards(Cell at, Cell to)
{
    int32_t dx = world.playerList->x - columnX(at.c), dy = world.playerList->y - rowY(at.r);
    if (to.c == at.c && to.r == at.r) {
        // Steps of 6 come within 3 in the open; against a wall the last
        // step that fits may stop 5 short.
        if (dx > 5 || dx < -5)
            return dx < 0 ? DIR_RIGHT : DIR_LEFT;
        if (dy > 5 || dy < -5)
            return dy < 0 ? DIR_DOWN : DIR_UP;
        return DIR_NONE;
    }
    if (to.c != at.c)
        return to.c > at.c ? DIR_RIGHT : DIR_LEFT;
    return to.r > at.r ? DIR_DOWN : DIR_UP;
}

// Walks to the middle of `target` over floor, frame by frame. False when
// the player dies, sticks, or finds no way; the level may end on the way.
bool walkTo(Tape& tape, Cell target, StepOutcome* out)
{
    Reach reach;
    walkFrom(target, &reach);  // distances to the target, so each cell knows its next
    int limit = 0;
    {
        Cell at = playerCell();
        int d = reach.dist[cellIndex(at.c, at.r)];
        if (d < 0)
            return false;
        limit = 10 * d + 24;
    }
    int32_t lastX = world.playerList->x, lastY = world.playerList->y;
    int stuck = 0;
    for (int frame = 0; frame < limit; frame++) {
        Cell at = playerCell();
        int here = cellIndex(at.c, at.r);
        Cell next = at;
        if (reach.dist[here] > 0) {
            int n = reach.from[here];
            // from[] leads toward the start of the walk, which is the target.
            next = {n % MAP_COLUMNS, n / MAP_COLUMNS};
        } else if (reach.dist[here] < 0) {
            return false;
        }
        Direction d = towards(at, next);
        if (stuck > 0 && (next.c != at.c || next.r != at.r)) {
            // Blocked on the way: line up with the own cell across the way first.
            int32_t dx = world.playerList->x - columnX(at.c), dy = world.playerList->y - rowY(at.r);
            if (next.c != at.c && dy != 0)
                d = dy < 0 ? DIR_DOWN : DIR_UP;
            else if (next.r != at.r && dx != 0)
                d = dx < 0 ? DIR_RIGHT : DIR_LEFT;
        }
        if (d == DIR_NONE)
            return true;
        *out = step(tape, d);
        if (*out != STEP_GOES_ON)
            return *out == STEP_LEVEL_DONE;
        if (world.playerList->x == lastX && world.playerList->y == lastY) {
            if (++stuck > 6)
                return false;
        } else {
            stuck = 0;
        }
        lastX = world.playerList->x;
        lastY = world.playerList->y;
    }
    return false;
}

}  // namespace

bool play(Tape& tape, const Plan& p, StepOutcome* out)
{
    *out = STEP_GOES_ON;
    if (!walkTo(tape, p.site, out) || *out == STEP_LEVEL_DONE)
        return *out == STEP_LEVEL_DONE;
    for (int i = 0; i < p.bombs; i++) {
        *out = step(tape, BOMB_PRESSED);
        if (*out != STEP_GOES_ON)
            return *out == STEP_LEVEL_DONE;
    }
    if (!walkTo(tape, p.refuge, out) || *out == STEP_LEVEL_DONE)
        return *out == STEP_LEVEL_DONE;
    if (p.waitBlasts) {
        int n = 0;
        while (world.bombsOnMap > 0) {
            if (++n > BLAST_WAIT_LIMIT)
                return false;
            *out = step(tape, DIR_NONE);
            if (*out != STEP_GOES_ON)
                return *out == STEP_LEVEL_DONE;
        }
    }
    for (int i = 0; i < p.wait; i++) {
        *out = step(tape, DIR_NONE);
        if (*out != STEP_GOES_ON)
            return *out == STEP_LEVEL_DONE;
    }
    return true;
}

void plansFrom(std::vector<Plan>* plans)
{
    plans->clear();
    Cell at = playerCell();
    Reach reach;
    walkFrom(at, &reach);

    std::vector<Cell> monsters, hidden, exposed;
    for (const Monster* m = world.monsterList; m; m = m->next)
        monsters.push_back({columnAt(m->x + 20), rowAt(m->y + 20)});
    for (const Item* it = world.itemList; it; it = it->next) {
        Cell c = {columnUnder(it->x), rowUnder(it->y)};
        if (!onGrid(c.c, c.r) || it->kind == ITEM_DEATH_MARK)
            continue;
        if (world.map[c.r][c.c] != TILE_FLOOR) {
            hidden.push_back(c);
        } else if (isExit(it->kind)) {
            exposed.push_back(c);
            if (!world.monsterList && reach.dist[cellIndex(c.c, c.r)] >= 0)
                plans->push_back({c, 0, c, false, 0});
        } else if (isBonus(it->kind)) {
            exposed.push_back(c);
            if (reach.dist[cellIndex(c.c, c.r)] >= 0)
                plans->push_back({c, 0, c, false, 0});
        }
    }

    // The bomb sites worth most, nearest first among equals.
    struct Site {
        int value, dist;
        Cell cell;
    };
    std::vector<Site> sites;
    int spare = world.bombCapacity - world.bombsOnMap;
    if (spare > 0) {
        for (int i = 0; i < CELLS; i++) {
            if (reach.dist[i] < 0 || reach.dist[i] > SITE_REACH)
                continue;
            Cell c = {i % MAP_COLUMNS, i / MAP_COLUMNS};
            int v = siteValue(c.c, c.r, monsters, hidden, exposed);
            // A bomb where he stands guards him against a monster on its way.
            if (v > 0 || (reach.dist[i] == 0 && v == 0 && world.monsterList))
                sites.push_back({v > 0 ? v : 1, reach.dist[i], c});
        }
    }
    std::stable_sort(sites.begin(), sites.end(), [](const Site& a, const Site& b) {
        return a.value != b.value ? a.value > b.value : a.dist < b.dist;
    });
    if (sites.size() > SITES_PER_STATE)
        sites.resize(SITES_PER_STATE);

    for (const Site& site : sites) {
        bool covered[CELLS] = {};
        markCross(site.cell.c, site.cell.r, covered);
        for (const Bomb* b = world.bombList; b; b = b->next)
            markCross(columnAt(b->x), rowAt(b->y), covered);
        Reach away;
        walkFrom(site.cell, &away);
        // The two nearest cells out of the blasts, and of all within reach
        // the one farthest from the monsters.
        std::vector<Cell> refuges;
        int farthest = -1, farDistance = -1;
        for (int d = 1; d <= FLEE_REACH; d++) {
            for (int i = 0; i < CELLS; i++) {
                if (away.dist[i] != d || covered[i])
                    continue;
                Cell c = {i % MAP_COLUMNS, i / MAP_COLUMNS};
                if (refuges.size() < 2)
                    refuges.push_back(c);
                int m = monsterDistance(c, monsters);
                if (m > farDistance) {
                    farDistance = m;
                    farthest = i;
                }
            }
        }
        if (farthest >= 0 && refuges.size() == 2) {
            Cell c = {farthest % MAP_COLUMNS, farthest / MAP_COLUMNS};
            if ((c.c != refuges[0].c || c.r != refuges[0].r) && (c.c != refuges[1].c || c.r != refuges[1].r))
                refuges.push_back(c);
        }
        for (size_t k = 0; k < refuges.size(); k++) {
            plans->push_back({site.cell, 1, refuges[k], true, 0});
            // With bombs to spare: all of them on the one cell, for a chain;
            // or one, and the next plan lays another while it burns.
            if (k == 0 && spare >= 2) {
                plans->push_back({site.cell, spare, refuges[k], true, 0});
                plans->push_back({site.cell, 1, refuges[k], false, 0});
            }
        }
    }
    if (world.monsterList || world.bombList) {
        plans->push_back({at, 0, at, false, WAIT_FRAMES / 2});
        plans->push_back({at, 0, at, false, WAIT_FRAMES * 2});
    }
    // A few steps to where the monsters are farthest.
    if (world.monsterList) {
        struct Spot {
            int away, dist;
            Cell cell;
        };
        std::vector<Spot> spots;
        for (int i = 0; i < CELLS; i++) {
            if (reach.dist[i] < 1 || reach.dist[i] > FLEE_REACH)
                continue;
            Cell c = {i % MAP_COLUMNS, i / MAP_COLUMNS};
            spots.push_back({monsterDistance(c, monsters), reach.dist[i], c});
        }
        std::stable_sort(spots.begin(), spots.end(), [](const Spot& a, const Spot& b) {
            return a.away != b.away ? a.away > b.away : a.dist < b.dist;
        });
        for (size_t i = 0; i < spots.size() && i < 2; i++)
            plans->push_back({spots[i].cell, 0, spots[i].cell, false, WAIT_FRAMES});
    }
}

