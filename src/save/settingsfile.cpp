// The text of the kept files: `key = value` lines, `#` comments and blank
// lines passed over. Whatever a line holds, it is taken whole or not at
// all; a write changes only the lines of the values it puts.
#include <cstring>
#include <string>
#include <vector>
#include "core/keys.h"
#include "core/levels.h"
#include "core/settings.h"
#include "save/kept.h"
#include "world/world.h"

constexpr size_t LINE_MAX_BYTES = 200;
constexpr int64_t FILE_MAX_BYTES = 1 << 16;
static const char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";

KeptWindow keptWindow = {1, {0, 0}};
std::string shareServer;

static const char* const YES_NO[] = {"no", "yes"};

#define SETTING_LINE(field, key, values, start, line) \
    {key, LINE_CHOICE, values, (int32_t)(sizeof values / sizeof values[0]), start, &settings.field, false, nullptr},

// In the order a new file lists them.
static const KeptLine SETTINGS_LINES[] = {
    {"up", LINE_KEY, nullptr, 0, DEFAULT_BINDINGS[KEY_UP], &keyBindings[KEY_UP], false, nullptr},
    {"down", LINE_KEY, nullptr, 0, DEFAULT_BINDINGS[KEY_DOWN], &keyBindings[KEY_DOWN], false, nullptr},
    {"left", LINE_KEY, nullptr, 0, DEFAULT_BINDINGS[KEY_LEFT], &keyBindings[KEY_LEFT], false, nullptr},
    {"right", LINE_KEY, nullptr, 0, DEFAULT_BINDINGS[KEY_RIGHT], &keyBindings[KEY_RIGHT], false, nullptr},
    {"bomb", LINE_KEY, nullptr, 0, DEFAULT_BINDINGS[KEY_BOMB], &keyBindings[KEY_BOMB], false, nullptr},
    {"pad up", LINE_PAD, nullptr, 0, DEFAULT_PAD_BINDINGS[KEY_UP], &padBindings[KEY_UP], false, nullptr},
    {"pad down", LINE_PAD, nullptr, 0, DEFAULT_PAD_BINDINGS[KEY_DOWN], &padBindings[KEY_DOWN], false, nullptr},
    {"pad left", LINE_PAD, nullptr, 0, DEFAULT_PAD_BINDINGS[KEY_LEFT], &padBindings[KEY_LEFT], false, nullptr},
    {"pad right", LINE_PAD, nullptr, 0, DEFAULT_PAD_BINDINGS[KEY_RIGHT], &padBindings[KEY_RIGHT], false, nullptr},
    {"pad bomb", LINE_PAD, nullptr, 0, DEFAULT_PAD_BINDINGS[KEY_BOMB], &padBindings[KEY_BOMB], false, nullptr},
    SETTING_ROWS(SETTING_LINE)
    {"fullscreen", LINE_CHOICE, YES_NO, 2, 1, &keptWindow.fullscreen, true, nullptr},
    {"window", LINE_SIZE, nullptr, 0, 0, keptWindow.size, true, nullptr},
    {"server", LINE_ADDRESS, nullptr, 0, 0, nullptr, false, &shareServer},
};
#undef SETTING_LINE

static const KeptLine PROGRESS_LINES[] = {
    {"level", LINE_LEVEL, nullptr, LEVEL_COUNT, 0, &world.continueLevel, false, nullptr},
};

static_assert(sizeof SETTINGS_LINES / sizeof SETTINGS_LINES[0] <= KEPT_LINES_MAX, "room for every line");

static const KeptTable TABLES[KEPT_FILES] = {
    {SETTINGS_LINES, (int32_t)(sizeof SETTINGS_LINES / sizeof SETTINGS_LINES[0]),
     "# Quenzar's settings, kept from one run to the next: \"key = value\" lines.\n"},
    {PROGRESS_LINES, (int32_t)(sizeof PROGRESS_LINES / sizeof PROGRESS_LINES[0]),
     "# Where Quenzar goes on from: the level reached last.\n"},
};

const KeptTable& keptTable(KeptFile kind)
{
    return TABLES[kind];
}

