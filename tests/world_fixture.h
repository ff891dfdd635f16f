// A level drawn as text, made into the live world, for the world tests.
//
// In the notation of the level files, one character per cell, rows from the
// top, up to 15 columns by 11 rows; cells not drawn are floor:
//   .  floor            #  solid wall (1)      +  breakable wall (2)
//   =  tile 112         %  tile 113
//   P  player           M  monster             E  exit
//   F  blast power      B  extra bomb          S  shield         L  extra life
//   e f b s l  the same items under a breakable wall
// and, for what no level file holds:
//   @  bomb (fuse 40)   0-9  that tile code
// Records are made row by row, left to right, so in each list the last one
// drawn comes first. The fixture also starts every test from a fresh world:
// everything as at program start, the generator seeded as a game seeds it,
// the state STATE_PLAYING, and seven silent sound buffers whose every start and stop
// is logged.
#pragma once
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "app/game.h"
#include "app/input.h"
#include "core/levels.h"
#include "core/random.h"
#include "platform/headless/headless.h"
#include "sound/sound.h"
#include "ui/menus.h"
#include "world/world.h"

inline int32_t cellX(int32_t column) { return columnX(column); }
inline int32_t cellY(int32_t row) { return rowY(row); }

struct SoundEvent {
    int op;  // a SoundCallOp
    int id;  // SoundId
};

inline std::vector<SoundEvent>& soundLog()
{
    static std::vector<SoundEvent> log;
    return log;
}

inline void logSound(int op, int id)
{
    soundLog().push_back({op, id});
}

// How often a sound was started (once or looping) since the test began.
inline int soundStarts(int id)
{
    int n = 0;
    for (const SoundEvent& e : soundLog())
        if (e.id == id && (e.op == SOUND_CALL_PLAY || e.op == SOUND_CALL_LOOP))
            n++;
    return n;
}

inline int soundStops(int id)
{
    int n = 0;
    for (const SoundEvent& e : soundLog())
        if (e.id == id && e.op == SOUND_CALL_STOP)
            n++;
    return n;
}

// Every start, once or looping, in order.
inline std::vector<int> soundsStarted()
{
    std::vector<int> ids;
    for (const SoundEvent& e : soundLog())
        if (e.op == SOUND_CALL_PLAY || e.op == SOUND_CALL_LOOP)
            ids.push_back(e.id);
    return ids;
}

// The record a level object makes, as a level's set-up makes it, except that
// an extra life is made whatever the lives.
inline void placeObject(int32_t object, int32_t col, int32_t row)
{
    switch (object) {
    case OBJ_PLAYER: createPlayer(col, row); break;
    case OBJ_MONSTER: createMonster(col, row); break;
    case OBJ_BLAST_POWER: createItemInCell(col, row, ITEM_BLAST_POWER); break;
    case OBJ_EXTRA_BOMB: createItemInCell(col, row, ITEM_EXTRA_BOMB); break;
    case OBJ_SHIELD: createItemInCell(col, row, ITEM_SHIELD); break;
    case OBJ_EXIT: createItemInCell(col, row, ITEM_EXIT); break;
    case OBJ_EXTRA_LIFE: createItemInCell(col, row, ITEM_EXTRA_LIFE); break;
    default: break;
    }
}

// Makes the map and the records of a level drawn as text.
inline void drawWorld(std::initializer_list<const char*> rows)
{
    world.map = Map{};
    int32_t row = 0;
    for (const char* text : rows) {
        for (int32_t col = 0; text[col] && col < MAP_COLUMNS; col++) {
            char ch = text[col];
            if (ch == '@') {
                createBomb(col, row);
            } else if (ch >= '0' && ch <= '9') {
                world.map[row][col] = ch - '0';
            } else if (const CellNotation* cell = findCellNotation(ch)) {
                world.map[row][col] = cell->tile;
                placeObject(cell->object, col, row);
            }
        }
        if (++row == MAP_ROWS)
            break;
    }
}

inline int countItems(int32_t kind)
{
    int n = 0;
    for (Item* it = world.itemList; it; it = it->next)
        if (it->kind == kind)
            n++;
    return n;
}

inline int countMonsters()
{
    int n = 0;
    for (Monster* m = world.monsterList; m; m = m->next)
        n++;
    return n;
}

inline int countPlayers()
{
    int n = 0;
    for (Player* p = world.playerList; p; p = p->next)
        n++;
    return n;
}

inline int countFlames(int32_t column, int32_t row, int32_t sprite)
{
    int n = 0;
    for (Flame* f = world.flameList; f; f = f->next)
        if (f->x == cellX(column) && f->y == cellY(row) && f->sprite == sprite)
            n++;
    return n;
}

inline int countFlamesWithSprite(int32_t sprite)
{
    int n = 0;
    for (Flame* f = world.flameList; f; f = f->next)
        if (f->sprite == sprite)
            n++;
    return n;
}

// What the playfield drawing does with the flames once it has shown them.
// Records are allocated with malloc by the world model.
inline void discardFlames()
{
    while (world.flameList) {
        Flame* f = world.flameList;
        world.flameList = f->next;
        free(f);
    }
}

// How many numbers the generator has dealt since it was seeded with 10;
// reseeds it to 10 and deals that many again, so the sequence goes on.
inline int drawsSinceSeed10()
{
    int32_t next = nextRandom();
    seedRandom(10);
    for (int k = 0; k < 10000; k++) {
        if (nextRandom() == next) {
            seedRandom(10);
            for (int i = 0; i < k; i++)
                nextRandom();
            return k;
        }
    }
    return -1;
}

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        headlessReset();
        resetProgram();
        seedRandom(GAME_SEED);
        session.gameState = STATE_PLAYING;

        soundLog().clear();
        platformOpenSound();
        static const PcmFormat pcm = {1, 8000, 8};
        static const uint8_t silence[16] = {};
        for (int id = 0; id < SOUND_COUNT; id++)
            soundBuffers[id] = platformCreateVoice(&pcm, silence, sizeof silence);
        listenToSounds(logSound);
    }

    void TearDown() override
    {
        listenToSounds(nullptr);
        resetProgram();
        for (int id = 0; id < SOUND_COUNT; id++)
            soundBuffers[id] = nullptr;
        headlessReset();
    }
};
