// Levels read from their text notation, one file or a pack of several,
// with each fault placed by file, line and column.
#include "core/levelsource.h"
#include <cerrno>
#include <cstdio>
#include "core/levels.h"

namespace {

const char* const SPACE = " \t\r";

std::string trim(const std::string& s)
{
    size_t a = s.find_first_not_of(SPACE);
    // An all-blank string has no first character to keep, and substr would throw on npos.
    if (a == std::string::npos)
        return "";
    size_t b = s.find_last_not_of(SPACE);
    return s.substr(a, b - a + 1);
}

// An empty string passes, so a caller that needs content must test for that itself.
bool printable(const std::string& s)
{
    for (unsigned char c : s)
        if (c < 32 || c > 126)
            return false;
    return true;
}

// A character as a fault shows it: itself when printable, else its code.
std::string quoted(char c)
{
    unsigned char u = (unsigned char)c;
    if (u >= 32 && u <= 126)
        return std::string("'") + c + "'";
    char code[16];
    snprintf(code, sizeof code, "of code %u", u);
    return code;
}

// The column, from 1, of the first character after `from` that is not a space.
int valueColumn(const std::string& line, size_t from)
{
    // In "code: AB" a search from index 5 stops at 6 and gives column 7; when only blanks are
    // left, the column is one past the end of the line.
    size_t at = line.find_first_not_of(SPACE, from);
    return (int)(at == std::string::npos ? line.size() : at) + 1;
}

// One level while its lines come in.
struct LevelReader {
    SourceLevel level;
    int gridRows = -1;  // -1 before "grid:", then rows read so far
    bool haveCode = false, haveText = false;
    // Kept apart so that finish() can put the player first wherever he stands in the grid.
    std::vector<SourceObject> players, others;
    std::vector<LevelFault>* faults;

    void fault(int line, int column, const std::string& why)
    {
        faults->push_back({level.number, line, column, why});
    }

    bool done() const { return gridRows == MAP_ROWS; }

    void gridRow(const std::string& line, int lineNo)
    {
        int length = (int)line.size();
        // The fault points at the first missing or first surplus character: a row of 12 gives
        // column 13, one of 18 gives column 16. Cells that are there are still read; missing or
        // unknown ones keep tile 0.
        if (length != MAP_COLUMNS)
            fault(lineNo, (length < MAP_COLUMNS ? length : MAP_COLUMNS) + 1,
                  "has a grid row of " + std::to_string(length) + " characters, not 15");
        for (int col = 0; col < MAP_COLUMNS && col < length; col++) {
            const CellNotation* g = findCellNotation(line[col]);
            if (!g) {
                fault(lineNo, col + 1, "has an unknown grid character " + quoted(line[col]));
                continue;
            }
            level.grid[gridRows][col] = g->tile;
            if (g->object == OBJ_PLAYER)
                players.push_back({col, gridRows, OBJ_PLAYER});
            else if (g->object != OBJ_NONE)
                others.push_back({col, gridRows, g->object});
        }
        // A faulty row counts too, so the rows after it keep their places.
        gridRows++;
    }

    void headerLine(const std::string& line, int lineNo)
    {
        std::string t = trim(line);
        int column = valueColumn(line, 0);
        if (t.rfind("code:", 0) == 0) {
            // The repeated line's value replaces the earlier one.
            if (haveCode)
                fault(lineNo, column, "has a second 'code:' line");
            level.code = trim(t.substr(5));
            level.codeLine = lineNo;
            // column counts from 1, so column - 1 + 5 is the index just past "code:". With two
            // leading spaces column is 3 and the search starts at index 7.
            level.codeColumn = valueColumn(line, column - 1 + 5);
            if (level.code.empty() || (int)level.code.size() > MAX_CODE_CHARS || !printable(level.code))
                fault(lineNo, level.codeColumn, "has a code that is not 1 to 29 printable characters");
            haveCode = true;
        } else if (t.rfind("text:", 0) == 0) {
            if (haveText)
                fault(lineNo, column, "has a second 'text:' line");
            level.text = trim(t.substr(5));
            if ((int)level.text.size() > MAX_TEXT_CHARS || !printable(level.text))
                fault(lineNo, valueColumn(line, column - 1 + 5), "has a text that is not at most 29 printable characters");
            haveText = true;
        } else if (t == "grid:") {
            // From here on parseLevels sends its lines to gridRow().
            gridRows = 0;
            level.gridLine = lineNo + 1;
        } else {
            // Quoted only while it is short and printable: a pack may be any file.
            std::string what = t.size() <= 30 && printable(t) ? "'" + t + "'" : "a line";
            fault(lineNo, column, "has " + what + " where 'code:', 'text:' or 'grid:' belongs");
        }
    }

