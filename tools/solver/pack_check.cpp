// A pack's levels read, held to the rules and played one by one by the bot.
#include "pack_check.h"
#include "core/levelrules.h"
#include "core/levels.h"

// Works in two stages: parseLevels reads the notation, and checkLevels runs only on a clean parse.
// A false return means a notation fault; a pack that merely breaks rules returns true, with
// pack->rules filled for answerLevel and provePackLevels to look up by level number.
bool readPackLevels(const std::string& text, const std::string& name, PackLevels* pack)
{
    std::vector<LevelFault> faults;
    parseLevels(text, 1, LEVEL_COUNT, &pack->levels, &faults);
    if (faults.empty())
        checkLevels(pack->levels, &pack->rules);
    for (const LevelFault& f : faults.empty() ? pack->rules : faults)
        pack->faults.push_back(faultLine(name, f));
    return faults.empty();
}

LevelAnswer answerLevel(const PackLevels& pack, const SourceLevel& level, const std::string& name,
                        const SolveBudget& budget)
{
    LevelAnswer answer;
    // The first fault listed for this level settles the answer, so the bot never plays it and
    // answer.solved keeps its defaults.
    for (const LevelFault& f : pack.rules)
        if (f.level == level.number) {
            answer.line = "not winnable: it " + f.text + " (" + name + ":" + std::to_string(f.line) + ":"
                          + std::to_string(f.column) + ")";
            return answer;
        }
    // Levels are numbered from 1 in the pack but solveLevel counts from 0.
    answer.solved = solveLevel(level.number - 1, budget);
    const SolveResult& r = answer.solved;
    answer.winnable = r.outcome == SOLVE_FOUND;
    if (answer.winnable)
        answer.line = "winnable in " + std::to_string(r.frames) + " frames";
    else
        answer.line = "not winnable: " + (r.outcome == SOLVE_UNWINNABLE ? r.reason : timedOutLine(r, budget));
    return answer;
}

bool provePackLevels(const PackLevels& pack, const std::string& name, const SolveBudget& budget, FILE* out,
                     uint64_t* packFrames)
{
    const uint64_t packBudget = packFrames ? *packFrames : 0;
    bool every = true;
    for (const SourceLevel& level : pack.levels) {
        SolveBudget levelBudget = budget;
        // The smaller limit wins: with 1000 frames a level and 300 left in the pack, this level
        // gets 300.
        if (packFrames && *packFrames < levelBudget.frames)
            levelBudget.frames = *packFrames;
        bool broken = false;
        for (const LevelFault& f : pack.rules)
            broken |= f.level == level.number;
        // A level that breaks a rule costs no frames, so it still gets its own answer after the
        // pack's budget is spent.
        if (levelBudget.frames == 0 && !broken) {
            fprintf(out, "level %d: not winnable: the pack's budget of %llu world frames was spent before it\n",
                    level.number, (unsigned long long)packBudget);
            every = false;
            continue;
        }
        LevelAnswer answer = answerLevel(pack, level, name, levelBudget);
        // solveLevel can step past its limit, so the subtraction is capped to keep the unsigned
        // count from wrapping: 300 left and 340 stepped leaves 0.
        if (packFrames)
            *packFrames -= answer.solved.framesStepped < *packFrames ? answer.solved.framesStepped : *packFrames;
        fprintf(out, "level %d: %s\n", level.number, answer.line.c_str());
        every = every && answer.winnable;
        fflush(out);
    }
    return every;
}
