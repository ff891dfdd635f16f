// The search: best first over short plans, each played out frame by frame
// from a saved game and kept as a new state when the player lives through it.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>
#include "app/snapshot.h"
#include "app/states.h"
#include "runner.h"
#include "plans.h"
#include "sealed.h"
#include "solver.h"
#include "step.h"
#include "world/levelfile.h"
#include "world/world.h"

namespace {

constexpr size_t OPEN_LIMIT = 40000;  // states kept waiting; the worst go first

// Nodes stay in Search::nodes for the whole search, since parent is an index into it and the way
// back is read through those links; -1 marks the root. The node owns `saved`, which is null once
// it is expanded or dropped.
struct Node {
    int32_t parent;
    std::vector<uint8_t> inputs;  // the frames from the parent's state
    GameSnapshot* saved;          // while it waits to be expanded
    uint32_t frames, bombs;
};

struct Search {
    std::vector<Node> nodes;
    // Pairs of priority and node index, so begin() is the best state, the end holds the worst, and
    // equal priorities go to the older node.
    std::set<std::pair<int64_t, int32_t>> open;
    std::unordered_set<uint64_t> seen;
    Tape tape;  // the frames of the plan being played
    uint64_t plansTried = 0;
    uint64_t frameBudget = 0;
    bool done = false;
};

// The multiplication makes the order of the values count, so the same values mixed in another
// order give another key.
uint64_t mix(uint64_t h, uint64_t v) { return (h ^ v) * 1099511628211ull; }

// States that differ only in what a later plan cannot use are one state.
uint64_t stateKey()
{
    uint64_t h = 14695981039346656037ull;
    for (int r = 0; r < MAP_ROWS; r++)
        for (int c = 0; c < MAP_COLUMNS; c++)
            h = mix(h, (uint64_t)world.map[r][c]);
    Cell p = playerCell();
    // Only the cell counts, so two states with the player at different pixels of one cell are
    // taken as the same.
    h = mix(h, (uint64_t)cellIndex(p.c, p.r));
    for (const Monster* m = world.monsterList; m; m = m->next)
        h = mix(h, (uint64_t)cellIndex(columnAt(m->x + 20), rowAt(m->y + 20)));
    // Fuses are told apart in steps of 4 frames: 40 and 43 both give 10, while 44 gives 11.
    for (const Bomb* b = world.bombList; b; b = b->next)
        h = mix(h, (uint64_t)(cellIndex(columnAt(b->x), rowAt(b->y)) * 64 + b->fuse / 4));
    // The exit kinds are folded into one, so an exit that differs only in its kind makes no new
    // state.
    for (const Item* it = world.itemList; it; it = it->next)
        h = mix(h, (uint64_t)(it->x * 7919 + it->y * 31 + (isExit(it->kind) ? ITEM_EXIT : it->kind)));
    h = mix(h, (uint64_t)(world.blastPower * 64 + world.bombCapacity));
    return h;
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
    // 3000 stands while no exit lies on floor; one on floor but out of reach costs 1000, and one
    // in reach 10 for each step.
    int64_t exitCost = 3000;
    for (const Item* it = world.itemList; it; it = it->next) {
        if (!isExit(it->kind))
            continue;
        int32_t c = columnUnder(it->x), r = rowUnder(it->y);
        if (world.map[r][c] == TILE_FLOOR)
            exitCost = reach.dist[cellIndex(c, r)] >= 0 ? 10 * reach.dist[cellIndex(c, r)] : 1000;
    }
    // Power above 5 and capacity above 3 earn nothing more, so the search gains no priority by
    // collecting further.
    int64_t power = world.blastPower < 5 ? world.blastPower : 5;
    int64_t capacity = world.bombCapacity < 3 ? world.bombCapacity : 3;
    // With 2 monsters, a hidden exit, 30 cells to walk, power 2, capacity 1 and 100 frames: 20000
    // + 3000 - 1200 - 800 - 400 + 50 = 20650.
    return countMonsters() * 10000 + exitCost - open * 40 - power * 400 - capacity * 400 + frames / 2;
}

// Stores the world as it stands now, with the tape's frames as the way from `parent`. It has to
// run after play and before the next restoreGame, or state and inputs would not match.
void keep(Search& s, int32_t parent, uint32_t frames, uint32_t bombs)
{
    uint64_t key = stateKey();
    // The first way to reach a state is the one kept; a later one is dropped even if it took fewer
    // frames.
    if (!s.seen.insert(key).second)
        return;
    Node n;
    n.parent = parent;
    n.inputs = s.tape.frames;
    n.saved = new GameSnapshot;
    saveGame(n.saved);
    n.frames = frames;
    n.bombs = bombs;
    int32_t id = (int32_t)s.nodes.size();
    s.nodes.push_back(std::move(n));
    s.open.insert({priority(frames), id});
    // One state came in, so one goes out, possibly the one just added. Only its snapshot is freed:
    // the node keeps its place so the other indices hold.
    if (s.open.size() > OPEN_LIMIT) {
        auto worst = std::prev(s.open.end());
        delete s.nodes[worst->second].saved;
        s.nodes[worst->second].saved = nullptr;
        s.open.erase(worst);
    }
}

std::vector<uint8_t> inputsTo(const Search& s, int32_t node, const std::vector<uint8_t>& last)
{
    // Parts are gathered from the end back to the root, then joined in reverse: for node 5 under 2
    // under 0, the frames run 0, 2, 5, last.
    std::vector<const std::vector<uint8_t>*> parts = {&last};
    for (int32_t n = node; n >= 0; n = s.nodes[n].parent)
        parts.push_back(&s.nodes[n].inputs);
    std::vector<uint8_t> all;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        all.insert(all.end(), (*it)->begin(), (*it)->end());
    return all;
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
    // The copy has to follow runnerStart, which reads levels of its own and would overwrite these.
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
    return session.gameState == STATE_LEVEL_DONE && world.lives == START_LIVES && world.playerList;
}

}  // namespace

