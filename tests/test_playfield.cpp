// The level in play on the screen: border, tiles, objects, status lines,
// the overlays and the two end screens, checked pixel by pixel against the
// atlas pictures that belong at each place.
#include <gtest/gtest.h>
#include <cstdlib>
#include "app/game.h"
#include "core/atlas.h"
#include "ui/playfield.h"
#include "ui_fixture.h"
#include "display/blit.h"
#include "world/animate.h"
#include "world/levelfile.h"
#include "world/world.h"

static const AtlasRect DIGIT_ZERO = findGlyph('0')->rect;
static const AtlasRect DIGIT_ONE = findGlyph('1')->rect;

static int cx(int col) { return 40 * col + 20; }
static int cy(int row) { return 40 * row + 20; }
static Region cellBox(int col, int row) { return {cx(col), cy(row), cx(col) + 40, cy(row) + 40}; }

// A level with nothing in it: all floor, no records, no status pieces
// beyond the labels.
static void emptyField()
{
    startFresh();
    resetWorld();
    world.lives = 0;
    world.bombCapacity = 0;
    world.bombsOnMap = 0;
    world.blastPower = 0;
    session.gameState = STATE_PLAYING;
}

// A frame's drawing and what it moves on, as the loop does them.
static int32_t drawnFrame()
{
    dropBurntFlames();
    int32_t status = drawPlayfield(world, atlasSurface);
    advanceAnimations(session.framesDone, !surfaceLost(atlasSurface) && !surfaceLost(backBuffer));
    return status;
}

static void addItem(int x, int y, int kind)
{
    Item* it = (Item*)calloc(1, sizeof(Item));
    it->x = x;
    it->y = y;
    it->kind = kind;
    it->next = world.itemList;
    world.itemList = it;
}

// Border and floor as an empty map shows them.
static Canvas fieldCanvas()
{
    Canvas c;
    for (int i = 0; i <= 31; i++) {
        c.paint(20 * i, 0, BORDER_BLOCK, true);
        c.paint(20 * i, 460, BORDER_BLOCK, true);
    }
    for (int i = 1; i <= 23; i++) {
        c.paint(0, 20 * i, BORDER_BLOCK, true);
        c.paint(620, 20 * i, BORDER_BLOCK, true);
    }
    for (int row = 0; row < 11; row++)
        for (int col = 0; col < 15; col++)
            c.sprite(0, cx(col), cy(row));
    return c;
}

static void paintDigits(Canvas& c, const char* text, int x);

// The status lines of an empty level at its start: level 1, score 0, and no
// hearts, bomb icons or power bars.
static void paintStartStatus(Canvas& c)
{
    c.paint(30, 1, LEVEL_LABEL, true);
    paintDigits(c, "1", 100);
    c.paint(500, 1, LIFES_LABEL, true);
    c.paint(290, 1, SCORE_LABEL, true);
    paintDigits(c, "0", 360);
    c.paint(30, 459, BOMBS_LABEL, true);
    c.paint(370, 459, BLAST_POWER_LABEL, true);
}

static Canvas statusCanvas()
{
    Canvas c = fieldCanvas();
    paintStartStatus(c);
    return c;
}

static void paintDigits(Canvas& c, const char* text, int x)
{
    for (int i = 0; text[i]; i++) {
        AtlasRect r = BLANK_DIGIT;
        if (text[i] >= '0' && text[i] <= '9')
            r = findGlyph(text[i])->rect;
        c.paint(x + 12 * i, 2, r, true);
    }
}

// The status lines: each case's numbers as the player should read them.
struct StatusCase {
    int32_t levelIndex;
    uint32_t score;
    int32_t lives, bombCapacity, bombsOnMap, blastPower;
    const char* levelText;
    const char* scoreText;
    int heartsDrawn;  // at x = 570, 590, ...
    int bombIcons;    // at x = 110, 125, ...
};

