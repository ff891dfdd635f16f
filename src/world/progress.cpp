// Starting a game, a life lost, a level completed.
#include "world/progress.h"
#include "world/world.h"
#include "sound/sound.h"

void startGame(int32_t level)
{
    world.levelIndex = level;
    world.blastPower = START_BLAST_POWER;
    world.bombCapacity = START_BOMB_CAPACITY;
    world.score = 0;
    world.lives = START_LIVES;
    setUpLevel(level);
    // The music runs on through levels and lost lives.
    startMusic();
}

bool nextLevel()
{
    stopSound(SOUND_WIN);
    stopSound(SOUND_BLAST);
    world.levelIndex++;
    if (world.levelIndex < levelCount) {
        setUpLevel(world.levelIndex);
        return true;
    }
    stopSound(SOUND_MUSIC);
    return false;
}

static void removeDeathMarks()
{
    for (Item* it = world.itemList; it;) {
        if (it->kind == ITEM_DEATH_MARK) {
            removeItem(it);
            it = world.itemList;
        } else {
            it = it->next;
        }
    }
}

static int32_t clampTo(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

bool nextLife()
{
    if (world.lives <= 0) {
        stopSound(SOUND_MUSIC);
        world.continueLevel = world.levelIndex;
        return false;
    }
    world.blastPower = START_BLAST_POWER;
    world.bombCapacity = START_BOMB_CAPACITY;
    removeDeathMarks();
    // Deliberate: back on the cell under the centre of the player that was
    // removed, whoever stands there; the new shield covers the first frames.
    // The respawn point always lies on the grid in play; a stray one is kept
    // on it rather than putting a player where no cell is.
    int32_t column = clampTo(columnAt(world.respawnX), 0, MAP_COLUMNS - 1);
    int32_t row = clampTo(rowAt(world.respawnY), 0, MAP_ROWS - 1);
    createPlayer(column, row);
    world.lives--;
    return true;
}
