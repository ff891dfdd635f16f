// Start-up, the passes of the main loop and the frame each runs, shutdown.
#include "app/game.h"
#include <cstdio>
#include "app/input.h"
#include "app/levelpack.h"
#include "app/options.h"
#include "app/share.h"
#include "app/states.h"
#include "core/messages.h"
#include "core/pointer.h"
#include "core/random.h"
#include "display/display.h"
#include "display/surface/surface.h"
#include "platform/folders.h"
#include "platform/platform.h"
#include "replay/playback.h"
#include "replay/record.h"
#include "replay/replay.h"
#include "replay/script.h"
#include "save/kept.h"
#include "save/start.h"
#include "sound/sound.h"
#include "save/scores.h"
#include "ui/menus.h"
#include "ui/nameentry.h"
#include "ui/screens.h"
#include "world/animate.h"
#include "world/levelfile.h"
#include "world/world.h"

Session session;

void resetProgram()
{
    resetWorld();
    clearLevelTables();
    resetMenus();
    clearTextEntry();
    resetSettings();
    resetKeyBindings();
    clearHiscores();
    session = Session{};
    resetMessages();
    resetPointer();
    resetKept();
}

uint32_t currentFramePeriod()
{
    const StateRow* row = stateRow(session.gameState);
    return row && row->playSpeed ? (uint32_t)playFramePeriodMs() : MENU_FRAME_PERIOD_MS;
}

// One line on standard error for a start that failed: what, and why.
static bool startFailed(const char* what)
{
    const char* why = platformError();
    fprintf(stderr, "quenzar: %s%s%s\n", what, *why ? ": " : "", why);
    return false;
}

// The back buffer presented; a picture handed to the backend is a frame
// shown, to a recording too.
static int32_t presentFrame()
{
    uint32_t presents = lastPresented().count;
    int32_t result = flipScreen();
    const PresentedFrame& shown = lastPresented();
    if (shown.count != presents)
        replayFrameShown(shown.pixels, shown.colours);
    return result;
}

// The display and the atlas, and the title shown while the sounds and the
// files load: nothing of it depends on them, and the player sees the game
// start at once.
static bool openPicture()
{
    if (!initDisplay())
        return startFailed("no display");
    displayPalette = loadPalette(ATLAS_RESOURCE_ID);
    setScreenPalette(screenSurface, displayPalette);
    atlasSurface = createAtlasSurface(ATLAS_RESOURCE_ID);
    if (!atlasSurface) {
        releaseDisplay();
        fprintf(stderr, "quenzar: no atlas: the built-in picture is missing or unreadable\n");
        return false;
    }
    drawTitleScreen();
    presentFrame();
    return true;
}

// A recording played starts where it was made, in place of what was read;
// its lines were checked when it was read. One that carries no table was
// made on none: the player's is neither shown nor written by it.
static void putPlayedStart()
{
    if (!playingBack())
        return;
    useCarriedHiscores("");
    for (const StartLine& start : playbackStart()) {
        ScriptStep step;
        std::string why;
        if (parseScriptLine(start.line, &step))
            putStartInForce(step, &why);
    }
}

bool startUp()
{
    // A pack's levels are not the game's: where it got to is not kept.
    loadKept(runOptions.keepSettings, !playingLevelPack());
    putPlayedStart();
    if (!createMainWindow())
        return startFailed("no window");

    seedRandom(GAME_SEED);

    // A game checked and never watched needs no picture at all.
    if (!runOptions.unseen && !openPicture())
        return false;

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
    else if (levelFileShort)
        fprintf(stderr, "quenzar: the level file %s is short or unreadable: the levels it lacks are empty\n",
                fileToRead("data.dat").c_str());
    installLevelPack();
    loadHiscores();
    startSharing();
    if (recording())
        recordStart(startLines());
    startKeeping();

    enterState(STATE_TITLE);
    session.lastFrameTime = replayTimeMs();
    clearDeath();
    return true;
}

static int shutDown()
{
    keepAtExit();
    releaseSound();
    showPointer();
    return 0;
}

// The state the frame starts in does the frame, wherever the frame leads.
void runFrame(const FrameInput& in, bool shown)
{
    session.framesDone++;
    const StateRow* row = stateRow(session.gameState);
    if (row && row->stepFrame)
        row->stepFrame(in, shown);
    else if (row && shown)
        row->drawFrame();
    if (!shown)
        return;
    // After the draw, so that the flip shows what could be drawn; again
    // when the flip itself lost them, so that the next frame draws.
    restoreSurfaces();
    if (presentFrame() != 0)
        restoreSurfaces();
}

int runLoopPass()
{
    beginPass();
    pollMovementKeys();
    shareSavedGame();

    // Subtracting keeps the timer right when the millisecond count wraps.
    uint32_t now = replayTimeMs();
    keepChanges(now);
    if (now - session.lastFrameTime > currentFramePeriod()) {
        session.frameDue = true;
        session.lastFrameTime = now;
    }

    PlatformMessage msg;
    bool quit;
    while (nextMessage(&msg, &quit)) {
        if (quit)
            return shutDown();
        windowProc(msg);
    }

    if (!session.windowActive) {
        replayWaitMessage();
        return -1;
    }
    if (session.frameDue) {
        // The keys were taken as they came, in this pass and the ones before.
        runFrame(FrameInput{}, !runOptions.unseen);
        session.frameDue = false;
    } else {
        // Sleep until the next frame is due; a message wakes the loop early.
        replayWaitUntil(session.lastFrameTime + currentFramePeriod() + 1);
    }
    return -1;
}

RunOptions runOptions;

int gameMain()
{
    // A pack that breaks a rule is refused before the window opens.
    if (const char* path = runOptions.levelPack)
        if (!chooseLevelPack(path))
            return 2;
    if (!replayOnTheseLevels())
        return 2;
    resetProgram();
    if (!startUp())
        return 1;
    for (;;) {
        int status = runLoopPass();
        if (status >= 0)
            return status;
    }
}
