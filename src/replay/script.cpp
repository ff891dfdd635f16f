// The input-script language, read and written alike by the runner, the
// recorder and the recording reader.
#include "replay/script.h"
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// Each command's fields: 'n' a 32-bit whole number, 'f' a frame count
// (0 or more, 64 bits), 'p' a path (one word), 'w' one or more words to
// the line's end, kept one blank apart.
struct Syntax {
    std::string_view name;
    ScriptCommand command;
    // One letter per field, in the order they stand on the line; the parser and the formatter both
    // walk this string, so a new row serves reading and writing at once. An empty string means the
    // command takes no fields.
    const char* fields;
};

const Syntax SYNTAX[] = {
    {"frames", SCRIPT_FRAMES, "f"},     {"key", SCRIPT_KEY, "n"},        {"hold", SCRIPT_HOLD, "n"},
    {"release", SCRIPT_RELEASE, "n"},   {"mouse", SCRIPT_MOUSE, "nn"},   {"click", SCRIPT_CLICK, "nn"},
    {"tap", SCRIPT_TAP, "nn"},          {"activate", SCRIPT_ACTIVATE, "n"}, {"close", SCRIPT_CLOSE, ""},
    {"shot", SCRIPT_SHOT, "p"},         {"dump", SCRIPT_DUMP, "p"},      {"start", SCRIPT_START, "n"},
    {"lose", SCRIPT_LOSE, ""},          {"pass", SCRIPT_PASS, ""},       {"frame", SCRIPT_FRAME, ""},
    {"settings", SCRIPT_SETTINGS, "w"}, {"progress", SCRIPT_PROGRESS, "w"}, {"table", SCRIPT_TABLE, "p"},
};

// The blanks of the C locale, as a stream read splits on.
bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The next word of text[*at, end), or false when only blanks are left.
bool nextWord(const std::string& text, size_t end, size_t* at, std::string* word)
{
    size_t i = *at;
    while (i < end && blank(text[i]))
        i++;
    // On false neither *at nor *word has been touched.
    if (i == end)
        return false;
    size_t start = i;
    while (i < end && !blank(text[i]))
        i++;
    word->assign(text, start, i - start);
    *at = i;
    return true;
}

// A whole decimal number from lo to hi, nothing else in the word.
bool number(const std::string& word, long long lo, long long hi, int64_t* value)
{
    char* tail = nullptr;
    // strtoll reports overflow only through errno and never clears it, so an earlier error would
    // otherwise refuse a good number.
    errno = 0;
    long long v = strtoll(word.c_str(), &tail, 10);
    // The tail test refuses a word that is only partly a number: "12x" stops at the x.
    if (errno != 0 || tail == word.c_str() || *tail != 0 || v < lo || v > hi)
        return false;
    *value = v;
    return true;
}

}  // namespace

ScriptRead readScriptLine(FILE* f, std::string* line)
{
    line->clear();
    bool any = false, comment = false;
    int c;
    while ((c = getc_unlocked(f)) != EOF && c != '\n') {
        any = true;
        // Noted before the length test, so a '#' that is itself the first character past the limit
        // still begins a comment and the line is accepted.
        comment = comment || c == '#';
        if (line->size() < SCRIPT_LINE_MOST)
            line->push_back((char)c);
        else if (!comment)
            return SCRIPT_READ_TOO_LONG;
    }
    if (c == EOF && ferror(f))
        return SCRIPT_READ_FAILED;
    // A last line without a newline is still given as a line; the call after it reports the end.
    if (c == EOF && !any)
        return SCRIPT_READ_END;
    while (!line->empty() && line->back() == '\r')
        line->pop_back();
    return SCRIPT_READ_LINE;
}

bool parseScriptLine(const std::string& line, ScriptStep* step)
{
    // The cut comes before any splitting into words, so a '#' inside a path ends the path too.
    size_t end = line.find('#');
    if (end == std::string::npos)
        end = line.size();
    size_t at = 0;
    std::string word;
    *step = {SCRIPT_NOTHING, 0, 0, ""};
    if (!nextWord(line, end, &at, &word))
        return true;
    const Syntax* syntax = nullptr;
    for (const Syntax& s : SYNTAX)
        if (word == s.name)
            syntax = &s;
    if (!syntax)
        return false;
    // Set before the fields are checked: after a false return *step may be partly filled.
    step->command = syntax->command;
    // Number fields fill a, then b, so a row may have at most two of them.
    int64_t* numbers[] = {&step->a, &step->b};
    int taken = 0;
    for (const char* field = syntax->fields; *field; field++) {
        if (!nextWord(line, end, &at, &word))
            return false;
        if (*field == 'p') {
            step->path = word;
        } else if (*field == 'w') {
            step->path = word;
            // Runs of blanks shrink to one: "x=1   y=2" is kept as "x=1 y=2".
            while (nextWord(line, end, &at, &word))
                step->path += " " + word;
        } else if (!number(word, *field == 'f' ? 0 : INT32_MIN, *field == 'f' ? INT64_MAX : INT32_MAX, numbers[taken++])) {
            return false;
        }
    }
    // Any word left over refuses the line, as in "close 1".
    return !nextWord(line, end, &at, &word);
}

std::string formatScriptStep(const ScriptStep& step)
{
    for (const Syntax& s : SYNTAX) {
        if (s.command != step.command)
            continue;
        std::string line(s.name);
        const int64_t numbers[] = {step.a, step.b};
        int taken = 0;
        // A mouse step with a 10 and b 20 becomes "mouse 10 20".
        for (const char* field = s.fields; *field; field++)
            line += " " + (*field == 'p' || *field == 'w' ? step.path : std::to_string(numbers[taken++]));
        return line;
    }
    return "";
}

bool isStartCommand(ScriptCommand command)
{
    return command == SCRIPT_SETTINGS || command == SCRIPT_PROGRESS || command == SCRIPT_TABLE;
}

std::string quoteScriptText(const std::string& text)
{
    const size_t most = 48;
    std::string quoted;
    // Taken as unsigned, so that a byte such as 0xe9 prints as two hex digits and not as a
    // sign-extended number.
    for (unsigned char c : text) {
        char escape[8];
        if (c >= 0x20 && c < 0x7f)
            snprintf(escape, sizeof escape, "%c", c);
        else
            snprintf(escape, sizeof escape, "\\x%02x", c);
        // Tested with the whole escape, so one is never cut in half; the result is at most 48
        // characters plus the dots.
        if (quoted.size() + strlen(escape) > most)
            return quoted + "...";
        quoted += escape;
    }
    return quoted;
}

uint64_t hashFrame(const uint8_t* pixels, const PaletteEntry palette[256])
{
    // The order of colours and pixels, and the xor before the multiply, are part of the result:
    // changing either stops earlier recordings' hashes from matching. Overflow wraps modulo 2^64,
    // as unsigned arithmetic does.
    uint64_t h = 14695981039346656037ull;
    for (int i = 0; i < 256; i++)
        for (uint8_t c : {palette[i].red, palette[i].green, palette[i].blue})
            h = (h ^ c) * 1099511628211ull;
    for (int i = 0; i < PLATFORM_FRAME_WIDTH * PLATFORM_FRAME_HEIGHT; i++)
        h = (h ^ pixels[i]) * 1099511628211ull;
    return h;
}
