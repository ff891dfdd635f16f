// --playback FILE: a recording read whole, then handed to the backend pass
// by pass in place of the keyboard, the mouse and the clock.
#include "platform/playback.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <vector>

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

// One line of any length, without its end; false at the end or on a read error.
static bool readLine(FILE* f, std::string* line)
{
    line->clear();
    int c;
    while ((c = getc(f)) != EOF && c != '\n')
        *line += (char)c;
    if (c == EOF && ferror(f))
        return false;
    while (!line->empty() && line->back() == '\r')
        line->pop_back();
    return c != EOF || !line->empty();
}

bool scriptNumber(std::istringstream& in, long long lo, long long hi, long long* value)
{
    std::string word;
    if (!(in >> word))
        return false;
    char* end = nullptr;
    errno = 0;
    long long v = strtoll(word.c_str(), &end, 10);
    if (errno != 0 || end == word.c_str() || *end != 0 || v < lo || v > hi)
        return false;
    *value = v;
    return true;
}

static bool parseInt32(std::istringstream& in, int32_t* value)
{
    long long v;
    if (!scriptNumber(in, INT32_MIN, INT32_MAX, &v))
        return false;
    *value = (int32_t)v;
    return true;
}

// The header says which recordings these are: this one, or a later kind
// that this game cannot know how to play.
static bool isHeader(const std::string& line)
{
    size_t n = sizeof HEADER - 1;
    return line.compare(0, n, HEADER) == 0 && (line.size() == n || line[n] == ':' || line[n] == ' ');
}

// One line into the pass being read; false for a line a recording does
// not hold.
static bool takeLine(const std::string& rawLine, PlaybackPassRecord* pass, bool* passDone)
{
    std::istringstream in(rawLine.substr(0, rawLine.find('#')));
    std::string cmd;
    *passDone = false;
    if (!(in >> cmd))
        return true;
    if (cmd == "frame" || cmd == "pass") {
        pass->frame = cmd == "frame";
        *passDone = true;
        return true;
    }
    int32_t a = 0, b = 0;
    if ((cmd == "hold" || cmd == "release") && parseInt32(in, &a))
        pass->keys.push_back({a, cmd == "hold"});
    else if (cmd == "key" && parseInt32(in, &a))
        pass->messages.push_back({PMSG_KEYDOWN, a, 0});
    else if (cmd == "mouse" && parseInt32(in, &a) && parseInt32(in, &b))
        pass->messages.push_back({PMSG_MOUSEMOVE, a, b});
    else if (cmd == "click" && parseInt32(in, &a) && parseInt32(in, &b))
        pass->messages.push_back({PMSG_LBUTTONDOWN, a, b});
    else if (cmd == "activate" && parseInt32(in, &a))
        pass->messages.push_back({PMSG_ACTIVATE, a != 0, 0});
    else if (cmd == "close")
        pass->messages.push_back({PMSG_DESTROY, 0, 0});
    else
        return false;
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
    bool ok = readLine(f, &line) && isHeader(line);
    if (!ok && !ferror(f))
        *error = std::string(path) + ": not a recording this game plays (its first line is not \"" + HEADER + "\")";
    int lineNumber = 1;
    PlaybackPassRecord pass = {};
    while (ok && readLine(f, &line)) {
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
