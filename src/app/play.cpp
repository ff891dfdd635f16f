// The keys of a game in play and of its pauses between lives and levels.
#include "app/play.h"
#include "core/keys.h"
#include "core/state.h"
#include "sound/sound.h"
#include "world/bombs.h"
#include "world/monsters.h"
#include "world/player.h"
#include "world/progress.h"
#include "world/world.h"

// The bomb key is tested first, so a binding to the pause key or Escape wins while a player is
// alive; with the list empty, those keys keep their own meaning.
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

// nextLife() is called only for Space or Return, and its false answer ends the game.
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
