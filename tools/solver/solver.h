// A player bot: finds input that finishes a level (the player on the exit,
// no monster left, no life lost) by playing the game's own world code frame
// by frame, as the main loop steps it. Same level and budget, same answer on
// every machine: the budget counts frames stepped, never time.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum SolveOutcome {
    SOLVE_FOUND,       // a way was found and played back through the runner
    SOLVE_UNWINNABLE,  // no input can finish the level; reason says why
    SOLVE_TIMED_OUT,   // no way found within the budget; nothing proven
};

struct SolveBudget {
    // World frames the search may step in all: some 7 seconds on one core.
    uint64_t frames = 20000000;
    // Told the world frames stepped so far, every PROGRESS_FRAMES or so, for
    // a progress line; the search goes on as it would without it.
    void (*progress)(uint64_t framesStepped) = nullptr;
};
constexpr uint64_t PROGRESS_FRAMES = 250000;

// The most a budget may be given on a command line: some two hours.
constexpr uint64_t MAX_BUDGET_FRAMES = 20000000000ull;

// A budget as written on a command line: a whole number of frames from 1 to
// MAX_BUDGET_FRAMES, nothing before or after it. False for anything else,
// "-1" included, which strtoull would take as the largest number there is.
bool readBudgetFrames(const char* text, uint64_t* frames);

// What a budget on the command line must be, for its error line.
const char* budgetRange();

struct SolveResult {
    SolveOutcome outcome = SOLVE_TIMED_OUT;
    std::string reason;               // one line, for anything but SOLVE_FOUND
    bool everyPlanTried = false;      // timed out with the budget left: the search had no plan to try
    std::vector<std::string> script;  // quenzar-headless lines, "activate 1" and "start N" first
    uint32_t frames = 0;              // frames of play up to the finish
    uint32_t bombs = 0;               // bombs laid on the way
    uint32_t monsters = 0;            // monsters at the start of the level
    uint64_t statesTried = 0;         // plans the search played out
    uint64_t framesStepped = 0;       // world frames it stepped to do so
    double seconds = 0;               // the time it took; reported, never used
};

// Plays level `level` (0 for the first) of the levels loaded now (levelTable,
// from data.dat, a pack or a test) from the state `start N` gives in a fresh
// headless game: runnerStart(""), then those levels put back in place of
// what start-up read. The way found is played back so before it counts.
// Leaves the runner holding the game of that play-back, or of the search.
SolveResult solveLevel(int32_t level, const SolveBudget& budget);

// "found", "unwinnable" or "timed out".
const char* solveOutcomeName(SolveOutcome outcome);

// Why a search that timed out found nothing, in one line: the budget ran
// out, or every plan was tried within it (more frames would find no more).
std::string timedOutLine(const SolveResult& result, const SolveBudget& budget);
