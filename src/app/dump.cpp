// The JSON picture of the game, under the game's own names: the runner's
// dump, and the browser page's state.
#include "app/dump.h"
#include <cstdio>
#include "app/game.h"
#include "app/input.h"
#include "core/pointer.h"
#include "sound/sound.h"
#include "save/scores.h"
#include "ui/menus.h"
#include "ui/nameentry.h"
#include "world/world.h"

namespace {

// Writes the game's state as one line of JSON, read from the globals of the world, session, menus,
// settings, keys and scores. A small writer appends to a string and keeps one flag, which tells
// whether the next element needs a comma before it; its calls must therefore come in document
// order, with each bracket opened also closed. Templates built on it turn linked lists, text
// arrays and number arrays into JSON arrays. Sounds come from outside: each is stamped with its
// frame when it is reported, gathered in the caller's list and written near the end.
struct Json {
    std::string out;
    bool first = true;

    // Called before an element, not after it, so no comma is left hanging before a closing
    // bracket. Writing 1, 2, 3 gives nothing, then a comma, then a comma.
    void sep()
    {
        if (!first)
            out += ',';
        first = false;
    }
    void key(const char* k)
    {
        sep();
        str(k);
        out += ':';
        // The value belongs to this key, so a sep() that follows must not put a comma between the
        // two.
        first = true;
    }
    void str(const char* s)
    {
        out += '"';
        // Read as unsigned, since a signed char would make bytes above 127 negative and spoil both
        // the comparison and the escape.
        for (const unsigned char* p = (const unsigned char*)s; *p; p++) {
            char buf[8];
            if (*p == '"' || *p == '\\') {
                out += '\\';
                out += (char)*p;
            } else if (*p < 32 || *p > 127) {
                snprintf(buf, sizeof buf, "\\u%04x", *p);
                out += buf;
            } else {
                out += (char)*p;
            }
        }
        out += '"';
        first = false;
    }
    void num(long long v)
    {
        out += std::to_string(v);
        first = false;
    }
    void boolean(bool v)
    {
        out += v ? "true" : "false";
        first = false;
    }
    void open(char c)
    {
        out += c;
        first = true;
    }
    // What was just closed is itself an element of the bracket around it, so the next one there
    // needs a comma.
    void close(char c)
    {
        out += c;
        first = false;
    }

    void field(const char* k, long long v) { key(k); num(v); }
    void fieldBool(const char* k, bool v) { key(k); boolean(v); }
    // A value of the world's list, shown as its type is.
    void value(const char* k, int32_t v) { field(k, v); }
    // These overloads let the list of world values pick number or boolean by the type of each
    // member; a uint32_t widens to long long without changing sign.
    void value(const char* k, uint32_t v) { field(k, v); }
    void value(const char* k, bool v) { fieldBool(k, v); }
    void fieldStr(const char* k, const char* v) { key(k); str(v); }
    // Starts an array element that is itself an object or array: the comma goes out now, and the
    // flag is reset for its contents.
    void item() { sep(); first = true; }
};

// A text of fixed storage, up to its terminator or the end of the storage.
std::string boundedText(const char* s, size_t storage)
{
    // The bound is tested before the character, so storage filled to its end without a terminator
    // is not read past.
    size_t n = 0;
    while (n < storage && s[n])
        n++;
    return std::string(s, n);
}

// One list, head first, each record an object of its fields.
template <typename T, typename Fields>
void records(Json& j, const char* name, const T* head, Fields fields)
{
    j.key(name);
    j.open('[');
    for (const T* r = head; r; r = r->next) {
        j.item();
        j.open('{');
        fields(*r);
        j.close('}');
    }
    j.close(']');
}

// N comes from the array's own type, so the JSON array follows the declaration when its length
// changes.
template <size_t N>
void texts(Json& j, const char* name, const char (&list)[N][TEXT_STORAGE])
{
    j.key(name);
    j.open('[');
    for (const auto& t : list) {
        j.sep();
        j.str(boundedText(t, TEXT_STORAGE).c_str());
    }
    j.close(']');
}

template <size_t N>
void numbers(Json& j, const char* name, const int32_t (&list)[N])
{
    j.key(name);
    j.open('[');
    for (int32_t v : list) {
        j.sep();
        j.num(v);
    }
    j.close(']');
}

}  // namespace

// runFrame raises framesDone before it steps the state, so a sound made during a frame carries
// that frame's number.
void noteSoundCall(std::vector<SoundCall>* calls, int op, int id)
{
    calls->push_back({op, id, session.framesDone});
}