KeptValues defaultKept(KeptFile kind)
{
    KeptValues v = {};
    const KeptTable& t = keptTable(kind);
    for (int32_t i = 0; i < t.count; i++) {
        v.value[i][0] = t.lines[i].start;
        if (t.lines[i].kind == LINE_SIZE)
            v.value[i][1] = t.lines[i].start;
    }
    return v;
}

KeptValues liveKept(KeptFile kind)
{
    KeptValues v = {};
    const KeptTable& t = keptTable(kind);
    for (int32_t i = 0; i < t.count; i++) {
        if (t.lines[i].text) {
            v.address = *t.lines[i].text;
            continue;
        }
        v.value[i][0] = t.lines[i].live[0];
        if (t.lines[i].kind == LINE_SIZE)
            v.value[i][1] = t.lines[i].live[1];
    }
    return v;
}

static std::string lower(const std::string& s)
{
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return out;
}

// A key the game can bind: one the redefine screen has a name for.
static int32_t keyByName(const std::string& name)
{
    for (int32_t code = 0; code < 256; code++) {
        const char* n = keyNameOf(code);
        if (*n && lower(n) == lower(name))
            return code;
    }
    return -1;
}

static int32_t padButtonByName(const std::string& name)
{
    for (int32_t code = VK_PAD_A; code <= VK_PAD_BACK; code++)
        if (*padButtonNameOf(code) && lower(padButtonNameOf(code)) == lower(name))
            return code;
    return -1;
}

static bool whole(const std::string& text, int64_t low, int64_t high, int32_t* out)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    long long n = std::stoll(text);
    if (n < low || n > high)
        return false;
    *out = (int32_t)n;
    return true;
}

// "a, b or c"
static std::string listed(const KeptLine& line)
{
    std::string s;
    for (int32_t n = 0; n < line.count; n++)
        s += std::string(n == 0 ? "" : n + 1 == line.count ? " or " : ", ") + line.names[n];
    return s;
}

static const std::string SIZE_RANGE = "from " + std::to_string(WINDOW_MIN[0]) + "x" + std::to_string(WINDOW_MIN[1]) +
                                      " to " + std::to_string(WINDOW_MAX) + "x" + std::to_string(WINDOW_MAX);

struct Line {
    std::string key, value;
};

// An address the game can send to: its scheme, a host, nothing that
// would break the request's line.
static bool isAddress(const std::string& value)
{
    for (const char* scheme : {"http://", "https://"}) {
        size_t n = strlen(scheme);
        if (lower(value.substr(0, n)) == scheme)
            return value.size() > n && value[n] != '/' && value.find_first_of(" \t\"<>\\^`{|}") == std::string::npos;
    }
    return false;
}

// One value of `line` taken into v (an address into *text); "" when it
// was, else why not.
static std::string takeValue(const KeptLine& line, const std::string& value, int32_t* v, std::string* text)
{
    switch (line.kind) {
    case LINE_CHOICE:
        for (int32_t n = 0; n < line.count; n++) {
            if (lower(value) == line.names[n]) {
                v[0] = n;
                return "";
            }
        }
        return std::string(line.key) + " takes " + listed(line);
    case LINE_KEY:
    case LINE_PAD: {
        bool pad = line.kind == LINE_PAD;
        int32_t code = pad ? padButtonByName(value) : keyByName(value);
        if (code < 0)
            return "\"" + value + "\" is no " + (pad ? "pad button" : "key") + " the game can bind";
        v[0] = code;
        return "";
    }
    case LINE_SIZE: {
        size_t x = value.find('x');
        int32_t w, h;
        if (x == std::string::npos || !whole(value.substr(0, x), WINDOW_MIN[0], WINDOW_MAX, &w) ||
            !whole(value.substr(x + 1), WINDOW_MIN[1], WINDOW_MAX, &h))
            return std::string(line.key) + " takes WIDTHxHEIGHT, " + SIZE_RANGE;
        v[0] = w;
        v[1] = h;
        return "";
    }
    case LINE_LEVEL: {
        int32_t level;
        if (!whole(value, 1, line.count, &level))
            return std::string(line.key) + " takes a number from 1 to " + std::to_string(line.count);
        v[0] = level - 1;
        return "";
    }
    case LINE_ADDRESS:
        if (!isAddress(value))
            return std::string(line.key) + " takes an http:// or https:// address";
        *text = value;
        return "";
    }
    return "";
}

