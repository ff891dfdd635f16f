// Monsters: wandering the free cells, hunting the player across their line
// of travel, and killing him by touch.
#include "world/monsters.h"
#include "world/world.h"
#include "core/random.h"

// A cell a monster may enter. A cell off the grid counts as a wall, so a
// monster placed wrongly never reads outside the map.
static bool freeCell(int32_t column, int32_t row)
{
    return onGrid(column, row) && world.map[row][column] == TILE_FLOOR;
}

static int32_t centreColumn(const Monster* m) { return columnAt(m->x + m->width / 2); }
static int32_t centreRow(const Monster* m) { return rowAt(m->y + m->height / 2); }
static int32_t leftColumn(const Monster* m) { return columnAt(m->x); }
static int32_t rightColumn(const Monster* m) { return columnAt(m->x + m->width - 1); }
static int32_t topRow(const Monster* m) { return rowAt(m->y); }
static int32_t bottomRow(const Monster* m) { return rowAt(m->y + m->height - 1); }

static bool inBlock(int32_t sprite, int32_t first)
{
    return sprite >= first && sprite < first + WALK_FRAMES;
}

static int32_t appendChoice(char* list, int32_t length, char letter, bool reverses)
{
    int32_t count = reverses ? 1 : 20;
    for (int32_t i = 0; i < count; i++)
        list[length++] = letter;
    return length;
}

int32_t buildMonsterChoices(const Monster* m, char* list)
{
    int32_t c = centreColumn(m), r = centreRow(m);
    int32_t length = 0;
    if (freeCell(c + 1, r))
        length = appendChoice(list, length, 'a', m->stepX < 0);
    if (freeCell(c - 1, r))
        length = appendChoice(list, length, 'b', m->stepX > 0);
    if (freeCell(c, r + 1))
        length = appendChoice(list, length, 'c', m->stepY < 0);
    if (freeCell(c, r - 1))
        length = appendChoice(list, length, 'd', m->stepY > 0);
    list[length] = '\0';
    return length;
}

void chooseMonsterDirection(Monster* m)
{
    char list[MAX_MONSTER_CHOICES + 1];
    int32_t length = buildMonsterChoices(m, list);
    if (length == 0)
        return;
    switch (list[nextRandom() % length]) {
    case 'a': m->stepX = MONSTER_STEP; m->stepY = 0; break;
    case 'b': m->stepX = -MONSTER_STEP; m->stepY = 0; break;
    case 'c': m->stepX = 0; m->stepY = MONSTER_STEP; break;
    case 'd': m->stepX = 0; m->stepY = -MONSTER_STEP; break;
    }
}

bool monsterTouchesPlayer(Monster* m)
{
    if (!world.playerList)
        return false;
    int32_t px = world.playerList->x, py = world.playerList->y;
    // Deliberate: the player is probed 5 pixels inside each edge; the
    // monster's box is always the full 40 pixels, bounds inclusive.
    auto within = [](int32_t lo, int32_t v) { return lo <= v && v <= lo + 40; };
    bool across = within(m->x, px + 5) || within(m->x, px + 35);
    bool down = within(m->y, py + 5) || within(m->y, py + 35);
    return across && down;
}

void checkSideOpenings(Monster* m)
{
    if (m->turnDelay != 0)
        return;
    int32_t rc = centreRow(m), rb = bottomRow(m);
    int32_t cc = centreColumn(m), cr = rightColumn(m);
    // Deliberate: when both sides are open the choice is made twice, the
    // second from the steps the first produced.
    if (m->stepX != 0) {
        if (freeCell(cc, rc - 1) && freeCell(cr, rc - 1)) {
            chooseMonsterDirection(m);
            m->turnDelay = TURN_DELAY_FRAMES;
        }
        if (freeCell(cc, rb + 1) && freeCell(cr, rb + 1)) {
            chooseMonsterDirection(m);
            m->turnDelay = TURN_DELAY_FRAMES;
        }
    } else {
        if (freeCell(cc - 1, rc) && freeCell(cc - 1, rb)) {
            chooseMonsterDirection(m);
            m->turnDelay = TURN_DELAY_FRAMES;
        }
        if (freeCell(cr + 1, rc) && freeCell(cr + 1, rb)) {
            chooseMonsterDirection(m);
            m->turnDelay = TURN_DELAY_FRAMES;
        }
    }
}

// A monster sees the player only across its line of travel: when it passes
// his column going sideways, or his row going up or down.
void lookForPlayer(Monster* m)
{
    if (!world.playerList)
        return;
    int32_t pc = columnUnder(world.playerList->x), pr = rowUnder(world.playerList->y);
    int32_t mc = centreColumn(m), mr = centreRow(m);
    if (m->stepX != 0 && mc == pc && mr != pr) {
        int32_t from = mr < pr ? mr : pr, to = mr < pr ? pr : mr;
        for (int32_t row = from; row < to; row++)
            if (!freeCell(mc, row))
                return;
        m->targetCol = pc;
        m->targetRow = pr;
    } else if (m->stepY != 0 && mr == pr && mc != pc) {
        int32_t from = mc < pc ? mc : pc, to = mc < pc ? pc : mc;
        for (int32_t col = from; col < to; col++)
            if (!freeCell(col, mr))
                return;
        m->targetCol = pc;
        m->targetRow = pr;
    }
}

