// A pack held to the game's rules and each of its levels played by the bot:
// what quenzar-levels check says of it, and what the board asks of a pack
// before it keeps one.
#pragma once
#include <cstdio>
#include <string>
#include <vector>
#include "core/levelsource.h"
#include "solver.h"

struct PackLevels {
    std::vector<SourceLevel> levels;
    std::vector<LevelFault> rules;    // the game's rules the levels break
    std::vector<std::string> faults;  // one line each, "NAME:LINE:COLUMN: level N TEXT"
};

// Reads the pack's text, its faults named after `name`: those of its
// notation (then false: it is no pack), else those of the game's rules.
bool readPackLevels(const std::string& text, const std::string& name, PackLevels* pack);

// What is said of one level of a pack read, once the game holds its levels.
struct LevelAnswer {
    bool winnable = false;
    std::string line;    // "winnable in F frames" or "not winnable: REASON"
    SolveResult solved;  // the bot's play; untouched for a level that breaks a rule
};
// A broken rule is the level's first fault, else the bot plays it within `budget`.
LevelAnswer answerLevel(const PackLevels& pack, const SourceLevel& level, const std::string& name,
                        const SolveBudget& budget);

// Proves each level of a pack read, once the game holds its levels
// (useLevelPack, then runnerStart): "level N: winnable in F frames" or
// "level N: not winnable: REASON", a line each on `out` as soon as it is
// known. True when every level is winnable. With `packFrames`, the pack as
// a whole may step no more world frames than it holds, each level within
// what the ones before it left, and it is counted down.
bool provePackLevels(const PackLevels& pack, const std::string& name, const SolveBudget& budget, FILE* out,
                     uint64_t* packFrames = nullptr);
