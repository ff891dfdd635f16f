// The kept settings' reader: any bytes, as either file. Whatever it takes
// must be a value the game can hold (bindable keys, no key bound twice, a
// speed, a level), and what it writes of them must read back to the same.
#include <cstring>
#include "save/kept.h"
#include "core/levels.h"
#include "harness.h"
#include "ui/menus.h"

static bool holdable(const KeptValues& v)
{
    for (int a = 0; a < KEY_SLOTS; a++) {
        if (!*keyNameOf(v.keys[a]))
            return false;
        for (int b = 0; b < a; b++)
            if (v.keys[a] == v.keys[b])
                return false;
    }
    return v.speed >= 0 && v.speed < 3 && v.continueLevel >= 0 && v.continueLevel < LEVEL_COUNT &&
           (v.window.width == 0 || (v.window.width >= 640 && v.window.height >= 480));
}

static bool same(const KeptValues& a, const KeptValues& b)
{
    return memcmp(a.keys, b.keys, sizeof a.keys) == 0 && a.soundOn == b.soundOn && a.musicOn == b.musicOn &&
           a.speed == b.speed && a.window.fullscreen == b.window.fullscreen && a.window.width == b.window.width &&
           a.window.height == b.window.height && a.continueLevel == b.continueLevel;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (KeptFile kind : {KEPT_SETTINGS, KEPT_PROGRESS}) {
        FILE* f = fuzzOpenBytes(data, size);
        KeptValues v = defaultKept();
        KeptReport r;
        readKept(f, kind, &v, &r);
        fclose(f);
        fuzzCheck(holdable(v), "the reader took a value the game cannot hold");
        fuzzCheck(r.badLines == 0 || r.firstLine > 0, "a bad line without its number");
        std::string text = keptText(v, kind);
        FILE* again = fuzzOpenBytes((const uint8_t*)text.data(), text.size());
        KeptValues back = defaultKept();
        readKept(again, kind, &back, &r);
        fclose(again);
        fuzzCheck(r.badLines == 0, "the written file has a bad line");
        fuzzCheck(same(v, back), "the written file reads back to other values");
    }
    return 0;
}
