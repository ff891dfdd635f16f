// The sound device over SDL2_mixer: one mixer channel per voice, so a
// sound started again restarts instead of doubling.
#include <SDL.h>
#include <SDL_mixer.h>
#include <cstring>
#include <vector>
#include "platform/platform.h"
#include "platform/sdl/i_local.h"

struct PlatformVoice {
    Uint8* mixed;      // the samples in the device's format
    Mix_Chunk* chunk;  // null when they could not be converted
    int channel;
};

static bool deviceOpen = false;
static int deviceRate;
static Uint16 deviceFormat;
static int deviceChannels;
// Indexed by mixer channel; a released buffer leaves a hole for the next.
static std::vector<PlatformVoice*> channelVoices;

static void freeVoice(PlatformVoice* voice)
{
    if (voice->chunk) {
        Mix_HaltChannel(voice->channel);
        Mix_FreeChunk(voice->chunk);  // made by QuickLoad: frees the record only
    }
    SDL_free(voice->mixed);
    channelVoices[voice->channel] = nullptr;
    delete voice;
}

bool platformOpenSound()
{
    if (deviceOpen)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        sdlFailed("no sound");
        return false;
    }
    // The audio system can come up and the device still be missing; that
    // only shows when it is opened. The device takes the game's sounds in
    // their own format (22,050 samples a second, mono, 16 bits), so they
    // need no converted copy; the system mixer makes what the card wants.
    if (Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 512) != 0) {
        sdlFailed("no sound device");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    if (Mix_QuerySpec(&deviceRate, &deviceFormat, &deviceChannels) == 0) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(0);
    channelVoices.clear();
    deviceOpen = true;
    return true;
}

void platformCloseSound()
{
    if (!deviceOpen)
        return;
    for (PlatformVoice* voice : channelVoices)
        if (voice)
            freeVoice(voice);
    channelVoices.clear();
    Mix_AllocateChannels(0);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceOpen = false;
}

// The samples are converted once, here, to the device's own format.
static bool convert(PlatformVoice* voice, const PcmFormat& f, const uint8_t* samples, uint32_t bytes)
{
    SDL_AudioFormat from = f.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    // Only whole sample frames are played.
    uint32_t length = bytes / f.blockAlign * f.blockAlign;
    if (length == 0)
        return false;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, from, (Uint8)f.channels, (int)f.samplesPerSec,
                          deviceFormat, (Uint8)deviceChannels, deviceRate) < 0)
        return false;
    cvt.len = (int)length;
    cvt.buf = (Uint8*)SDL_malloc((size_t)length * (size_t)cvt.len_mult);
    if (!cvt.buf)
        return false;
    memcpy(cvt.buf, samples, length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        SDL_free(cvt.buf);
        return false;
    }
    int mixedLength = cvt.needed ? cvt.len_cvt : cvt.len;
    int frame = SDL_AUDIO_BITSIZE(deviceFormat) / 8 * deviceChannels;
    mixedLength -= mixedLength % frame;
    if (mixedLength <= 0) {
        SDL_free(cvt.buf);
        return false;
    }
    // The conversion needed room for its worst case; keep what it made.
    Uint8* kept = (Uint8*)SDL_realloc(cvt.buf, (size_t)mixedLength);
    voice->mixed = kept ? kept : cvt.buf;
    voice->chunk = Mix_QuickLoad_RAW(voice->mixed, (Uint32)mixedLength);
    if (!voice->chunk) {
        SDL_free(voice->mixed);
        voice->mixed = nullptr;
        return false;
    }
    // Each sound is made near full scale; a blast over a death over the
    // music would clip, so every voice plays at five eighths.
    Mix_VolumeChunk(voice->chunk, MIX_MAX_VOLUME * 5 / 8);
    return true;
}

// A voice whose samples could not be converted still exists, silent, as
// the game's buffer did: the game's sound is there, the device cannot play it.
PlatformVoice* platformCreateVoice(const PcmFormat* format, const uint8_t* samples, uint32_t bytes)
{
    if (!deviceOpen || !format || !samples || bytes == 0)
        return nullptr;
    // Converted samples are kept in an int-sized length; leave room for
    // the largest growth a conversion can make.
    if (bytes > (uint32_t)(SDL_MAX_SINT32 / 16))
        return nullptr;
    int channel = 0;
    while (channel < (int)channelVoices.size() && channelVoices[channel])
        channel++;
    if (channel == (int)channelVoices.size()) {
        channelVoices.push_back(nullptr);
        Mix_AllocateChannels((int)channelVoices.size());
    }
    PlatformVoice* voice = new PlatformVoice{nullptr, nullptr, channel};
    channelVoices[channel] = voice;
    convert(voice, *format, samples, bytes);
    return voice;
}

void platformPlayVoice(PlatformVoice* voice, bool looping)
{
    if (voice && voice->chunk)
        Mix_PlayChannel(voice->channel, voice->chunk, looping ? -1 : 0);
}

void platformStopVoice(PlatformVoice* voice)
{
    if (voice && voice->chunk)
        Mix_HaltChannel(voice->channel);
}

void platformReleaseVoice(PlatformVoice* voice)
{
    if (!voice || !deviceOpen)
        return;
    freeVoice(voice);
}
