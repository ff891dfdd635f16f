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

extern PlatformVoice* soundBuffers[SOUND_COUNT];
extern const char* const soundFileNames[SOUND_COUNT];

// "SOUND_TADA" and so on; "" for a number that is no sound.
const char* soundIdName(int id);

// Opens the sound device; false when there is none to use.
bool initSound();
// Loads the seven files in SoundId order, each buffer absent when its file
// does not load. Does nothing unless initSound succeeded.
void loadSounds();
// A voice holding the samples of a PCM WAV file, or null.
PlatformVoice* loadWave(const char* fileName);
// The same from a whole file already open, left open.
PlatformVoice* readWaveFile(FILE* file);
// An effect once from its start, when loaded and soundOn.
void playSound(int id);
// The music looping from its start, when loaded and musicOn.
void startMusic();
// Stops a sound, gated like its start.
void stopSound(int id);
// Stops and releases every buffer, then closes the device; at exit.
void releaseSound();

// What the game did with a sound: told once for every play, loop and stop
// that reached a loaded sound past the settings, the release's stops
// included, so that a dump or a test sees the sounds as the player hears them.
enum SoundCallOp { SOUND_CALL_PLAY, SOUND_CALL_LOOP, SOUND_CALL_STOP };
typedef void (*SoundListener)(int op, int id);
// The one listener, or null; it stays through loads and releases.
void listenToSounds(SoundListener listener);

// The RIFF/WAVE reading alone: the format record and where the samples lie.
// False when the bytes are not a PCM WAV the game takes, or when a chunk
// claims more bytes than there are.
struct WaveFormat {
    uint16_t formatTag;
    uint16_t channels;
    uint32_t samplesPerSec;
    uint32_t avgBytesPerSec;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
};
struct WaveInfo {
    WaveFormat format;
    uint32_t dataOffset;
    uint32_t dataLength;
};
bool parseWave(const uint8_t* bytes, uint32_t size, WaveInfo* info);
// The formats a voice takes: plain PCM of 1 or 2 channels, 8 or 16 bits,
// whole frames.
bool playableFormat(const WaveFormat* format);
