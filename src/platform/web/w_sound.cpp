// Sound through the page's WebAudio: each voice an AudioBuffer, played by a
// source node of its own, so that a sound started again restarts instead
// of doubling. Browsers let a page sound only after a key press or a click:
// the audio context is made at the first one, and a sound started before
// it is dropped, not kept for later.
#include <emscripten.h>
#include <vector>
#include "platform/web/w_local.h"
#include "platform/web/web.h"

struct PlatformVoice {
    int buffer;  // the page's index of its AudioBuffer; -1: silent
};

static bool deviceOpen = false;
static std::vector<PlatformVoice*> voices;

EM_JS(int, audioAvailable, (), {
    return typeof AudioContext !== "undefined" && typeof AudioBuffer !== "undefined" ? 1 : 0;
});

// Five eighths of full scale for every voice, as on the desktop: a blast
// over a death over the music would clip.
EM_JS(void, audioGesture, (), {
    var audio = Module.quenzarAudio;
    if (!audio.context) {
        audio.context = new AudioContext();
        audio.gain = audio.context.createGain();
        audio.gain.gain.value = 0.625;
        audio.gain.connect(audio.context.destination);
    }
    if (audio.context.state === "suspended")
        audio.context.resume();
});

EM_JS(int, audioMakeBuffer, (const float* samples, int frames, int channels, int rate), {
    var audio = Module.quenzarAudio;
    try {
        var buffer = new AudioBuffer({length: frames, numberOfChannels: channels, sampleRate: rate});
        for (var c = 0; c < channels; c++)
            buffer.copyToChannel(HEAPF32.subarray((samples >> 2) + c * frames, (samples >> 2) + (c + 1) * frames), c);
        audio.buffers.push(buffer);
        audio.sources.push(null);
        return audio.buffers.length - 1;
    } catch (e) {
        return -1;
    }
});

EM_JS(void, audioPlay, (int index, int looping), {
    var audio = Module.quenzarAudio;
    if (audio.sources[index]) {
        audio.sources[index].stop();
        audio.sources[index] = null;
    }
    if (!audio.context || audio.context.state !== "running")
        return;
    var source = audio.context.createBufferSource();
    source.buffer = audio.buffers[index];
    source.loop = looping !== 0;
    source.connect(audio.gain);
    source.onended = function() {
        if (audio.sources[index] === source)
            audio.sources[index] = null;
    };
    audio.sources[index] = source;
    source.quenzarBegun = audio.context.currentTime;
    source.start();
});

// The new buffer takes the old one's place; a sound playing goes on in it
// from where it would be had it played from its start.
EM_JS(void, audioReplace, (int index, int from), {
    var audio = Module.quenzarAudio;
    var buffer = audio.buffers[from];
    audio.buffers[index] = buffer;
    audio.buffers[from] = null;
    var old = audio.sources[index];
    if (!old)
        return;
    var played = audio.context.currentTime - old.quenzarBegun;
    old.onended = null;
    old.stop();
    audio.sources[index] = null;
    if (!old.loop && played >= buffer.duration)
        return;
    var source = audio.context.createBufferSource();
    source.buffer = buffer;
    source.loop = old.loop;
    source.connect(audio.gain);
    source.onended = function() {
        if (audio.sources[index] === source)
            audio.sources[index] = null;
    };
    audio.sources[index] = source;
    source.quenzarBegun = old.quenzarBegun;
    source.start(0, played % buffer.duration);
});

EM_JS(void, audioStop, (int index), {
    var audio = Module.quenzarAudio;
    if (audio.sources[index]) {
        audio.sources[index].stop();
        audio.sources[index] = null;
    }
});

EM_JS(void, audioRelease, (int index), {
    var audio = Module.quenzarAudio;
    if (audio.sources[index])
        audio.sources[index].stop();
    audio.sources[index] = null;
    audio.buffers[index] = null;
});

EM_JS(void, audioStart, (), {
    Module.quenzarAudio = {context: null, gain: null, buffers: [], sources: []};
});

EM_JS(void, audioClose, (), {
    var audio = Module.quenzarAudio;
    if (audio && audio.context)
        audio.context.close();
    Module.quenzarAudio = {context: null, gain: null, buffers: [], sources: []};
});

void webGesture()
{
    if (deviceOpen)
        audioGesture();
}

bool platformOpenSound()
{
    if (deviceOpen)
        return true;
    if (!audioAvailable()) {
        webFailed("this browser has no WebAudio");
        return false;
    }
    audioStart();
    deviceOpen = true;
    return true;
}

void platformCloseSound()
{
    webCloseSound();
}

void webCloseSound()
{
    if (!deviceOpen)
        return;
    for (PlatformVoice* voice : voices)
        delete voice;
    voices.clear();
    audioClose();
    deviceOpen = false;
}

// The samples as floats, one channel after the other, as WebAudio keeps them.
static int makeBuffer(const PcmFormat& f, const uint8_t* samples, uint32_t bytes)
{
    int channels = f.channels;
    int sampleBytes = f.bitsPerSample / 8;
    uint32_t frames = bytes / (uint32_t)(channels * sampleBytes);
    if (frames == 0 || channels < 1 || channels > 2)
        return -1;
    std::vector<float> out((size_t)frames * (size_t)channels);
    for (uint32_t i = 0; i < frames; i++) {
        for (int c = 0; c < channels; c++) {
            const uint8_t* s = samples + ((size_t)i * (size_t)channels + (size_t)c) * (size_t)sampleBytes;
            float v = sampleBytes == 1 ? ((int)s[0] - 128) / 128.0f : (int16_t)(s[0] | s[1] << 8) / 32768.0f;
            out[(size_t)c * frames + i] = v;
        }
    }
    return audioMakeBuffer(out.data(), (int)frames, channels, (int)f.samplesPerSec);
}

// A voice the page cannot make (a rate WebAudio refuses) still exists,
// silent: the game's sound is there, the browser cannot play it.
PlatformVoice* platformCreateVoice(const PcmFormat* format, const uint8_t* samples, uint32_t bytes)
{
    if (!deviceOpen || !format || !samples || bytes == 0)
        return nullptr;
    PlatformVoice* voice = new PlatformVoice{makeBuffer(*format, samples, bytes)};
    voices.push_back(voice);
    return voice;
}

void platformPlayVoice(PlatformVoice* voice, bool looping)
{
    if (!voice)
        return;
    if (voice->buffer >= 0)
        audioPlay(voice->buffer, looping);
}

void platformStopVoice(PlatformVoice* voice)
{
    if (!voice)
        return;
    if (voice->buffer >= 0)
        audioStop(voice->buffer);
}

void platformReleaseVoice(PlatformVoice* voice)
{
    for (size_t i = 0; i < voices.size(); i++) {
        if (voices[i] == voice) {
            voices.erase(voices.begin() + (long)i);
            if (voice->buffer >= 0)
                audioRelease(voice->buffer);
            delete voice;
            return;
        }
    }
}

void webReplaceVoice(PlatformVoice* voice, const PcmFormat* format, const uint8_t* samples, uint32_t bytes)
{
    if (!voice || !format || !samples || bytes == 0)
        return;
    int fresh = makeBuffer(*format, samples, bytes);
    if (fresh < 0)
        return;
    if (voice->buffer < 0) {
        voice->buffer = fresh;
        return;
    }
    audioReplace(voice->buffer, fresh);
}
