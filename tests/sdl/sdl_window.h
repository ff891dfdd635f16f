// The one window of the SDL tests, under the dummy drivers.
#pragma once
#include <gtest/gtest.h>
#include <cstdlib>
#include "platform/platform.h"

inline void openTestWindow()
{
    static bool open = false;
    if (open)
        return;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The dummy window never has the focus, without which SDL drops a
    // pad's input.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    ASSERT_TRUE(platformOpenWindow("Quenzar", nullptr, 0, PlatformWindowKeep{true, 0, 0})) << platformError();
    open = true;
}
