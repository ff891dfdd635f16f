// A game's start as a recording carries it: the settings and the progress
// as the lines of their files, `key=value` words, read by the files' own
// reader; the table as its file's bytes.
#include "save/start.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include "save/kept.h"
#include "save/scores.h"

static const char HEX_DIGITS[] = "0123456789abcdef";

bool isStartStep(const ScriptStep& step)
{
    return isStartCommand(step.command);
}

static KeptFile fileOf(const ScriptStep& step)
{
    return step.command == SCRIPT_SETTINGS ? KEPT_SETTINGS : KEPT_PROGRESS;
}

// The word the reader took as line `n` of the file the words make.
static std::string wordAt(const std::string& words, int64_t n)
{
    size_t at = 0;
    for (int64_t i = 1; i < n && at < words.size(); i++) {
        size_t blank = words.find(' ', at);
        at = blank == std::string::npos ? words.size() : blank + 1;
    }
    return words.substr(at, words.find(' ', at) - at);
}

// The words as the file they stand for, each a line, read from a fresh
// start as the file is read; "" when every word was taken.
static std::string keptOf(const ScriptStep& step, KeptValues* values)
{
    std::string text = step.path;
    for (char& c : text)
        if (c == ' ')
            c = '\n';
    *values = defaultKept(fileOf(step));
    FILE* f = fmemopen(&text[0], text.size(), "r");
    if (!f)
        return strerror(errno);
    KeptReport report;
    readKept(f, fileOf(step), values, &report);
    fclose(f);
    if (report.badLines == 0)
        return "";
    return "\"" + wordAt(step.path, report.firstLine) + "\": " + report.firstWhy;
}

static int hexValue(char c)
{
    const char* at = c ? strchr(HEX_DIGITS, c) : nullptr;
    return at ? (int)(at - HEX_DIGITS) : -1;
}

static std::string tableOf(const std::string& hex, std::string* bytes)
{
    if (hex.size() % 2 != 0 || hex.size() > 2 * (size_t)HISCORE_FILE_BYTES)
        return "a table is an even number of hex digits, at most " + std::to_string(2 * HISCORE_FILE_BYTES);
    bytes->clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        int high = hexValue(hex[i]), low = hexValue(hex[i + 1]);
        if (high < 0 || low < 0)
            return "a table is written in the hex digits 0-9 and a-f";
        bytes->push_back((char)(high * 16 + low));
    }
    return "";
}

std::string startStepFault(const ScriptStep& step)
{
    KeptValues values;
    std::string bytes;
    return step.command == SCRIPT_TABLE ? tableOf(step.path, &bytes) : keptOf(step, &values);
}

bool putStartInForce(const ScriptStep& step, std::string* why)
{
    if (step.command == SCRIPT_TABLE) {
        std::string bytes;
        *why = tableOf(step.path, &bytes);
        if (why->empty())
            useCarriedHiscores(bytes);
    } else {
        KeptValues values;
        *why = keptOf(step, &values);
        if (why->empty())
            putKeptInForce(fileOf(step), values);
    }
    return why->empty();
}

// A file's lines that differ from a fresh start, as words; the window's
// own are left out, as nothing of the game depends on them.
static std::string changedWords(KeptFile kind)
{
    const KeptTable& t = keptTable(kind);
    KeptValues live = liveKept(kind), fresh = defaultKept(kind);
    bool put[KEPT_LINES_MAX] = {};
    bool any = false;
    for (int32_t i = 0; i < t.count; i++) {
        put[i] = !t.lines[i].settles && memcmp(live.value[i], fresh.value[i], sizeof live.value[i]) != 0;
        any = any || put[i];
    }
    if (!any)
        return "";
    std::string words;
    for (char c : mergeKept("", kind, live, put)) {
        if (c == '\n')
            words += ' ';
        else if (c != ' ')
            words += c;
    }
    words.pop_back();
    return words;
}

std::vector<std::string> startLines()
{
    std::vector<std::string> lines;
    for (ScriptCommand command : {SCRIPT_SETTINGS, SCRIPT_PROGRESS}) {
        std::string words = changedWords(command == SCRIPT_SETTINGS ? KEPT_SETTINGS : KEPT_PROGRESS);
        if (!words.empty())
            lines.push_back(formatScriptStep({command, 0, 0, words}));
    }
    std::string bytes = hiscoreFileBytes(), hex;
    for (unsigned char b : bytes) {
        hex += HEX_DIGITS[b >> 4];
        hex += HEX_DIGITS[b & 15];
    }
    if (!hex.empty())
        lines.push_back(formatScriptStep({SCRIPT_TABLE, 0, 0, hex}));
    return lines;
}
