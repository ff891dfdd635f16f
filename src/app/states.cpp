#include "app/states.h"
#include "app/input.h"
#include "app/play.h"
#include "core/keys.h"
#include "core/messages.h"
#include "core/pointer.h"
#include "display/display.h"
#include "display/surface/surface.h"
#include "ui/hiscores.h"
#include "ui/menus.h"
#include "ui/playfield.h"
#include "ui/screens.h"
#include "world/animate.h"
#include "world/progress.h"
#include "world/world.h"

void enterState(int32_t next)
{
    switch (next) {
    case STATE_UNCHANGED: break;
    case ANSWER_NEW_GAME: beginGame(0); break;
    case ANSWER_GO_ON: beginGame(world.continueLevel); break;
    case ANSWER_QUIT:
        hidePointer();
        quitGame();
        break;
    default: session.gameState = next; break;
    }
}

void beginGame(int32_t level)
{
    hidePointer();
    startGame(level);
    session.gameState = STATE_PLAYING;
}

void quitGame()
{
    releaseDisplay();
    postQuitMessage();
}

static int32_t onTitleKey(int32_t key)
{
    return key == VK_SPACE || key == VK_RETURN ? STATE_MAIN_MENU : STATE_UNCHANGED;
}

static int32_t onPausedKey(int32_t)
{
    return STATE_PLAYING;
}

static void drawTitleFrame()
{
    drawTitleScreen();
    restoreSurfaces();
}

static void drawMainMenuFrame()
{
    drawMenuScreen(PANEL_MAIN_MENU);
    restoreSurfaces();
}

static void drawStartMenuFrame()
{
    drawMenuScreen(PANEL_START_MENU);
    restoreSurfaces();
}

static void drawRedefineFrame()
{
    drawMenuScreen(PANEL_REDEFINE_KEYS);
    restoreSurfaces();
}

static void drawOptionsFrame()
{
    drawMenuScreen(PANEL_OPTIONS);
    restoreSurfaces();
}

static void drawHiscoresFrame()
{
    drawHiscoresScreen();
    restoreSurfaces();
}

static void drawEnterNameFrame()
{
    drawEnterNameScreen();
    restoreSurfaces();
}

// The playfield drawn moves its animations on, under an overlay as well.
static int32_t drawAnimatedPlayfield()
{
    int32_t hearts = 0;
    int32_t status = drawPlayfield(atlasSurface, &hearts);
    advanceAnimations(session.framesDone, hearts);
    return status;
}

static void drawPlayFrame()
{
    drawAnimatedPlayfield();
    restoreSurfaces();
}

static void drawOverlayFrame(int32_t (*overlay)(Surface*))
{
    int32_t field = drawAnimatedPlayfield();
    int32_t over = 0;
    if (field == 0)
        over = overlay(atlasSurface);
    if (field != 0 || over != 0)
        restoreSurfaces();
}

static void drawPausedFrame() { drawOverlayFrame(drawPauseOverlay); }
static void drawLifeLostFrame() { drawOverlayFrame(drawLifeLostOverlay); }
static void drawLevelDoneFrame() { drawOverlayFrame(drawLevelDoneOverlay); }

static void drawGameWonFrame()
{
    if (drawGameWonScreen(atlasSurface) != 0)
        restoreSurfaces();
}

static void drawGameOverFrame()
{
    if (drawGameOverScreen(atlasSurface) != 0)
        restoreSurfaces();
}

// In the order of GameState.
static const StateRow stateRows[] = {
    /* STATE_TITLE */ {onTitleKey, pointerOnTitle, nullptr, drawTitleFrame, nullptr, false},
    /* STATE_MAIN_MENU */ {onMainMenuKey, pointerOnMainMenu, nullptr, drawMainMenuFrame, nullptr, false},
    /* STATE_START_MENU */ {onStartMenuKey, nullptr, nullptr, drawStartMenuFrame, nullptr, false},
    /* STATE_REDEFINE_KEYS */ {onRedefineKeysKey, pointerOnRedefineKeys, nullptr, drawRedefineFrame, nullptr, false},
    /* STATE_OPTIONS */ {onOptionsKey, pointerOnOptions, nullptr, drawOptionsFrame, nullptr, false},
    /* STATE_HISCORES */ {onHiscoresKey, pointerOnHiscores, nullptr, drawHiscoresFrame, nullptr, false},
    /* STATE_PLAYING */ {onPlayKey, nullptr, playFrameWork, drawPlayFrame, countDownDeath, true},
    /* STATE_PAUSED */ {onPausedKey, nullptr, nullptr, drawPausedFrame, nullptr, false},
    /* STATE_LIFE_LOST */ {onLifeLostKey, nullptr, nullptr, drawLifeLostFrame, nullptr, false},
    /* STATE_LEVEL_DONE */ {onLevelDoneKey, nullptr, nullptr, drawLevelDoneFrame, nullptr, false},
    /* STATE_GAME_WON */ {onGameEndKey, nullptr, nullptr, drawGameWonFrame, nullptr, false},
    /* STATE_GAME_OVER */ {onGameEndKey, nullptr, nullptr, drawGameOverFrame, nullptr, false},
    /* STATE_ENTER_NAME */ {onEnterNameKey, pointerOnEnterName, nullptr, drawEnterNameFrame, nullptr, false},
};
static_assert(sizeof stateRows / sizeof stateRows[0] == STATE_ENTER_NAME + 1, "a row for every state");

const StateRow* stateRow(int32_t state)
{
    if (state < 0 || state > STATE_ENTER_NAME)
        return nullptr;
    return &stateRows[state];
}
