// The game on a web page: the same game, run by the browser's animation
// callback, with its state readable by the page (window.quenzarState()).
// The page downloads no sound: the effects are made here before the game
// starts, by the synthesiser that makes the desktop's WAV files, and the
// music by the same code in a worker of the page while the title shows.
#include <cstdio>
#include <string>
#include <vector>
#include "app/game.h"
#include "app/dump.h"
#include "app/levelpack.h"
#include "app/options.h"
#include "app/states.h"
#include "core/state.h"
#include "platform/platform.h"
#include "platform/web/web.h"
#include "replay/record.h"
#include "sound/sound.h"
#include "sound/synth/sounds.h"
#include "world/levelfile.h"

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

// The level the page asked to play from, or -1 for the title.
static int32_t firstLevel = -1;

static bool start()
{
    resetProgram();
    if (startUp()) {
        if (firstLevel >= 0 && firstLevel < levelCount)
            beginGame(firstLevel);
        return true;
    }
    recordEnd();
    return false;
}

static_assert(MADE_SOUND_COUNT == SOUND_COUNT, "the synthesiser makes every sound the game plays");

// Until the music comes, its voice holds one silent sample.
static void makeSounds()
{
    for (int id = 0; id < MADE_SOUND_COUNT; id++) {
        const MadeSound& sound = madeSounds[id];
        Samples samples = id == SOUND_MUSIC ? Samples(1, 0.0f) : sound.make();
        if (!webKeepDataFile(sound.file, waveBytes(samples)))
            fprintf(stderr, "quenzar: the sound %s could not be made\n", sound.file);
    }
}

static void musicArrived(const uint8_t* bytes, uint32_t size)
{
    WaveInfo info;
    if (!parseWave(bytes, size, &info) || !playableFormat(&info.format)) {
        fprintf(stderr, "quenzar: the music made in the page is not a WAV the game plays\n");
        return;
    }
    const PcmFormat pcm = {info.format.channels, info.format.samplesPerSec, info.format.bitsPerSample};
    webReplaceVoice(soundBuffers[SOUND_MUSIC], &pcm, bytes + info.dataOffset, info.dataLength);
}

static int pass()
{
    int status = runLoopPass();
    webShowState(status < 0 ? gameStateName(session.gameState) : "");
    if (status >= 0)
        recordEnd();
    return status;
}

int main()
{
    webInit();
    if (const char* path = webRecordPath()) {
        recordTo(path);
        webOnRecordingRead(recordFlush);
    }
    // A pack refused is said, and the game's own levels are played.
    WebPlayRequest play = webPlayRequest();
    if (!play.levelFile.empty() && useLevelPackFile(play.levelFile, play.count, play.levels))
        firstLevel = play.level;
    // The page keeps the settings and the progress in its storage, beside the table.
    runOptions.keepSettings = true;
    makeSounds();
    webOnLateFile(musicArrived);
    listenToSounds(noteSound);
    webSetStateSource(stateJson);
    webSetBegunSource([] { return session.gameBegunAt + 1; });
    webRun(start, pass);
    return 0;
}