TEST(StatusLine, NumbersHeartsIconsAndBarsAtTheirPlaces)
{
    emptyField();
    SKIP_UNLESS_ART(DIGIT_ONE);
    SKIP_UNLESS_ART(spriteRect(SPRITE_HEART));
    const StatusCase cases[] = {
        {9, 0, 3, 3, 1, 2, "10", "0", 3, 2},
        {0, 12345, 1, 1, 1, 1, "1", "12345", 1, 0},
        // The score's top bit set: read as a signed number, "-1".
        {49, 0xFFFFFFFFu, 0, 1, 3, 16, "50", "-1", 0, 0},
        {2, 2147483648u, -2, 16, 0, 0, "3", "-2147483648", 0, 16},
    };
    for (const StatusCase& c : cases) {
        emptyField();
        world.levelIndex = c.levelIndex;
        world.score = c.score;
        world.lives = c.lives;
        world.bombCapacity = c.bombCapacity;
        world.bombsOnMap = c.bombsOnMap;
        world.blastPower = c.blastPower;
        EXPECT_EQ(drawnFrame(), 0) << c.scoreText;

        Canvas want = fieldCanvas();
        want.paint(30, 1, LEVEL_LABEL, true);
        paintDigits(want, c.levelText, 100);
        want.paint(500, 1, LIFES_LABEL, true);
        const int phases[3] = {0, 1, 2};
        for (int i = 0; i < c.heartsDrawn; i++)
            want.sprite(SPRITE_HEART + phases[i], 570 + 20 * i, 1);
        want.paint(290, 1, SCORE_LABEL, true);
        paintDigits(want, c.scoreText, 360);
        want.paint(30, 459, BOMBS_LABEL, true);
        for (int i = 0; i < c.bombIcons; i++)
            want.paint(110 + 15 * i, 463, BOMB_ICON, true);
        want.paint(370, 459, BLAST_POWER_LABEL, true);
        for (int i = 0; i < c.blastPower; i++)
            want.paint(510 + 6 * i, 465, POWER_BAR, true);
        EXPECT_EQ(differences(presentFrame(), want), "") << "score " << c.scoreText;
    }
}

TEST(StatusLine, LevelTenAndScoreZeroDigitPositions)
{
    emptyField();
    SKIP_UNLESS_ART(DIGIT_ONE);
    SKIP_UNLESS_ART(DIGIT_ZERO);
    world.levelIndex = 9;
    world.score = 0;
    drawnFrame();
    const uint8_t* frame = presentFrame();
    Canvas one = fieldCanvas(), zero = fieldCanvas();
    one.paint(100, 2, DIGIT_ONE, true);
    zero.paint(112, 2, DIGIT_ZERO, true);
    zero.paint(360, 2, DIGIT_ZERO, true);
    EXPECT_EQ(differences(frame, one, {100, 2, 111, 20}), "") << "'1' at 100";
    EXPECT_EQ(differences(frame, zero, {112, 2, 128, 20}), "") << "'0' at 112";
    EXPECT_EQ(differences(frame, zero, {360, 2, 376, 20}), "") << "'0' at 360";
    // Nothing follows the single score digit but the border.
    EXPECT_EQ(differences(frame, fieldCanvas(), {376, 0, 440, 20}), "");
}

// Hearts run through their five pictures, one step per drawn frame, each
// from its own phase; a heart that cannot be drawn is not stepped.
TEST(StatusLine, HeartsAnimateFromTheirOwnPhases)
{
    emptyField();
    SKIP_UNLESS_ART(spriteRect(SPRITE_HEART));
    for (int n = SPRITE_HEART; n < SPRITE_HEART + HEART_PHASES; n++)
        for (int m = n + 1; m <= 64; m++)
            if (!picturesDiffer(spriteRect(n), spriteRect(m)))
                GTEST_SKIP() << "hearts " << n << " and " << m << " look alike";
    world.lives = 3;
    const int want[3][3] = {{0, 1, 2}, {1, 2, 3}, {2, 3, 4}};
    for (int frame = 0; frame < 3; frame++) {
        drawnFrame();
        Canvas c = fieldCanvas();
        c.paint(30, 1, LEVEL_LABEL, true);
        paintDigits(c, "1", 100);
        c.paint(500, 1, LIFES_LABEL, true);
        for (int i = 0; i < 3; i++)
            c.sprite(SPRITE_HEART + want[frame][i], 570 + 20 * i, 1);
        c.paint(290, 1, SCORE_LABEL, true);
        paintDigits(c, "0", 360);
        EXPECT_EQ(differences(presentFrame(), c, {0, 0, 640, 20}), "") << "frame " << frame;
    }
    EXPECT_EQ(world.heartPhase[0], 3);
    EXPECT_EQ(world.heartPhase[1], 4);
    EXPECT_EQ(world.heartPhase[2], 0) << "after 4 comes 0";
    EXPECT_EQ(world.heartPhase[3], 0) << "a fourth heart that was not drawn keeps its phase";
}

