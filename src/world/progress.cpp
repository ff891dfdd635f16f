// Starting a game, a life lost, a level completed.
#include "world/progress.h"
#include "world/world.h"
#include "sound/sound.h"

void startGame(int32_t level)
{
    levelIndex = level;
    blastPower = START_BLAST_POWER;
    bombCapacity = START_BOMB_CAPACITY;
    score = 0;
    lives = START_LIVES;
    setUpLevel(level);
    // The music runs on through levels and lost lives.
    startMusic();
}

bool nextLevel()
{
    stopSound(SOUND_WIN);
    stopSound(SOUND_BLAST);
    levelIndex++;
    if (levelIndex < levelCount) {
        setUpLevel(levelIndex);
        return true;
    }
    stopSound(SOUND_MUSIC);
    return false;
}

static void removeDeathMarks()
{
    for (Item* it = itemList; it;) {
        if (it->kind == ITEM_DEATH_MARK) {
            removeItem(it);
            it = itemList;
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
    if (lives <= 0) {
        stopSound(SOUND_MUSIC);
        continueLevel = levelIndex;
        return false;
    }
    blastPower = START_BLAST_POWER;
    bombCapacity = START_BOMB_CAPACITY;
    removeDeathMarks();
    // Deliberate: back on the cell under the centre of the player that was
    // removed, whoever stands there; the new shield covers the first frames.
    // The respawn point always lies on the grid in play; a stray one is kept
    // on it rather than putting a player where no cell is.
    int32_t column = clampTo(columnAt(respawnX), 0, MAP_COLUMNS - 1);
    int32_t row = clampTo(rowAt(respawnY), 0, MAP_ROWS - 1);
    createPlayer(column, row);
    lives--;
    return true;
}
