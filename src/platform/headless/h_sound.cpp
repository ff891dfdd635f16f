#include "platform/headless/headless.h"
// placeholder until the recorded sound device lands
bool platformOpenSound() { return false; }
void platformCloseSound() {}
PlatformSound* platformCreateSoundBuffer(const PcmFormat*, uint32_t) { return nullptr; }
uint8_t* platformLockSound(PlatformSound*, uint32_t*) { return nullptr; }
void platformUnlockSound(PlatformSound*) {}
void platformSoundStop(PlatformSound*) {}
void platformSoundRewind(PlatformSound*) {}
void platformSoundPlay(PlatformSound*, bool) {}
void platformReleaseSound(PlatformSound*) {}
void headlessSetSoundHook(HeadlessSoundHook) {}
const uint8_t* headlessSoundBytes(PlatformSound*, uint32_t* length) { *length = 0; return nullptr; }
bool headlessSoundPlaying(PlatformSound*) { return false; }
void headlessResetSound() {}
