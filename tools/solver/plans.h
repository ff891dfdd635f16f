// The plans the search tries from a state, and their playing out frame by
// frame: walk to a cell; lay bombs there and walk to a cell out of their
// blasts; fetch an item; walk to the exit; wait.
#pragma once
#include <cstdint>
#include <vector>
#include "board.h"
#include "step.h"

struct Plan {
    Cell site;        // where to walk first
    int bombs;        // bombs to lay there, one a frame
    Cell refuge;      // where to walk then (the site again for none)
    bool waitBlasts;  // stay until every bomb has gone off
    int wait;         // frames to stand still at the end
};

// The frames a plan played, and what it cost.
struct Tape {
    std::vector<uint8_t> frames;
    uint32_t bombsLaid = 0;
    uint64_t stepped = 0;  // every frame stepped, over all plans
};

// The plans worth trying from the state now, in the order they are tried.
void plansFrom(std::vector<Plan>* plans);
// Plays a plan from the state now onto the tape. False when the player
// dies or the plan cannot be carried out; *out says whether the level was
// finished on the way.
bool play(Tape& tape, const Plan& p, StepOutcome* out);
