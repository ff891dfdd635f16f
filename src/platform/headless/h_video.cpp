// The headless display: the last presented picture is kept, for shots and tests.
#include <cstring>
#include <vector>
#include "platform/headless/h_local.h"
#include "platform/headless/headless.h"

// The frame is read where the display keeps it, and copied only when the
// display closes: a copy per frame is a sixth of a busy game's time.
static const uint8_t* shownFrame = nullptr;
static std::vector<uint8_t> closedFrame;
static PaletteEntry lastPalette[256];
static uint32_t flips = 0;
static bool loseNext = false;

void headlessResetVideo()
{
    shownFrame = nullptr;
    closedFrame.clear();
    flips = 0;
    loseNext = false;
}

bool platformOpenDisplay()
{
    return !headlessFails("display");
}

void platformCloseDisplay()
{
    if (shownFrame && shownFrame != closedFrame.data()) {
        closedFrame.assign(shownFrame, shownFrame + PLATFORM_FRAME_WIDTH * PLATFORM_FRAME_HEIGHT);
        shownFrame = closedFrame.data();
    }
}

bool platformPresent(const uint8_t* pixels, const PaletteEntry palette[256])
{
    shownFrame = pixels;
    memcpy(lastPalette, palette, sizeof lastPalette);
    flips++;
    bool shown = !loseNext;
    loseNext = false;
    return shown;
}

void headlessLoseNextPresent()
{
    loseNext = true;
}

const uint8_t* headlessFrame()
{
    return shownFrame;
}

const PaletteEntry* headlessFramePalette()
{
    return shownFrame ? lastPalette : nullptr;
}

uint32_t headlessFlipCount()
{
    return flips;
}
