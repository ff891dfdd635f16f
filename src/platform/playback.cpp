// --playback FILE: a recording read whole, then handed to the backend pass
// by pass in place of the keyboard, the mouse and the clock.
#include "platform/playback.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>
#include "platform/script.h"

struct PlaybackPassRecord {
    std::vector<std::pair<int32_t, bool>> keys;  // held (true) or let go, in file order
    std::vector<PlatformMessage> messages;
    bool frame;
};

// Each frame moves the clock by far more than any frame lasts, so the
// frame is due whatever the game's speed; the game only ever compares
// times by subtraction, so the count may wrap.
constexpr uint32_t FRAME_STEP_MS = 1u << 20;

static std::vector<PlaybackPassRecord> passes;
static size_t nextPass = 0;
static bool active = false;
static bool ended = false;
static std::map<int32_t, bool> held;
static std::vector<PlatformMessage> pending;
static size_t nextMessage = 0;
static uint32_t clockMs = 0;

static const char HEADER[] = "# quenzar recording 1";

// The header says which recordings these are: this one, or a later kind
// that this game cannot know how to play.
static bool isHeader(const std::string& line)
{
    size_t n = sizeof HEADER - 1;
    return line.compare(0, n, HEADER) == 0 && (line.size() == n || line[n] == ':' || line[n] == ' ');
}

// One line into the pass being read; false for a line a recording does
// not hold.
static bool takeLine(const std::string& line, PlaybackPassRecord* pass, bool* passDone)
{
    ScriptStep step;
    *passDone = false;
    if (!parseScriptLine(line, &step))
        return false;
    int32_t a = (int32_t)step.a, b = (int32_t)step.b;
    switch (step.command) {
    case SCRIPT_NOTHING: break;
    case SCRIPT_PASS:
    case SCRIPT_FRAME:
        pass->frame = step.command == SCRIPT_FRAME;
        *passDone = true;
        break;
    case SCRIPT_HOLD:
    case SCRIPT_RELEASE: pass->keys.push_back({a, step.command == SCRIPT_HOLD}); break;
    case SCRIPT_KEY: pass->messages.push_back({PMSG_KEYDOWN, a, 0}); break;
    case SCRIPT_MOUSE: pass->messages.push_back({PMSG_MOUSEMOVE, a, b}); break;
    case SCRIPT_CLICK: pass->messages.push_back({PMSG_CLICK, a, b}); break;
    case SCRIPT_ACTIVATE: pass->messages.push_back({PMSG_ACTIVATE, a != 0, 0}); break;
    case SCRIPT_CLOSE: pass->messages.push_back({PMSG_DESTROY, 0, 0}); break;
    default: return false;
    }
    return true;
}

bool playbackFrom(const char* path, std::string* error)
{
    passes.clear();
    nextPass = 0;
    active = ended = false;
    held.clear();
    pending.clear();
    nextMessage = 0;
    clockMs = 0;
    FILE* f = fopen(path, "r");
    if (!f) {
        *error = std::string(path) + ": " + strerror(errno);
        return false;
    }
    std::string line;
    bool ok = readScriptLine(f, &line) == SCRIPT_READ_LINE && isHeader(line);
    if (!ok && !ferror(f))
        *error = std::string(path) + ": not a recording this game plays (its first line is not \"" + HEADER + "\")";
    int lineNumber = 1;
    PlaybackPassRecord pass = {};
    while (ok && readScriptLine(f, &line) == SCRIPT_READ_LINE) {
        lineNumber++;
        bool passDone;
        if (!takeLine(line, &pass, &passDone)) {
            *error = std::string(path) + ": line " + std::to_string(lineNumber) + ": not in a recording: " + line;
            ok = false;
        } else if (passDone) {
            passes.push_back(pass);
            pass = {};
        }
    }
    // A pass the file ends in the middle of never ran, so it is left out;
    // a file that could not be read to its end is no recording.
    if (ferror(f)) {
        *error = std::string(path) + ": " + strerror(errno);
        ok = false;
    }
    fclose(f);
    if (!ok) {
        passes.clear();
        return false;
    }
    active = true;
    return true;
}

bool playingBack()
{
    return active;
}

bool playbackPass()
{
    pending.clear();
    nextMessage = 0;
    if (nextPass >= passes.size()) {
        if (!ended)
            pending.push_back({PMSG_DESTROY, 0, 0});
        ended = true;
        return false;
    }
    const PlaybackPassRecord& pass = passes[nextPass++];
    for (const auto& [vk, down] : pass.keys)
        held[vk] = down;
    pending = pass.messages;
    if (pass.frame)
        clockMs += FRAME_STEP_MS;
    return pass.frame;
}

bool playbackMessage(PlatformMessage* m)
{
    if (nextMessage >= pending.size())
        return false;
    *m = pending[nextMessage++];
    return true;
}

bool playbackKeyHeld(int32_t vk)
{
    auto it = held.find(vk);
    return it != held.end() && it->second;
}

uint32_t playbackTimeMs()
{
    return clockMs;
}