// More lives than hearts with phases: the row stops where a heart cannot be
// drawn, nothing steps twice, and the status line still reports success.
TEST(StatusLine, HeartsBeyondTheFourth)
{
    for (int32_t n : {4, 5, 9, 1000}) {
        emptyField();
        world.lives = n;
        AtlasRect fourth = spriteRect(SPRITE_HEART + world.heartPhase[3]);
        bool fourthFits = 630 + (fourth.right - fourth.left) <= 640;
        EXPECT_EQ(drawnFrame(), 0) << n << " lives";
        EXPECT_EQ(world.heartPhase[0], 1);
        EXPECT_EQ(world.heartPhase[1], 2);
        EXPECT_EQ(world.heartPhase[2], 3);
        EXPECT_EQ(world.heartPhase[3], fourthFits ? 1 : 0) << n << " lives";
    }
}

// The hearts the world counts are those the copies show: from the left, up
// to the first whose picture lies outside the atlas or whose place runs off
// the screen, whatever the level file says their pictures are. The copies
// themselves, heart by heart, are the oracle.
struct HeartFitCase {
    const char* what;
    bool own;                          // the level file's picture, else this one:
    int32_t left, top, width, height;  // the picture of heart phase 1
    int32_t phases[HEARTS_WITH_PHASE];
};

TEST(StatusLine, TheHeartsCountedAreThoseTheCopiesShow)
{
    const HeartFitCase cases[] = {
        {"the game's own", true, 0, 0, 0, 0, {0, 1, 2, 0}},
        {"wide enough to run off the screen second", false, 484, 752, 60, 16, {0, 1, 2, 0}},
        {"wide, on the fourth heart", false, 484, 752, 50, 16, {0, 0, 0, 1}},
        {"wide, on the first heart, to the screen's last pixel", false, 484, 752, 70, 16, {1, 0, 0, 0}},
        {"taller than the screen", false, 484, 752, 16, 480, {1, 1, 1, 1}},
        {"past the atlas's right edge", false, ATLAS_WIDTH - 8, 752, 16, 16, {2, 1, 0, 0}},
        {"past the atlas's foot", false, 484, ATLAS_HEIGHT - 8, 16, 16, {0, 0, 1, 0}},
        {"left of the atlas", false, -1, 752, 16, 16, {0, 1, 0, 0}},
        {"no picture", false, 484, 752, 0, 16, {0, 1, 0, 0}},
        {"a width that wraps past the top of the numbers", false, 484, 752, INT32_MAX, 16, {0, 1, 2, 0}},
    };
    for (const HeartFitCase& c : cases) {
        for (int32_t lives : {-1, 0, 1, 2, 3, 4, 5, 1000}) {
            emptyField();
            SKIP_UNLESS_ART(spriteRect(SPRITE_HEART));
            if (!c.own)
                spriteRectTable[SPRITE_HEART + 1] = {c.left, c.top, c.width, c.height};
            memcpy(world.heartPhase, c.phases, sizeof world.heartPhase);
            world.lives = lives;
            int32_t copied = 0;
            while (copied < lives && blitRect(HEARTS_LEFT + HEART_PITCH * copied, HEARTS_TOP, atlasSurface,
                                              spriteRect(SPRITE_HEART + c.phases[copied % HEARTS_WITH_PHASE]),
                                              KEYED_BLIT) == 0)
                copied++;
            EXPECT_EQ(heartsOnStatusLine(world), copied) << c.what << ", " << lives << " lives";
        }
    }
}

