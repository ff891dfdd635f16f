// The headless display: the last presented picture is kept, for shots and tests.
#include <cstring>
#include <vector>
#include "platform/headless/h_local.h"
#include "platform/headless/headless.h"

static std::vector<uint8_t> lastFrame;
static PaletteEntry lastPalette[256];
static uint32_t flips = 0;
static bool loseNext = false;

void headlessResetVideo()
{
    lastFrame.clear();
    flips = 0;
    loseNext = false;
}

bool platformOpenDisplay()
{
    return !headlessFails("display");
}

void platformCloseDisplay() {}

bool platformPresent(const uint8_t* pixels, const PaletteEntry palette[256])
{
    lastFrame.assign(pixels, pixels + PLATFORM_FRAME_WIDTH * PLATFORM_FRAME_HEIGHT);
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
    return lastFrame.empty() ? nullptr : lastFrame.data();
}

const PaletteEntry* headlessFramePalette()
{
    return lastFrame.empty() ? nullptr : lastPalette;
}

uint32_t headlessFlipCount()
{
    return flips;
}
