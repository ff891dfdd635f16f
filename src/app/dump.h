// The game's state as one JSON object, the same for every program that
// shows it: the headless runner's dump and the browser page's state.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A sound the game played, looped or stopped, with the frame it was in.
enum SoundCallOp { SOUND_CALL_PLAY, SOUND_CALL_LOOP, SOUND_CALL_STOP };
struct SoundCall {
    int op;
    int id;  // a SoundId
    uint32_t frame;
};

// Adds the game's sound made on this voice, with the frame it is in;
// nothing for a voice that is none of the game's sounds.
struct PlatformVoice;
void noteSoundCall(std::vector<SoundCall>* calls, int op, PlatformVoice* voice);

// The game's globals as they stand, with what only the backend knows: its
// clock, the pointer's display count and the sounds made so far.
std::string dumpGameJson(uint32_t timeMs, int cursorCount, const std::vector<SoundCall>& sounds);
