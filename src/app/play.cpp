#include "app/play.h"
#include "core/keys.h"
#include "core/state.h"
#include "sound/sound.h"
#include "world/bombs.h"
#include "world/monsters.h"
#include "world/player.h"
#include "world/progress.h"
#include "world/world.h"

int32_t onPlayKey(int32_t key)
{
    if (world.playerList && key == keyBindings[KEY_BOMB]) {
        layBomb();
        return STATE_UNCHANGED;
    }
    if (key == PAUSE_KEY)
        return STATE_PAUSED;
    if (key == VK_ESCAPE) {
        giveUpLife();
        return STATE_LIFE_LOST;
    }
    return STATE_UNCHANGED;
}

int32_t onLifeLostKey(int32_t key)
{
    if (key != VK_SPACE && key != VK_RETURN)
        return STATE_UNCHANGED;
    return nextLife() ? STATE_PLAYING : STATE_GAME_OVER;
}

int32_t onLevelDoneKey(int32_t key)
{
    if (key != VK_SPACE && key != VK_RETURN)
        return STATE_UNCHANGED;
    return nextLevel() ? STATE_PLAYING : STATE_GAME_WON;
}

// Before the world moves: an empty player list starts the countdown, and its
// first frame sounds the death.
static void checkDeath()
{
    if (world.playerList)
        return;
    world.deathPending = true;
    if (world.deathCountdown == DEATH_FRAMES)
        playSound(SOUND_KILL);
}

// The frame goes on to its end when the exit is reached: the level is done
// once the monsters and bombs have moved too.
int32_t playFrameWork()
{
    checkDeath();
    bool exitReached = updatePlayers();
    updateMonsters();
    updateBombs();
    return exitReached ? STATE_LEVEL_DONE : STATE_UNCHANGED;
}

int32_t countDownDeath()
{
    if (!world.deathPending)
        return STATE_UNCHANGED;
    if (--world.deathCountdown > 0)
        return STATE_UNCHANGED;
    clearDeath();
    return STATE_LIFE_LOST;
}
