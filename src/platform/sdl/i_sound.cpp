#include "platform/platform.h"
// placeholder until the SDL mixer backend lands
bool platformOpenSound() { return false; }
void platformCloseSound() {}
PlatformSound* platformCreateSoundBuffer(const PcmFormat*, uint32_t) { return nullptr; }
uint8_t* platformLockSound(PlatformSound*, uint32_t*) { return nullptr; }
void platformUnlockSound(PlatformSound*) {}
void platformSoundStop(PlatformSound*) {}
void platformSoundRewind(PlatformSound*) {}
void platformSoundPlay(PlatformSound*, bool) {}
void platformReleaseSound(PlatformSound*) {}