// A step of at most 5 toward `target`, shortened to land on it.
static int32_t stepToward(int32_t pos, int32_t target)
{
    if (pos > target)
        return pos - target < MONSTER_STEP ? -(pos - target) : -MONSTER_STEP;
    return target - pos < MONSTER_STEP ? target - pos : MONSTER_STEP;
}

static void clearTarget(Monster* m)
{
    m->targetCol = -1;
    m->targetRow = -1;
}

// Lines up with the target's column or row to the pixel, then walks along it.
void steerToTarget(Monster* m)
{
    int32_t mc = centreColumn(m), mr = centreRow(m);
    if (mc == m->targetCol && mr == m->targetRow) {
        clearTarget(m);
        return;
    }
    int32_t tx = columnX(m->targetCol), ty = rowY(m->targetRow);
    if (mc == m->targetCol) {
        if (m->x == tx) {
            m->stepX = 0;
            m->stepY = m->y <= ty ? MONSTER_STEP : -MONSTER_STEP;
        } else {
            m->stepY = 0;
            m->stepX = stepToward(m->x, tx);
        }
    } else if (mr == m->targetRow) {
        if (m->y == ty) {
            m->stepY = 0;
            m->stepX = m->x <= tx ? MONSTER_STEP : -MONSTER_STEP;
        } else {
            m->stepX = 0;
            m->stepY = stepToward(m->y, ty);
        }
    } else {
        clearTarget(m);
    }
}

void animateMonster(Monster* m)
{
    static const int32_t blocks[] = {SPRITE_MONSTER_DOWN, SPRITE_MONSTER_LEFT, SPRITE_MONSTER_UP, SPRITE_MONSTER_RIGHT};
    for (int32_t first : blocks) {
        if (inBlock(m->sprite, first)) {
            m->sprite++;
            if (m->sprite >= first + WALK_FRAMES)
                m->sprite = first;
            return;
        }
    }
}

void thinkMonster(Monster* m)
{
    Player* p = world.playerList;
    if (p && p->shield <= 0 && monsterTouchesPlayer(m)) {
        createItemAtPixel(p->x, p->y, ITEM_DEATH_MARK);
        removePlayer(p);
    }
    if (m->stepX == 0 && m->stepY == 0) {
        chooseMonsterDirection(m);
        return;
    }
    lookForPlayer(m);
    animateMonster(m);
    if (m->targetCol > -1 && m->targetRow > -1) {
        steerToTarget(m);
    } else {
        checkSideOpenings(m);
        // Deliberate: runs down only while the monster has no target.
        if (m->turnDelay > 0)
            m->turnDelay--;
    }
}

static void faceMonster(Monster* m)
{
    if (m->stepX > 0 && !inBlock(m->sprite, SPRITE_MONSTER_RIGHT))
        m->sprite = SPRITE_MONSTER_RIGHT;
    else if (m->stepX < 0 && !inBlock(m->sprite, SPRITE_MONSTER_LEFT))
        m->sprite = SPRITE_MONSTER_LEFT;
    else if (m->stepY > 0 && !inBlock(m->sprite, SPRITE_MONSTER_DOWN))
        m->sprite = SPRITE_MONSTER_DOWN;
    else if (m->stepY < 0 && !inBlock(m->sprite, SPRITE_MONSTER_UP))
        m->sprite = SPRITE_MONSTER_UP;
}

// The two cells under the leading edge of the moved sprite hold a wall.
static bool leadingEdgeBlocked(const Monster* m)
{
    int32_t l = leftColumn(m), r = rightColumn(m), t = topRow(m), b = bottomRow(m);
    if (m->stepX > 0)
        return !freeCell(r, t) || !freeCell(r, b);
    if (m->stepX < 0)
        return !freeCell(l, t) || !freeCell(l, b);
    if (m->stepY > 0)
        return !freeCell(l, b) || !freeCell(r, b);
    return !freeCell(l, t) || !freeCell(r, t);
}

void updateMonsters()
{
    for (Monster* m = world.monsterList; m; m = m->next) {
        thinkMonster(m);
        if (m->stepX == 0 && m->stepY == 0)
            continue;
        faceMonster(m);
        m->x += m->stepX;
        m->y += m->stepY;
        bool offField = m->x > FIELD_LAST_X || m->x < FIELD_LEFT || m->y > FIELD_LAST_Y || m->y < FIELD_TOP;
        // A monster stopped by the edge or a wall stays where it was this
        // frame and starts the next one in its new direction.
        if (offField || leadingEdgeBlocked(m)) {
            m->x -= m->stepX;
            m->y -= m->stepY;
            chooseMonsterDirection(m);
        }
    }
}
