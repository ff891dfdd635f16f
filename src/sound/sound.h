// The seven sounds: the WAV reader, the buffers, playing and stopping.
#pragma once
#include <cstdint>
#include "platform/platform.h"

enum SoundId {
    SOUND_TADA,
    SOUND_BLAST,
    SOUND_KILL,
    SOUND_WIN,
    SOUND_MUSIC,
    SOUND_PICKUP,
    SOUND_MDEAT,
    SOUND_COUNT,
};

extern PlatformSound* soundBuffers[SOUND_COUNT];
extern const char* const soundFileNames[SOUND_COUNT];

const char* soundIdName(int id);

bool initSound();
// The load order of start-up.
void loadSounds();
PlatformSound* loadWave(const char* fileName);
void playSound(int id);
void startMusic();
void stopSound(int id);
void releaseSound();

// The RIFF/WAVE reading alone: the format record and where the samples lie.
// False when the file is not a PCM WAV the game takes.
struct WaveInfo {
    PcmFormat format;
    uint32_t dataOffset;
    uint32_t dataLength;
};
bool parseWave(const uint8_t* bytes, uint32_t size, WaveInfo* info);
