// A gamepad on the SDL backend, plugged in as SDL's virtual controller under
// the dummy video driver: its buttons press, and its d-pad and stick hold,
// the keys the game gives it.
#include <gtest/gtest.h>
#include <SDL.h>
#include <cstdlib>
#include <vector>
#include "platform/keycodes.h"
#include "platform/platform.h"
#include "sdl_window.h"

namespace {

// The pad's own layout: the d-pad, the south button, Start and Back.
#define OWN_BUTTONS {VK_PAD_UP, VK_PAD_DOWN, VK_PAD_LEFT, VK_PAD_RIGHT, VK_PAD_A, VK_PAD_START, VK_PAD_BACK}

const PadKeys PLAY_KEYS = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, 'B', VK_F3, VK_ESCAPE, OWN_BUTTONS, false};

// Every key press the window has queued since the last call.
std::vector<int32_t> keysPressed()
{
    // Polling is also what lets the backend see a change of the pad, so tests call this and drop
    // the result just to bring the state up to date. The five rounds, 2 ms apart, catch events
    // that arrive a little late.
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
        openTestWindow();
    }

    SDL_Joystick* pad = nullptr;
    int device = -1;

    void SetUp() override
    {
        // Set again for each test, since one of them leaves the menu keys in force.
        platformBeginPass(&PLAY_KEYS);
        // Asking for the full count of axes and buttons lets the tests pass SDL's controller enum
        // values straight in as joystick indices.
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
        // Takes the removal now, so that its events don't reach the next test.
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
        {SDL_CONTROLLER_BUTTON_A, {'B'}},  // the bound bomb key in play
        {SDL_CONTROLLER_BUTTON_START, {VK_F3}},
        {SDL_CONTROLLER_BUTTON_BACK, {VK_ESCAPE}},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, {VK_UP}},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {VK_LEFT}},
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
    const PadKeys menuKeys = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_SPACE, VK_F3, VK_ESCAPE, OWN_BUTTONS, false};
    platformBeginPass(&menuKeys);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    EXPECT_EQ(keysPressed(), std::vector<int32_t>{VK_SPACE});
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
}

// The name entry gives each button its own code, so that a name can be
// typed with the d-pad: every button the game asks for arrives as it.
TEST_F(PadTest, EachButtonPressesTheCodeItIsGiven)
{
    const PadKeys nameKeys = {VK_PAD_UP,   VK_PAD_DOWN, VK_PAD_LEFT, VK_PAD_RIGHT, VK_PAD_A,
                              VK_PAD_START, VK_PAD_BACK, OWN_BUTTONS, false};
    platformBeginPass(&nameKeys);
    struct Case {
        SDL_GameControllerButton button;
        int32_t want;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, VK_PAD_UP},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, VK_PAD_DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, VK_PAD_LEFT}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, VK_PAD_RIGHT},
        {SDL_CONTROLLER_BUTTON_A, VK_PAD_A},            {SDL_CONTROLLER_BUTTON_START, VK_PAD_START},
        {SDL_CONTROLLER_BUTTON_BACK, VK_PAD_BACK},
    };
    for (const Case& c : cases) {
        SDL_JoystickSetVirtualButton(pad, c.button, 1);
        EXPECT_EQ(keysPressed(), std::vector<int32_t>{c.want}) << SDL_GameControllerGetStringForButton(c.button);
        SDL_JoystickSetVirtualButton(pad, c.button, 0);
        keysPressed();
    }
}

// Buttons bound elsewhere: the bomb on X and up on Y press their keys, Y
// holds up as the d-pad did, and the d-pad's up and the south button press
// and hold nothing. The stick keeps the directions.
TEST_F(PadTest, RemappedButtonsPressAndHoldTheirActionsKeys)
{
    const PadKeys remapped = {VK_UP,
                              VK_DOWN,
                              VK_LEFT,
                              VK_RIGHT,
                              'B',
                              VK_F3,
                              VK_ESCAPE,
                              {VK_PAD_Y, VK_PAD_DOWN, VK_PAD_LEFT, VK_PAD_RIGHT, VK_PAD_X, VK_PAD_START, VK_PAD_BACK},
                              false};
    platformBeginPass(&remapped);
    struct Case {
        SDL_GameControllerButton button;
        std::vector<int32_t> want;
        bool holdsUp;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_X, {'B'}, false},
        {SDL_CONTROLLER_BUTTON_Y, {VK_UP}, true},
        {SDL_CONTROLLER_BUTTON_A, {}, false},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, {}, false},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {VK_DOWN}, false},
    };
    for (const Case& c : cases) {
        SDL_JoystickSetVirtualButton(pad, c.button, 1);
        EXPECT_EQ(keysPressed(), c.want) << SDL_GameControllerGetStringForButton(c.button);
        EXPECT_EQ(platformKeyHeld(VK_UP), c.holdsUp) << SDL_GameControllerGetStringForButton(c.button);
        SDL_JoystickSetVirtualButton(pad, c.button, 0);
        keysPressed();
    }
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -20000);
    keysPressed();
    EXPECT_TRUE(platformKeyHeld(VK_UP));
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    keysPressed();
}

