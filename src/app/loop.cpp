/*
 * Starts the game, then runs it as a loop of passes until a quit message ends it. Each pass polls
 * the movement keys, checks the clock, hands waiting messages to windowProc(), and then works one
 * frame or sleeps. What a frame does depends on gameState: in play it moves the world and draws
 * it, elsewhere it draws a menu, a screen, or an overlay on a playfield whose world stands still.
 * resetProgram() has to come before startUp(), because it clears the level and score tables that
 * start-up fills.
 */
#include "app/game.h"
#include <cstdio>
#include "app/input.h"
#include "core/messages.h"
#include "core/random.h"
#include "display/display.h"
#include "platform/platform.h"
#include "platform/video/video.h"
#include "sound/sound.h"
#include "ui/hiscores.h"
#include "ui/menus.h"
#include "ui/playfield.h"
#include "ui/screens.h"
#include "world/animate.h"
#include "world/bombs.h"
#include "world/levelfile.h"
#include "world/monsters.h"
#include "world/player.h"
#include "world/world.h"

bool frameDue = false;
uint32_t lastFrameTime = 0;

static void resetLoop()
{
    frameDue = false;
    lastFrameTime = 0;
}

void resetProgram()
{
    resetWorld();
    clearLevelTables();
    resetMenus();
    resetSettings();
    resetKeyBindings();
    clearHiscores();
    resetAnimations();
    resetGameState();
    resetLoop();
    resetInput();
    resetMessages();
}

// Worked out afresh at each call, so once gameState changes, the next due check and sleep use the
// new period. Pauses and overlays run at the menu period.
uint32_t currentFramePeriod()
{
    return gameState == STATE_PLAYING ? (uint32_t)playFramePeriodMs : MENU_FRAME_PERIOD_MS;
}

// One line on standard error for a start that failed: what, and why.
static bool startFailed(const char* what)
{
    const char* why = platformError();
    fprintf(stderr, "quenzar: %s%s%s\n", what, *why ? ": " : "", why);
    return false;
}

bool startUp()
{
    if (!createMainWindow())
        return startFailed("no window");

    seedRandom(GAME_SEED);

    if (!initDisplay())
        return startFailed("no display");
    displayPalette = loadPalette(ATLAS_RESOURCE_ID);
    videoSetPalette(primarySurface, displayPalette);
    atlasSurface = createAtlasSurface(ATLAS_RESOURCE_ID);
    if (!atlasSurface) {
        // The display is already up here, so it is released before start-up gives up.
        releaseDisplay();
        fprintf(stderr, "quenzar: no atlas: the built-in picture is missing or unreadable\n");
        return false;
    }

    // The title shows while the sounds and the files load: nothing of it
    // depends on them, and the player sees the game start at once.
    drawTitleScreen();
    flipScreen();

    // What is missing leaves its feature absent and says so, once.
    if (!initSound()) {
        settings.soundOn = false;
        fprintf(stderr, "quenzar: no sound: %s\n", platformError());
    } else {
        loadSounds();
        for (int id = 0; id < SOUND_COUNT; id++)
            if (!soundBuffers[id])
                fprintf(stderr, "quenzar: no sound %s: the file is missing or not a WAV the game plays\n",
                        soundFileNames[id]);
    }
    if (!loadLevelFile("data.dat"))
        fprintf(stderr, "quenzar: no levels: data.dat is missing or cannot be read\n");
    loadHiscores();

    gameState = STATE_TITLE;
    // Taken after the loading, so that the time it took does not count towards the first frame.
    lastFrameTime = platformTimeMs();
    clearDeath();
    return true;
}

static int shutDown()
{
    releaseSound();
    platformShowCursor(true);
    return 0;
}

// Before the world moves: an empty player list starts the countdown, and its
// first frame sounds the death.
static void checkDeath()
{
    // This runs before the updates, so a list they empty is noticed on the next frame.
    if (playerList)
        return;
    deathPending = true;
    if (deathCountdown == DEATH_FRAMES)
        playSound(SOUND_KILL);
}

