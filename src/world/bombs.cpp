// Bombs burning down, and the blasts they make: arms cut by walls, breakable
// walls broken, players and monsters killed, bombs set off, items destroyed.
#include "world/bombs.h"
#include "world/world.h"
#include "world/monsters.h"
#include "sound/sound.h"

// Four sparks on the free neighbours, the frame before the blast.
static void throwSparks(const Bomb* bomb)
{
    static const struct { int32_t dc, dr, sprite; } sparks[] = {
        {-1, 0, SPRITE_SPARK_LEFT}, {1, 0, SPRITE_SPARK_RIGHT},
        {0, -1, SPRITE_SPARK_UP}, {0, 1, SPRITE_SPARK_DOWN},
    };
    int32_t c = columnAt(bomb->x), r = rowAt(bomb->y);
    for (const auto& s : sparks) {
        int32_t sc = c + s.dc, sr = r + s.dr;
        if (onGrid(sc, sr) && world.map[sr][sc] == TILE_FLOOR)
            createFlame(sc, sr, s.sprite);
    }
}

void updateBombs()
{
    Bomb* bomb = world.bombList;
    while (bomb) {
        if (bomb->fuse > 5) {
            bomb->sprite++;
            if (bomb->sprite > SPRITE_BOMB_LAST)
                bomb->sprite = SPRITE_BOMB;
        }
        if (bomb->fuse >= 2 && bomb->fuse <= 5)
            bomb->sprite = SPRITE_BOMB_SWELL + 5 - bomb->fuse;  // 6, 7, 8, 9 for fuse 5 to 2
        if (bomb->fuse == 1) {
            bomb->sprite = SPRITE_FLAME;
            throwSparks(bomb);
        }
        if (bomb->fuse != 0) {
            bomb->fuse--;
            bomb = bomb->next;
            continue;
        }
        bomb->sprite = SPRITE_FLAME;
        explodeBomb(bomb);
        // Deliberate: the scan starts over at the second record. Bombs already
        // updated may be updated again, and a new head waits for the next
        // frame.
        bomb = world.bombList ? world.bombList->next : nullptr;
    }
}

void explodeBomb(Bomb* bomb)
{
    playSound(SOUND_BLAST);
    // Out of the list first, so that its own chain reaction never finds it.
    if (world.bombList == bomb) {
        world.bombList = bomb->next;
    } else {
        for (Bomb* b = world.bombList; b; b = b->next) {
            if (b->next == bomb) {
                b->next = bomb->next;
                break;
            }
        }
    }
    spreadBlast(bomb);
    // Back at the head only so that removeBomb, which frees records and
    // keeps the count, takes it out again.
    bomb->next = world.bombList;
    world.bombList = bomb;
    removeBomb(bomb);
}

// Walks one arm from the bomb's cell outward to `end`, inclusive. Returns
// the cells reached beyond the bomb's own.
static int32_t spreadArm(int32_t c, int32_t r, int32_t dc, int32_t dr, int32_t end)
{
    int32_t reached = 0;
    for (int32_t i = 0;; i++) {
        int32_t col = c + dc * i, row = r + dr * i;
        int32_t along = dc ? col : row;
        if ((dc + dr > 0 && along > end) || (dc + dr < 0 && along < end))
            break;
        // A bomb off the grid (never laid by a player on the grid) finds
        // a wall there rather than memory outside the map.
        if (!onGrid(col, row))
            break;
        // Deliberate: a breakable wall takes the arm's last flame and ends
        // it, so what lies beyond (an item under the next wall, say) is not
        // reached; every code but the solid walls lets the arm through.
        int32_t tile = world.map[row][col];
        if (tile == TILE_BREAKABLE) {
            createFlame(col, row, SPRITE_WALL_FLAME);
            world.map[row][col] = TILE_FLOOR;
            break;
        }
        if (tile == TILE_SOLID || tile == TILE_SOLID_B || tile == TILE_SOLID_C)
            break;
        createFlame(col, row, SPRITE_FLAME);
        reached++;
    }
    return reached - 1;
}

