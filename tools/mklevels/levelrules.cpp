/*
 * Judges a parsed level and appends one message for each broken rule it finds. checkLevel first
 * looks at the objects one by one and at their counts; only with exactly one player start does it
 * go on to measure the board from him. Those later rules rest on floorDistances, a breadth-first
 * search that canEscapeBomb and clearWithSmallBombs also use, the latter to play out the digging
 * on a copy of the grid. Nothing is kept between calls, and the level itself is not changed.
 */
#include "levelrules.h"
#include <cstdlib>
#include <cstring>

namespace {

const int dc[4] = {1, -1, 0, 0};
const int dr[4] = {0, 0, 1, -1};

bool inside(int c, int r)
{
    return c >= 0 && c < SOURCE_COLUMNS && r >= 0 && r < SOURCE_ROWS;
}

// Tile 0 is floor and tile 2 is a wall that bombs break; every other code, known or not, counts as
// solid.
bool isSolid(int32_t tile)
{
    return tile != 0 && tile != 2;
}

std::string cellName(int c, int r)
{
    return "(" + std::to_string(c) + "," + std::to_string(r) + ")";
}

// Fewest steps over floor from (c, r) to every cell; -1 where no floor path goes.
void floorDistances(const int32_t grid[SOURCE_ROWS][SOURCE_COLUMNS], int c, int r, bool wallsToo,
                    int dist[SOURCE_ROWS][SOURCE_COLUMNS])
{
    for (int y = 0; y < SOURCE_ROWS; y++)
        for (int x = 0; x < SOURCE_COLUMNS; x++)
            dist[y][x] = -1;
    // A cell gets its distance at the moment it is queued and is then passed over, so it enters
    // the queue once at most and 11 * 15 = 165 slots are enough.
    int queue[SOURCE_ROWS * SOURCE_COLUMNS][2];
    int head = 0, tail = 0;
    // The start gets distance 0 whatever tile it holds, and its indexes are not tested here, so
    // callers must pass a cell inside the grid.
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
            // With wallsToo set, breakable walls count as floor, which gives the cells that could
            // be reached if all of them were gone.
            if (t == 0 || (wallsToo && t == 2)) {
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
bool canEscapeBomb(const int32_t grid[SOURCE_ROWS][SOURCE_COLUMNS], int c, int r)
{
    int dist[SOURCE_ROWS][SOURCE_COLUMNS];
    floorDistances(grid, c, r, false, dist);
    for (int y = 0; y < SOURCE_ROWS; y++)
        for (int x = 0; x < SOURCE_COLUMNS; x++) {
            if (dist[y][x] < 0 || dist[y][x] > ESCAPE_STEPS)
                continue;
            // The cross is the bomb's cell and its four neighbours. With a bomb on (1,1), the cell
            // (2,1) is hit, while (2,2), two steps away round the corner, is missed and counts as
            // a refuge.
            bool inCross = (y == r && abs(x - c) <= 1) || (x == c && abs(y - r) <= 1);
            if (!inCross)
                return true;
        }
    return false;
}

// Plays the level with blast power 1 and no monsters: from the start, lay a
// bomb wherever it breaks a wall and the player can get clear, until no
// bomb breaks anything more. Leaves the floor the player can then walk in *open.
void clearWithSmallBombs(const SourceLevel& level, int pc, int pr, bool open[SOURCE_ROWS][SOURCE_COLUMNS])
{
    int32_t grid[SOURCE_ROWS][SOURCE_COLUMNS];
    // Walls are removed from this copy only; checkLevel still needs the level's own grid.
    memcpy(grid, level.grid, sizeof grid);
    int dist[SOURCE_ROWS][SOURCE_COLUMNS];
    bool changed = true;
    // One bomb is laid per pass, then distances are measured again, since the broken wall may open
    // new floor. A pass that changes something removes at least one wall, so the loop ends. Walls
    // only ever turn into floor, so no bomb spoils a later one and the scan order does not alter
    // the result.
    while (changed) {
        changed = false;
        floorDistances(grid, pc, pr, false, dist);
        for (int y = 0; y < SOURCE_ROWS && !changed; y++)
            for (int x = 0; x < SOURCE_COLUMNS && !changed; x++) {
                if (dist[y][x] < 0)
                    continue;
                bool breaksWall = false;
                for (int d = 0; d < 4; d++) {
                    int nx = x + dc[d], ny = y + dr[d];
                    if (inside(nx, ny) && grid[ny][nx] == 2)
                        breaksWall = true;
                }
                // The escape is judged with the walls still standing, because the player has to
                // get clear before the blast opens them.
                if (!breaksWall || !canEscapeBomb(grid, x, y))
                    continue;
                // One blast takes all the breakable neighbours at once; at power 1 it reaches no
                // further.
                for (int d = 0; d < 4; d++) {
                    int nx = x + dc[d], ny = y + dr[d];
                    if (inside(nx, ny) && grid[ny][nx] == 2)
                        grid[ny][nx] = 0;
                }
                changed = true;
            }
    }
    floorDistances(grid, pc, pr, false, dist);
    for (int y = 0; y < SOURCE_ROWS; y++)
        for (int x = 0; x < SOURCE_COLUMNS; x++)
            open[y][x] = dist[y][x] >= 0;
}

const char* kindName(int32_t kind)
{
    switch (kind) {
    case 1: return "player";
    case 2: return "monster";
    case 3: return "blast power";
    case 4: return "extra bomb";
    case 5: return "shield";
    case 6: return "exit";
    case 7: return "extra life";
    }
    return "object";
}

}  // namespace

// Messages are added after whatever *problems already holds; a level that passes adds none.
void checkLevel(const SourceLevel& level, std::vector<std::string>* problems)
{
    auto problem = [&](const std::string& why) { problems->push_back(why); };

    int players = 0, monsters = 0, exits = 0;
    int pc = -1, pr = -1;
    for (const SourceObject& o : level.objects) {
        if (!inside(o.column, o.row)) {
            problem(std::string(kindName(o.kind)) + " off the grid at " + cellName(o.column, o.row));
            // An object off the grid has no tile to look up, so it is skipped before the counts. A
            // player start out there is therefore also reported as zero starts.
            continue;
        }
        if (o.kind < 1 || o.kind > 7)
            problem("unknown object kind " + std::to_string(o.kind) + " at " + cellName(o.column, o.row));
        if (o.kind == 1) {
            players++;
            pc = o.column;
            pr = o.row;
        }
        if (o.kind == 2)
            monsters++;
        if (o.kind == 6)
            exits++;
        int32_t tile = level.grid[o.row][o.column];
        // Items and the exit may lie under a breakable wall, but the player and the monsters need
        // floor. A monster in a solid wall gets both this message and the next.
        if ((o.kind == 1 || o.kind == 2) && tile != 0)
            problem(std::string(kindName(o.kind)) + " at " + cellName(o.column, o.row) + " does not stand on floor");
        if (isSolid(tile))
            problem(std::string(kindName(o.kind)) + " at " + cellName(o.column, o.row) + " lies in a solid wall");
    }
    if ((int)level.objects.size() > MAX_OBJECTS)
        problem(std::to_string(level.objects.size()) + " objects; at most 100 fit");
    if (players != 1)
        problem("needs exactly one player start, has " + std::to_string(players));
    if (monsters < 1)
        problem("needs at least one monster");
    if (exits != 1)
        problem("needs exactly one exit, has " + std::to_string(exits));
    // The rules below all measure from (pc, pr). With two starts these would hold just the last
    // one, and with none they stay at -1, which is no valid index.
    if (players != 1 || pc < 0)
        return;

    if (!canEscapeBomb(level.grid, pc, pr))
        problem("the player at " + cellName(pc, pr) + " cannot get clear of his first bomb within "
                + std::to_string(ESCAPE_STEPS) + " floor cells");

    // This distance counts columns plus rows and ignores walls: a player on (1,1) and a monster on
    // (3,2) are 2 + 1 = 3 apart, even with a wall between them.
    for (const SourceObject& o : level.objects)
        if (o.kind == 2 && abs(o.column - pc) + abs(o.row - pr) <= MONSTER_CLEARANCE)
            problem("monster at " + cellName(o.column, o.row) + " starts within "
                    + std::to_string(MONSTER_CLEARANCE) + " cells of the player");

    int walk[SOURCE_ROWS][SOURCE_COLUMNS];
    // Here walls do count. A monster that has no floor path to the player keeps -1 and passes this
    // rule, however near it is.
    floorDistances(level.grid, pc, pr, false, walk);
    for (const SourceObject& o : level.objects)
        if (o.kind == 2 && inside(o.column, o.row) && walk[o.row][o.column] >= 0
            && walk[o.row][o.column] < MONSTER_WALK_CLEARANCE)
            problem("monster at " + cellName(o.column, o.row) + " can walk to the player in "
                    + std::to_string(walk[o.row][o.column]) + " cells, before his shield runs out");

    // A monster boxed in on all four sides stands still until the player
    // digs it out; every monster gets at least one cell to pace.
    for (const SourceObject& o : level.objects) {
        if (o.kind != 2 || !inside(o.column, o.row))
            continue;
        bool free = false;
        for (int d = 0; d < 4; d++) {
            int nx = o.column + dc[d], ny = o.row + dr[d];
            if (inside(nx, ny) && level.grid[ny][nx] == 0)
                free = true;
        }
        if (!free)
            problem("monster at " + cellName(o.column, o.row) + " is walled in on all four sides");
    }

    int reach[SOURCE_ROWS][SOURCE_COLUMNS];
    // Two views of the board: reach treats breakable walls as open, while open holds what careful
    // digging with the smallest bombs really uncovers.
    floorDistances(level.grid, pc, pr, true, reach);
    bool open[SOURCE_ROWS][SOURCE_COLUMNS];
    clearWithSmallBombs(level, pc, pr, open);
    for (const SourceObject& o : level.objects) {
        if (!inside(o.column, o.row) || o.kind == 1)
            continue;
        // The weaker test comes first, so an object behind solid walls gets that message alone and
        // not the one about small bombs as well.
        if (reach[o.row][o.column] < 0)
            problem(std::string(kindName(o.kind)) + " at " + cellName(o.column, o.row)
                    + " is cut off from the player by solid walls");
        else if (!open[o.row][o.column])
            problem(std::string(kindName(o.kind)) + " at " + cellName(o.column, o.row)
                    + " cannot be reached with the smallest bombs without being caught in a blast");
    }
}
