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
        fprintf(out, "frame\n# shown %016llx\n", (unsigned long long)frameHash);
    else
        fprintf(out, "pass\n");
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
            fprintf(out, "%s %d\n", now ? "hold" : "release", vk);
        was = now;
    }
}

void recordMessage(const PlatformMessage& m)
{
    if (!out)
        return;
    char line[64];
    switch (m.kind) {
    case PMSG_KEYDOWN: snprintf(line, sizeof line, "key %d", m.a); break;
    case PMSG_MOUSEMOVE: snprintf(line, sizeof line, "mouse %d %d", m.a, m.b); break;
    case PMSG_LBUTTONDOWN: snprintf(line, sizeof line, "click %d %d", m.a, m.b); break;
    case PMSG_ACTIVATE: snprintf(line, sizeof line, "activate %d", m.a); break;
    case PMSG_DESTROY: snprintf(line, sizeof line, "close"); break;
    default: return;
    }
    taken.push_back(line);
}

// The hash quenzar-headless --frame-hashes gives the same frame: FNV-1a
// over the palette's colours and the pixels.
void recordFrame(const uint8_t* pixels, const PaletteEntry palette[256])
{
    if (!out)
        return;
    uint64_t h = 14695981039346656037ull;
    for (int i = 0; i < 256; i++)
        for (uint8_t c : {palette[i].red, palette[i].green, palette[i].blue})
            h = (h ^ c) * 1099511628211ull;
    for (int i = 0; i < PLATFORM_FRAME_WIDTH * PLATFORM_FRAME_HEIGHT; i++)
        h = (h ^ pixels[i]) * 1099511628211ull;
    frameHash = h;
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
