// The seven sounds: the device, their buffers, playing and stopping.
#include "sound/sound.h"
#include "core/settings.h"

PlatformVoice* soundBuffers[SOUND_COUNT];
const char* const soundFileNames[SOUND_COUNT] = {
    "tada.wav", "blast.wav", "kill.wav", "win.wav", "music.wav", "pickup.wav", "mdeat.wav",
};

static bool soundDeviceOpen = false;
static SoundListener listener = nullptr;

void listenToSounds(SoundListener l)
{
    listener = l;
}

static void tell(int op, int id)
{
    if (listener)
        listener(op, id);
}

const char* soundIdName(int id)
{
    static const char* const names[SOUND_COUNT] = {
        "SOUND_TADA", "SOUND_BLAST", "SOUND_KILL", "SOUND_WIN",
        "SOUND_MUSIC", "SOUND_PICKUP", "SOUND_MDEAT",
    };
    return id >= 0 && id < SOUND_COUNT ? names[id] : "";
}

bool initSound()
{
    soundDeviceOpen = platformOpenSound();
    return soundDeviceOpen;
}

void loadSounds()
{
    if (!soundDeviceOpen)
        return;
    for (int id = 0; id < SOUND_COUNT; id++) {
        if (soundBuffers[id])
            platformReleaseVoice(soundBuffers[id]);
        soundBuffers[id] = loadWave(soundFileNames[id]);
    }
}

// Effects answer to soundOn, the music to musicOn; a sound whose file did
// not load is silently skipped.
static bool soundEnabled(int id)
{
    if (id < 0 || id >= SOUND_COUNT || !soundBuffers[id])
        return false;
    return id == SOUND_MUSIC ? settings.musicOn : settings.soundOn;
}

void playSound(int id)
{
    if (id < 0 || id >= SOUND_COUNT || !soundBuffers[id] || !settings.soundOn)
        return;
    // One voice per sound: a second start cuts the first short and begins
    // again from the top.
    platformPlayVoice(soundBuffers[id], false);
    tell(SOUND_CALL_PLAY, id);
}

void startMusic()
{
    if (!settings.musicOn || !soundBuffers[SOUND_MUSIC])
        return;
    platformPlayVoice(soundBuffers[SOUND_MUSIC], true);
    tell(SOUND_CALL_LOOP, SOUND_MUSIC);
}

// Deliberate: gated like the start, so with a setting off a sound already
// playing runs on.
void stopSound(int id)
{
    if (!soundEnabled(id))
        return;
    platformStopVoice(soundBuffers[id]);
    tell(SOUND_CALL_STOP, id);
}

void releaseSound()
{
    static const int order[SOUND_COUNT] = {
        SOUND_TADA, SOUND_MUSIC, SOUND_BLAST, SOUND_KILL, SOUND_WIN, SOUND_PICKUP, SOUND_MDEAT,
    };
    for (int id : order) {
        if (!soundBuffers[id])
            continue;
        platformStopVoice(soundBuffers[id]);
        tell(SOUND_CALL_STOP, id);
        platformReleaseVoice(soundBuffers[id]);
        soundBuffers[id] = nullptr;
    }
    if (soundDeviceOpen)
        platformCloseSound();
    soundDeviceOpen = false;
}
