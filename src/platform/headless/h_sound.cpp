// The headless sound device: buffers that keep their bytes and a playing
// flag, no mixing and no time. Every call on a buffer goes to the hook.
#include <vector>
#include "platform/headless/h_local.h"
#include "platform/headless/headless.h"

struct PlatformSound {
    PcmFormat format;
    std::vector<uint8_t> bytes;
    bool playing;
    bool looping;
};

static bool deviceOpen = false;
static std::vector<PlatformSound*> liveSounds;
static HeadlessSoundHook soundHook = nullptr;

static void report(int op, PlatformSound* sound)
{
    if (soundHook)
        soundHook(op, sound);
}

// The formats a buffer takes: the same as the SDL backend's, so a file the
// real game refuses is refused here too.
static bool playableFormat(const PcmFormat* f)
{
    return f->formatTag == 1 && (f->channels == 1 || f->channels == 2) &&
           (f->bitsPerSample == 8 || f->bitsPerSample == 16) &&
           f->blockAlign == f->channels * f->bitsPerSample / 8 &&
           f->samplesPerSec >= 100 && f->samplesPerSec <= 200000;
}

static void freeAllSounds()
{
    for (PlatformSound* sound : liveSounds)
        delete sound;
    liveSounds.clear();
}

bool platformOpenSound()
{
    if (headlessFails("sound"))
        return false;
    deviceOpen = true;
    return true;
}

void platformCloseSound()
{
    freeAllSounds();
    deviceOpen = false;
}

PlatformSound* platformCreateSoundBuffer(const PcmFormat* format, uint32_t bytes)
{
    if (!deviceOpen || !format || bytes == 0 || !playableFormat(format))
        return nullptr;
    PlatformSound* sound = new PlatformSound{*format, std::vector<uint8_t>(bytes), false, false};
    liveSounds.push_back(sound);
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

void platformUnlockSound(PlatformSound*) {}

void platformSoundStop(PlatformSound* sound)
{
    if (!sound)
        return;
    sound->playing = false;
    report(HSOUND_STOP, sound);
}

void platformSoundRewind(PlatformSound* sound)
{
    if (!sound)
        return;
    report(HSOUND_REWIND, sound);
}

void platformSoundPlay(PlatformSound* sound, bool looping)
{
    if (!sound)
        return;
    sound->playing = true;
    sound->looping = looping;
    report(looping ? HSOUND_LOOP : HSOUND_PLAY, sound);
}

void platformReleaseSound(PlatformSound* sound)
{
    for (size_t i = 0; i < liveSounds.size(); i++) {
        if (liveSounds[i] == sound) {
            liveSounds.erase(liveSounds.begin() + (long)i);
            delete sound;
            return;
        }
    }
}

void headlessSetSoundHook(HeadlessSoundHook hook)
{
    soundHook = hook;
}

const uint8_t* headlessSoundBytes(PlatformSound* sound, uint32_t* length)
{
    if (!sound) {
        *length = 0;
        return nullptr;
    }
    *length = (uint32_t)sound->bytes.size();
    return sound->bytes.data();
}

bool headlessSoundPlaying(PlatformSound* sound)
{
    return sound && sound->playing;
}

int headlessFoldSoundCalls(const HeadlessSoundCall* calls, int count, HeadlessSoundCall* out)
{
    int made = 0;
    for (int i = 0; i < count; i++) {
        const HeadlessSoundCall& c = calls[i];
        if (c.op == HSOUND_STOP && i + 2 < count && calls[i + 1].op == HSOUND_REWIND &&
            (calls[i + 2].op == HSOUND_PLAY || calls[i + 2].op == HSOUND_LOOP) &&
            calls[i + 1].id == c.id && calls[i + 2].id == c.id) {
            out[made++] = calls[i + 2];
            i += 2;
            continue;
        }
        out[made++] = c;
    }
    return made;
}

void headlessResetSound()
{
    freeAllSounds();
    deviceOpen = false;
    soundHook = nullptr;
}