TEST(StatusLine, LostSurfaceFailsTheStatusLineOnly)
{
    emptyField();
    EXPECT_EQ(drawnFrame(), 0);
    run("lose");
    EXPECT_EQ(drawnFrame(), SURFACE_LOST);
    EXPECT_EQ(drawPauseOverlay(atlasSurface), SURFACE_LOST);
    EXPECT_EQ(drawGameOverScreen(atlasSurface), SURFACE_LOST);
}

// Cells: what each code shows and what it is left as.
struct CellCase {
    int32_t code;
    int shownAs;   // sprite over the floor; 0 for floor alone
    int32_t after; // the code once drawn
};

TEST(Cells, EachCodeShowsItsTileAndIsStepped)
{
    emptyField();
    SKIP_UNLESS_ART(spriteRect(1));
    const CellCase cases[] = {
        {0, 0, 0},   {1, 1, 1},     {2, 2, 2},     {112, 112, 112}, {113, 113, 113},
        {6, 6, 7},   {7, 7, 8},     {8, 8, 9},     {9, 9, 0},       {10, 10, 0},
        {3, 3, 3},   {20, 0, 0},    {11, 0, 0},    {111, 0, 0},     {114, 0, 0},
        {-5, 0, 0},  {500, 0, 0},
    };
    int n = 0;
    for (const CellCase& c : cases) {
        world.map[1 + n / 7 * 2][1 + n % 7 * 2] = c.code;
        n++;
    }
    drawnFrame();
    const uint8_t* frame = presentFrame();
    n = 0;
    for (const CellCase& c : cases) {
        int col = 1 + n % 7 * 2, row = 1 + n / 7 * 2;
        n++;
        Canvas want = fieldCanvas();
        want.sprite(c.shownAs, cx(col), cy(row));
        EXPECT_EQ(differences(frame, want, cellBox(col, row)), "") << "code " << c.code;
        EXPECT_EQ(world.map[row][col], c.after) << "code " << c.code;
    }
}

TEST(Cells, CrumblingWallShowsFourPicturesThenFloor)
{
    emptyField();
    SKIP_UNLESS_ART(spriteRect(6));
    world.map[3][4] = 6;
    const int shown[] = {6, 7, 8, 9, 0, 0};
    for (int s : shown) {
        drawnFrame();
        Canvas want = fieldCanvas();
        want.sprite(s, cx(4), cy(3));
        EXPECT_EQ(differences(presentFrame(), want, cellBox(4, 3)), "") << "tile " << s;
    }
    EXPECT_EQ(world.map[3][4], 0);
}

TEST(Items, HiddenUnderAWallUntilItIsGone)
{
    emptyField();
    SKIP_UNLESS_ART(spriteRect(ITEM_SHIELD));
    world.map[2][5] = TILE_BREAKABLE;
    addItem(cx(5), cy(2), ITEM_SHIELD);
    drawnFrame();
    Canvas wall = fieldCanvas();
    wall.sprite(TILE_BREAKABLE, cx(5), cy(2));
    EXPECT_EQ(differences(presentFrame(), wall, cellBox(5, 2)), "");

    world.map[2][5] = TILE_FLOOR;
    drawnFrame();
    Canvas item = fieldCanvas();
    item.sprite(ITEM_SHIELD, cx(5), cy(2));
    EXPECT_EQ(differences(presentFrame(), item, cellBox(5, 2)), "");
}

