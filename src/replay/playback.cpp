// --playback FILE: a recording read whole, then handed to the loop pass by
// pass in place of the keyboard, the mouse and the clock.
#include "replay/playback.h"
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>
#include "replay/script.h"

// The recording is kept as bytes, each step a tag and its numbers in as
// few bytes as they need, and a run of empty passes as one step with a
// count: never more bytes than the lines they came from.
enum PlayedTag : uint8_t {
    PLAYED_HOLD,      // key
    PLAYED_RELEASE,   // key
    PLAYED_MESSAGE,   // kind, a, b
    PLAYED_PASSES,    // count: the end of a pass, then count - 1 passes with nothing in them
    PLAYED_FRAMES,    // count: as for PLAYED_PASSES, of passes that did a frame
};

struct PlayedStep {
    PlayedTag tag;
    PlatformMessage message;  // for a hold or release, a is the key
    uint64_t count;
};

// Each frame moves the clock by far more than any frame lasts, so the
// frame is due whatever the game's speed; the game only ever compares
// times by subtraction, so the count may wrap.
constexpr uint32_t FRAME_STEP_MS = 1u << 20;

static std::vector<uint8_t> steps;
static size_t nextStep = 0;    // the first step of the next pass
static uint64_t runLeft = 0;   // empty passes still to come before it
static bool runFrames = false;
static size_t messageAt = 0, passEnd = 0;  // the messages of this pass lie in between
static bool active = false;
static bool ended = false;
static bool closeDue = false;  // the pass after the last: the window is closed, as by the player
static std::vector<int32_t> held;  // sorted
static uint32_t clockMs = 0;

static const char HEADER[] = "# quenzar recording 1";
static const char LEVELS[] = "# levels ";
static std::string playedPath, playedLevels;
static std::vector<StartLine> playedStart;

static void putNumber(uint64_t v)
{
    while (v >= 0x80) {
        steps.push_back((uint8_t)(v | 0x80));
        v >>= 7;
    }
    steps.push_back((uint8_t)v);
}

// Zigzag: small numbers of either sign take few bytes.
static void putSigned(int32_t v)
{
    putNumber(((uint32_t)v << 1) ^ (uint32_t)(v >> 31));
}

static uint64_t getNumber(size_t* at)
{
    uint64_t v = 0;
    for (int shift = 0;; shift += 7) {
        uint8_t b = steps[(*at)++];
        v |= (uint64_t)(b & 0x7f) << shift;
        if (!(b & 0x80))
            return v;
    }
}

static int32_t getSigned(size_t* at)
{
    uint32_t z = (uint32_t)getNumber(at);
    return (int32_t)((z >> 1) ^ (0u - (z & 1)));
}

static void putStep(const PlayedStep& s)
{
    steps.push_back(s.tag);
    if (s.tag == PLAYED_PASSES || s.tag == PLAYED_FRAMES) {
        putNumber(s.count);
    } else if (s.tag == PLAYED_MESSAGE) {
        steps.push_back((uint8_t)s.message.kind);
        putSigned(s.message.a);
        putSigned(s.message.b);
    } else {
        putSigned(s.message.a);
    }
}

static PlayedStep getStep(size_t* at)
{
    PlayedStep s = {(PlayedTag)steps[(*at)++], {0, 0, 0}, 0};
    if (s.tag == PLAYED_PASSES || s.tag == PLAYED_FRAMES) {
        s.count = getNumber(at);
    } else if (s.tag == PLAYED_MESSAGE) {
        s.message.kind = steps[(*at)++];
        s.message.a = getSigned(at);
        s.message.b = getSigned(at);
    } else {
        s.message.a = getSigned(at);
    }
    return s;
}

// The header says which recordings these are: this one, or a later kind
// that this game cannot know how to play.
bool isRecordingHeader(const std::string& line)
{
    size_t n = sizeof HEADER - 1;
    return line.compare(0, n, HEADER) == 0 && (line.size() == n || line[n] == ':' || line[n] == ' ');
}

bool recordingLevelsOf(const std::string& line, std::string* levels)
{
    if (line.compare(0, sizeof LEVELS - 1, LEVELS) != 0)
        return false;
    *levels = line.substr(sizeof LEVELS - 1);
    return true;
}

