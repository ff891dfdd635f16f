// The game's state as one JSON object, the same for every program that
// shows it: the headless runner's dump and the browser page's state.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A sound the game played, looped or stopped, with the frame it was in.
struct SoundCall {
    int op;  // a SoundCallOp
    int id;  // a SoundId
    uint32_t frame;
};

// Adds the sound call the sound module told of, with the frame it is in.
void noteSoundCall(std::vector<SoundCall>* calls, int op, int id);

// The game's globals as they stand, with the backend's clock and the sounds
// made so far.
std::string dumpGameJson(uint32_t timeMs, const std::vector<SoundCall>& sounds);