// The two arms of a blast as pixel rectangles, every bound inclusive.
// Deliberate: an arm reaches 39 pixels into its end cell along its length
// and 40 across it.
struct BlastZone {
    int32_t hLeft, hRight, hTop, hBottom;
    int32_t vLeft, vRight, vTop, vBottom;
};

static bool boxHits(const BlastZone& z, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    bool h = left <= z.hRight && right >= z.hLeft && top <= z.hBottom && bottom >= z.hTop;
    bool v = left <= z.vRight && right >= z.vLeft && top <= z.vBottom && bottom >= z.vTop;
    return h || v;
}

// Players and items are probed 5 pixels inside their box.
static bool innerBoxHit(const BlastZone& z, int32_t x, int32_t y)
{
    return boxHits(z, x + 5, y + 5, x + 35, y + 35);
}

static bool monsterHit(const BlastZone& z, const Monster* m)
{
    return boxHits(z, m->x + 5, m->y + 5, m->x + m->width - 5, m->y + m->height - 5);
}

void spreadBlast(Bomb* bomb)
{
    int32_t c = columnAt(bomb->x), r = rowAt(bomb->y);
    int32_t bx = bomb->x, by = bomb->y;
    int32_t power = world.blastPower;

    int32_t rightEnd = c + power < MAP_COLUMNS - 1 ? c + power : MAP_COLUMNS - 1;
    int32_t leftEnd = c - power > 0 ? c - power : 0;
    int32_t lowerEnd = r + power < MAP_ROWS - 1 ? r + power : MAP_ROWS - 1;
    int32_t upperEnd = r - power > 0 ? r - power : 0;

    int32_t nR = spreadArm(c, r, 1, 0, rightEnd);
    int32_t nL = spreadArm(c, r, -1, 0, leftEnd);
    int32_t nD = spreadArm(c, r, 0, 1, lowerEnd);
    int32_t nU = spreadArm(c, r, 0, -1, upperEnd);

    BlastZone zone;
    zone.hLeft = bx - TILE_SIZE * nL;
    zone.hRight = bx + 39 + TILE_SIZE * nR;
    zone.hTop = by;
    zone.hBottom = by + 40;
    zone.vLeft = bx;
    zone.vRight = bx + 40;
    zone.vTop = by - TILE_SIZE * nU;
    zone.vBottom = by + 39 + TILE_SIZE * nD;

    // Each scan that removes a record starts over from the head.
    for (Player* p = world.playerList; p;) {
        if (innerBoxHit(zone, p->x, p->y)) {
            createItemAtPixel(p->x, p->y, ITEM_DEATH_MARK);
            removePlayer(p);
            p = world.playerList;
        } else {
            p = p->next;
        }
    }

    for (Monster* m = world.monsterList; m;) {
        if (monsterHit(zone, m)) {
            removeMonster(m);
            playSound(SOUND_MDEAT);
            world.score += 5;
            m = world.monsterList;
        } else {
            m = m->next;
        }
    }

    for (Bomb* b = world.bombList; b;) {
        int32_t bc = columnAt(b->x), br = rowAt(b->y);
        bool onCross = (br == r && bc >= c - nL && bc <= c + nR) ||
                       (bc == c && br >= r - nU && br <= r + nD);
        if (onCross) {
            explodeBomb(b);
            b = world.bombList;
        } else {
            b = b->next;
        }
    }

    for (Item* it = world.itemList; it;) {
        if (!innerBoxHit(zone, it->x, it->y)) {
            it = it->next;
            continue;
        }
        switch (it->kind) {
        case ITEM_EXIT:
        case ITEM_EXIT_OPEN_1:
        case ITEM_EXIT_OPEN_2:
            // Deliberate: released after the monster scan, so they survive
            // this blast; a scan that starts over meets the exit again and
            // releases more.
            for (int k = 0; k < 4; k++)
                createMonster(columnUnder(it->x), rowUnder(it->y));
            it = it->next;
            break;
        case ITEM_DEATH_MARK:
            it = it->next;
            break;
        default:
            removeItem(it);
            it = world.itemList;
            break;
        }
    }
}
