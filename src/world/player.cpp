// The player: movement through the map with corner rounding, pickups, the
// walking picture, and the keys of play.
#include "world/player.h"
#include "world/world.h"
#include "sound/sound.h"

static int32_t absStep(int32_t step)
{
    return step < 0 ? -step : step;
}

// Slides `pos` toward `target` by `step`, landing on it when closer than `reach`.
static void slideToward(int32_t& pos, int32_t target, int32_t step, int32_t reach)
{
    int32_t gap = target - pos;
    if (gap < 0) {
        if (-gap < reach)
            pos = target;
        else
            pos -= step;
    } else {
        if (gap < reach)
            pos = target;
        else
            pos += step;
    }
}

// Collision of a move along one axis with the two cells ahead, and the
// rounding of a corner when the player is less than half a cell off the
// lane. `across` is the position on the other axis, `lane0` / `lane1` the
// two lanes the box covers, `ahead0` / `ahead1` the tiles ahead in each.
// `slide` is how far a rounding step moves that does not reach the lane.
// Returns false when the move must be undone.
static bool roundCorner(int32_t& across, int32_t lane0, int32_t lane1,
                        int32_t ahead0, int32_t ahead1, int32_t reach, int32_t slide)
{
    if (ahead0 == 0 && ahead1 == 0)
        return true;
    int32_t d = across - laneOrigin(lane0);
    if (d >= 1 && d <= 19 && ahead0 == 0) {
        slideToward(across, laneOrigin(lane0), slide, reach);
        return true;
    }
    if (d <= 20 || ahead1 != 0)
        return false;
    slideToward(across, laneOrigin(lane1), slide, reach);
    return true;
}

static void movePlayer(Player* p)
{
    p->x += p->stepX;
    p->y += p->stepY;
    if (p->x < FIELD_LEFT || p->x > FIELD_LAST_X || p->y < FIELD_TOP || p->y > FIELD_LAST_Y) {
        p->x -= p->stepX;
        p->y -= p->stepY;
        return;
    }

    // Inside the playfield these four always name cells of the grid.
    int32_t c0 = columnAt(p->x), c1 = columnAt(p->x + TILE_SIZE - 1);
    int32_t r0 = rowAt(p->y), r1 = rowAt(p->y + TILE_SIZE - 1);

    bool stands = true;
    if (p->stepX > 0) {
        int32_t reach = absStep(p->stepX);
        stands = roundCorner(p->y, r0, r1, world.map[r0][c1], world.map[r1][c1], reach, reach);
    } else if (p->stepX < 0) {
        // Deliberate: going left, a slide that does not reach the row is 5
        // pixels, one less than the step it is measured against.
        stands = roundCorner(p->y, r0, r1, world.map[r0][c0], world.map[r1][c0], absStep(p->stepX), 5);
    } else if (p->stepY > 0) {
        int32_t reach = absStep(p->stepY);
        stands = roundCorner(p->x, c0, c1, world.map[r1][c0], world.map[r1][c1], reach, reach);
    } else if (p->stepY < 0) {
        int32_t reach = absStep(p->stepY);
        stands = roundCorner(p->x, c0, c1, world.map[r0][c0], world.map[r0][c1], reach, reach);
    }
    if (!stands) {
        p->x -= p->stepX;
        p->y -= p->stepY;
    }
}

static bool inGroup(int32_t sprite, int32_t first)
{
    return sprite >= first && sprite < first + WALK_FRAMES;
}

// A turn clears the step across the new direction, which the polling may
// have left over from the key held before. Deliberate: until then, in the
// frame of the turn, the stale step moves the player too.
static void facePlayer(Player* p)
{
    if (p->stepX < 0 && !inGroup(p->sprite, SPRITE_PLAYER_LEFT)) {
        p->sprite = SPRITE_PLAYER_LEFT;
        p->stepY = 0;
    }
    if (p->stepX > 0 && !inGroup(p->sprite, SPRITE_PLAYER_RIGHT)) {
        p->sprite = SPRITE_PLAYER_RIGHT;
        p->stepY = 0;
    }
    if (p->stepY < 0 && !inGroup(p->sprite, SPRITE_PLAYER_UP)) {
        p->sprite = SPRITE_PLAYER_UP;
        p->stepX = 0;
    }
    if (p->stepY > 0 && !inGroup(p->sprite, SPRITE_PLAYER_DOWN)) {
        p->sprite = SPRITE_PLAYER_DOWN;
        p->stepX = 0;
    }
}

void animatePlayer(Player* player)
{
    static const int32_t groups[] = {SPRITE_PLAYER_RIGHT, SPRITE_PLAYER_DOWN, SPRITE_PLAYER_LEFT, SPRITE_PLAYER_UP};
    for (int32_t g : groups) {
        if (inGroup(player->sprite, g)) {
            player->sprite++;
            if (player->sprite >= g + WALK_FRAMES)
                player->sprite = g;
        }
    }
}

bool collectItems(Player* player)
{
    bool exitReached = false;
    int32_t column = columnUnder(player->x);
    int32_t row = rowUnder(player->y);

    Item* item = world.itemList;
    while (item) {
        if (columnUnder(item->x) != column || rowUnder(item->y) != row) {
            item = item->next;
            continue;
        }
        switch (item->kind) {
        case ITEM_EXIT:
        case ITEM_EXIT_OPEN_1:
        case ITEM_EXIT_OPEN_2:
            // Deliberate: the exit does not end the scan; the items after it
            // are still picked up.
            if (!world.monsterList) {
                playSound(SOUND_WIN);
                exitReached = true;
            }
            item = item->next;
            continue;
        case ITEM_SHIELD:
            player->shield = 100;
            break;
        case ITEM_EXTRA_BOMB:
            if (world.bombCapacity < MAX_BONUS)
                world.bombCapacity++;
            break;
        case ITEM_BLAST_POWER:
            if (world.blastPower < MAX_BONUS)
                world.blastPower++;
            break;
        case ITEM_EXTRA_LIFE:
            world.lives++;
            break;
        default:
            item = item->next;
            continue;
        }
        removeItem(item);
        playSound(SOUND_PICKUP);
        // Deliberate: the scan resumes at the second record. The head is not
        // looked at again this frame, so a second bonus on the same cell
        // waits one frame.
        item = world.itemList ? world.itemList->next : nullptr;
    }
    return exitReached;
}

bool updatePlayers()
{
    bool exitReached = false;
    for (Player* p = world.playerList; p; p = p->next) {
        if (p->shield > 0)
            p->shield--;
        if (collectItems(p))
            exitReached = true;
        if (p->stepX == 0 && p->stepY == 0)
            continue;
        movePlayer(p);
        // Blocked or not, the player faces the way and walks on the spot.
        facePlayer(p);
        animatePlayer(p);
    }
    return exitReached;
}

// Deliberate: bombs do not look at what lies on the cell, so several may
// share one.
void layBomb()
{
    if (world.playerList && world.bombsOnMap < world.bombCapacity)
        createBomb(columnUnder(world.playerList->x), rowUnder(world.playerList->y));
}

// Deliberate: giving up a life leaves no death mark and skips the
// countdown.
void giveUpLife()
{
    playSound(SOUND_KILL);
    removePlayer(world.playerList);
    clearDeath();
}