static int32_t lineOfKey(const KeptTable& t, const std::string& key)
{
    for (int32_t i = 0; i < t.count; i++)
        if (key == t.lines[i].key)
            return i;
    return -1;
}

static std::string trimmed(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Splits a line; "" when it is a line of the file's form, else why not.
static std::string parseLine(const std::string& raw, Line* l)
{
    for (unsigned char c : raw)
        if ((c < 0x20 && c != '\t') || c >= 0x7F)
            return "a byte that is no text";
    size_t eq = raw.find('=');
    if (eq == std::string::npos)
        return "no \"key = value\"";
    l->key = lower(trimmed(raw.substr(0, eq)));
    l->value = trimmed(raw.substr(eq + 1));
    if (l->key.empty() || l->value.empty())
        return "no \"key = value\"";
    return "";
}

static void note(KeptReport* r, int64_t line, const std::string& why)
{
    if (r->badLines++ == 0) {
        r->firstLine = line;
        r->firstWhy = why;
    }
}

// Two actions on one key cannot stand: the binding line that takes a key
// another action holds is refused, and its action keeps its own key. A
// refused line may leave its action on a key that a line after it took,
// so the check runs again; each round refuses a line, so it ends.
// The pad's buttons are held to the same among themselves.
static void refuseShared(const KeptTable& t, LineKind kind, const int32_t* bindings, const KeptValues& before,
                         KeptValues* v, std::vector<int64_t> lineOf, KeptReport* r)
{
    // The binding lines by the slot they bind, bomb first, as the bindings run.
    int32_t slotLine[KEY_SLOTS];
    int32_t slots = 0;
    for (int32_t slot = 0; slot < KEY_SLOTS; slot++)
        for (int32_t i = 0; i < t.count; i++)
            if (t.lines[i].kind == kind && t.lines[i].live == &bindings[slot])
                slotLine[slots++] = i;
    for (bool changed = true; changed;) {
        changed = false;
        for (int32_t a = 0; a < slots && !changed; a++) {
            for (int32_t b = 0; b < slots && !changed; b++) {
                int32_t la = slotLine[a], lb = slotLine[b];
                if (a == b || v->value[la][0] != v->value[lb][0] || lineOf[la] < 0)
                    continue;
                // The later line gives way; a line gives way to a key held without one.
                if (lineOf[lb] >= 0 && lineOf[lb] > lineOf[la])
                    continue;
                const char* what = kind == LINE_KEY ? "key" : "button";
                note(r, lineOf[la], "\"" + std::string(t.lines[la].key) + "\" would share its " + what + " with \"" +
                                        t.lines[lb].key + "\"");
                v->value[la][0] = before.value[la][0];
                lineOf[la] = -1;
                changed = true;
            }
        }
    }
}

// Reads one line of at most LINE_MAX_BYTES into *raw; false at the end.
// A longer line is read to its end and comes back as too long.
static bool nextLine(FILE* f, std::string* raw, bool* tooLong, int64_t* read)
{
    raw->clear();
    *tooLong = false;
    int c;
    bool any = false;
    while (*read < FILE_MAX_BYTES && (c = getc(f)) != EOF) {
        ++*read;
        any = true;
        if (c == '\n')
            return true;
        if (raw->size() < LINE_MAX_BYTES)
            *raw += (char)c;
        else
            *tooLong = true;
    }
    return any;
}

// A byte-order mark, as some editors put before the first line, is no text of its own.
static void dropByteOrderMark(std::string* raw)
{
    if (raw->compare(0, 3, BYTE_ORDER_MARK) == 0)
        raw->erase(0, 3);
}

void readKept(FILE* f, KeptFile kind, KeptValues* values, KeptReport* report)
{
    *report = {};
    const KeptTable& t = keptTable(kind);
    KeptValues v = *values;
    std::vector<int64_t> lineOf((size_t)t.count, -1);
    std::string raw;
    bool tooLong;
    int64_t read = 0, number = 0;
    while (nextLine(f, &raw, &tooLong, &read)) {
        number++;
        if (number == 1)
            dropByteOrderMark(&raw);
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        if (tooLong) {
            note(report, number, "a line longer than 200 bytes");
            continue;
        }
        std::string trim = trimmed(raw);
        if (trim.empty() || trim[0] == '#')
            continue;
        Line l;
        std::string why = parseLine(trim, &l);
        int32_t at = why.empty() ? lineOfKey(t, l.key) : -1;
        if (why.empty() && at < 0)
            why = "unknown key \"" + l.key + "\"";
        if (why.empty() && lineOf[(size_t)at] >= 0)
            why = "a second line for \"" + l.key + "\"";
        if (why.empty())
            why = takeValue(t.lines[at], l.value, v.value[at], &v.address);
        if (!why.empty()) {
            note(report, number, why);
            continue;
        }
        lineOf[(size_t)at] = number;
    }
    if (read >= FILE_MAX_BYTES && getc(f) != EOF)
        note(report, number + 1, "the file goes on past 64 KiB");
    refuseShared(t, LINE_KEY, keyBindings, *values, &v, lineOf, report);
    refuseShared(t, LINE_PAD, padBindings, *values, &v, lineOf, report);
    *values = v;
}

static int32_t clamped(int32_t v, int32_t low, int32_t high)
{
    return v < low ? low : v > high ? high : v;
}

// A line as the reader takes it back: a window shrunk below the least the
// reader takes is kept at that least. "" for a size of none.
static std::string lineText(const KeptLine& line, const int32_t* v, const std::string& text)
{
    std::string value;
    switch (line.kind) {
    case LINE_ADDRESS:
        if (text.empty())
            return "";
        value = text;
        break;
    case LINE_CHOICE: value = line.names[v[0] >= 0 && v[0] < line.count ? v[0] : 0]; break;
    case LINE_KEY: value = keyNameOf(v[0]); break;
    case LINE_PAD:
        if (v[0] == line.start)
            return "";
        value = padButtonNameOf(v[0]);
        break;
    case LINE_SIZE:
        if (v[0] <= 0 || v[1] <= 0)
            return "";
        value = std::to_string(clamped(v[0], WINDOW_MIN[0], WINDOW_MAX)) + "x" +
                std::to_string(clamped(v[1], WINDOW_MIN[1], WINDOW_MAX));
        break;
    case LINE_LEVEL: value = std::to_string(clamped(v[0], 0, line.count - 1) + 1); break;
    }
    return std::string(line.key) + " = " + value + "\n";
}

std::string keptText(const KeptValues& v, KeptFile kind)
{
    const KeptTable& t = keptTable(kind);
    std::string text = t.heading;
    for (int32_t i = 0; i < t.count; i++)
        text += lineText(t.lines[i], v.value[i], v.address);
    return text;
}

std::string readKeptText(FILE* f)
{
    std::string text;
    char buf[4096];
    size_t n;
    while ((int64_t)text.size() < FILE_MAX_BYTES && (n = fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    if ((int64_t)text.size() > FILE_MAX_BYTES)
        text.resize((size_t)FILE_MAX_BYTES);
    return text;
}

std::string mergeKept(const std::string& old, KeptFile kind, const KeptValues& values, const bool put[])
{
    const KeptTable& t = keptTable(kind);
    std::vector<bool> done((size_t)t.count, false);
    std::string out;
    for (size_t at = 0; at < old.size();) {
        size_t end = old.find('\n', at);
        end = end == std::string::npos ? old.size() : end + 1;
        std::string raw = old.substr(at, end - at);
        std::string body = raw;
        if (at == 0)
            dropByteOrderMark(&body);
        while (!body.empty() && (body.back() == '\n' || body.back() == '\r'))
            body.pop_back();
        at = end;
        Line l;
        std::string trim = trimmed(body);
        int32_t i = !trim.empty() && trim[0] != '#' && parseLine(trim, &l).empty() ? lineOfKey(t, l.key) : -1;
        if (i < 0 || !put[i]) {
            out += raw;
            continue;
        }
        // A value's later lines go with the first, so the reader takes the one written.
        if (!done[(size_t)i])
            out += lineText(t.lines[i], values.value[i], values.address);
        done[(size_t)i] = true;
    }
    for (int32_t i = 0; i < t.count; i++) {
        if (!put[i] || done[(size_t)i])
            continue;
        if (!out.empty() && out.back() != '\n')
            out += '\n';
        out += lineText(t.lines[i], values.value[i], values.address);
    }
    return out;
}
