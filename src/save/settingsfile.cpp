// The text of the kept files: `key = value` lines, `#` comments and blank
// lines passed over. Whatever a line holds, it is taken whole or not at all.
#include <cstring>
#include <string>
#include <vector>
#include "save/kept.h"
#include "core/settings.h"
#include "core/levels.h"
#include "core/keys.h"

constexpr size_t LINE_MAX_BYTES = 200;
constexpr int64_t FILE_MAX_BYTES = 1 << 16;
constexpr int32_t WINDOW_MAX = 640 * 64;

static const char* const SLOT_KEYS[KEY_SLOTS] = {"bomb", "up", "down", "left", "right"};
static const char* const SPEED_NAMES[3] = {"low", "medium", "high"};

KeptValues defaultKept()
{
    KeptValues v = {};
    memcpy(v.keys, DEFAULT_BINDINGS, sizeof v.keys);
    v.soundOn = START_SETTINGS.soundOn;
    v.musicOn = START_SETTINGS.musicOn;
    v.speed = START_SETTINGS.speed;
    v.window = {true, 0, 0};
    v.continueLevel = 0;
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

static bool onOff(const std::string& value, const char* on, const char* off, bool* out)
{
    if (lower(value) == on)
        *out = true;
    else if (lower(value) == off)
        *out = false;
    else
        return false;
    return true;
}

struct Line {
    std::string key, value;
};

// One value taken into *v; "" when it was, else why not.
static std::string takeValue(const Line& l, KeptFile kind, KeptValues* v)
{
    if (kind == KEPT_PROGRESS) {
        if (l.key != "level")
            return "unknown key \"" + l.key + "\"";
        int32_t level;
        if (!whole(l.value, 1, LEVEL_COUNT, &level))
            return "level takes a number from 1 to 50";
        v->continueLevel = level - 1;
        return "";
    }
    for (int slot = 0; slot < KEY_SLOTS; slot++) {
        if (l.key != SLOT_KEYS[slot])
            continue;
        int32_t code = keyByName(l.value);
        if (code < 0)
            return "\"" + l.value + "\" is no key the game can bind";
        v->keys[slot] = code;
        return "";
    }
    if (l.key == "sound")
        return onOff(l.value, "on", "off", &v->soundOn) ? "" : "sound takes on or off";
    if (l.key == "music")
        return onOff(l.value, "on", "off", &v->musicOn) ? "" : "music takes on or off";
    if (l.key == "fullscreen")
        return onOff(l.value, "yes", "no", &v->window.fullscreen) ? "" : "fullscreen takes yes or no";
    if (l.key == "speed") {
        for (int32_t s = 0; s < 3; s++) {
            if (lower(l.value) == SPEED_NAMES[s]) {
                v->speed = s;
                return "";
            }
        }
        return "speed takes low, medium or high";
    }
    if (l.key == "window") {
        size_t x = l.value.find('x');
        int32_t w, h;
        if (x == std::string::npos || !whole(l.value.substr(0, x), 640, WINDOW_MAX, &w) ||
            !whole(l.value.substr(x + 1), 480, WINDOW_MAX, &h))
            return "window takes WIDTHxHEIGHT, 640x480 or more";
        v->window.width = w;
        v->window.height = h;
        return "";
    }
    return "unknown key \"" + l.key + "\"";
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
    l->key = trimmed(raw.substr(0, eq));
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
static void refuseSharedKeys(const KeptValues& before, KeptValues* v, std::vector<int64_t> lineOf, KeptReport* r)
{
    for (bool changed = true; changed;) {
        changed = false;
        for (int a = 0; a < KEY_SLOTS && !changed; a++) {
            for (int b = 0; b < KEY_SLOTS && !changed; b++) {
                if (a == b || v->keys[a] != v->keys[b] || lineOf[a] < 0)
                    continue;
                // The later line gives way; a line gives way to a key held without one.
                if (lineOf[b] >= 0 && lineOf[b] > lineOf[a])
                    continue;
                note(r, lineOf[a], "\"" + std::string(SLOT_KEYS[a]) + "\" would share its key with \"" + SLOT_KEYS[b] + "\"");
                v->keys[a] = before.keys[a];
                lineOf[a] = -1;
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

void readKept(FILE* f, KeptFile kind, KeptValues* values, KeptReport* report)
{
    *report = {};
    KeptValues v = *values;
    std::vector<int64_t> lineOf(KEY_SLOTS, -1);
    std::vector<std::string> seen;
    std::string raw;
    bool tooLong;
    int64_t read = 0, number = 0;
    while (nextLine(f, &raw, &tooLong, &read)) {
        number++;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        if (tooLong) {
            note(report, number, "a line longer than 200 bytes");
            continue;
        }
        std::string t = trimmed(raw);
        if (t.empty() || t[0] == '#')
            continue;
        Line l;
        std::string why = parseLine(t, &l);
        l.key = lower(l.key);
        if (why.empty()) {
            for (const std::string& k : seen)
                if (k == l.key)
                    why = "a second line for \"" + l.key + "\"";
        }
        if (why.empty())
            why = takeValue(l, kind, &v);
        if (!why.empty()) {
            note(report, number, why);
            continue;
        }
        seen.push_back(l.key);
        for (int slot = 0; slot < KEY_SLOTS; slot++)
            if (l.key == SLOT_KEYS[slot])
                lineOf[slot] = number;
    }
    if (read >= FILE_MAX_BYTES && getc(f) != EOF)
        note(report, number + 1, "the file goes on past 64 KiB");
    refuseSharedKeys(*values, &v, lineOf, report);
    *values = v;
}

std::string keptText(const KeptValues& v, KeptFile kind)
{
    if (kind == KEPT_PROGRESS)
        return "# Where Quenzar goes on from: the level reached last.\nlevel = " + std::to_string(v.continueLevel + 1) + "\n";
    std::string t = "# Quenzar's settings, kept from one run to the next: \"key = value\" lines.\n";
    for (int slot : {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_BOMB})
        t += std::string(SLOT_KEYS[slot]) + " = " + keyNameOf(v.keys[slot]) + "\n";
    t += std::string("sound = ") + (v.soundOn ? "on" : "off") + "\n";
    t += std::string("music = ") + (v.musicOn ? "on" : "off") + "\n";
    t += std::string("speed = ") + SPEED_NAMES[v.speed >= 0 && v.speed < 3 ? v.speed : 0] + "\n";
    t += std::string("fullscreen = ") + (v.window.fullscreen ? "yes" : "no") + "\n";
    if (v.window.width > 0 && v.window.height > 0)
        t += "window = " + std::to_string(v.window.width) + "x" + std::to_string(v.window.height) + "\n";
    return t;
}