// A record whose box starts outside the grid has no cell to hide under: it
// is drawn, whatever lies in the map memory next to the row it would index.
TEST(Items, OffTheGridIsNeverHidden)
{
    emptyField();
    SKIP_UNLESS_ART(spriteRect(ITEM_DEATH_MARK));
    world.map[0][0] = TILE_SOLID;
    world.map[1][0] = TILE_SOLID;             // next to row 0's last cell in memory
    addItem(620, 20, ITEM_DEATH_MARK);  // column 15: past the screen edge, not drawn
    addItem(0, 0, ITEM_DEATH_MARK);     // (0 - 20) / 40 taken unsigned: no cell
    drawnFrame();
    Canvas want = fieldCanvas();
    want.sprite(TILE_SOLID, cx(0), cy(0));
    want.sprite(TILE_SOLID, cx(0), cy(1));
    want.sprite(ITEM_DEATH_MARK, 0, 0);
    paintStartStatus(want);
    EXPECT_EQ(differences(presentFrame(), want, {0, 0, 640, 100}), "");
}

TEST(Items, ExitTurnsOnlyWithNoMonsterLeft)
{
    emptyField();
    SKIP_UNLESS_ART(spriteRect(ITEM_EXIT));
    addItem(cx(7), cy(5), ITEM_EXIT);
    addItem(cx(9), cy(5), ITEM_EXIT_STILL);
    createMonster(1, 9);
    for (int frame = 0; frame < 3; frame++) {
        drawnFrame();
        Canvas want = fieldCanvas();
        want.sprite(ITEM_EXIT, cx(7), cy(5));
        EXPECT_EQ(differences(presentFrame(), want, cellBox(7, 5)), "") << "with a monster, frame " << frame;
        EXPECT_EQ(world.itemList->next->kind, ITEM_EXIT);
    }
    removeMonster(world.monsterList);
    const int shown[] = {116, 117, 3, 116, 117};
    for (int kind : shown) {
        drawnFrame();
        Canvas want = fieldCanvas();
        want.sprite(kind, cx(7), cy(5));
        want.sprite(ITEM_EXIT_STILL, cx(9), cy(5));
        const uint8_t* frame = presentFrame();
        EXPECT_EQ(differences(frame, want, cellBox(7, 5)), "") << "exit " << kind;
        EXPECT_EQ(differences(frame, want, cellBox(9, 5)), "") << "the still exit stands still";
        EXPECT_EQ(world.itemList->next->kind, kind);
        EXPECT_EQ(world.itemList->kind, ITEM_EXIT_STILL);
    }
}

TEST(Items, ExitTurnsUnderThePauseOverlay)
{
    emptyField();
    runFrames(1);
    addItem(cx(7), cy(5), ITEM_EXIT);
    session.gameState = STATE_PAUSED;
    const int kinds[] = {116, 117, 3};
    for (int kind : kinds) {
        runFrames(1);
        EXPECT_EQ(world.itemList->kind, kind);
    }
}

struct ShieldCase {
    int32_t shield;
    bool shown;
};

TEST(Players, ShieldBlinksInItsLastFrames)
{
    emptyField();
    SKIP_UNLESS_ART(spriteRect(SPRITE_SHIELD));
    createPlayer(6, 4);
    if (!picturesDiffer(spriteRect(world.playerList->sprite), spriteRect(SPRITE_SHIELD)))
        GTEST_SKIP() << "shield and player look alike";
    const ShieldCase cases[] = {
        {0, false},  {-1, false}, {1, true},   {2, true},   {3, false},  {4, false},
        {5, false},  {6, true},   {8, true},   {9, false},  {10, false}, {11, false},
        {12, true},  {14, true},  {15, false}, {16, false}, {17, false}, {18, true},
        {100, true},
    };
    for (const ShieldCase& c : cases) {
        world.playerList->shield = c.shield;
        drawnFrame();
        Canvas want = fieldCanvas();
        want.sprite(world.playerList->sprite, cx(6), cy(4));
        if (c.shown)
            want.sprite(SPRITE_SHIELD, cx(6), cy(4));
        EXPECT_EQ(differences(presentFrame(), want, cellBox(6, 4)), "") << "shield " << c.shield;
    }
}

