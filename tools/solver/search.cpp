// The search: best first over short plans (walk to a cell; lay bombs there
// and walk to a cell out of their blasts; fetch an item; walk to the exit;
// wait), each played out frame by frame from a saved game and kept as a new
// state when the player lives through it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>
#include "app/snapshot.h"
#include "core/keys.h"
#include "app/states.h"
#include "runner.h"
#include "sealed.h"
#include "solver.h"
#include "step.h"
#include "world/levelfile.h"
#include "world/world.h"

namespace {

constexpr int CELLS = MAP_ROWS * MAP_COLUMNS;
constexpr int FLEE_REACH = 5;         // cells a player walks within a fuse
constexpr int SITES_PER_STATE = 8;    // bomb sites tried from each state
constexpr int SITE_REACH = 16;        // how far a bomb site may lie
constexpr size_t OPEN_LIMIT = 40000;  // states kept waiting; the worst go first
constexpr int WAIT_FRAMES = 16;
constexpr int BLAST_WAIT_LIMIT = 80;

struct Cell {
    int32_t c, r;
};

int cellIndex(int32_t c, int32_t r) { return r * MAP_COLUMNS + c; }
bool walkable(int32_t c, int32_t r) { return onGrid(c, r) && map[r][c] == TILE_FLOOR; }
bool solidWall(int32_t code) { return code == TILE_SOLID || code == TILE_SOLID_B || code == TILE_SOLID_C; }
bool isExit(int32_t kind) { return kind == ITEM_EXIT || kind == ITEM_EXIT_OPEN_1 || kind == ITEM_EXIT_OPEN_2; }
bool isBonus(int32_t kind)
{
    return kind == ITEM_BLAST_POWER || kind == ITEM_EXTRA_BOMB || kind == ITEM_SHIELD || kind == ITEM_EXTRA_LIFE;
}

Cell playerCell() { return {columnUnder(playerList->x), rowUnder(playerList->y)}; }

const int32_t STEPS[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};  // up, down, left, right

// Walking distances over floor from one cell, and the way back.
struct Reach {
    int16_t dist[CELLS];
    int16_t from[CELLS];
};

void walkFrom(Cell start, Reach* reach)
{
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
            if (reach->dist[n] >= 0)
                continue;
            reach->dist[n] = (int16_t)(reach->dist[at] + 1);
            reach->from[n] = (int16_t)at;
            queue[tail++] = n;
        }
    }
}

// The cells a blast from (c, r) would cover at the power of now, as far as
// the walls of now let it: a guide for choosing, never a judge; the game
// itself decides when the plan is played.
void markCross(int32_t c, int32_t r, bool covered[CELLS])
{
    covered[cellIndex(c, r)] = true;
    for (const auto& st : STEPS) {
        for (int32_t i = 1; i <= blastPower; i++) {
            int32_t nc = c + st[0] * i, nr = r + st[1] * i;
            if (!onGrid(nc, nr) || solidWall(map[nr][nc]))
                break;
            covered[cellIndex(nc, nr)] = true;
            if (map[nr][nc] == TILE_BREAKABLE)
                break;
        }
    }
}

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
        for (int32_t i = 1; i <= blastPower; i++) {
            int32_t nc = c + st[0] * i, nr = r + st[1] * i;
            if (!onGrid(nc, nr) || solidWall(map[nr][nc]))
                break;
            if (map[nr][nc] == TILE_BREAKABLE) {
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

// Steps along rows and columns to the nearest monster, walls or not.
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

struct Plan {
    Cell site;        // where to walk first
    int bombs;        // bombs to lay there, one a frame
    Cell refuge;      // where to walk then (the site again for none)
    bool waitBlasts;  // stay until every bomb has gone off
    int wait;         // frames to stand still at the end
};

struct Node {
    int32_t parent;
    std::vector<uint8_t> inputs;  // the frames from the parent's state
    GameSnapshot* saved;          // while it waits to be expanded
    uint32_t frames, bombs;
};

struct Search {
    std::vector<Node> nodes;
    std::set<std::pair<int64_t, int32_t>> open;
    std::unordered_set<uint64_t> seen;
    std::vector<uint8_t> played;  // the frames of the plan being played
    uint32_t bombsLaid = 0;
    uint64_t framesStepped = 0, plansTried = 0;
    uint64_t frameBudget = 0;
    bool done = false;
};

StepOutcome step(Search& s, uint8_t input)
{
    int32_t before = bombsOnMap;
    StepOutcome out = stepFrame(input);
    s.played.push_back(input);
    s.framesStepped++;
    if ((input & BOMB_PRESSED) && bombsOnMap > before)
        s.bombsLaid++;
    return out;
}

// Which way to hold to bring the player's box toward cell `to` from the
// cell he is in, or toward the middle of his own cell when `to` is it.
Direction towards(Cell at, Cell to)
{
    int32_t dx = playerList->x - columnX(at.c), dy = playerList->y - rowY(at.r);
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
bool walkTo(Search& s, Cell target, StepOutcome* out)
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
    int32_t lastX = playerList->x, lastY = playerList->y;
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
            int32_t dx = playerList->x - columnX(at.c), dy = playerList->y - rowY(at.r);
            if (next.c != at.c && dy != 0)
                d = dy < 0 ? DIR_DOWN : DIR_UP;
            else if (next.r != at.r && dx != 0)
                d = dx < 0 ? DIR_RIGHT : DIR_LEFT;
        }
        if (d == DIR_NONE)
            return true;
        *out = step(s, d);
        if (*out != STEP_GOES_ON)
            return *out == STEP_LEVEL_DONE;
        if (playerList->x == lastX && playerList->y == lastY) {
            if (++stuck > 6)
                return false;
        } else {
            stuck = 0;
        }
        lastX = playerList->x;
        lastY = playerList->y;
    }
    return false;
}

