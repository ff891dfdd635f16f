// The level rules checked: floor walks, the first bomb's escape, what the
// smallest bombs open.
#include "core/levelrules.h"
#include <cstdlib>
#include <cstring>
#include "core/atlas.h"
#include "core/levels.h"

namespace {

// Checks parsed levels and records broken rules as faults placed by line and column. The object
// counts come first, and the path rules follow only when there is exactly one player start. Those
// rules rest on a breadth-first search over the grid, which serves both to judge a single bomb and
// to replay a whole level with the smallest blasts. The replay works on its own copy of the grid,
// so the level stays as it was read.
const int dc[4] = {1, -1, 0, 0};
// Paired with dc by index: 0 to 3 step right, left, down and up.
const int dr[4] = {0, 0, 1, -1};

bool inside(int c, int r)
{
    return c >= 0 && c < MAP_COLUMNS && r >= 0 && r < MAP_ROWS;
}

// Fewest steps over floor from (c, r) to every cell; -1 where no floor path goes.
void floorDistances(const int32_t grid[MAP_ROWS][MAP_COLUMNS], int c, int r, bool wallsToo,
                    int dist[MAP_ROWS][MAP_COLUMNS])
{
    for (int y = 0; y < MAP_ROWS; y++)
        for (int x = 0; x < MAP_COLUMNS; x++)
            dist[y][x] = -1;
    // A cell gets its distance as it is queued and is never queued again, so one entry per cell is
    // enough.
    int queue[MAP_ROWS * MAP_COLUMNS][2];
    int head = 0, tail = 0;
    // The start counts as reached whatever its tile is, but it must lie on the grid, since nothing
    // checks it here.
    dist[r][c] = 0;
    queue[tail][0] = c;
    queue[tail][1] = r;
    tail++;
    while (head < tail) {
        int x = queue[head][0], y = queue[head][1];
        head++;
        for (int d = 0; d < 4; d++) {
            int nx = x + dc[d], ny = y + dr[d];
            if (!inside(nx, ny) || dist[ny][nx] >= 0)
                continue;
            int32_t t = grid[ny][nx];
            if (t == SPRITE_FLOOR || (wallsToo && t == SPRITE_BREAKABLE_WALL)) {
                // Cells leave the queue in order of distance, so the first path to reach a cell is
                // also a shortest one.
                dist[ny][nx] = dist[y][x] + 1;
                queue[tail][0] = nx;
                queue[tail][1] = ny;
                tail++;
            }
        }
    }
}

// True when a player standing on (c, r) can lay a bomb there and reach,
// over floor and within ESCAPE_STEPS cells, a cell its smallest blast misses.
bool canEscapeBomb(const int32_t grid[MAP_ROWS][MAP_COLUMNS], int c, int r)
{
    int dist[MAP_ROWS][MAP_COLUMNS];
    floorDistances(grid, c, r, false, dist);
    for (int y = 0; y < MAP_ROWS; y++)
        for (int x = 0; x < MAP_COLUMNS; x++) {
            if (dist[y][x] < 0 || dist[y][x] > ESCAPE_STEPS)
                continue;
            // The blast covers the bomb's cell and one cell each way. For a bomb on (3, 3), (4, 3)
            // is caught but (4, 4) is clear, two steps away if the floor allows.
            bool inCross = (y == r && abs(x - c) <= 1) || (x == c && abs(y - r) <= 1);
            if (!inCross)
                return true;
        }
    return false;
}

// Plays the level with blast power 1 and no monsters: from the start, lay a
// bomb wherever it breaks a wall and the player can get clear, until no
// bomb breaks anything more. Leaves the floor the player can then walk in *open.
void clearWithSmallBombs(const SourceLevel& level, int pc, int pr, bool open[MAP_ROWS][MAP_COLUMNS])
{
    int32_t grid[MAP_ROWS][MAP_COLUMNS];
    memcpy(grid, level.grid, sizeof grid);
    int dist[MAP_ROWS][MAP_COLUMNS];
    bool changed = true;
    // Each further pass has turned at least one breakable wall into floor, so the loop must end.
    while (changed) {
        changed = false;
        floorDistances(grid, pc, pr, false, dist);
        // Both loops stop after one bomb, because dist no longer matches the grid once a wall has
        // gone.
        for (int y = 0; y < MAP_ROWS && !changed; y++)
            for (int x = 0; x < MAP_COLUMNS && !changed; x++) {
                if (dist[y][x] < 0)
                    continue;
                bool breaksWall = false;
                for (int d = 0; d < 4; d++) {
                    int nx = x + dc[d], ny = y + dr[d];
                    if (inside(nx, ny) && grid[ny][nx] == SPRITE_BREAKABLE_WALL)
                        breaksWall = true;
                }
                // The escape is judged with the walls still standing, as they are until the bomb
                // goes off.
                if (!breaksWall || !canEscapeBomb(grid, x, y))
                    continue;
                for (int d = 0; d < 4; d++) {
                    int nx = x + dc[d], ny = y + dr[d];
                    if (inside(nx, ny) && grid[ny][nx] == SPRITE_BREAKABLE_WALL)
                        grid[ny][nx] = SPRITE_FLOOR;
                }
                changed = true;
            }
    }
    floorDistances(grid, pc, pr, false, dist);
    for (int y = 0; y < MAP_ROWS; y++)
        for (int x = 0; x < MAP_COLUMNS; x++)
            open[y][x] = dist[y][x] >= 0;
}

// With its article, as a fault names it.
const char* kindName(int32_t kind)
{
    switch (kind) {
    case OBJ_PLAYER: return "a player";
    case OBJ_MONSTER: return "a monster";
    case OBJ_BLAST_POWER: return "a blast power";
    case OBJ_EXTRA_BOMB: return "an extra bomb";
    case OBJ_SHIELD: return "a shield";
    case OBJ_EXIT: return "an exit";
    case OBJ_EXTRA_LIFE: return "an extra life";
    }
    return "an object";
}

}  // namespace