// Later lists cover earlier ones: items, bombs, players, monsters, flames.
TEST(Objects, DrawnInListOrderEachAtItsOwnPosition)
{
    emptyField();
    SKIP_UNLESS_ART(spriteRect(70));
    world.map[8][3] = TILE_SOLID;
    addItem(cx(2), cy(2), ITEM_EXTRA_BOMB);
    createBomb(2, 2);
    createPlayer(2, 2);
    world.playerList->shield = 0;
    world.playerList->x += 7;
    createMonster(2, 2);
    world.monsterList->y += 11;
    createFlame(2, 2, 11);
    createFlame(3, 2, 12);
    drawnFrame();
    Canvas want = fieldCanvas();
    want.sprite(TILE_SOLID, cx(3), cy(8));
    want.sprite(ITEM_EXTRA_BOMB, cx(2), cy(2));
    want.sprite(world.bombList->sprite, cx(2), cy(2));
    want.sprite(world.playerList->sprite, cx(2) + 7, cy(2));
    want.sprite(world.monsterList->sprite, cx(2), cy(2) + 11);
    want.sprite(12, cx(3), cy(2));
    want.sprite(11, cx(2), cy(2));
    EXPECT_EQ(differences(presentFrame(), want, {20, 20, 620, 459}), "");
}

TEST(Flames, EachShownInOneFrameThenFreed)
{
    emptyField();
    SKIP_UNLESS_ART(spriteRect(10));
    createFlame(4, 4, 10);
    createFlame(5, 4, 13);
    session.framesDone = 77;
    drawnFrame();
    EXPECT_TRUE(world.flamesBurnt);
    EXPECT_EQ(world.flamesBurntFrame, 77u);
    ASSERT_NE(world.flameList, nullptr);
    ASSERT_NE(world.flameList->next, nullptr);
    EXPECT_EQ(world.flameList->x, cx(5));
    EXPECT_EQ(world.flameList->sprite, 13);
    EXPECT_EQ(world.flameList->next->x, cx(4));
    EXPECT_EQ(world.flameList->next->next, nullptr);
    Canvas with = fieldCanvas();
    with.sprite(10, cx(4), cy(4));
    with.sprite(13, cx(5), cy(4));
    EXPECT_EQ(differences(presentFrame(), with, {cx(4), cy(4), cx(6), cy(5)}), "");

    session.framesDone = 78;
    drawnFrame();
    EXPECT_EQ(world.flameList, nullptr) << "shown once, then freed";
    EXPECT_EQ(world.flamesBurntFrame, 78u);
    EXPECT_EQ(differences(presentFrame(), fieldCanvas(), {cx(4), cy(4), cx(6), cy(5)}), "");
}

// A flame made by the frame's world update shows in that frame and is gone
// from the next, through the runner's dump as well.
TEST(Flames, RunnerDumpShowsTheFlamesOfTheLastFrame)
{
    emptyField();
    runFrames(1);
    createFlame(6, 6, 9);
    runFrames(1);
    std::string dump = runnerDumpJson();
    EXPECT_NE(dump.find("\"flamesDrawn\":[{\"x\":260,\"y\":260,\"sprite\":9}]"), std::string::npos)
        << dump.substr(dump.find("flamesDrawn"), 80);
    runFrames(1);
    dump = runnerDumpJson();
    EXPECT_NE(dump.find("\"flamesDrawn\":[]"), std::string::npos) << dump.substr(dump.find("flamesDrawn"), 80);
}

struct OverlayCase {
    int32_t (*draw)(Surface*);
    AtlasRect picture;
    int x;
    const char* name;
};

TEST(Overlays, DrawnKeyedOverTheFinishedPlayfield)
{
    const OverlayCase cases[] = {
        {drawPauseOverlay, PAUSE_PICTURE, 211, "pause"},
        {drawLifeLostOverlay, LIFE_LOST_PICTURE, 118, "life lost"},
        {drawLevelDoneOverlay, LEVEL_DONE_PICTURE, 60, "level completed"},
    };
    for (const OverlayCase& c : cases) {
        emptyField();
        if (!hasArt(c.picture))
            GTEST_SKIP() << "no " << c.name << " picture yet";
        world.map[5][5] = TILE_SOLID;
        EXPECT_EQ(drawnFrame(), 0);
        EXPECT_EQ(c.draw(atlasSurface), 0) << c.name;
        Canvas want = statusCanvas();
        want.sprite(TILE_SOLID, cx(5), cy(5));
        want.paint(c.x, 193, c.picture, true);
        EXPECT_EQ(differences(presentFrame(), want), "") << c.name;
    }
}

