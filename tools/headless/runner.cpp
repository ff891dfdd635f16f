#include "runner.h"
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>
#include "app/game.h"
#include "app/input.h"
#include "display/display.h"
#include "platform/headless/headless.h"
#include "platform/playback.h"
#include "platform/video/resources.h"
#include "platform/video/video.h"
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
static std::vector<uint64_t> frameHashes;
static uint32_t flipsHashed = 0;

// FNV-1a over the palette and the pixels of the frame last presented.
static uint64_t hashFrame()
{
    uint64_t h = 14695981039346656037ull;
    auto mix = [&](const uint8_t* p, size_t n) {
        for (size_t i = 0; i < n; i++)
            h = (h ^ p[i]) * 1099511628211ull;
    };
    const PaletteEntry* palette = headlessFramePalette();
    for (int i = 0; i < 256; i++) {
        uint8_t rgb[3] = {palette[i].red, palette[i].green, palette[i].blue};
        mix(rgb, 3);
    }
    mix(headlessFrame(), 640 * 480);
    return h;
}

// Every presented frame is hashed, so a run can be compared frame by frame.
static void noteFrames()
{
    if (!hashing || headlessFlipCount() == flipsHashed)
        return;
    flipsHashed = headlessFlipCount();
    frameHashes.push_back(hashFrame());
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
    videoReset();
    resetProgram();
    std::vector<SoundCall>().swap(soundCalls);
    std::vector<uint64_t>().swap(frameHashes);
    ended = true;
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
        if (windowActive || headlessMessageQueued()) {
            uint32_t before = framesDone;
            pass();
            if (framesDone != before) {
                counted++;
                idlePasses = 0;
            } else if (++idlePasses > 16) {
                // Each frame takes two passes at most; anything more is a stuck loop.
                break;
            }
        } else {
            headlessSetTime(lastFrameTime + currentFramePeriod() + 1);
            pass();
            counted++;
        }
    }
}

static bool parseInt32(std::istringstream& in, long long* value)
{
    return scriptNumber(in, INT32_MIN, INT32_MAX, value);
}

static bool writeFile(const std::string& path, const std::string& text)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    return fclose(f) == 0 && ok;
}

bool runnerCommand(const std::string& rawLine, std::string* error)
{
    std::string line = rawLine.substr(0, rawLine.find('#'));
    std::istringstream in(line);
    std::string cmd;
    if (!(in >> cmd))
        return true;
    long long a = 0, b = 0;
    std::string path;
    if (cmd == "frames" && scriptNumber(in, 0, INT64_MAX, &a)) {
        runFrames((long)a);
    } else if (cmd == "key" && parseInt32(in, &a)) {
        headlessPostMessage(PMSG_KEYDOWN, (int32_t)a, 0);
    } else if (cmd == "hold" && parseInt32(in, &a)) {
        headlessSetKeyHeld((int32_t)a, true);
    } else if (cmd == "release" && parseInt32(in, &a)) {
        headlessSetKeyHeld((int32_t)a, false);
    } else if (cmd == "mouse" && parseInt32(in, &a) && parseInt32(in, &b)) {
        headlessPostMessage(PMSG_MOUSEMOVE, (int32_t)a, (int32_t)b);
    } else if (cmd == "click" && parseInt32(in, &a) && parseInt32(in, &b)) {
        headlessPostMessage(PMSG_LBUTTONDOWN, (int32_t)a, (int32_t)b);
    } else if (cmd == "activate" && parseInt32(in, &a)) {
        headlessPostMessage(PMSG_ACTIVATE, a != 0, 0);
    } else if (cmd == "close") {
        headlessPostMessage(PMSG_DESTROY, 0, 0);
    } else if (cmd == "shot" && (in >> path)) {
        if (!runnerWriteShot(path.c_str())) {
            *error = "cannot write " + path;
            return false;
        }
    } else if (cmd == "dump" && (in >> path)) {
        if (!writeFile(path, runnerDumpJson())) {
            *error = "cannot write " + path;
            return false;
        }
    } else if (cmd == "start" && parseInt32(in, &a)) {
        startGame((int32_t)a);
    } else if (cmd == "lose") {
        videoLoseSurfaces();
    } else if (cmd == "pass" && !ended) {
        // One pass of the loop that does no frame, as a recorded game had
        // it: the clock stays where it was, whatever the pass waited for.
        uint32_t now = headlessTime();
        pass();
        headlessSetTime(now);
    } else if (cmd == "frame" && !ended) {
        // One pass that does the frame that is due.
        headlessSetTime(lastFrameTime + currentFramePeriod() + 1);
        pass();
    } else if (cmd == "pass" || cmd == "frame") {
        // After the game has ended, as for frames: nothing more happens.
    } else {
        *error = "cannot take: " + line;
        return false;
    }
    return true;
}

// One line of any length, without its end; false at the end of the script
// or on a read error.
static bool readLine(FILE* script, std::string* line)
{
    line->clear();
    int c;
    while ((c = getc(script)) != EOF && c != '\n')
        *line += (char)c;
    if (c == EOF && ferror(script))
        return false;  // a line cut by a read error is not run
    return c != EOF || !line->empty();
}

int runnerRunScript(FILE* script)
{
    int lineNumber = 0;
    std::string line;
    while (!ended && readLine(script, &line)) {
        lineNumber++;
        std::string error;
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The rest of a script after a line it cannot take would run
        // on a game in the wrong state.
        if (!runnerCommand(line, &error)) {
            fprintf(stderr, "quenzar-headless: line %d: %s\n", lineNumber, error.c_str());
            return 2;
        }
    }
    // A script cut short by a read error is no whole script.
    if (!ended && ferror(script)) {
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
    return dumpGameJson(headlessTime(), headlessCursorCount(), soundCalls);
}
