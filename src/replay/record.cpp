// --record FILE: the game's input written down pass by pass, as a script
// quenzar-headless replays to the same frames: for each pass of the main
// loop, the keys held when it polled them, the messages its drain took,
// and whether it did a frame (`frame`, with the hash of the frame shown as
// a comment) or not (`pass`).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include "replay/record.h"
#include "replay/replay.h"
#include "replay/script.h"

static FILE* out = nullptr;
static std::string outPath;
static bool toMemory = false;
static std::string memory;  // every line so far, when kept in memory
static std::string levelsLine;  // said before memory may begin to be kept
static bool started = false;
static bool pending = false;  // a pass begun and not yet written
static bool framed = false;
static bool hashes = true;
static uint64_t frameHash = 0;
static std::vector<std::string> taken;  // the messages of the pass
static std::map<int32_t, bool> held;      // every key the game has polled, as last written

// A recording that a write missed is no longer the game played: it is
// said once, and nothing more is written.
static void notKept(int err)
{
    fprintf(stderr, "quenzar: the recording %s was not kept: %s\n", outPath.c_str(), strerror(err));
}

static void lost(int err)
{
    notKept(err);
    fclose(out);
    out = nullptr;
    taken.clear();
}

static void put(const std::string& line)
{
    if (toMemory)
        memory += line + '\n';
    if (out && (fputs(line.c_str(), out) < 0 || putc('\n', out) < 0))
        lost(errno);
}

static const char HEADER[] = "# quenzar recording 1: replay with quenzar-headless --script";

// A recording starts afresh, whatever one before it left.
static void startAfresh()
{
    started = pending = framed = false;
    taken.clear();
    held.clear();
}

static std::string shownLine()
{
    char line[40];
    snprintf(line, sizeof line, "# shown %016llx", (unsigned long long)frameHash);
    return line;
}

static void writePass()
{
    pending = false;
    for (const std::string& line : taken)
        put(line);
    taken.clear();
    if (framed) {
        put(formatScriptStep({SCRIPT_FRAME, 0, 0, ""}));
        if (hashes)
            put(shownLine());
    } else {
        put(formatScriptStep({SCRIPT_PASS, 0, 0, ""}));
    }
    framed = false;
}

bool recordTo(const char* path)
{
    startAfresh();
    toMemory = false;
    out = fopen(path, "w");
    if (!out)
        return false;
    outPath = path;
    put(HEADER);
    return out != nullptr;
}

void recordInMemory()
{
    if (!out)
        startAfresh();
    memory = std::string(HEADER) + '\n' + levelsLine;
    toMemory = true;
}

const std::string& recordedText()
{
    return memory;
}

void recordLevels(const std::string& levels)
{
    levelsLine = levels.empty() ? "" : "# levels " + levels + "\n";
    if (!levels.empty())
        put("# levels " + levels);
}

void recordStart(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        put(line);
}

bool recording()
{
    return out || toMemory;
}

void recordPass(const PadKeys& keys)
{
    if (!recording())
        return;
    if (pending) {
        writePass();
    } else if (!started && framed) {
        // The title start-up showed: not a pass's frame.
        if (hashes)
            put(shownLine());
        framed = false;
    }
    started = true;
    pending = true;
    for (int32_t vk : {keys.up, keys.down, keys.left, keys.right})
        held.emplace(vk, false);
    for (auto& [vk, was] : held) {
        bool now = replayKeyHeld(vk);
        if (now != was)
            put(formatScriptStep({now ? SCRIPT_HOLD : SCRIPT_RELEASE, vk, 0, ""}));
        was = now;
    }
}

void recordMessage(const PlatformMessage& m)
{
    if (!recording())
        return;
    ScriptStep step = {SCRIPT_NOTHING, m.a, m.b, ""};
    switch (m.kind) {
    case PMSG_KEYDOWN: step.command = SCRIPT_KEY; break;
    case PMSG_MOUSEMOVE: step.command = SCRIPT_MOUSE; break;
    case PMSG_CLICK: step.command = SCRIPT_CLICK; break;
    case PMSG_TAP: step.command = SCRIPT_TAP; break;
    case PMSG_ACTIVATE: step.command = SCRIPT_ACTIVATE; break;
    case PMSG_DESTROY: step.command = SCRIPT_CLOSE; break;
    default: return;
    }
    taken.push_back(formatScriptStep(step));
}

void recordFrameHashes(bool on)
{
    hashes = on;
}

// The same hash quenzar-headless --frame-hashes gives the frame.
void recordFrame(const uint8_t* pixels, const PaletteEntry palette[256])
{
    if (!recording())
        return;
    if (hashes)
        frameHash = hashFrame(pixels, palette);
    framed = true;
}

// At the end: the last pass, the one that took the quit.
void recordFlush()
{
    if (!recording())
        return;
    if (pending)
        writePass();
    if (out && fflush(out) != 0)
        lost(errno);
}

void recordEnd()
{
    if (!recording())
        return;
    if (pending)
        writePass();
    if (!out)
        return;
    FILE* f = out;
    out = nullptr;
    if (fclose(f) != 0)
        notKept(errno);
}
