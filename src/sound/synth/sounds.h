// The game's seven sounds as the synthesiser makes them, in the order of
// the game's sound numbers, each with the file it is kept in.
#pragma once
#include "sound/synth/synth.h"

struct MadeSound {
    const char* file;
    Samples (*make)();
};
constexpr int MADE_SOUND_COUNT = 7;
extern const MadeSound madeSounds[MADE_SOUND_COUNT];
