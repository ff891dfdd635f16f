// The loop's input through a recording: passed to the backend as it is,
// written down by record.cpp, or played by playback.cpp in its place.
#include "replay/replay.h"
#include "platform/keycodes.h"
#include "replay/playback.h"
#include "replay/record.h"

// When the last frame of a recording played began, on both clocks: its
// next frame is shown as long after as the game would wait for it.
static uint32_t playedFrameMs = 0, playedFrameRealMs = 0;

void replayBeginPass(const PadKeys& keys)
{
    platformBeginPass(&keys);
    // A recording played gives its pass first, so that a second recording
    // made of it writes the pass down.
    if (playingBack() && playbackPass()) {
        playedFrameMs = playbackTimeMs();
        playedFrameRealMs = platformTimeMs();
    }
    recordPass(keys);
}

static bool takenWhilePlaying(const PlatformMessage& m)
{
    return m.kind == PMSG_DESTROY || (m.kind == PMSG_KEYDOWN && m.a == VK_F12);
}

bool replayPollMessage(PlatformMessage* msg)
{
    for (;;) {
        if (!platformPollMessage(msg)) {
            if (!playingBack() || !playbackMessage(msg))
                return false;
        } else if (playingBack() && !takenWhilePlaying(*msg)) {
            continue;
        }
        recordMessage(*msg);
        return true;
    }
}

bool replayKeyHeld(int32_t vk)
{
    return playingBack() ? playbackKeyHeld(vk) : platformKeyHeld(vk);
}

uint32_t replayTimeMs()
{
    return playingBack() ? playbackTimeMs() : platformTimeMs();
}

void replayWaitMessage()
{
    if (!playingBack())
        platformWaitMessage();
}

void replayWaitUntil(uint32_t dueMs)
{
    if (!playingBack()) {
        platformWaitUntil(dueMs);
        return;
    }
    uint32_t ahead = dueMs - playedFrameMs;
    platformWaitUntil(playedFrameRealMs + (ahead < 1000 ? ahead : 0));
}

void replayFrameShown(const uint8_t* pixels, const PaletteEntry palette[256])
{
    recordFrame(pixels, palette);
}