static void countDownDeath()
{
    if (!deathPending)
        return;
    // With 3 left, the third pending frame reaches 0 and changes the state; until then the
    // monsters and bombs keep moving.
    if (--deathCountdown <= 0) {
        gameState = STATE_LIFE_LOST;
        clearDeath();
    }
}

// The playfield drawn moves its animations on, under an overlay as well.
static int32_t drawAnimatedPlayfield()
{
    int32_t hearts = 0;
    int32_t status = drawPlayfield(atlasSurface, &hearts);
    advanceAnimations(hearts);
    return status;
}

static void drawOverlayFrame(int32_t (*overlay)(VideoSurface*))
{
    int32_t field = drawAnimatedPlayfield();
    int32_t over = 0;
    // The overlay is drawn only on a playfield that drew without error; a failure of either
    // restores the surfaces.
    if (field == 0)
        over = overlay(atlasSurface);
    if (field != 0 || over != 0)
        restoreSurfaces();
}

static void doFrame()
{
    framesDone++;
    // The state the frame began in is kept, as the updates may change gameState before the
    // countdown below asks.
    int32_t state = gameState;
    switch (state) {
    case STATE_TITLE:
        drawTitleScreen();
        restoreSurfaces();
        break;
    case STATE_MAIN_MENU:
    case STATE_REDEFINE_KEYS:
    case STATE_OPTIONS:
    case STATE_START_MENU:
        drawMenuScreen();
        restoreSurfaces();
        break;
    case STATE_PLAYING:
        checkDeath();
        updatePlayers();
        updateMonsters();
        updateBombs();
        drawAnimatedPlayfield();
        restoreSurfaces();
        break;
    case STATE_PAUSED: drawOverlayFrame(drawPauseOverlay); break;
    case STATE_LIFE_LOST: drawOverlayFrame(drawLifeLostOverlay); break;
    case STATE_LEVEL_DONE: drawOverlayFrame(drawLevelDoneOverlay); break;
    case STATE_GAME_WON:
        if (drawGameWonScreen(atlasSurface) != 0)
            restoreSurfaces();
        break;
    case STATE_GAME_OVER:
        if (drawGameOverScreen(atlasSurface) != 0)
            restoreSurfaces();
        break;
    case STATE_HISCORES:
        drawHiscoresScreen();
        restoreSurfaces();
        break;
    case STATE_ENTER_NAME:
        drawEnterNameScreen();
        restoreSurfaces();
        break;
    default: break;
    }
    if (flipScreen() != 0)
        restoreSurfaces();
    // Counted after the flip, so the last frame of a death is shown before the state changes.
    if (state == STATE_PLAYING)
        countDownDeath();
}

int runLoopPass()
{
    beginPass();
    pollMovementKeys();

    // Subtracting keeps the timer right when the millisecond count wraps.
    uint32_t now = platformTimeMs();
    // The period must be exceeded: with a period of 50 and a last frame at 1000, 1050 is too early
    // and 1051 is due, hence the + 1 in the wait below. Lost time is not made up, as the clock
    // restarts from now.
    if (now - lastFrameTime > currentFramePeriod()) {
        frameDue = true;
        lastFrameTime = now;
    }

    PlatformMessage msg;
    bool quit;
    while (nextMessage(&msg, &quit)) {
        if (quit)
            return shutDown();
        windowProc(msg);
    }

    // An inactive window works no frames; frameDue stays set, so a frame already due is worked
    // once the window is active again.
    if (!windowActive) {
        platformWaitMessage();
        return -1;
    }
    if (frameDue) {
        doFrame();
        frameDue = false;
    } else {
        // Sleep until the next frame is due; a message wakes the loop early.
        platformWaitUntil(lastFrameTime + currentFramePeriod() + 1);
    }
    return -1;
}

int gameMain()
{
    resetProgram();
    if (!startUp())
        return 1;
    for (;;) {
        int status = runLoopPass();
        if (status >= 0)
            return status;
    }
}