// Plays a plan from the state now. False when the player dies or the plan
// cannot be carried out; *out says whether the level was finished.
bool play(Search& s, const Plan& p, StepOutcome* out)
{
    *out = STEP_GOES_ON;
    if (!walkTo(s, p.site, out) || *out == STEP_LEVEL_DONE)
        return *out == STEP_LEVEL_DONE;
    for (int i = 0; i < p.bombs; i++) {
        *out = step(s, BOMB_PRESSED);
        if (*out != STEP_GOES_ON)
            return *out == STEP_LEVEL_DONE;
    }
    if (!walkTo(s, p.refuge, out) || *out == STEP_LEVEL_DONE)
        return *out == STEP_LEVEL_DONE;
    if (p.waitBlasts) {
        int n = 0;
        while (bombsOnMap > 0) {
            if (++n > BLAST_WAIT_LIMIT)
                return false;
            *out = step(s, DIR_NONE);
            if (*out != STEP_GOES_ON)
                return *out == STEP_LEVEL_DONE;
        }
    }
    for (int i = 0; i < p.wait; i++) {
        *out = step(s, DIR_NONE);
        if (*out != STEP_GOES_ON)
            return *out == STEP_LEVEL_DONE;
    }
    return true;
}

uint64_t mix(uint64_t h, uint64_t v) { return (h ^ v) * 1099511628211ull; }

// States that differ only in what a later plan cannot use are one state.
uint64_t stateKey()
{
    uint64_t h = 14695981039346656037ull;
    for (int r = 0; r < MAP_ROWS; r++)
        for (int c = 0; c < MAP_COLUMNS; c++)
            h = mix(h, (uint64_t)map[r][c]);
    Cell p = playerCell();
    h = mix(h, (uint64_t)cellIndex(p.c, p.r));
    for (const Monster* m = monsterList; m; m = m->next)
        h = mix(h, (uint64_t)cellIndex(columnAt(m->x + 20), rowAt(m->y + 20)));
    for (const Bomb* b = bombList; b; b = b->next)
        h = mix(h, (uint64_t)(cellIndex(columnAt(b->x), rowAt(b->y)) * 64 + b->fuse / 4));
    for (const Item* it = itemList; it; it = it->next)
        h = mix(h, (uint64_t)(it->x * 7919 + it->y * 31 + (isExit(it->kind) ? ITEM_EXIT : it->kind)));
    h = mix(h, (uint64_t)(blastPower * 64 + bombCapacity));
    return h;
}

int32_t countMonsters()
{
    int32_t n = 0;
    for (const Monster* m = monsterList; m; m = m->next)
        n++;
    return n;
}

// Lower is nearer the end: monsters first, then the exit laid open, the
// floor the player has to move in, his bombs and their power, the time.
int64_t priority(uint32_t frames)
{
    Reach reach;
    walkFrom(playerCell(), &reach);
    int64_t open = 0;
    for (int i = 0; i < CELLS; i++)
        open += reach.dist[i] >= 0;
    int64_t exitCost = 3000;
    for (const Item* it = itemList; it; it = it->next) {
        if (!isExit(it->kind))
            continue;
        int32_t c = columnUnder(it->x), r = rowUnder(it->y);
        if (map[r][c] == TILE_FLOOR)
            exitCost = reach.dist[cellIndex(c, r)] >= 0 ? 10 * reach.dist[cellIndex(c, r)] : 1000;
    }
    int64_t power = blastPower < 5 ? blastPower : 5;
    int64_t capacity = bombCapacity < 3 ? bombCapacity : 3;
    return countMonsters() * 10000 + exitCost - open * 40 - power * 400 - capacity * 400 + frames / 2;
}