    // The level as read, once its file or its grid has ended at lastLine.
    SourceLevel finish(int lastLine)
    {
        if (!haveCode)
            fault(level.firstLine, 1, "has no 'code:' line");
        if (!haveText)
            fault(level.firstLine, 1, "has no 'text:' line");
        // When a following level brings the call, all 11 rows are in, so lastLine is used only at
        // the end of the input.
        if (gridRows < 0)
            fault(lastLine, 1, "has no 'grid:' line");
        else if (gridRows < MAP_ROWS)
            fault(lastLine, 1, "has " + std::to_string(gridRows) + " grid rows, not 11");
        level.objects = players;
        level.objects.insert(level.objects.end(), others.begin(), others.end());
        return level;
    }
};

}  // namespace

void parseLevels(const std::string& text, int firstNumber, int maxLevels, std::vector<SourceLevel>* levels,
                 std::vector<LevelFault>* faults)
{
    // Lines ended by CR alone would read as one line: said as such rather
    // than as a file with no level.
    if (text.find('\n') == std::string::npos && text.find('\r') != std::string::npos) {
        faults->push_back({firstNumber, 1, 1,
                           "is missing: the file's lines end in a carriage return alone, where LF or CR LF belongs"});
        return;
    }
    // Some editors begin a UTF-8 file with a byte-order mark: no part of line 1.
    const char BOM[] = "\xEF\xBB\xBF";
    size_t at = text.compare(0, 3, BOM) == 0 ? 3 : 0;
    std::string line;
    int lineNo = 0;
    int number = firstNumber;
    LevelReader* reader = nullptr;
    LevelReader current;
    // Line by line as getline reads them: a last line needs no line feed.
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        line.assign(text, at, end - at);
        at = end + 1;
        lineNo++;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (reader && reader->gridRows >= 0 && !reader->done()) {
            reader->gridRow(line, lineNo);
            continue;
        }
        std::string t = trim(line);
        if (t.empty() || t[0] == ';')
            continue;
        if (reader && reader->done()) {
            levels->push_back(reader->finish(lineNo));
            reader = nullptr;
        }
        if (!reader) {
            if ((int)levels->size() == maxLevels) {
                if (maxLevels == 1)
                    faults->push_back({number - 1, lineNo, valueColumn(line, 0), "has text after its 11 grid rows"});
                else
                    faults->push_back({number, lineNo, valueColumn(line, 0),
                                       "is one too many: a pack holds at most " + std::to_string(maxLevels)});
                return;
            }
            current = LevelReader{};
            current.faults = faults;
            current.level.number = number++;
            current.level.firstLine = lineNo;
            reader = &current;
        }
        reader->headerLine(line, lineNo);
    }
    if (reader)
        levels->push_back(reader->finish(lineNo));
    else if (levels->empty())
        faults->push_back({firstNumber, 1, 1, "is missing: the file holds no level"});
}

std::string faultLine(const std::string& file, const LevelFault& fault)
{
    return file + ":" + std::to_string(fault.line) + ":" + std::to_string(fault.column) + ": level "
           + std::to_string(fault.level) + " " + fault.text;
}

bool readTextFile(FILE* f, std::string* text)
{
    text->clear();
    char buf[4096];
    size_t n;
    while (text->size() <= MAX_PACK_BYTES && (n = fread(buf, 1, sizeof buf, f)) > 0)
        text->append(buf, n);
    bool ok = !ferror(f) && text->size() <= MAX_PACK_BYTES;
    if (text->size() > MAX_PACK_BYTES)
        errno = EFBIG;
    return ok;
}
