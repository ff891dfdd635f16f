// The sound device over SDL2_mixer: one mixer channel per buffer, so a
// sound started again restarts instead of doubling.
#include <SDL.h>
#include <SDL_mixer.h>
#include <cstring>
#include <vector>
#include "platform/platform.h"

struct PlatformSound {
    PcmFormat format;
    std::vector<uint8_t> bytes;  // the file's own samples, for locking
    Uint8* mixed;                // the samples in the device's format
    Mix_Chunk* chunk;            // null until the first unlock
    int channel;
};

static bool deviceOpen = false;
static int deviceRate;
static Uint16 deviceFormat;
static int deviceChannels;
// Indexed by mixer channel; a released buffer leaves a hole for the next.
static std::vector<PlatformSound*> channelSounds;

// The formats a buffer takes: plain PCM as the files hold it.
static bool playableFormat(const PcmFormat* f)
{
    return f->formatTag == 1 && (f->channels == 1 || f->channels == 2) &&
           (f->bitsPerSample == 8 || f->bitsPerSample == 16) &&
           f->blockAlign == f->channels * f->bitsPerSample / 8 &&
           f->samplesPerSec >= 100 && f->samplesPerSec <= 200000;
}

static void dropMixed(PlatformSound* sound)
{
    if (sound->chunk) {
        Mix_HaltChannel(sound->channel);
        Mix_FreeChunk(sound->chunk);  // made by QuickLoad: frees the record only
        sound->chunk = nullptr;
    }
    SDL_free(sound->mixed);
    sound->mixed = nullptr;
}

static void freeSound(PlatformSound* sound)
{
    dropMixed(sound);
    channelSounds[sound->channel] = nullptr;
    delete sound;
}

bool platformOpenSound()
{
    if (deviceOpen)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    // The audio system can come up and the device still be missing; that
    // only shows when it is opened.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    if (Mix_QuerySpec(&deviceRate, &deviceFormat, &deviceChannels) == 0) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(0);
    channelSounds.clear();
    deviceOpen = true;
    return true;
}

void platformCloseSound()
{
    if (!deviceOpen)
        return;
    for (PlatformSound* sound : channelSounds)
        if (sound)
            freeSound(sound);
    channelSounds.clear();
    Mix_AllocateChannels(0);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceOpen = false;
}

PlatformSound* platformCreateSoundBuffer(const PcmFormat* format, uint32_t bytes)
{
    if (!deviceOpen || !format || bytes == 0 || !playableFormat(format))
        return nullptr;
    // Converted samples are kept in an int-sized length; leave room for
    // the largest growth a conversion can make.
    if (bytes > (uint32_t)(SDL_MAX_SINT32 / 16))
        return nullptr;
    int channel = 0;
    while (channel < (int)channelSounds.size() && channelSounds[channel])
        channel++;
    if (channel == (int)channelSounds.size()) {
        channelSounds.push_back(nullptr);
        Mix_AllocateChannels((int)channelSounds.size());
    }
    PlatformSound* sound = new PlatformSound{*format, std::vector<uint8_t>(bytes), nullptr, nullptr, channel};
    channelSounds[channel] = sound;
    return sound;
}

uint8_t* platformLockSound(PlatformSound* sound, uint32_t* length)
{
    if (!sound) {
        *length = 0;
        return nullptr;
    }
    *length = (uint32_t)sound->bytes.size();
    return sound->bytes.data();
}

// The samples are taken into the mixer here, converted once to the
// device's own format.
void platformUnlockSound(PlatformSound* sound)
{
    if (!sound)
        return;
    dropMixed(sound);
    const PcmFormat& f = sound->format;
    SDL_AudioFormat from = f.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    // Only whole sample frames are played.
    uint32_t length = (uint32_t)sound->bytes.size() / f.blockAlign * f.blockAlign;
    if (length == 0)
        return;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, from, (Uint8)f.channels, (int)f.samplesPerSec,
                          deviceFormat, (Uint8)deviceChannels, deviceRate) < 0)
        return;
    cvt.len = (int)length;
    cvt.buf = (Uint8*)SDL_malloc((size_t)length * (size_t)cvt.len_mult);
    if (!cvt.buf)
        return;
    memcpy(cvt.buf, sound->bytes.data(), length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        SDL_free(cvt.buf);
        return;
    }
    int mixedLength = cvt.needed ? cvt.len_cvt : cvt.len;
    int frame = SDL_AUDIO_BITSIZE(deviceFormat) / 8 * deviceChannels;
    mixedLength -= mixedLength % frame;
    if (mixedLength <= 0) {
        SDL_free(cvt.buf);
        return;
    }
    sound->mixed = cvt.buf;
    sound->chunk = Mix_QuickLoad_RAW(sound->mixed, (Uint32)mixedLength);
    // Each sound is made near full scale; a blast over a death over the
    // music would clip, so every voice plays at five eighths.
    if (sound->chunk)
        Mix_VolumeChunk(sound->chunk, MIX_MAX_VOLUME * 5 / 8);
    if (!sound->chunk) {
        SDL_free(sound->mixed);
        sound->mixed = nullptr;
    }
}

void platformSoundStop(PlatformSound* sound)
{
    if (sound && sound->chunk)
        Mix_HaltChannel(sound->channel);
}

// A play always starts the chunk from its first sample.
void platformSoundRewind(PlatformSound*) {}

void platformSoundPlay(PlatformSound* sound, bool looping)
{
    if (sound && sound->chunk)
        Mix_PlayChannel(sound->channel, sound->chunk, looping ? -1 : 0);
}

void platformReleaseSound(PlatformSound* sound)
{
    if (!sound || !deviceOpen)
        return;
    freeSound(sound);
}
