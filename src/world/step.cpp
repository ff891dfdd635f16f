// The frame of play: keys, the world's rules, the picture, what it moves on.
#include "world/step.h"
#include "sound/sound.h"
#include "world/animate.h"
#include "world/bombs.h"
#include "world/monsters.h"
#include "world/player.h"
#include "world/world.h"

void steerPlayer(const FrameInput& in)
{
    Player* p = world.playerList;
    if (!p)
        return;
    if (in.left) {
        p->stepX = -PLAYER_STEP;
        return;
    }
    p->stepX = 0;
    if (in.right) {
        p->stepX = PLAYER_STEP;
        return;
    }
    if (in.up) {
        p->stepY = -PLAYER_STEP;
        return;
    }
    p->stepY = in.down ? PLAYER_STEP : 0;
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

// Once the frame is shown; true when it runs out.
static bool countDownDeath()
{
    if (!world.deathPending || --world.deathCountdown > 0)
        return false;
    clearDeath();
    return true;
}

static void showFrame(uint32_t frame, FrameShow show)
{
    advanceAnimations(frame, show && show());
}

// The frame goes on to its end when the exit is reached: the level is done
// once the monsters and bombs have moved too.
FrameReport stepPlayFrame(const FrameInput& in, uint32_t frame, FrameShow show)
{
    dropBurntFlames();
    if (in.takesKeys) {
        steerPlayer(in);
        if (in.layBomb)
            layBomb();
    }
    checkDeath();
    FrameReport report = {};
    report.exitReached = updatePlayers();
    updateMonsters();
    updateBombs();
    showFrame(frame, show);
    report.lifeLost = countDownDeath();
    return report;
}

void stepStillFrame(uint32_t frame, FrameShow show)
{
    dropBurntFlames();
    showFrame(frame, show);
}
