// The table of the game's states and the one place that moves the game
// from one to another.
#include "app/states.h"
#include "app/input.h"
#include "app/play.h"
#include "app/touch.h"
#include "core/keys.h"
#include "core/messages.h"
#include "core/pointer.h"
#include "display/display.h"
#include "display/surface/surface.h"
#include "ui/hiscores.h"
#include "ui/menus.h"
#include "ui/playfield.h"
#include "ui/screens.h"
#include "world/step.h"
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
    // A game begun with Continue is not a new one: the shared board counts only those from level 1.
    session.gameBegunAt = level;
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
    // Whatever key arrives resumes play, the pause key included.
    return STATE_PLAYING;
}

template <MenuPanel panel>
static void drawPanelFrame()
{
    drawMenuScreen(panel);
}

static void drawGameWonFrame()
{
    drawGameWonScreen(atlasSurface);
}

static void drawGameOverFrame()
{
    drawGameOverScreen(atlasSurface);
}

// Whether the playfield's picture could be drawn: its surfaces are there
// and none has lost its pixels.
static bool pictureHeld()
{
    return atlasSurface && backBuffer && !surfaceLost(atlasSurface) && !surfaceLost(backBuffer);
}

static bool showPlayfield()
{
    drawPlayfield(world, atlasSurface);
    return pictureHeld();
}

// The state's picture goes over the playfield once the field is drawn.
template <int32_t (*overlay)(Surface*)>
static bool showUnder()
{
    if (drawPlayfield(world, atlasSurface) == 0)
        overlay(atlasSurface);
    return pictureHeld();
}

// The world reports; the game moves on from what it says, the life lost
// last, so that it has the last word.
static void playFrame(const FrameInput& in, bool shown)
{
    FrameReport report = stepPlayFrame(in, session.framesDone, shown ? showPlayfield : nullptr);
    if (report.exitReached)
        enterState(STATE_LEVEL_DONE);
    if (report.lifeLost)
        enterState(STATE_LIFE_LOST);
}

template <int32_t (*overlay)(Surface*)>
static void stillFrame(const FrameInput&, bool shown)
{
    stepStillFrame(session.framesDone, shown ? showUnder<overlay> : nullptr);
}

// In the order of GameState.
static const StateRow stateRows[] = {
    /* STATE_TITLE */ {onTitleKey, pointerOnTitle, nullptr, drawTitleScreen, nullptr, false},
    /* STATE_MAIN_MENU */ {onMainMenuKey, pointerOnMainMenu, nullptr, drawPanelFrame<PANEL_MAIN_MENU>, nullptr, false},
    /* STATE_START_MENU */ {onStartMenuKey, nullptr, tapOnStartMenu, drawPanelFrame<PANEL_START_MENU>, nullptr, false},
    /* STATE_REDEFINE_KEYS */ {onRedefineKeysKey, pointerOnRedefineKeys, tapOnRedefineKeys, drawPanelFrame<PANEL_REDEFINE_KEYS>, nullptr, false},
    /* STATE_OPTIONS */ {onOptionsKey, pointerOnOptions, nullptr, drawPanelFrame<PANEL_OPTIONS>, nullptr, false},
    /* STATE_HISCORES */ {onHiscoresKey, pointerOnHiscores, nullptr, drawHiscoresScreen, nullptr, false},
    /* STATE_PLAYING */ {onPlayKey, nullptr, nullptr, nullptr, playFrame, true},
    /* STATE_PAUSED */ {onPausedKey, nullptr, tapToGoOn, nullptr, stillFrame<drawPauseOverlay>, false},
    /* STATE_LIFE_LOST */ {onLifeLostKey, nullptr, tapToGoOn, nullptr, stillFrame<drawLifeLostOverlay>, false},
    /* STATE_LEVEL_DONE */ {onLevelDoneKey, nullptr, tapToGoOn, nullptr, stillFrame<drawLevelDoneOverlay>, false},
    /* STATE_GAME_WON */ {onGameEndKey, nullptr, tapToGoOn, drawGameWonFrame, nullptr, false},
    /* STATE_GAME_OVER */ {onGameEndKey, nullptr, tapToGoOn, drawGameOverFrame, nullptr, false},
    /* STATE_ENTER_NAME */ {onEnterNameKey, pointerOnEnterName, tapOnEnterName, drawEnterNameScreen, nullptr, false},
};
// Only the number of rows is checked, 13 for states 0 to 12; two rows swapped would still compile.
// STATE_ENTER_NAME must stay the last state, here and in the bound of stateRow.
static_assert(sizeof stateRows / sizeof stateRows[0] == STATE_ENTER_NAME + 1, "a row for every state");

const StateRow* stateRow(int32_t state)
{
    if (state < 0 || state > STATE_ENTER_NAME)
        return nullptr;
    // The table is static, so the pointer outlives a change of state: doFrame holds one row across
    // enterState and still calls its drawFrame and afterPresent.
    return &stateRows[state];
}
