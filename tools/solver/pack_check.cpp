// A pack's levels read, held to the rules and played one by one by the bot.
#include "pack_check.h"
#include "core/levelrules.h"
#include "core/levels.h"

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

bool provePackLevels(const PackLevels& pack, const std::string& name, const SolveBudget& budget, FILE* out,
                     uint64_t* packFrames)
{
    const uint64_t packBudget = packFrames ? *packFrames : 0;
    bool every = true;
    for (const SourceLevel& level : pack.levels) {
        const LevelFault* broken = nullptr;
        for (const LevelFault& f : pack.rules)
            if (f.level == level.number && !broken)
                broken = &f;
        if (broken) {
            fprintf(out, "level %d: not winnable: it %s (%s:%d:%d)\n", level.number, broken->text.c_str(),
                    name.c_str(), broken->line, broken->column);
            every = false;
            continue;
        }
        SolveBudget levelBudget = budget;
        if (packFrames && *packFrames < levelBudget.frames)
            levelBudget.frames = *packFrames;
        if (levelBudget.frames == 0) {
            fprintf(out, "level %d: not winnable: the pack's budget of %llu world frames was spent before it\n",
                    level.number, (unsigned long long)packBudget);
            every = false;
            continue;
        }
        SolveResult r = solveLevel(level.number - 1, levelBudget);
        if (packFrames)
            *packFrames -= r.framesStepped < *packFrames ? r.framesStepped : *packFrames;
        if (r.outcome == SOLVE_FOUND)
            fprintf(out, "level %d: winnable in %u frames\n", level.number, r.frames);
        else
            fprintf(out, "level %d: not winnable: %s\n", level.number,
                    r.outcome == SOLVE_UNWINNABLE ? r.reason.c_str() : timedOutLine(r, levelBudget).c_str());
        every = every && r.outcome == SOLVE_FOUND;
        fflush(out);
    }
    return every;
}