// One line's step, or false for a line a recording does not hold.
static bool stepOfLine(const std::string& line, PlayedStep* played, bool* any)
{
    ScriptStep step;
    if (!parseScriptLine(line, &step))
        return false;
    int32_t a = (int32_t)step.a, b = (int32_t)step.b;
    *any = true;
    switch (step.command) {
    case SCRIPT_NOTHING: *any = false; return true;
    case SCRIPT_PASS: *played = {PLAYED_PASSES, {0, 0, 0}, 1}; return true;
    case SCRIPT_FRAME: *played = {PLAYED_FRAMES, {0, 0, 0}, 1}; return true;
    case SCRIPT_HOLD: *played = {PLAYED_HOLD, {0, a, 0}, 0}; return true;
    case SCRIPT_RELEASE: *played = {PLAYED_RELEASE, {0, a, 0}, 0}; return true;
    case SCRIPT_KEY: *played = {PLAYED_MESSAGE, {PMSG_KEYDOWN, a, 0}, 0}; return true;
    case SCRIPT_MOUSE: *played = {PLAYED_MESSAGE, {PMSG_MOUSEMOVE, a, b}, 0}; return true;
    case SCRIPT_CLICK: *played = {PLAYED_MESSAGE, {PMSG_CLICK, a, b}, 0}; return true;
    case SCRIPT_TAP: *played = {PLAYED_MESSAGE, {PMSG_TAP, a, b}, 0}; return true;
    case SCRIPT_ACTIVATE: *played = {PLAYED_MESSAGE, {PMSG_ACTIVATE, a != 0, 0}, 0}; return true;
    case SCRIPT_CLOSE: *played = {PLAYED_MESSAGE, {PMSG_DESTROY, 0, 0}, 0}; return true;
    case SCRIPT_SETTINGS:
    case SCRIPT_PROGRESS:
    case SCRIPT_TABLE: *any = false; return true;
    default: return false;
    }
}

bool recordingHoldsLine(const std::string& line)
{
    PlayedStep step;
    bool any;
    return stepOfLine(line, &step, &any);
}

// Every line checked as it comes, so that a file that is no recording is
// refused at its first line that is not one.
static bool readSteps(FILE* f, const char* path, std::string* error)
{
    std::string line;
    ScriptRead read = readScriptLine(f, &line);
    if (read == SCRIPT_READ_FAILED) {
        *error = std::string(path) + ": " + strerror(errno);
        return false;
    }
    if (read == SCRIPT_READ_END || !isRecordingHeader(line)) {
        *error = std::string(path) + ": not a recording this game plays (its first line is not \"" + HEADER + "\")";
        return false;
    }
    size_t whole = 0;              // the end of the last whole pass
    size_t runAt = SIZE_MAX;       // where the last step begins when it ends a pass
    for (int64_t lineNumber = 2; (read = readScriptLine(f, &line)) != SCRIPT_READ_END; lineNumber++) {
        if (read == SCRIPT_READ_FAILED) {
            *error = std::string(path) + ": " + strerror(errno);
            return false;
        }
        PlayedStep step;
        bool any;
        if (read == SCRIPT_READ_TOO_LONG || !stepOfLine(line, &step, &any)) {
            *error = std::string(path) + ": line " + std::to_string(lineNumber) +
                     ": not in a recording: " + quoteScriptText(line);
            return false;
        }
        ScriptStep start;
        if (parseScriptLine(line, &start) && isStartCommand(start.command)) {
            // The game starts from these, so they come before its first pass.
            if (!steps.empty()) {
                *error = std::string(path) + ": line " + std::to_string(lineNumber) +
                         ": a start's line after the first pass: " + quoteScriptText(line);
                return false;
            }
            playedStart.push_back({lineNumber, line});
            continue;
        }
        if (!any) {
            if (playedLevels.empty())
                recordingLevelsOf(line, &playedLevels);
            continue;
        }
        bool ends = step.tag == PLAYED_PASSES || step.tag == PLAYED_FRAMES;
        if (ends && runAt != SIZE_MAX) {
            size_t at = runAt;
            if (getStep(&at).tag == step.tag) {
                at = runAt;
                step.count = getStep(&at).count + 1;
                steps.resize(runAt);
            }
        }
        size_t at = steps.size();
        putStep(step);
        if (ends) {
            runAt = at;
            whole = steps.size();
        } else {
            runAt = SIZE_MAX;
        }
    }
    // A pass the file ends in the middle of never ran, so it is left out.
    steps.resize(whole);
    steps.shrink_to_fit();
    return true;
}

