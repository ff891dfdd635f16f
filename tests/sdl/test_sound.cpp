// The SDL backend's sound device: why it did not open, said in words the
// game's "no sound: " line can follow.
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include "platform/platform.h"
#include "sdl_window.h"

TEST(SdlSound, WhyThereIsNoSoundDoesNotSayNoSoundAgain)
{
    openTestWindow();
    setenv("SDL_AUDIODRIVER", "nosuch", 1);
    bool opened = platformOpenSound();
    std::string why = platformError();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_FALSE(opened);
    std::string line = "quenzar: no sound: " + why;
    EXPECT_EQ(line.find("sound", line.find("no sound") + 8), std::string::npos) << line;
    EXPECT_NE(why.find("nosuch"), std::string::npos) << "SDL's own reason is kept: " << why;
    EXPECT_TRUE(platformOpenSound()) << platformError();
}
