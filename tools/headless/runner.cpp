#include "runner.h"
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "app/game.h"
#include "app/input.h"
#include "app/levelpack.h"
#include "app/options.h"
#include "display/display.h"
#include "display/surface/resources.h"
#include "display/surface/surface.h"
#include "platform/folders.h"
#include "platform/headless/headless.h"
#include "replay/playback.h"
#include "replay/script.h"
#include "save/start.h"
#include "sound/sound.h"
#include "ui/hiscores.h"
#include "ui/menus.h"
#include "ui/playfield.h"
#include "world/levelfile.h"
#include "world/progress.h"
#include "world/world.h"

static std::vector<SoundCall> soundCalls;
static bool ended = false;
static int status = 0;
static bool hashing = false;
static bool passed = false;  // a pass was run since the start: its start lines are behind it
static std::vector<uint64_t> frameHashes;
static uint32_t flipsHashed = 0;

// Every presented frame is hashed, so a run can be compared frame by frame.
static void noteFrames()
{
    if (!hashing || headlessFlipCount() == flipsHashed)
        return;
    flipsHashed = headlessFlipCount();
    frameHashes.push_back(hashFrame(headlessFrame(), headlessFramePalette()));
}

void runnerHashFrames(bool on)
{
    hashing = on;
}

const std::vector<uint64_t>& runnerFrameHashes()
{
    return frameHashes;
}


// The game's sound calls as they come, with their frame.
static void recordSound(int op, int id)
{
    noteSoundCall(&soundCalls, op, id);
}

void runnerStop()
{
    releaseDisplay();
    for (int i = 0; i < SOUND_COUNT; i++)
        soundBuffers[i] = nullptr;
    headlessReset();
    resetSurfaces();
    // The script is the input: no recording is played in its place.
    playbackEnd();
    resetProgram();
    std::vector<SoundCall>().swap(soundCalls);
    std::vector<uint64_t>().swap(frameHashes);
    ended = true;
}

// A run keeps nothing unless told where, so recorded games and checks
// always start from the defaults.
void runnerKeepSettings(const char* path)
{
    runOptions.keepSettings = path != nullptr;
    if (path) {
        filesPlace("settings", path);
        filesPlace("progress", "progress");
    }
}

bool runnerStart(const char* fail)
{
    runnerStop();
    // A missing atlas is a build without the picture; the rest are the
    // backend's open calls failing.
    if (fail && strcmp(fail, "atlas") == 0)
        hideResource(ATLAS_RESOURCE_ID);
    else if (fail && *fail)
        headlessSetFail(fail);
    listenToSounds(recordSound);

    resetProgram();
    soundCalls.clear();
    frameHashes.clear();
    flipsHashed = 0;

    ended = false;
    status = 0;
    passed = false;
    if (!startUp()) {
        ended = true;
        status = 1;
        return false;
    }
    noteFrames();
    return true;
}

bool runnerEnded()
{
    return ended;
}

int runnerStatus()
{
    return status;
}

static void pass()
{
    passed = true;
    int s = runLoopPass();
    noteFrames();
    if (s >= 0) {
        ended = true;
        status = s;
    }
}

// N frames done; while the window is inactive, N due times passed instead.
// The clock runs only while the game would wait: a message already queued
// is taken at once, as the real loop takes it, and the frame that an
// activation lets through is done at the time it came.
static void runFrames(long n)
{
    long counted = 0;
    int idlePasses = 0;
    while (counted < n && !ended) {
        if (session.windowActive || headlessMessageQueued()) {
            uint32_t before = session.framesDone;
            pass();
            if (session.framesDone != before) {
                counted++;
                idlePasses = 0;
            } else if (++idlePasses > 16) {
                // Each frame takes two passes at most; anything more is a stuck loop.
                break;
            }
        } else {
            headlessSetTime(session.lastFrameTime + currentFramePeriod() + 1);
            pass();
            counted++;
        }
    }
}

static bool writeFile(const std::string& path, const std::string& text)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    return fclose(f) == 0 && ok;
}

