// A gamepad on the SDL backend, plugged in as SDL's virtual controller under
// the dummy video driver: its buttons press, and its d-pad and stick hold,
// the keys the game gives it.
#include <gtest/gtest.h>
#include <SDL.h>
#include <cstdlib>
#include <vector>
#include "platform/platform.h"

namespace {

const PadKeys PLAY_KEYS = {38, 40, 37, 39, 66, 114, 27};

// Every key press the window has queued since the last call.
std::vector<int32_t> keysPressed()
{
    std::vector<int32_t> keys;
    PlatformMessage msg;
    for (int i = 0; i < 5; i++) {
        while (platformPollMessage(&msg))
            if (msg.kind == PMSG_KEYDOWN)
                keys.push_back(msg.a);
        SDL_Delay(2);
    }
    return keys;
}

class PadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The dummy window never has the focus, without which SDL drops a
        // pad's input.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        char name[] = "quenzar";
        char* argv[] = {name, nullptr};
        ASSERT_EQ(platformInit(1, argv), -1);
        ASSERT_TRUE(platformOpenWindow("QuenzarWndClass", "Quenzar", nullptr, 0)) << platformError();
    }

    SDL_Joystick* pad = nullptr;
    int device = -1;

    void SetUp() override
    {
        platformSetPadKeys(&PLAY_KEYS);
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(device, 0) << SDL_GetError();
        keysPressed();  // the plug-in is taken
        pad = SDL_JoystickOpen(device);
        ASSERT_NE(pad, nullptr);
    }

    void TearDown() override
    {
        SDL_JoystickClose(pad);
        SDL_JoystickDetachVirtual(device);
        keysPressed();
    }

    void press(SDL_GameControllerButton button)
    {
        SDL_JoystickSetVirtualButton(pad, button, 1);
        keysPressed();
        SDL_JoystickSetVirtualButton(pad, button, 0);
    }
};

TEST_F(PadTest, ButtonsPressTheKeysTheyAreGiven)
{
    struct Case {
        SDL_GameControllerButton button;
        std::vector<int32_t> want;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, {66}},  // the bound bomb key in play
        {SDL_CONTROLLER_BUTTON_START, {114}},
        {SDL_CONTROLLER_BUTTON_BACK, {27}},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, {38}},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {37}},
        {SDL_CONTROLLER_BUTTON_B, {}},
        {SDL_CONTROLLER_BUTTON_X, {}},
    };
    for (const Case& c : cases) {
        SDL_JoystickSetVirtualButton(pad, c.button, 1);
        EXPECT_EQ(keysPressed(), c.want) << SDL_GameControllerGetStringForButton(c.button);
        SDL_JoystickSetVirtualButton(pad, c.button, 0);
        EXPECT_EQ(keysPressed(), std::vector<int32_t>{}) << "a release presses nothing";
    }
    // In the menus the same button is Space.
    const PadKeys menuKeys = {38, 40, 37, 39, 32, 114, 27};
    platformSetPadKeys(&menuKeys);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    EXPECT_EQ(keysPressed(), std::vector<int32_t>{32});
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
}

TEST_F(PadTest, DpadAndStickHoldTheDirectionKeys)
{
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
    keysPressed();
    EXPECT_TRUE(platformKeyHeld(39));
    EXPECT_FALSE(platformKeyHeld(37));
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0);
    keysPressed();
    EXPECT_FALSE(platformKeyHeld(39));

    struct Lean {
        SDL_GameControllerAxis axis;
        int16_t value;
        int32_t held;  // the one key held, -1 for none
    };
    const Lean leans[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, -20000, 37},
        {SDL_CONTROLLER_AXIS_LEFTX, 20000, 39},
        {SDL_CONTROLLER_AXIS_LEFTY, -20000, 38},
        {SDL_CONTROLLER_AXIS_LEFTY, 20000, 40},
        {SDL_CONTROLLER_AXIS_LEFTX, -6000, -1},  // inside the dead zone
        {SDL_CONTROLLER_AXIS_RIGHTX, -30000, -1},  // the other stick
    };
    for (const Lean& l : leans) {
        SDL_JoystickSetVirtualAxis(pad, l.axis, l.value);
        EXPECT_EQ(keysPressed(), std::vector<int32_t>{}) << "a lean presses nothing";
        for (int32_t key : {37, 38, 39, 40})
            EXPECT_EQ(platformKeyHeld(key), key == l.held) << "axis " << l.axis << " at " << l.value << ", key " << key;
        SDL_JoystickSetVirtualAxis(pad, l.axis, 0);
        keysPressed();
    }
}

TEST_F(PadTest, AnUnpluggedPadHoldsNothing)
{
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
    keysPressed();
    EXPECT_TRUE(platformKeyHeld(40));
    SDL_JoystickClose(pad);
    pad = nullptr;
    SDL_JoystickDetachVirtual(device);
    keysPressed();
    EXPECT_FALSE(platformKeyHeld(40));
    device = -1;
}

}  // namespace