void checkLevel(const SourceLevel& level, std::vector<LevelFault>* faults)
{
    auto atLevel = [&](const std::string& why) { faults->push_back({level.number, level.gridLine, 1, why}); };
    auto atCell = [&](const SourceObject& o, const std::string& why) {
        faults->push_back({level.number, level.gridLine + o.row, o.column + 1, why, true});
    };

    int players = 0, monsters = 0, exits = 0;
    int pc = -1, pr = -1;
    for (const SourceObject& o : level.objects) {
        // The count rises only for player objects, and the first one found fixes the start cell.
        if (o.kind == OBJ_PLAYER && ++players == 1) {
            pc = o.column;
            pr = o.row;
        }
        if (o.kind == OBJ_PLAYER && players == 2)
            atCell(o, "has a second player start");
        if (o.kind == OBJ_MONSTER)
            monsters++;
        if (o.kind == OBJ_EXIT && ++exits == 2)
            atCell(o, "has a second exit");
    }
    if ((int)level.objects.size() > MAX_LEVEL_OBJECTS)
        atLevel("has " + std::to_string(level.objects.size()) + " objects; at most "
                + std::to_string(MAX_LEVEL_OBJECTS) + " fit");
    if (players == 0)
        atLevel("has no player start 'P'");
    if (monsters < 1)
        atLevel("has no monster");
    if (exits == 0)
        atLevel("has no exit");
    // Everything below measures from a single start. Without one, pc and pr would still be -1 and
    // index outside the grid.
    if (players != 1)
        return;
    // The level reader puts players ahead of all other objects, so the only player is the first
    // entry.
    const SourceObject& player = level.objects[0];

    if (!canEscapeBomb(level.grid, pc, pr))
        atCell(player, "has a player who cannot get clear of his first bomb within "
                           + std::to_string(ESCAPE_STEPS) + " floor cells");

    // Columns and rows are added and walls ignored: 2 across and 1 down makes 3 and is a fault, 2
    // and 2 makes 4 and passes.
    for (const SourceObject& o : level.objects)
        if (o.kind == OBJ_MONSTER && abs(o.column - pc) + abs(o.row - pr) <= MONSTER_CLEARANCE)
            atCell(o, "has a monster that starts within " + std::to_string(MONSTER_CLEARANCE)
                          + " cells of the player");

    int walk[MAP_ROWS][MAP_COLUMNS];
    floorDistances(level.grid, pc, pr, false, walk);
    // A distance of -1 means walls part the monster from the player, which is allowed here. A walk
    // of 6 cells is a fault, one of 7 passes.
    for (const SourceObject& o : level.objects)
        if (o.kind == OBJ_MONSTER && walk[o.row][o.column] >= 0 && walk[o.row][o.column] < MONSTER_WALK_CLEARANCE)
            atCell(o, "has a monster that can walk to the player in " + std::to_string(walk[o.row][o.column])
                          + " cells, before his shield runs out");

    // A monster boxed in on all four sides stands still until the player
    // digs it out; every monster gets at least one cell to pace.
    for (const SourceObject& o : level.objects) {
        if (o.kind != OBJ_MONSTER)
            continue;
        bool free = false;
        for (int d = 0; d < 4; d++) {
            int nx = o.column + dc[d], ny = o.row + dr[d];
            if (inside(nx, ny) && level.grid[ny][nx] == SPRITE_FLOOR)
                free = true;
        }
        if (!free)
            atCell(o, "has a monster walled in on all four sides");
    }

    int reach[MAP_ROWS][MAP_COLUMNS];
    // Breakable walls count as passable here, so a cell still at -1 is shut off by solid walls or
    // the edge of the grid.
    floorDistances(level.grid, pc, pr, true, reach);
    bool open[MAP_ROWS][MAP_COLUMNS];
    clearWithSmallBombs(level, pc, pr, open);
    for (const SourceObject& o : level.objects) {
        if (o.kind == OBJ_PLAYER)
            continue;
        // The two faults exclude each other, and the lasting one is tested first. An item under a
        // breakable wall passes once the replay has broken that wall and can walk to its cell.
        if (reach[o.row][o.column] < 0)
            atCell(o, std::string("has ") + kindName(o.kind) + " cut off from the player by solid walls");
        else if (!open[o.row][o.column])
            atCell(o, std::string("has ") + kindName(o.kind)
                          + " that the smallest bombs cannot open a way to without catching the player");
    }
}

void checkLevels(const std::vector<SourceLevel>& levels, std::vector<LevelFault>* faults)
{
    std::vector<const SourceLevel*> byCode;
    for (const SourceLevel& level : levels) {
        checkLevel(level, faults);
        // A level joins byCode only after its own comparison, so it cannot match itself. The
        // search stops at the earliest match: if levels 2, 5 and 9 share a code, 5 and 9 each get
        // one fault, both naming level 2.
        for (const SourceLevel* earlier : byCode)
            if (earlier->code == level.code) {
                faults->push_back({level.number, level.codeLine, level.codeColumn,
                                   "has the code " + level.code + " of level " + std::to_string(earlier->number)});
                break;
            }
        byCode.push_back(&level);
    }
}