// A raw pad, as a row waiting for its button has it, presses each
// button's own code, shoulders and all.
TEST_F(PadTest, ARawPadPressesEachButtonsOwnCode)
{
    PadKeys raw = PLAY_KEYS;
    raw.raw = true;
    platformBeginPass(&raw);
    const std::pair<SDL_GameControllerButton, int32_t> cases[] = {
        {SDL_CONTROLLER_BUTTON_A, VK_PAD_A},   {SDL_CONTROLLER_BUTTON_B, VK_PAD_B},
        {SDL_CONTROLLER_BUTTON_X, VK_PAD_X},   {SDL_CONTROLLER_BUTTON_Y, VK_PAD_Y},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, VK_PAD_LB}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, VK_PAD_RB},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, VK_PAD_LEFT}, {SDL_CONTROLLER_BUTTON_BACK, VK_PAD_BACK},
    };
    for (const auto& [button, want] : cases) {
        SDL_JoystickSetVirtualButton(pad, button, 1);
        EXPECT_EQ(keysPressed(), std::vector<int32_t>{want}) << SDL_GameControllerGetStringForButton(button);
        SDL_JoystickSetVirtualButton(pad, button, 0);
        keysPressed();
    }
}

TEST_F(PadTest, DpadAndStickHoldTheDirectionKeys)
{
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
    keysPressed();
    EXPECT_TRUE(platformKeyHeld(VK_RIGHT));
    EXPECT_FALSE(platformKeyHeld(VK_LEFT));
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0);
    keysPressed();
    EXPECT_FALSE(platformKeyHeld(VK_RIGHT));

    struct Lean {
        SDL_GameControllerAxis axis;
        int16_t value;
        int32_t held;  // the one key held, -1 for none
    };
    // These values place the edge of the dead zone between 6000 and 20000 out of 32767. Negative
    // is left or up.
    const Lean leans[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, -20000, VK_LEFT},
        {SDL_CONTROLLER_AXIS_LEFTX, 20000, VK_RIGHT},
        {SDL_CONTROLLER_AXIS_LEFTY, -20000, VK_UP},
        {SDL_CONTROLLER_AXIS_LEFTY, 20000, VK_DOWN},
        {SDL_CONTROLLER_AXIS_LEFTX, -6000, -1},  // inside the dead zone
        {SDL_CONTROLLER_AXIS_RIGHTX, -30000, -1},  // the other stick
    };
    for (const Lean& l : leans) {
        SDL_JoystickSetVirtualAxis(pad, l.axis, l.value);
        EXPECT_EQ(keysPressed(), std::vector<int32_t>{}) << "a lean presses nothing";
        // All four directions are asked, so a lean that also held a second key would fail. At
        // 20000 on LEFTX only VK_RIGHT may be held; with -1 no key matches and all four must be
        // up.
        for (int32_t key : {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN})
            EXPECT_EQ(platformKeyHeld(key), key == l.held) << "axis " << l.axis << " at " << l.value << ", key " << key;
        // Centred and polled again so the next lean starts with nothing held.
        SDL_JoystickSetVirtualAxis(pad, l.axis, 0);
        keysPressed();
    }
}

TEST_F(PadTest, AnUnpluggedPadHoldsNothing)
{
    // The button is never released, so only the unplugging can end the hold.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
    keysPressed();
    EXPECT_TRUE(platformKeyHeld(VK_DOWN));
    SDL_JoystickClose(pad);
    // Cleared here, as device is below, so that TearDown does not close or detach the same pad a
    // second time.
    pad = nullptr;
    SDL_JoystickDetachVirtual(device);
    keysPressed();
    EXPECT_FALSE(platformKeyHeld(VK_DOWN));
    device = -1;
}

}  // namespace
