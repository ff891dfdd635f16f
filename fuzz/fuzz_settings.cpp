// The kept settings' reader: any bytes, as either file. Whatever it takes
// must be a value the game can hold (bindable keys, no key bound twice, a
// choice's value, a window the reader takes, a level), and what it writes
// of them, whole or merged into the bytes themselves, must read back to
// the same.
#include <cstring>
#include <strings.h>
#include "core/keys.h"
#include "harness.h"
#include "save/kept.h"

static bool sameValues(const KeptValues& a, const KeptValues& b)
{
    return a.address == b.address && memcmp(a.value, b.value, sizeof a.value) == 0;
}

static bool holdable(const KeptValues& v, KeptFile kind)
{
    const KeptTable& t = keptTable(kind);
    for (int32_t i = 0; i < t.count; i++) {
        const KeptLine& line = t.lines[i];
        const int32_t* x = v.value[i];
        switch (line.kind) {
        case LINE_CHOICE:
            if (x[0] < 0 || x[0] >= line.count)
                return false;
            break;
        case LINE_KEY:
        case LINE_PAD:
            if (!*(line.kind == LINE_KEY ? keyNameOf(x[0]) : padButtonNameOf(x[0])))
                return false;
            for (int32_t j = 0; j < i; j++)
                if (t.lines[j].kind == line.kind && v.value[j][0] == x[0])
                    return false;
            break;
        case LINE_SIZE:
            if (x[0] != 0 && (x[0] < WINDOW_MIN[0] || x[1] < WINDOW_MIN[1] || x[0] > WINDOW_MAX || x[1] > WINDOW_MAX))
                return false;
            break;
        case LINE_LEVEL:
            if (x[0] < 0 || x[0] >= line.count)
                return false;
            break;
        case LINE_ADDRESS:
            if (!v.address.empty() && strncasecmp(v.address.c_str(), "http://", 7) != 0 &&
                strncasecmp(v.address.c_str(), "https://", 8) != 0)
                return false;
            break;
        }
    }
    return true;
}

static KeptValues readBack(const std::string& text, KeptFile kind, KeptReport* r)
{
    FILE* f = fuzzOpenBytes((const uint8_t*)text.data(), text.size());
    KeptValues v = defaultKept(kind);
    readKept(f, kind, &v, r);
    fclose(f);
    return v;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (KeptFile kind : {KEPT_SETTINGS, KEPT_PROGRESS}) {
        FILE* f = fuzzOpenBytes(data, size);
        KeptValues v = defaultKept(kind);
        KeptReport r;
        readKept(f, kind, &v, &r);
        fclose(f);
        fuzzCheck(holdable(v, kind), "the reader took a value the game cannot hold");
        fuzzCheck(r.badLines == 0 || r.firstLine > 0, "a bad line without its number");
        KeptValues back = readBack(keptText(v, kind), kind, &r);
        fuzzCheck(r.badLines == 0, "the written file has a bad line");
        fuzzCheck(sameValues(v, back), "the written file reads back to other values");
        // Every value put into the bytes as they are: the reader takes exactly what was put.
        bool put[KEPT_LINES_MAX];
        for (bool& p : put)
            p = true;
        std::string merged = mergeKept(std::string((const char*)data, size), kind, v, put);
        back = readBack(merged, kind, &r);
        bool sameKeys = true;
        for (int32_t i = 0; i < keptTable(kind).count; i++)
            sameKeys = sameKeys && memcmp(v.value[i], back.value[i], sizeof v.value[i]) == 0;
        sameKeys = sameKeys && v.address == back.address;
        // Past 64 KiB the reader stops, and a merge may bring later lines within its reach.
        fuzzCheck(size >= (size_t)(1 << 16) || sameKeys, "a merged file reads back to other values");
    }
    return 0;
}