static void playNothing(const char* path)
{
    std::vector<uint8_t>().swap(steps);
    nextStep = messageAt = passEnd = 0;
    runLeft = 0;
    runFrames = false;
    active = ended = closeDue = false;
    held.clear();
    clockMs = 0;
    playedPath = path;
    playedLevels.clear();
    playedStart.clear();
}

// Every step read, or none kept.
static bool playSteps(FILE* f, const char* path, std::string* error)
{
    bool ok = readSteps(f, path, error);
    fclose(f);
    if (!ok) {
        std::vector<uint8_t>().swap(steps);
        return false;
    }
    active = true;
    return true;
}

bool playbackFrom(const char* path, std::string* error)
{
    playNothing(path);
    // A pipe or a device would hang the start or never end.
    const char* why;
    FILE* f = platformOpenNamed(path, &why);
    if (!f) {
        *error = std::string(path) + ": " + why;
        return false;
    }
    return playSteps(f, path, error);
}

bool playbackFromText(const std::string& text, const char* name, std::string* error)
{
    playNothing(name);
    // An empty buffer is no stream to fmemopen, and is no recording either.
    std::string bytes = text.empty() ? std::string("\n") : text;
    FILE* f = fmemopen(&bytes[0], bytes.size(), "r");
    if (!f) {
        *error = std::string(name) + ": " + strerror(errno);
        return false;
    }
    return playSteps(f, name, error);
}

const std::string& playbackPath()
{
    return playedPath;
}

const std::string& playbackLevels()
{
    return playedLevels;
}

const std::vector<StartLine>& playbackStart()
{
    return playedStart;
}

bool playingBack()
{
    return active;
}

void playbackEnd()
{
    std::vector<uint8_t>().swap(steps);
    playedStart.clear();
    active = false;
}

static void setHeld(int32_t vk, bool down)
{
    auto it = std::lower_bound(held.begin(), held.end(), vk);
    bool was = it != held.end() && *it == vk;
    if (down && !was)
        held.insert(it, vk);
    else if (!down && was)
        held.erase(it);
}

bool playbackPass()
{
    messageAt = passEnd = 0;
    closeDue = false;
    if (runLeft > 0) {
        runLeft--;
        if (runFrames)
            clockMs += FRAME_STEP_MS;
        return runFrames;
    }
    if (nextStep >= steps.size()) {
        closeDue = !ended;
        ended = true;
        return false;
    }
    messageAt = nextStep;
    size_t at = nextStep;
    PlayedStep s;
    for (;;) {
        size_t stepAt = at;
        s = getStep(&at);
        if (s.tag == PLAYED_PASSES || s.tag == PLAYED_FRAMES) {
            passEnd = stepAt;
            break;
        }
        if (s.tag != PLAYED_MESSAGE)
            setHeld(s.message.a, s.tag == PLAYED_HOLD);
    }
    nextStep = at;
    runFrames = s.tag == PLAYED_FRAMES;
    runLeft = s.count - 1;
    if (runFrames)
        clockMs += FRAME_STEP_MS;
    return runFrames;
}

bool playbackMessage(PlatformMessage* m)
{
    if (closeDue) {
        closeDue = false;
        *m = {PMSG_DESTROY, 0, 0};
        return true;
    }
    while (messageAt < passEnd) {
        PlayedStep s = getStep(&messageAt);
        if (s.tag == PLAYED_MESSAGE) {
            *m = s.message;
            return true;
        }
    }
    return false;
}

bool playbackKeyHeld(int32_t vk)
{
    return std::binary_search(held.begin(), held.end(), vk);
}

uint32_t playbackTimeMs()
{
    return clockMs;
}
