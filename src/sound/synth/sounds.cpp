// The list of the game's sounds with the maker and the file of each.
#include "sound/synth/sounds.h"
#include "sound/synth/effects.h"
#include "sound/synth/music.h"

const MadeSound madeSounds[MADE_SOUND_COUNT] = {
    {"tada.wav", makeTada},   {"blast.wav", makeBlast},   {"kill.wav", makeKill},
    {"win.wav", makeWin},     {"music.wav", makeMusic},   {"pickup.wav", makePickup},
    {"mdeat.wav", makeMonsterDeath},
};
