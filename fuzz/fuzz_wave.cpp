// The WAV reader on any bytes, from memory and through a file stream, which
// must agree.
#include "harness.h"
#include "platform/platform.h"
#include "sound/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool deviceOpen = false;
    fuzzEnterScratch();
    if (!deviceOpen)
        deviceOpen = initSound();
    WaveInfo info = {};
    bool parsed = parseWave(data, (uint32_t)size, &info);
    if (parsed) {
        fuzzCheck(info.dataOffset <= size && info.dataLength <= size - info.dataOffset,
                  "the samples lie outside the bytes");
    }
    // The file's way of reading (seeks, reads in pieces), from a stream
    // over the bytes rather than a file written and opened each time.
    FILE* file = fuzzOpenBytes(data, size);
    PlatformVoice* voice = readWaveFile(file);
    fclose(file);
    if (voice) {
        fuzzCheck(parsed, "a file loaded that the reader refuses from memory");
        platformReleaseVoice(voice);
    }
    return 0;
}