void plansFrom(std::vector<Plan>* plans)
{
    plans->clear();
    Cell at = playerCell();
    Reach reach;
    walkFrom(at, &reach);

    std::vector<Cell> monsters, hidden, exposed;
    for (const Monster* m = monsterList; m; m = m->next)
        monsters.push_back({columnAt(m->x + 20), rowAt(m->y + 20)});
    for (const Item* it = itemList; it; it = it->next) {
        Cell c = {columnUnder(it->x), rowUnder(it->y)};
        if (!onGrid(c.c, c.r) || it->kind == ITEM_DEATH_MARK)
            continue;
        if (map[c.r][c.c] != TILE_FLOOR) {
            hidden.push_back(c);
        } else if (isExit(it->kind)) {
            exposed.push_back(c);
            if (!monsterList && reach.dist[cellIndex(c.c, c.r)] >= 0)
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
    int spare = bombCapacity - bombsOnMap;
    if (spare > 0) {
        for (int i = 0; i < CELLS; i++) {
            if (reach.dist[i] < 0 || reach.dist[i] > SITE_REACH)
                continue;
            Cell c = {i % MAP_COLUMNS, i / MAP_COLUMNS};
            int v = siteValue(c.c, c.r, monsters, hidden, exposed);
            // A bomb where he stands guards him against a monster on its way.
            if (v > 0 || (reach.dist[i] == 0 && v == 0 && monsterList))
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
        for (const Bomb* b = bombList; b; b = b->next)
            markCross(columnAt(b->x), rowAt(b->y), covered);
        Reach away;
        walkFrom(site.cell, &away);
        // The two nearest cells out of the blasts, and the one of them
        // all farthest from the monsters.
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
            if (k == 0 && spare >= 2)
                plans->push_back({site.cell, spare, refuges[k], true, 0});
            if (k == 0 && spare >= 2)
                plans->push_back({site.cell, 1, refuges[k], false, 0});
        }
    }
    if (monsterList || bombList) {
        plans->push_back({at, 0, at, false, WAIT_FRAMES / 2});
        plans->push_back({at, 0, at, false, WAIT_FRAMES * 2});
    }
    // A few steps to where the monsters are farthest.
    if (monsterList) {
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

void keep(Search& s, int32_t parent, uint32_t frames, uint32_t bombs)
{
    uint64_t key = stateKey();
    if (!s.seen.insert(key).second)
        return;
    Node n;
    n.parent = parent;
    n.inputs = s.played;
    n.saved = new GameSnapshot;
    saveGame(n.saved);
    n.frames = frames;
    n.bombs = bombs;
    int32_t id = (int32_t)s.nodes.size();
    s.nodes.push_back(std::move(n));
    s.open.insert({priority(frames), id});
    if (s.open.size() > OPEN_LIMIT) {
        auto worst = std::prev(s.open.end());
        delete s.nodes[worst->second].saved;
        s.nodes[worst->second].saved = nullptr;
        s.open.erase(worst);
    }
}

std::vector<uint8_t> inputsTo(const Search& s, int32_t node, const std::vector<uint8_t>& last)
{
    std::vector<const std::vector<uint8_t>*> parts = {&last};
    for (int32_t n = node; n >= 0; n = s.nodes[n].parent)
        parts.push_back(&s.nodes[n].inputs);
    std::vector<uint8_t> all;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        all.insert(all.end(), (*it)->begin(), (*it)->end());
    return all;
}

std::vector<std::string> scriptOf(int32_t level, const std::vector<uint8_t>& inputs)
{
    std::vector<std::string> lines = {"activate 1", "start " + std::to_string(level)};
    Direction held = DIR_NONE;
    long run = 0;
    auto flush = [&]() {
        if (run > 0)
            lines.push_back("frames " + std::to_string(run));
        run = 0;
    };
    for (uint8_t in : inputs) {
        Direction d = heldDirection(in);
        if (d != held || (in & BOMB_PRESSED)) {
            flush();
            if (d != held && held != DIR_NONE)
                lines.push_back("release " + std::to_string(directionKey(held)));
            if (d != held && d != DIR_NONE)
                lines.push_back("hold " + std::to_string(directionKey(d)));
            if (in & BOMB_PRESSED)
                lines.push_back("key " + std::to_string(keyBindings[KEY_BOMB]));
            held = d;
        }
        run++;
    }
    flush();
    return lines;
}

// A fresh game in the runner, as a new process starts it, but with the
// levels it was given rather than the ones start-up reads.
struct LevelTables {
    SpriteRect sprites[SPRITE_COUNT];
    LevelRecord levels[LEVEL_COUNT];
    int32_t count;
};

bool freshGame(const LevelTables& tables)
{
    bool started = runnerStart("");
    keysLetGo();
    memcpy(spriteRectTable, tables.sprites, sizeof spriteRectTable);
    memcpy(levelTable, tables.levels, sizeof levelTable);
    levelCount = tables.count;
    return started;
}

// The script played by the runner, from a fresh game, as quenzar-headless
// plays it: the level must end done with every life kept.
bool playsBack(const LevelTables& tables, const std::vector<std::string>& script)
{
    if (!freshGame(tables))
        return false;
    for (const std::string& line : script) {
        std::string error;
        if (!runnerCommand(line, &error))
            return false;
    }
    return gameState == STATE_LEVEL_DONE && lives == START_LIVES && playerList;
}

}  // namespace

const char* solveOutcomeName(SolveOutcome outcome)
{
    switch (outcome) {
    case SOLVE_FOUND: return "found";
    case SOLVE_UNWINNABLE: return "unwinnable";
    default: return "timed out";
    }
}

SolveResult solveLevel(int32_t level, const SolveBudget& budget)
{
    auto began = std::chrono::steady_clock::now();
    SolveResult result;
    auto finish = [&]() {
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        return result;
    };
    static LevelTables tables;
    memcpy(tables.sprites, spriteRectTable, sizeof tables.sprites);
    memcpy(tables.levels, levelTable, sizeof tables.levels);
    tables.count = levelCount;
    if (level < 0 || level >= levelCount) {
        result.reason = "there is no level " + std::to_string(level + 1);
        return finish();
    }
    std::string error;
    if (!freshGame(tables) || !runnerCommand("activate 1", &error) ||
        !runnerCommand("start " + std::to_string(level), &error) || gameState != STATE_PLAYING) {
        result.reason = "the game does not start at level " + std::to_string(level + 1);
        return finish();
    }
    result.monsters = (uint32_t)countMonsters();
    std::string sealed = sealedAway();
    if (!sealed.empty()) {
        result.outcome = SOLVE_UNWINNABLE;
        result.reason = sealed;
        return finish();
    }

    Search s;
    s.frameBudget = budget.frames;
    keep(s, -1, 0, 0);
    std::vector<Plan> plans;
    GameSnapshot here;
    while (!s.open.empty() && s.framesStepped < s.frameBudget) {
        auto best = s.open.begin();
        int32_t id = best->second;
        s.open.erase(best);
        GameSnapshot* saved = s.nodes[id].saved;
        s.nodes[id].saved = nullptr;
        restoreGame(*saved);
        delete saved;
        saveGame(&here);
        plansFrom(&plans);
        for (size_t i = 0; i < plans.size(); i++) {
            if (i > 0)
                restoreGame(here);
            s.played.clear();
            s.bombsLaid = 0;
            s.plansTried++;
            StepOutcome out;
            bool lived = play(s, plans[i], &out);
            uint32_t frames = s.nodes[id].frames + (uint32_t)s.played.size();
            uint32_t bombs = s.nodes[id].bombs + s.bombsLaid;
            if (lived && out == STEP_LEVEL_DONE) {
                std::vector<uint8_t> inputs = inputsTo(s, id, s.played);
                result.script = scriptOf(level, inputs);
                result.frames = frames;
                result.bombs = bombs;
                s.done = true;
                break;
            }
            if (lived)
                keep(s, id, frames, bombs);
        }
        if (s.done)
            break;
    }
    for (Node& n : s.nodes)
        delete n.saved;
    result.statesTried = s.plansTried;
    result.framesStepped = s.framesStepped;
    if (!s.done) {
        result.reason = s.open.empty() ? "every plan the search makes was tried" : "the budget ran out";
        return finish();
    }
    if (!playsBack(tables, result.script)) {
        result.reason = "the way found does not finish the level when played back";
        result.script.clear();
        return finish();
    }
    result.outcome = SOLVE_FOUND;
    return finish();
}
