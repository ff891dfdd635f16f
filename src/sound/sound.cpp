#include "sound/sound.h"
#include "ui/menus.h"
// placeholder until the sound lands
PlatformSound* soundBuffers[SOUND_COUNT];
const char* const soundFileNames[SOUND_COUNT] = {"tada.wav", "blast.wav", "kill.wav", "win.wav", "music.wav", "pickup.wav", "mdeat.wav"};
const char* soundIdName(int id)
{
    static const char* const names[SOUND_COUNT] = {"SOUND_TADA", "SOUND_BLAST", "SOUND_KILL", "SOUND_WIN", "SOUND_MUSIC", "SOUND_PICKUP", "SOUND_MDEAT"};
    return id >= 0 && id < SOUND_COUNT ? names[id] : "";
}
bool initSound() { return platformOpenSound(); }
void loadSounds() {}
PlatformSound* loadWave(const char*) { return nullptr; }
void playSound(int) {}
void startMusic() {}
void stopSound(int) {}
void releaseSound() { platformCloseSound(); }
bool parseWave(const uint8_t*, uint32_t, WaveInfo*) { return false; }
