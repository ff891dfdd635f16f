// The headless sound device: voices that keep their samples and a playing
// flag, no mixing and no time.
#include <vector>
#include "platform/headless/h_local.h"
#include "platform/headless/headless.h"

struct PlatformVoice {
    std::vector<uint8_t> bytes;
    // With no time passing, a voice played once keeps this true until platformStopVoice.
    bool playing;
    bool looping;
    uint32_t starts;
};

static bool deviceOpen = false;
// Owns each voice handed out; closing or resetting the device leaves callers' pointers dangling.
static std::vector<PlatformVoice*> liveVoices;

static void freeAllVoices()
{
    for (PlatformVoice* voice : liveVoices)
        delete voice;
    // Emptied so that a close followed by a reset does not delete the same voices twice.
    liveVoices.clear();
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
    freeAllVoices();
    deviceOpen = false;
}

PlatformVoice* platformCreateVoice(const PcmFormat* format, const uint8_t* samples, uint32_t bytes)
{
    // The format is only tested for null; its fields are neither checked nor kept.
    if (!deviceOpen || !format || !samples || bytes == 0)
        return nullptr;
    PlatformVoice* voice = new PlatformVoice{std::vector<uint8_t>(samples, samples + bytes), false, false, 0};
    liveVoices.push_back(voice);
    return voice;
}

void platformPlayVoice(PlatformVoice* voice, bool looping)
{
    if (!voice)
        return;
    voice->playing = true;
    voice->looping = looping;
    // Restarts count too: play, play, stop leaves starts at 2 and playing false.
    voice->starts++;
}

void platformStopVoice(PlatformVoice* voice)
{
    if (!voice)
        return;
    voice->playing = false;
}

void platformReleaseVoice(PlatformVoice* voice)
{
    // The pointer is looked up before it is used, so null or one not in the list does nothing.
    for (size_t i = 0; i < liveVoices.size(); i++) {
        if (liveVoices[i] == voice) {
            liveVoices.erase(liveVoices.begin() + (long)i);
            delete voice;
            return;
        }
    }
}

const uint8_t* headlessSoundBytes(PlatformVoice* voice, uint32_t* length)
{
    if (!voice) {
        *length = 0;
        return nullptr;
    }
    *length = (uint32_t)voice->bytes.size();
    // Points into the voice's own copy, so it is good only until the voice is freed.
    return voice->bytes.data();
}

bool headlessSoundPlaying(PlatformVoice* voice)
{
    return voice && voice->playing;
}

bool headlessSoundLooping(PlatformVoice* voice)
{
    // Stopping leaves the looping flag set, so playing must be tested as well.
    return voice && voice->playing && voice->looping;
}

uint32_t headlessSoundStarts(PlatformVoice* voice)
{
    return voice ? voice->starts : 0;
}

void headlessResetSound()
{
    freeAllVoices();
    deviceOpen = false;
}
