// The animations a drawn frame moves on: cells, the open exit, flames, hearts.
#include "world/animate.h"
#include "platform/platform.h"

int32_t cellShown(int32_t code)
{
    // Deliberate: unsigned, so that negative codes are cleared as well.
    if ((uint32_t)code > 10 && code != TILE_SOLID_B && code != TILE_SOLID_C)
        return TILE_FLOOR;
    return code;
}

// Codes 6 to 9 are a wall crumbling away and 10 a last flash; each frame
// takes them one step nearer to floor.
int32_t cellAfterFrame(int32_t code)
{
    code = cellShown(code);
    switch (code) {
    case 6: return 7;
    case 7: return 8;
    case 8: return 9;
    case 9:
    case 10: return TILE_FLOOR;
    default: return code;
    }
}

// Deliberate: a record whose box does not start inside the grid (a death
// mark left at a pixel position, a bad level file) has no cell to hide
// under and is drawn where it is.
bool itemHiddenAfterFrame(const World& w, const Item& item)
{
    uint32_t col = ((uint32_t)item.x - FIELD_LEFT) / TILE_SIZE;
    uint32_t row = ((uint32_t)item.y - FIELD_TOP) / TILE_SIZE;
    if (col >= (uint32_t)MAP_COLUMNS || row >= (uint32_t)MAP_ROWS)
        return false;
    return cellAfterFrame(w.map[row][col]) != TILE_FLOOR;
}

// The open exit turns through three pictures. Deliberate: the still exit
// does not.
int32_t itemKindAfterFrame(const World& w, const Item& item)
{
    if (w.monsterList)
        return item.kind;
    switch (item.kind) {
    case ITEM_EXIT: return ITEM_EXIT_OPEN_1;
    case ITEM_EXIT_OPEN_1: return ITEM_EXIT_OPEN_2;
    case ITEM_EXIT_OPEN_2: return ITEM_EXIT;
    default: return item.kind;
    }
}

// Whether cellAfterFrame changes a code: not floor, the walls or 3 to 5.
static uint32_t cellSteps(int32_t code)
{
    static_assert((TILE_SOLID_B | 1) == TILE_SOLID_C, "the second and third solid walls differ in the last bit");
    return ((uint32_t)code > 5) & ((code | 1) != TILE_SOLID_C);
}

// Nearly every frame leaves every cell as it is. One pass without branches
// tells, in a run of whole blocks the compiler takes several cells at a
// time, and keeps a world step without drawing cheap.
static bool anyCellSteps()
{
    constexpr int32_t CELLS = MAP_ROWS * MAP_COLUMNS;
    constexpr int32_t IN_BLOCKS = CELLS / 8 * 8;
    const int32_t* cells = &world.map[0][0];
    uint32_t steps = 0;
    for (int32_t i = 0; i < IN_BLOCKS; i++)
        steps |= cellSteps(cells[i]);
    for (int32_t i = IN_BLOCKS; i < CELLS; i++)
        steps |= cellSteps(cells[i]);
    return steps != 0;
}

static bool heartFits(const World& w, int32_t i)
{
    int32_t sprite = SPRITE_HEART + w.heartPhase[i % HEARTS_WITH_PHASE];
    if (sprite < 0 || sprite >= SPRITE_COUNT)
        return false;
    const SpriteRect& s = spriteRectTable[sprite];
    int64_t right = (int64_t)s.left + s.width, bottom = (int64_t)s.top + s.height;
    int64_t x = HEARTS_LEFT + (int64_t)HEART_PITCH * i;
    return s.width > 0 && s.height > 0 && s.left >= 0 && s.top >= 0 && right <= ATLAS_WIDTH &&
           bottom <= ATLAS_HEIGHT && x + s.width <= PLATFORM_FRAME_WIDTH && HEARTS_TOP + s.height <= PLATFORM_FRAME_HEIGHT;
}

int32_t heartsOnStatusLine(const World& w)
{
    // A heart is a pixel wide at least, so the row ends by the fifth.
    int32_t i = 0;
    while (i < w.lives && heartFits(w, i))
        i++;
    return i;
}

void advanceAnimations(uint32_t frame, bool shown)
{
    // An item hidden this frame keeps its picture, so the items turn before
    // the cells they lie under change.
    for (Item* item = world.itemList; item; item = item->next)
        if (!itemHiddenAfterFrame(world, *item))
            item->kind = itemKindAfterFrame(world, *item);
    if (anyCellSteps())
        for (int32_t row = 0; row < MAP_ROWS; row++)
            for (int32_t col = 0; col < MAP_COLUMNS; col++)
                world.map[row][col] = cellAfterFrame(world.map[row][col]);

    world.flamesBurnt = true;
    world.flamesBurntFrame = frame;

    int32_t heartsShown = shown ? heartsOnStatusLine(world) : 0;
    for (int32_t i = 0; i < heartsShown && i < HEARTS_WITH_PHASE; i++)
        world.heartPhase[i] = world.heartPhase[i] + 1 >= HEART_PHASES ? 0 : world.heartPhase[i] + 1;
}