TEST(EndScreens, GameOverAndGameWonShowNothingOfThePlayfield)
{
    emptyField();
    const AtlasRect over = GAME_OVER_PICTURE, won = GAME_WON_PICTURE;
    SKIP_UNLESS_ART(over);
    SKIP_UNLESS_ART(won);
    world.map[5][5] = TILE_SOLID;
    drawnFrame();
    EXPECT_EQ(drawGameOverScreen(atlasSurface), 0);
    Canvas wantOver;
    wantOver.paint(140, 193, over, false);
    EXPECT_EQ(differences(presentFrame(), wantOver), "");

    drawnFrame();
    EXPECT_EQ(drawGameWonScreen(atlasSurface), 0);
    Canvas wantWon;
    wantWon.text(200, 300, "To by continued");
    wantWon.paint(20, 193, won, false);
    EXPECT_EQ(differences(presentFrame(), wantWon), "");
}

// A status piece that cannot be copied ends the status lines there and
// fails the frame, except a heart: the line goes on after the hearts. The
// atlas is cut short so that the pieces past the cut fail while those
// before it still work. The hearts step by the lives, the picture being
// drawn: what a cut atlas lets through is no part of the world.
struct StatusFailCase {
    const char* what;
    int atlasWidth, atlasHeight;
    int piecesShown;  // of the pieces below, in drawing order
};

TEST(StatusLine, AFailedPieceEndsTheLineAHeartDoesNot)
{
    emptyField();
    SKIP_UNLESS_ART(LIFES_LABEL);
    SKIP_UNLESS_ART(SCORE_LABEL);
    SKIP_UNLESS_ART(POWER_BAR);
    SKIP_UNLESS_ART(spriteRect(SPRITE_HEART));
    // Level 1, score 0, three hearts, two bomb icons, three power bars.
    struct Piece {
        int x, y;
        AtlasRect rect;
    };
    const Piece pieces[] = {
        {30, 1, LEVEL_LABEL}, {100, 2, DIGIT_ONE},  {500, 1, LIFES_LABEL}, {290, 1, SCORE_LABEL},
        {360, 2, DIGIT_ZERO}, {30, 459, BOMBS_LABEL}, {110, 463, BOMB_ICON}, {125, 463, BOMB_ICON},
        {370, 459, BLAST_POWER_LABEL}, {510, 465, POWER_BAR}, {516, 465, POWER_BAR}, {522, 465, POWER_BAR},
    };
    const int HEARTS_AFTER = 3;  // the hearts come after the Lifes label
    const StatusFailCase cases[] = {
        {"the level digit fails: nothing after it", 640, 1100, 1},
        {"the Blast power label fails: no bars", 640, 1530, 9},
        // Width 510: heart 60 fits, heart 61 does not, and nor does the
        // Bombs label; the Score label and its digit still do.
        {"the second heart fails: the score still shows", 510, 1760, 5},
    };
    for (const StatusFailCase& c : cases) {
        emptyField();
        world.lives = 3;
        world.bombCapacity = 2;
        world.blastPower = 3;
        cutAtlas(c.atlasWidth, c.atlasHeight);
        EXPECT_EQ(drawnFrame(), SURFACE_LOST) << c.what;
        Canvas want = fieldCanvas();
        for (int i = 0; i < c.piecesShown; i++) {
            want.paint(pieces[i].x, pieces[i].y, pieces[i].rect, true);
            if (i + 1 == HEARTS_AFTER) {
                const int startPhase[3] = {0, 1, 2};
                for (int h = 0; h < 3; h++)
                    want.sprite(SPRITE_HEART + startPhase[h], 570 + 20 * h, 1);  // nothing where it fails
            }
        }
        EXPECT_EQ(differences(presentFrame(), want), "") << c.what;
        const int32_t stepped[4] = {1, 2, 3, 0};
        for (int h = 0; h < 4; h++)
            EXPECT_EQ(world.heartPhase[h], stepped[h]) << c.what << ", heart " << h;
    }
}

