// The game on a web page: the same game, run by the browser's animation
// callback, with its state readable by the page (window.quenzarState()).
#include <string>
#include <vector>
#include "app/game.h"
#include "app/dump.h"
#include "core/state.h"
#include "platform/platform.h"
#include "platform/web/web.h"
#include "sound/sound.h"

static std::vector<SoundCall> soundCalls;
static std::string state;

static void noteSound(int op, int id)
{
    noteSoundCall(&soundCalls, op, id);
}

static const char* stateJson()
{
    state = dumpGameJson(platformTimeMs(), soundCalls);
    return state.c_str();
}

static bool start()
{
    resetProgram();
    return startUp();
}

static int pass()
{
    int status = runLoopPass();
    webWantsName(status < 0 && gameState == STATE_ENTER_NAME);
    return status;
}

int main(int argc, char** argv)
{
    int status = platformInit(argc, argv);
    if (status >= 0)
        return status;
    listenToSounds(noteSound);
    webSetStateSource(stateJson);
    webRun(start, pass);
    return 0;
}
