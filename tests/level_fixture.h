// A small level in the notation, and a way to change one of its rows:
// the fixture of the compiler's and the packs' tests.
#pragma once
#include <sstream>
#include <string>

// The start in the top-left corner, the exit under a wall on the far
// side; 14 lines: code, text, grid: and the 11 rows.
inline const char* const goodLevel =
    "code: TEST\n"
    "text: fixture\n"
    "grid:\n"
    "P..+..........M\n"
    ".#.#.#.#.#.#.#.\n"
    "...+.f.........\n"
    ".#.#.#.#.#.#.#.\n"
    "...............\n"
    ".#.#.#.#.#.#.#.\n"
    "...........B...\n"
    ".#.#.#.#.#.#.#.\n"
    "...............\n"
    ".#.#.#.#.#.#.#.\n"
    "M.............e\n";

// The level with grid row `row` (from 0) replaced by `text`.
inline std::string withGrid(const std::string& level, int row, const std::string& text)
{
    std::istringstream in(level);
    std::string line, out;
    int gridLine = -4;  // code, text, grid: come first
    while (std::getline(in, line)) {
        if (++gridLine == row)
            line = text;
        out += line + "\n";
    }
    return out;
}
