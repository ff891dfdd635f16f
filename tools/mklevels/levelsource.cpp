/*
 * Turns the text of a level file into a SourceLevel, or into an error that names the file and,
 * where one applies, the line. readLevelFile loads the bytes and hands them to parseLevelText,
 * which goes through them line by line; the row counter decides whether a line is a key line or a
 * row of the grid. The player is held apart while the grid is read, so that he can be put at the
 * head of the object list at the end.
 */
#include "levelsource.h"
#include <cstdio>
#include <sstream>
#include "core/levels.h"

namespace {

std::string trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t\r");
    // A string of nothing but blanks has no first character to keep and gives an empty one.
    // Otherwise "  ab " has a = 2 and b = 3, and the two characters from 2 on are returned.
    if (a == std::string::npos)
        return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Accepts codes 32 (space) to 126 (tilde), so tabs and the bytes of accented letters fail. An
// empty string passes, which is why the code line tests for that separately.
bool printable(const std::string& s)
{
    for (unsigned char c : s)
        if (c < 32 || c > 126)
            return false;
    return true;
}

}  // namespace

bool parseLevelText(const std::string& text, const std::string& name, SourceLevel* level,
                    std::string* error)
{
    *level = SourceLevel{};
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    int gridRows = -1;  // -1 before "grid:", then rows read so far
    bool haveCode = false, haveText = false;
    std::vector<SourceObject> others;
    bool havePlayer = false;
    SourceObject player{};

    // Returns false so that a caller can report and leave in one statement.
    auto fail = [&](const std::string& why) {
        *error = name + ":" + std::to_string(lineNo) + ": " + why;
        return false;
    };

    while (std::getline(in, line)) {
        lineNo++;
        // getline leaves the carriage return of a CRLF file in place, and a row of 15 cells would
        // then count 16 characters.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Grid rows are taken as they stand, before blank lines and ';' comments are skipped, so
        // an empty line inside the grid fails as a row of 0 characters.
        if (gridRows >= 0 && gridRows < SOURCE_ROWS) {
            if ((int)line.size() != SOURCE_COLUMNS)
                return fail("grid row " + std::to_string(gridRows) + " has "
                            + std::to_string(line.size()) + " characters, not 15");
            for (int col = 0; col < SOURCE_COLUMNS; col++) {
                const CellNotation* g = findCellNotation(line[col]);
                if (!g)
                    return fail(std::string("unknown grid character '") + line[col] + "' in column "
                                + std::to_string(col));
                level->grid[gridRows][col] = g->tile;
                if (g->object == OBJ_PLAYER) {
                    if (havePlayer)
                        return fail("a second player start");
                    havePlayer = true;
                    player = {col, gridRows, OBJ_PLAYER};
                } else if (g->object != OBJ_NONE) {
                    others.push_back({col, gridRows, g->object});
                }
            }
            gridRows++;
            continue;
        }
        std::string t = trim(line);
        if (t.empty() || t[0] == ';')
            continue;
        if (gridRows == SOURCE_ROWS)
            return fail("text after the 11 grid rows");
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the 5 below is the length of "code:".
        if (t.rfind("code:", 0) == 0) {
            level->code = trim(t.substr(5));
            if (level->code.empty() || (int)level->code.size() > MAX_CODE_CHARS || !printable(level->code))
                return fail("the code must be 1 to 29 printable characters");
            haveCode = true;
        } else if (t.rfind("text:", 0) == 0) {
            // Unlike the code, the text may be empty, but its line must be there.
            level->text = trim(t.substr(5));
            if ((int)level->text.size() > MAX_TEXT_CHARS || !printable(level->text))
                return fail("the text must be at most 29 printable characters");
            haveText = true;
        } else if (t == "grid:") {
            // From the next line on, 11 lines are read as rows.
            gridRows = 0;
        } else {
            return fail("expected 'code:', 'text:' or 'grid:', got '" + t + "'");
        }
    }
    if (!haveCode)
        return fail("no 'code:' line");
    if (!haveText)
        return fail("no 'text:' line");
    // The counter is still -1 when no "grid:" line came, and that is shown as 0 rows.
    if (gridRows < SOURCE_ROWS)
        return fail("the grid needs 11 rows, found " + std::to_string(gridRows < 0 ? 0 : gridRows));
    if (!havePlayer) {
        *error = name + ": no player start 'P'";
        return false;
    }
    // Keeps the order SourceLevel promises: the player first, then the others as the grid was
    // read, row by row.
    level->objects.push_back(player);
    level->objects.insert(level->objects.end(), others.begin(), others.end());
    return true;
}

bool readLevelFile(const std::string& path, SourceLevel* level, std::string* error)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        *error = path + ": cannot be opened";
        return false;
    }
    std::string text;
    char buf[4096];
    size_t n;
    // The buffer has no closing NUL, so the count goes along: a file of 5000 bytes arrives as 4096
    // and then 904.
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    fclose(f);
    return parseLevelText(text, path, level, error);
}
