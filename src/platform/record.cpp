// --record FILE: the game's input written down pass by pass, as a script
// quenzar-headless replays to the same frames: for each pass of the main
// loop, the keys held when it polled them, the messages its drain took,
// and whether it did a frame (`frame`, with the hash of the frame shown as
// a comment) or not (`pass`).
#include <cstdio>
#include <map>
#include <string>
#include <vector>
#include "platform/record.h"
#include "platform/script.h"

static FILE* out = nullptr;
static bool started = false;
static bool pending = false;  // a pass begun and not yet written
static bool framed = false;
static uint64_t frameHash = 0;
static std::vector<std::string> taken;  // the messages of the pass
static std::map<int32_t, bool> held;      // every key the game has polled, as last written

static void writePass()
{
    pending = false;
    for (const std::string& line : taken)
        fprintf(out, "%s\n", line.c_str());
    taken.clear();
    if (framed)
        fprintf(out, "%s\n# shown %016llx\n", formatScriptStep({SCRIPT_FRAME, 0, 0, ""}).c_str(), (unsigned long long)frameHash);
    else
        fprintf(out, "%s\n", formatScriptStep({SCRIPT_PASS, 0, 0, ""}).c_str());
    framed = false;
}

bool recordTo(const char* path)
{
    out = fopen(path, "w");
    if (!out)
        return false;
    fprintf(out, "# quenzar recording 1: replay with quenzar-headless --script\n");
    return true;
}

bool recording()
{
    return out != nullptr;
}

void recordPass(const PadKeys& keys)
{
    if (!out)
        return;
    if (pending) {
        writePass();
    } else if (!started && framed) {
        // The title start-up showed: not a pass's frame.
        fprintf(out, "# shown %016llx\n", (unsigned long long)frameHash);
        framed = false;
    }
    started = true;
    pending = true;
    for (int32_t vk : {keys.up, keys.down, keys.left, keys.right})
        held.emplace(vk, false);
    for (auto& [vk, was] : held) {
        bool now = platformKeyHeld(vk);
        if (now != was)
            fprintf(out, "%s\n", formatScriptStep({now ? SCRIPT_HOLD : SCRIPT_RELEASE, vk, 0, ""}).c_str());
        was = now;
    }
}

void recordMessage(const PlatformMessage& m)
{
    if (!out)
        return;
    ScriptStep step = {SCRIPT_NOTHING, m.a, m.b, ""};
    switch (m.kind) {
    case PMSG_KEYDOWN: step.command = SCRIPT_KEY; break;
    case PMSG_MOUSEMOVE: step.command = SCRIPT_MOUSE; break;
    case PMSG_CLICK: step.command = SCRIPT_CLICK; break;
    case PMSG_ACTIVATE: step.command = SCRIPT_ACTIVATE; break;
    case PMSG_DESTROY: step.command = SCRIPT_CLOSE; break;
    default: return;
    }
    taken.push_back(formatScriptStep(step));
}

// The same hash quenzar-headless --frame-hashes gives the frame.
void recordFrame(const uint8_t* pixels, const PaletteEntry palette[256])
{
    if (!out)
        return;
    frameHash = hashFrame(pixels, palette);
    framed = true;
}

// At the end: the last pass, the one that took the quit.
void recordFlush()
{
    if (!out)
        return;
    if (pending)
        writePass();
    fflush(out);
}

void recordEnd()
{
    if (!out)
        return;
    if (pending)
        writePass();
    fclose(out);
    out = nullptr;
}