std::string dumpGameJson(uint32_t timeMs, const std::vector<SoundCall>& sounds)
{
    Json j;
    j.open('{');
    j.field("frame", session.framesDone);
    j.field("timeMs", timeMs);
    j.fieldStr("gameState", gameStateName(session.gameState));
// Expands to one call for each entry of WORLD_VALUES, with the member's name as the key; an entry
// added there appears in the dump by itself, and renaming one renames its key.
#define DUMP_WORLD_VALUE(type, name, start) j.value(#name, world.name);
    WORLD_VALUES(DUMP_WORLD_VALUE)
#undef DUMP_WORLD_VALUE
    j.field("playFramePeriodMs", playFramePeriodMs());
    j.fieldBool("windowActive", session.windowActive);

    j.key("map");
    j.open('[');
    // An array of rows, each an array of columns, so a reader finds a cell as map[row][column].
    for (int r = 0; r < MAP_ROWS; r++) {
        j.item();
        j.open('[');
        for (int c = 0; c < MAP_COLUMNS; c++) {
            j.sep();
            j.num(world.map[r][c]);
        }
        j.close(']');
    }
    j.close(']');

    records(j, "players", world.playerList, [&](const Player& p) {
        j.field("x", p.x);
        j.field("y", p.y);
        j.field("sprite", p.sprite);
        j.field("stepY", p.stepY);
        j.field("stepX", p.stepX);
        j.field("shield", p.shield);
    });
    records(j, "monsters", world.monsterList, [&](const Monster& m) {
        j.field("x", m.x);
        j.field("y", m.y);
        j.field("sprite", m.sprite);
        j.field("stepY", m.stepY);
        j.field("stepX", m.stepX);
        j.field("targetCol", m.targetCol);
        j.field("targetRow", m.targetRow);
        j.field("width", m.width);
        j.field("height", m.height);
        j.field("turnDelay", m.turnDelay);
    });
    records(j, "bombs", world.bombList, [&](const Bomb& b) {
        j.field("x", b.x);
        j.field("y", b.y);
        j.field("sprite", b.sprite);
        j.field("fuse", b.fuse);
    });
    records(j, "items", world.itemList, [&](const Item& it) {
        j.field("x", it.x);
        j.field("y", it.y);
        j.field("kind", it.kind);
    });

    // The key is written even when no flame qualifies, so a reader then finds an empty array.
    j.key("flamesDrawn");
    j.open('[');
    // The flames the frame just presented showed: those that burnt out in it.
    if (world.flamesBurnt && world.flamesBurntFrame == session.framesDone) {
        for (const Flame* f = world.flameList; f; f = f->next) {
            j.item();
            j.open('{');
            j.field("x", f->x);
            j.field("y", f->y);
            j.field("sprite", f->sprite);
            j.close('}');
        }
    }
    j.close(']');

    j.key("settings");
    j.open('{');
    // A row whose names are SWITCH_NAMES is written as true or false, any other as its number.
    for (const SettingRow& row : SETTING_TABLE) {
        if (row.names == SWITCH_NAMES)
            j.fieldBool(row.field, settings.*row.value != 0);
        else
            j.field(row.field, settings.*row.value);
    }
    j.close('}');

    j.key("menu");
    j.open('{');
    j.field("mainSel", menu.mainSel);
    j.field("startSel", menu.startSel);
    j.field("optionsSel", menu.optionsSel);
    j.field("redefineSel", menu.redefineSel);
    j.fieldBool("redefineWaiting", menu.redefineWaiting);
    j.fieldBool("hiscoresReturnHot", menu.hiscoresReturnHot);
    j.fieldBool("enterNameReturnHot", menu.enterNameReturnHot);
    j.close('}');

    texts(j, "keyNameText", keyNameText);
    j.key("optionText");
    j.open('[');
    for (int line = 0; line < OPTIONS_LINES; line++) {
        j.sep();
        // With the options not opened each line is an empty string, so the array keeps
        // OPTIONS_LINES entries either way. An opened line is cut to TEXT_STORAGE - 1 characters.
        j.str(menu.optionsOpened ? boundedText(optionLineText(line).c_str(), TEXT_STORAGE - 1).c_str() : "");
    }
    j.close(']');
    j.fieldStr("textEntry", boundedText(textEntry, TEXT_ENTRY_STORAGE).c_str());
    j.field("hiscoreRow", hiscoreRow);

    numbers(j, "keyBindings", keyBindings);

    j.key("hiscores");
    j.open('[');
    for (const HiscoreEntry& e : hiscoreTable) {
        j.item();
        j.open('{');
        j.fieldStr("name", boundedText(e.name, sizeof e.name).c_str());
        j.field("score", e.score);
        j.close('}');
    }
    j.close(']');

    numbers(j, "heartPhase", world.heartPhase);

    j.field("cursorCount", pointerCount());

    j.key("sounds");
    j.open('[');
    for (const SoundCall& c : sounds) {
        const char* op = c.op == SOUND_CALL_PLAY ? "play" : c.op == SOUND_CALL_LOOP ? "loop" : "stop";
        j.item();
        j.open('{');
        j.field("frame", c.frame);
        j.fieldStr("op", op);
        j.fieldStr("id", soundIdName(c.id));
        j.close('}');
    }
    j.close(']');
    j.close('}');
    // str() escapes control characters, so this is the one line break in the text and a dump takes
    // exactly one line.
    j.out += '\n';
    return j.out;
}
