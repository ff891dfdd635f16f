// The game on a web page: the same game, run by the browser's animation
// callback, with its state readable by the page (window.quenzarState()),
// its input always written down for the page to send, and a game of the
// shared table watched in its place as --playback plays one.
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
#include "display/display.h"
#include "platform/keycodes.h"
#include "platform/platform.h"
#include "platform/web/web.h"
#include "replay/playback.h"
#include "replay/record.h"
#include "save/kept.h"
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

// The level the page asked to play from, or -1 for the title. Level 1 is
// begun by the keys a player presses at the title, so that the recording
// holds a new game, as a shared table counts one; a later level, a try of
// that level alone, is begun at once. Only the first start: a game begun
// again after a watch begins at the title.
static int32_t firstLevel = -1;

static bool start()
{
    resetProgram();
    recordLevels(playedLevels());
    if (!startUp()) {
        recordEnd();
        return false;
    }
    if (firstLevel == 0)
        webPressKeys({VK_RETURN, VK_RETURN});
    else if (firstLevel > 0 && firstLevel < levelCount)
        beginGame(firstLevel);
    firstLevel = -1;
    return true;
}

// Watching: a recording plays from the defaults, on the levels it was
// played on, with nothing of the player's read or written; its last
// picture stays once it has ended, and the player's game begins again
// from the title when the page asks or F12 is pressed.
static bool watching = false;
static bool watchOver = false;

// What the game in force leaves behind before another takes its place.
static void leaveGame()
{
    keepAtExit();
    releaseSound();
    releaseDisplay();
}

// The levels of the player's own game while another is watched: the
// game's own (count 0) or a pack's, chosen again once the watch ends.
static struct {
    std::vector<uint8_t> file;
    int32_t count = 0;
    std::string levels;
} ownLevels;

static void chooseOwnLevels()
{
    if (ownLevels.count > 0)
        useLevelPackFile(ownLevels.file, ownLevels.count, ownLevels.levels);
    else
        useLevelPack({});
}

static int refuseWatch(const std::string& why)
{
    playbackEnd();
    fprintf(stderr, "quenzar: cannot watch this game: %s\n", why.c_str());
    return -1;
}

// A game played on a pack is watched on that pack, made into a level file
// by the page; nothing of the player's game changes before both are found
// to match.
static int watch(const char* path, const WebPlayRequest* pack)
{
    std::string why;
    if (!playbackFrom(path, &why))
        return refuseWatch(why);
    if (playbackLevels() != (pack ? pack->levels : ""))
        return refuseWatch(pack ? "it was not played on the pack its table gave"
                                : "it was played on a pack of levels, and the page was not given the pack");
    if (pack && !isPackLevelFile(pack->count, pack->levels))
        return refuseWatch("its pack is not one the game plays");
    leaveGame();
    recordEnd();
    if (!watching)
        ownLevels = {levelPackFile(), levelPackCount(), playedLevels()};
    if (pack)
        useLevelPackFile(pack->levelFile, pack->count, pack->levels);
    else
        useLevelPack({});
    watching = true;
    watchOver = false;
    webUseSavedFiles(false);
    runOptions.keepSettings = false;
    return start() ? 0 : 1;
}

static int stopWatching()
{
    if (!watching)
        return 0;
    leaveGame();
    playbackEnd();
    chooseOwnLevels();
    watching = watchOver = false;
    webUseSavedFiles(true);
    runOptions.keepSettings = true;
    recordTo(webRecordPath());
    if (!start())
        return 1;
    webWatchEnded(true);
    return 0;
}

// The watched game has ended: nothing moves until F12 or the page's way back.
static int watchedPass()
{
    PlatformMessage m;
    while (platformPollMessage(&m))
        if (m.kind == PMSG_DESTROY || (m.kind == PMSG_KEYDOWN && m.a == VK_F12))
            return stopWatching() == 0 ? -1 : 1;
    platformWaitMessage();
    return -1;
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

// Kept among the data too, for a game begun again after a watch to load.
static void musicArrived(const uint8_t* bytes, uint32_t size)
{
    WaveInfo info;
    if (!parseWave(bytes, size, &info) || !playableFormat(&info.format)) {
        fprintf(stderr, "quenzar: the music made in the page is not a WAV the game plays\n");
        return;
    }
    if (!webKeepDataFile(madeSounds[SOUND_MUSIC].file, std::vector<uint8_t>(bytes, bytes + size)))
        fprintf(stderr, "quenzar: the music could not be kept for a game begun again\n");
    const PcmFormat pcm = {info.format.channels, info.format.samplesPerSec, info.format.bitsPerSample};
    webReplaceVoice(soundBuffers[SOUND_MUSIC], &pcm, bytes + info.dataOffset, info.dataLength);
}

static int pass()
{
    if (watchOver)
        return watchedPass();
    int status = runLoopPass();
    if (status == 0 && watching) {
        watchOver = true;
        webWatchEnded(false);
        return -1;
    }
    webShowState(status < 0 ? gameStateName(session.gameState) : "");
    if (status >= 0)
        recordEnd();
    return status;
}

int main()
{
    webInit();
    recordFrameHashes(webRecordFrameHashes());
    recordTo(webRecordPath());
    webOnRecordingRead(recordFlush);
    webOnWatch(watch, stopWatching);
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
