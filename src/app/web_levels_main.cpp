// The level rules for the page's level editor, a program of their own that
// the page loads when the editor opens: a pack read and held to the game's
// rules by the game's own code, apart from the game's program, which never
// reads a pack in the page.
#include <cstdint>
#include <string>
#include <vector>
#include "core/levelrules.h"
#include "core/levels.h"
#include "core/levelsource.h"

namespace {

std::string input, answer;

// The name and the text editorInput() holds, a NUL in the text kept as
// the game would read it.
std::string inputName()
{
    return input.substr(0, input.find('\n'));
}

std::string inputText()
{
    size_t end = input.find('\n');
    return end == std::string::npos ? "" : input.substr(end + 1, input.size() - 1 - (end + 1));
}

// The fault lines, one a line: "LEVEL\tLINE\tCOLUMN\tON_CELL\tFILE:LINE:COLUMN: level N TEXT",
// ON_CELL 1 for a fault about the object on that cell.
void addFaults(const std::vector<LevelFault>& faults, const std::string& file)
{
    for (const LevelFault& f : faults)
        answer += std::to_string(f.level) + "\t" + std::to_string(f.line) + "\t" + std::to_string(f.column) + "\t"
                  + (f.onCell ? "1\t" : "0\t") + faultLine(file, f) + "\n";
}

char cellChar(const SourceLevel& level, int column, int row)
{
    int32_t object = OBJ_NONE;
    for (const SourceObject& o : level.objects)
        if (o.column == column && o.row == row)
            object = o.kind;
    for (const CellNotation& n : LEVEL_NOTATION)
        if (n.tile == level.grid[row][column] && n.object == object)
            return n.ch;
    return '?';
}

}  // namespace

extern "C" {

// Room for `size` bytes and a NUL, handed to the calls below: the file's
// name for the fault lines, a line feed, then the pack's text.
char* editorInput(uint32_t size)
{
    input.assign(size + 1, '\0');
    return input.data();
}

// The pack in editorInput(), as the editor writes it, read and held to the
// rules: its fault lines, none when it may be played. Its grids are always
// whole, so the rules are held even to levels whose code or text is not.
const char* editorCheck()
{
    std::vector<SourceLevel> levels;
    std::vector<LevelFault> faults;
    parseLevels(inputText(), 1, LEVEL_COUNT, &levels, &faults);
    checkLevels(levels, &faults);
    answer.clear();
    addFaults(faults, inputName());
    return answer.c_str();
}

// The pack in editorInput() as the editor holds it: a line "levels N",
// then each level's code, text and 11 rows, a line each; or, for a file
// the notation refuses, "faults" and its fault lines.
const char* editorRead()
{
    std::vector<SourceLevel> levels;
    std::vector<LevelFault> faults;
    parseLevels(inputText(), 1, LEVEL_COUNT, &levels, &faults);
    answer.clear();
    if (!faults.empty()) {
        answer = "faults\n";
        addFaults(faults, inputName());
        return answer.c_str();
    }
    answer = "levels " + std::to_string(levels.size()) + "\n";
    for (const SourceLevel& level : levels) {
        answer += level.code + "\n" + level.text + "\n";
        for (int row = 0; row < MAP_ROWS; row++) {
            for (int column = 0; column < MAP_COLUMNS; column++)
                answer += cellChar(level, column, row);
            answer += "\n";
        }
    }
    return answer.c_str();
}

}  // extern "C"
