// The recording reader behind --playback: any file read, and when taken,
// played to its end. Its oracle is a second reader, the plain one: the
// lines split at their ends and each parsed as a script line, the passes
// kept whole. Both must take or refuse the same files, and give the same
// passes: the same frames, messages in order, and keys held.
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include "harness.h"
#include "replay/playback.h"
#include "replay/script.h"

namespace {

struct Pass {
    std::vector<std::pair<int32_t, bool>> keys;
    std::vector<PlatformMessage> messages;
    bool frame = false;
};

// False for a file the game must refuse.
bool readPlainly(const std::string& text, std::vector<Pass>* passes)
{
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    const std::string header = "# quenzar recording 1";
    if (lines.empty() || lines[0].compare(0, header.size(), header) != 0 ||
        (lines[0].size() > header.size() && lines[0][header.size()] != ':' && lines[0][header.size()] != ' '))
        return false;
    Pass pass;
    for (size_t i = 1; i < lines.size(); i++) {
        ScriptStep s;
        if (!parseScriptLine(lines[i], &s))
            return false;
        int32_t a = (int32_t)s.a, b = (int32_t)s.b;
        switch (s.command) {
        case SCRIPT_NOTHING: break;
        case SCRIPT_HOLD: pass.keys.push_back({a, true}); break;
        case SCRIPT_RELEASE: pass.keys.push_back({a, false}); break;
        case SCRIPT_KEY: pass.messages.push_back({PMSG_KEYDOWN, a, 0}); break;
        case SCRIPT_MOUSE: pass.messages.push_back({PMSG_MOUSEMOVE, a, b}); break;
        case SCRIPT_CLICK: pass.messages.push_back({PMSG_CLICK, a, b}); break;
        case SCRIPT_TAP: pass.messages.push_back({PMSG_TAP, a, b}); break;
        case SCRIPT_ACTIVATE: pass.messages.push_back({PMSG_ACTIVATE, a != 0, 0}); break;
        case SCRIPT_CLOSE: pass.messages.push_back({PMSG_DESTROY, 0, 0}); break;
        case SCRIPT_PASS:
        case SCRIPT_FRAME:
            pass.frame = s.command == SCRIPT_FRAME;
            passes->push_back(pass);
            pass = Pass();
            break;
        default: return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The plain reader knows no longest line: inputs stay within one.
    if (size > SCRIPT_LINE_MOST)
        return 0;
    fuzzEnterScratch();
    fuzzWriteFile("recording.txt", data, size);
    std::string text((const char*)data, size);
    std::vector<Pass> want;
    bool plain = readPlainly(text, &want);
    std::string error;
    bool taken = playbackFrom("recording.txt", &error);
    fuzzCheck(taken == plain, taken ? "a file the plain reader refuses was taken" : "a recording was refused");
    fuzzCheck(taken == playingBack(), "playingBack() does not say whether the file was taken");
    if (!taken) {
        fuzzCheck(error.rfind("recording.txt: ", 0) == 0, "the refusal does not name the file");
        fuzzCheck(error.size() < 160, "the refusal is long");
        for (unsigned char c : error)
            fuzzCheck(c >= 0x20 && c < 0x7f, "the refusal holds a control byte");
        return 0;
    }
    std::map<int32_t, bool> held;
    uint32_t clock = playbackTimeMs();
    for (const Pass& p : want) {
        fuzzCheck(playbackPass() == p.frame, "a pass's frame differs");
        fuzzCheck((playbackTimeMs() != clock) == p.frame, "the clock moved without a frame, or stayed with one");
        clock = playbackTimeMs();
        for (const auto& [vk, down] : p.keys)
            held[vk] = down;
        for (const auto& [vk, down] : p.keys)
            fuzzCheck(playbackKeyHeld(vk) == held[vk], "a key held differs");
        for (const PlatformMessage& m : p.messages) {
            PlatformMessage got;
            fuzzCheck(playbackMessage(&got), "a message of the pass is missing");
            fuzzCheck(got.kind == m.kind && got.a == m.a && got.b == m.b, "a message differs");
        }
        PlatformMessage extra;
        fuzzCheck(!playbackMessage(&extra), "a pass gave a message it does not hold");
    }
    for (const auto& [vk, down] : held)
        fuzzCheck(playbackKeyHeld(vk) == down, "a key held at the end differs");
    // After the last pass: one close, then nothing.
    fuzzCheck(!playbackPass(), "a pass after the last did a frame");
    PlatformMessage m;
    fuzzCheck(playbackMessage(&m) && m.kind == PMSG_DESTROY, "the end of the recording does not close the window");
    fuzzCheck(!playbackMessage(&m), "the end closed more than once");
    fuzzCheck(!playbackPass() && !playbackMessage(&m), "the recording goes on after its end");
    return 0;
}