bool runnerCommand(const std::string& line, std::string* error)
{
    ScriptStep step;
    if (!parseScriptLine(line, &step)) {
        *error = "cannot take: " + quoteScriptText(line.substr(0, line.find('#')));
        return false;
    }
    int32_t a = (int32_t)step.a, b = (int32_t)step.b;
    switch (step.command) {
    case SCRIPT_NOTHING: break;
    case SCRIPT_FRAMES: runFrames((long)step.a); break;
    case SCRIPT_KEY: headlessPostMessage(PMSG_KEYDOWN, a, 0); break;
    case SCRIPT_HOLD: headlessSetKeyHeld(a, true); break;
    case SCRIPT_RELEASE: headlessSetKeyHeld(a, false); break;
    case SCRIPT_MOUSE: headlessPostMessage(PMSG_MOUSEMOVE, a, b); break;
    case SCRIPT_CLICK: headlessPostMessage(PMSG_CLICK, a, b); break;
    case SCRIPT_TAP: headlessPostMessage(PMSG_TAP, a, b); break;
    case SCRIPT_ACTIVATE: headlessPostMessage(PMSG_ACTIVATE, a != 0, 0); break;
    case SCRIPT_CLOSE: headlessPostMessage(PMSG_DESTROY, 0, 0); break;
    case SCRIPT_SHOT:
    case SCRIPT_DUMP: {
        bool written = step.command == SCRIPT_SHOT ? runnerWriteShot(step.path.c_str())
                                                   : writeFile(step.path, runnerDumpJson());
        if (!written) {
            *error = "cannot write " + quoteScriptText(step.path);
            return false;
        }
        break;
    }
    case SCRIPT_START: beginGame(a); break;
    case SCRIPT_LOSE: loseAllSurfaces(); break;
    case SCRIPT_PASS:
        // One pass of the loop that does no frame, as a recorded game had
        // it: the clock stays where it was, whatever the pass waited for.
        // After the game has ended, as for frames, nothing more happens.
        if (!ended) {
            uint32_t now = headlessTime();
            pass();
            headlessSetTime(now);
        }
        break;
    case SCRIPT_FRAME:
        // One pass that does the frame that is due.
        if (!ended) {
            headlessSetTime(session.lastFrameTime + currentFramePeriod() + 1);
            pass();
        }
        break;
    case SCRIPT_SETTINGS:
    case SCRIPT_PROGRESS:
    case SCRIPT_TABLE: {
        // What the game starts from: after a pass it would change a game under way.
        std::string why = passed ? "a start's line after the first pass" : "";
        if (why.empty())
            putStartInForce(step, &why);
        if (!why.empty()) {
            *error = "cannot take: " + quoteScriptText(line.substr(0, line.find('#'))) + ": " + why;
            return false;
        }
        break;
    }
    }
    return true;
}

int runnerRunScript(FILE* script)
{
    int64_t lineNumber = 0;
    std::string line;
    ScriptRead read = SCRIPT_READ_END;
    // A recording plays only on the levels it was made on: those its
    // levels line names, the game's own when it has none before its first
    // command.
    bool recording = false, levelsChecked = false;
    while (!ended && (read = readScriptLine(script, &line)) != SCRIPT_READ_END && read != SCRIPT_READ_FAILED) {
        lineNumber++;
        std::string error;
        // The rest of a script after a line it cannot take would run
        // on a game in the wrong state.
        if (read == SCRIPT_READ_TOO_LONG)
            error = "cannot take: " + quoteScriptText(line);
        ScriptStep step;
        std::string levels;
        if (lineNumber == 1) {
            recording = isRecordingHeader(line);
        } else if (recording && !levelsChecked && error.empty() &&
                   (recordingLevelsOf(line, &levels) || !parseScriptLine(line, &step) || step.command != SCRIPT_NOTHING)) {
            levelsChecked = true;
            error = levelsUnlike(levels);
        }
        if (!error.empty() || !runnerCommand(line, &error)) {
            fprintf(stderr, "quenzar-headless: line %lld: %s\n", (long long)lineNumber, error.c_str());
            return 2;
        }
    }
    // A script cut short by a read error is no whole script.
    if (!ended && read == SCRIPT_READ_FAILED) {
        fprintf(stderr, "quenzar-headless: cannot read the script: %s\n", strerror(errno));
        return 2;
    }
    return ended ? status : 0;
}

const std::vector<SoundCall>& runnerSoundLog()
{
    return soundCalls;
}

std::string runnerDumpJson()
{
    return dumpGameJson(headlessTime(), soundCalls);
}