bool readBudgetFrames(const char* text, uint64_t* frames)
{
    uint64_t n = 0;
    if (!*text)
        return false;
    for (const char* c = text; *c; c++) {
        if (*c < '0' || *c > '9')
            return false;
        n = n * 10 + (uint64_t)(*c - '0');
        // Tested after each digit, so n stops growing at the first one that passes the limit,
        // however long the text is. *frames is written only on success.
        if (n > MAX_BUDGET_FRAMES)
            return false;
    }
    if (n == 0)
        return false;
    *frames = n;
    return true;
}

const char* budgetRange()
{
    // Static, so the pointer returned stays valid after the call.
    static const std::string range = "a whole number of world frames from 1 to " + std::to_string(MAX_BUDGET_FRAMES);
    return range.c_str();
}

std::string timedOutLine(const SolveResult& result, const SolveBudget& budget)
{
    if (result.everyPlanTried)
        return "no way found: every plan the search makes was tried, in " + std::to_string(result.framesStepped)
               + " of its " + std::to_string(budget.frames) + " world frames";
    return "no way found within " + std::to_string(budget.frames) + " world frames ("
           + (result.reason.empty() ? solveOutcomeName(result.outcome) : result.reason) + ")";
}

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
    // Taken before freshGame restarts the runner, and put back by it on each start, so the
    // caller's levels are still in place for the next call. The static buffer is shared by all
    // calls, so two must not run at once.
    memcpy(tables.sprites, spriteRectTable, sizeof tables.sprites);
    memcpy(tables.levels, levelTable, sizeof tables.levels);
    tables.count = levelCount;
    if (level < 0 || level >= levelCount) {
        result.reason = "there is no level " + std::to_string(level + 1);
        return finish();
    }
    std::string error;
    // The runner's start command counts levels from 0, while the messages count from 1.
    if (!freshGame(tables) || !runnerCommand("activate 1", &error) ||
        !runnerCommand("start " + std::to_string(level), &error) || session.gameState != STATE_PLAYING) {
        result.reason = "the game does not start at level " + std::to_string(level + 1);
        return finish();
    }
    result.monsters = (uint32_t)countMonsters();
    // Asked before any search, so a level its walls rule out costs no world frames.
    std::string sealed = sealedAway();
    if (!sealed.empty()) {
        result.outcome = SOLVE_UNWINNABLE;
        result.reason = sealed;
        return finish();
    }

    Search s;
    s.frameBudget = budget.frames;
    // The root: the tape is still empty, so it adds no inputs to the script.
    keep(s, -1, 0, 0);
    std::vector<Plan> plans;
    GameSnapshot here;
    uint64_t told = 0;
    // The budget is looked at between states only; all the plans of a state already begun are
    // played, so stepped may end above it.
    while (!s.open.empty() && s.tape.stepped < s.frameBudget) {
        auto best = s.open.begin();
        int32_t id = best->second;
        s.open.erase(best);
        // Taken out of the node before it is deleted, so the cleanup after the loop does not free
        // it twice. Nodes are reached by index from here on, as keep may move the vector's
        // storage.
        GameSnapshot* saved = s.nodes[id].saved;
        s.nodes[id].saved = nullptr;
        restoreGame(*saved);
        delete saved;
        saveGame(&here);
        plansFrom(&plans);
        for (size_t i = 0; i < plans.size(); i++) {
            // The first plan starts from the state just restored; each later one must undo what
            // the plan before it did.
            if (i > 0)
                restoreGame(here);
            // Frames and bombs start again for each plan, but stepped runs on, since failed plans
            // use up the budget too.
            s.tape.frames.clear();
            s.tape.bombsLaid = 0;
            s.plansTried++;
            StepOutcome out;
            bool lived = play(s.tape, plans[i], &out);
            uint32_t frames = s.nodes[id].frames + (uint32_t)s.tape.frames.size();
            uint32_t bombs = s.nodes[id].bombs + s.tape.bombsLaid;
            if (lived && out == STEP_LEVEL_DONE) {
                std::vector<uint8_t> inputs = inputsTo(s, id, s.tape.frames);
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
        // Told at most once per expanded state, and only after PROGRESS_FRAMES more frames than
        // the last time.
        if (budget.progress && s.tape.stepped >= told + PROGRESS_FRAMES) {
            told = s.tape.stepped;
            budget.progress(told);
        }
    }
    // Frees the snapshots of states still waiting; for the others the pointer is null and delete
    // does nothing.
    for (Node& n : s.nodes)
        delete n.saved;
    result.statesTried = s.plansTried;
    result.framesStepped = s.tape.stepped;
    if (!s.done) {
        result.everyPlanTried = s.open.empty();
        result.reason = result.everyPlanTried ? "every plan the search makes was tried" : "the budget ran out";
        return finish();
    }
    // The search reached the end by jumping between snapshots, so the joined inputs are played
    // through once from a fresh game before the level counts as found. If that fails the script is
    // cleared.
    if (!playsBack(tables, result.script)) {
        result.reason = "the way found does not finish the level when played back";
        result.script.clear();
        return finish();
    }
    result.outcome = SOLVE_FOUND;
    return finish();
}
