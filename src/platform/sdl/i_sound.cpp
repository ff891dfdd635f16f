// The sound device over SDL's audio: each voice's samples are mixed into the
// device's stream by SDL's own mixing, so a sound started again restarts
// instead of doubling. The device runs in the format the game's sounds are
// made in (22,050 samples a second, mono, 16 bits); SDL makes what the card
// wants, and voices in another format are converted once when made.
#include <SDL.h>
#include <cstring>
#include <vector>
#include "platform/platform.h"
#include "platform/sdl/i_local.h"

constexpr int DEVICE_RATE = 22050;
constexpr SDL_AudioFormat DEVICE_FORMAT = AUDIO_S16SYS;
// Each sound is made near full scale; a blast over a death over the music
// would clip, so every voice plays at five eighths.
constexpr int VOICE_VOLUME = SDL_MIX_MAXVOLUME * 5 / 8;

struct PlatformVoice {
    Uint8* samples;  // in the device's format; null when they could not be converted
    uint32_t length;
    uint32_t position;  // next byte to play, while playing
    bool playing;
    bool looping;
};

static SDL_AudioDeviceID device = 0;
static std::vector<PlatformVoice*> voices;  // read by the audio thread under its lock

// Runs on SDL's audio thread.
static void mixVoices(void*, Uint8* stream, int length)
{
    memset(stream, 0, (size_t)length);
    for (PlatformVoice* v : voices) {
        int done = 0;
        while (v->playing && done < length) {
            uint32_t left = v->length - v->position;
            uint32_t part = (uint32_t)(length - done) < left ? (uint32_t)(length - done) : left;
            SDL_MixAudioFormat(stream + done, v->samples + v->position, DEVICE_FORMAT, part, VOICE_VOLUME);
            done += (int)part;
            v->position += part;
            if (v->position == v->length) {
                v->position = 0;
                v->playing = v->looping;
            }
        }
    }
}

bool platformOpenSound()
{
    if (device)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        sdlFailed("SDL could not start its audio");
        return false;
    }
    SDL_AudioSpec want = {};
    want.freq = DEVICE_RATE;
    want.format = DEVICE_FORMAT;
    want.channels = 1;
    want.samples = 512;
    want.callback = mixVoices;
    // The audio system can come up and the device still be missing; that
    // only shows when it is opened.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!device) {
        sdlFailed("the audio device did not open");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(device, 0);
    return true;
}

static void freeVoice(PlatformVoice* voice)
{
    SDL_free(voice->samples);
    delete voice;
}

void platformCloseSound()
{
    if (!device)
        return;
    SDL_CloseAudioDevice(device);
    device = 0;
    for (PlatformVoice* voice : voices)
        freeVoice(voice);
    voices.clear();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The samples in the device's format, whole sample frames only; false when
// SDL cannot convert them.
static bool convert(PlatformVoice* voice, const PcmFormat& f, const uint8_t* samples, uint32_t bytes)
{
    SDL_AudioFormat from = f.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    uint32_t frameBytes = f.channels * f.bitsPerSample / 8u;
    uint32_t length = frameBytes ? bytes / frameBytes * frameBytes : 0;
    if (length == 0)
        return false;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, from, (Uint8)f.channels, (int)f.samplesPerSec, DEVICE_FORMAT, 1, DEVICE_RATE) < 0)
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
    uint32_t converted = (uint32_t)(cvt.needed ? cvt.len_cvt : cvt.len);
    converted -= converted % 2;
    if (converted == 0) {
        SDL_free(cvt.buf);
        return false;
    }
    // The conversion needed room for its worst case; keep what it made.
    Uint8* kept = (Uint8*)SDL_realloc(cvt.buf, converted);
    voice->samples = kept ? kept : cvt.buf;
    voice->length = converted;
    return true;
}

// A voice whose samples could not be converted still exists, silent, as
// the game's buffer did: the game's sound is there, the device cannot play it.
PlatformVoice* platformCreateVoice(const PcmFormat* format, const uint8_t* samples, uint32_t bytes)
{
    if (!device || !format || !samples || bytes == 0)
        return nullptr;
    // Converted samples are kept in an int-sized length; leave room for
    // the largest growth a conversion can make.
    if (bytes > (uint32_t)(SDL_MAX_SINT32 / 16))
        return nullptr;
    PlatformVoice* voice = new PlatformVoice{nullptr, 0, 0, false, false};
    convert(voice, *format, samples, bytes);
    SDL_LockAudioDevice(device);
    voices.push_back(voice);
    SDL_UnlockAudioDevice(device);
    return voice;
}

void platformPlayVoice(PlatformVoice* voice, bool looping)
{
    if (!voice || !voice->samples)
        return;
    SDL_LockAudioDevice(device);
    voice->position = 0;
    voice->looping = looping;
    voice->playing = true;
    SDL_UnlockAudioDevice(device);
}

void platformStopVoice(PlatformVoice* voice)
{
    if (!voice || !voice->samples)
        return;
    SDL_LockAudioDevice(device);
    voice->playing = false;
    SDL_UnlockAudioDevice(device);
}

void platformReleaseVoice(PlatformVoice* voice)
{
    if (!voice || !device)
        return;
    SDL_LockAudioDevice(device);
    for (size_t i = 0; i < voices.size(); i++) {
        if (voices[i] == voice) {
            voices.erase(voices.begin() + (long)i);
            break;
        }
    }
    SDL_UnlockAudioDevice(device);
    freeVoice(voice);
}