// A level with something of every kind that a frame moves on: crumbling
// walls, codes no tile knows, an item under a wall that goes this frame, the
// open exit, flames and hearts.
static void livelyField()
{
    emptyField();
    world.lives = 3;
    world.map[2][2] = 6;
    world.map[2][4] = 9;
    world.map[2][6] = 500;
    world.map[2][8] = -5;
    world.map[4][4] = 9;
    addItem(cx(4), cy(4), ITEM_SHIELD);
    addItem(cx(2), cy(2), ITEM_EXIT);  // under a wall still standing
    addItem(cx(7), cy(5), ITEM_EXIT);
    createFlame(3, 3, 10);
    createFlame(5, 3, 13);
    createPlayer(1, 1);
    createBomb(9, 9);
}

static std::vector<Flame> flameRecords()
{
    std::vector<Flame> out;
    for (const Flame* f = world.flameList; f; f = f->next)
        out.push_back({f->x, f->y, f->sprite, nullptr});
    return out;
}

static bool sameFlames(const std::vector<Flame>& a, const std::vector<Flame>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].sprite != b[i].sprite)
            return false;
    return true;
}

// The drawing shows the world and leaves every byte of it as it was, on a
// whole surface and on a lost one.
TEST(Drawing, WritesNothingOfTheWorld)
{
    for (bool lost : {false, true}) {
        livelyField();
        session.framesDone = 5;
        if (lost)
            run("lose");
        std::string before = runnerDumpJson();
        Map mapBefore;
        mapBefore = world.map;
        std::vector<Flame> flamesBefore = flameRecords();
        drawPlayfield(world, atlasSurface);
        drawPauseOverlay(atlasSurface);
        drawLifeLostOverlay(atlasSurface);
        drawLevelDoneOverlay(atlasSurface);
        drawPlayfield(world, atlasSurface);
        drawGameOverScreen(atlasSurface);
        drawGameWonScreen(atlasSurface);
        EXPECT_EQ(runnerDumpJson(), before) << (lost ? "lost surface" : "whole surface");
        EXPECT_EQ(memcmp(&mapBefore, &world.map, sizeof world.map), 0);
        EXPECT_TRUE(sameFlames(flameRecords(), flamesBefore));
        EXPECT_EQ(flameRecords().size(), 2u);
    }
}

// Without any drawing, the animations move the world exactly as a drawn
// frame does.
TEST(Drawing, AnimationsStepTheWorldWithoutADisplay)
{
    livelyField();
    session.framesDone = 9;
    drawPlayfield(world, atlasSurface);
    advanceAnimations(session.framesDone, true);
    std::string drawn = runnerDumpJson();
    EXPECT_EQ(world.map[2][2], 7);
    EXPECT_EQ(world.map[2][6], TILE_FLOOR);
    EXPECT_TRUE(world.flamesBurnt);

    livelyField();
    session.framesDone = 9;
    advanceAnimations(session.framesDone, true);
    EXPECT_EQ(runnerDumpJson(), drawn);
    EXPECT_EQ(world.itemList->kind, ITEM_EXIT_OPEN_1);
    EXPECT_EQ(world.itemList->next->kind, ITEM_EXIT) << "a hidden exit does not turn";
}

// A code alone on a field of floor steps as it does among others: the
// frame that finds no cell to step must not miss one.
TEST(Cells, EachCodeAloneIsSteppedAsAmongOthers)
{
    const int32_t codes[] = {INT32_MIN, -5, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,
                             110, 111, 112, 113, 114, 115, 500, INT32_MAX};
    const struct { int32_t col, row; } places[] = {{0, 0}, {7, 5}, {14, 10}};
    for (int32_t code : codes) {
        for (const auto& at : places) {
            resetWorld();
            world.map[at.row][at.col] = code;
            advanceAnimations(session.framesDone, false);
            EXPECT_EQ(world.map[at.row][at.col], cellAfterFrame(code)) << "code " << code << " at " << at.col << "," << at.row;
        }
    }
}
