// The desktop game in its window, under SDL's dummy drivers, played from
// start to a saved name and back to the menu with a virtual gamepad alone.
#include <gtest/gtest.h>
#include <SDL.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "app/game.h"
#include "app/options.h"
#include "app/session.h"
#include "save/scores.h"
#include "ui/menus.h"
#include "../read_text.h"

namespace {

SDL_Joystick* pad = nullptr;

// Passes of the real loop until the game is in `state`, at most `passes`.
bool passUntil(int32_t state, int passes = 400)
{
    for (int i = 0; i < passes && session.gameState != state; i++)
        if (runLoopPass() >= 0)
            return false;
    return session.gameState == state;
}

void passes(int n)
{
    for (int i = 0; i < n; i++)
        runLoopPass();
}

// A button pressed and let go, a few passes each, as a thumb does.
void push(SDL_GameControllerButton button)
{
    SDL_JoystickSetVirtualButton(pad, button, 1);
    passes(4);
    SDL_JoystickSetVirtualButton(pad, button, 0);
    passes(4);
}

}  // namespace

TEST(PadGame, FromTheTitleToASavedNameAndBackToTheMenuWithAPadAlone)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    char tmpl[] = "/tmp/quenzar-pad-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string dir = tmpl;
    // The game's data, and a table of its own.
    for (const auto& f : std::filesystem::directory_iterator(QUENZAR_DATA_DIR))
        if (f.path().filename() == "data.dat" || f.path().extension() == ".wav")
            std::filesystem::create_symlink(f.path(), dir + "/" + f.path().filename().string());
    std::string dirOption = "--dir=" + dir;
    char* argv[] = {(char*)"quenzar", (char*)dirOption.c_str(), (char*)"--windowed", nullptr};
    ASSERT_LT(readCommandLine(3, argv), 0);
    resetProgram();
    ASSERT_TRUE(startUp());

    int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    pad = SDL_JoystickOpen(device);
    ASSERT_NE(pad, nullptr);
    passes(4);

    push(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(passUntil(STATE_MAIN_MENU)) << "A at the title";
    push(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(passUntil(STATE_PLAYING)) << "A on Play";
    for (int life = 0; life < 8 && session.gameState != STATE_GAME_OVER; life++) {
        if (session.gameState == STATE_PLAYING) {
            push(SDL_CONTROLLER_BUTTON_BACK);
            passUntil(STATE_LIFE_LOST, 100);
        }
        if (session.gameState == STATE_LIFE_LOST)
            push(SDL_CONTROLLER_BUTTON_A);
    }
    ASSERT_TRUE(passUntil(STATE_GAME_OVER, 100)) << "every life given up by Back";
    push(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(passUntil(STATE_ENTER_NAME)) << "a place in the table";
    int32_t row = hiscoreRow;
    for (SDL_GameControllerButton b : {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_DPAD_UP,
                                       SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
                                       SDL_CONTROLLER_BUTTON_DPAD_DOWN})
        push(b);
    push(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(passUntil(STATE_HISCORES)) << "Start saves the name";
    loadHiscores();
    std::string name = hiscoreTable[row].name;
    EXPECT_EQ(name.substr(0, name.find_last_not_of(' ') + 1), "ABA") << "the table as saved in its file";
    push(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(passUntil(STATE_MAIN_MENU)) << "A on the table's Return";

    // The bomb moved to X in Redefine keys: from then on X confirms and A
    // does nothing, and the settings file keeps it.
    push(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    push(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    push(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(passUntil(STATE_REDEFINE_KEYS)) << "A on Redefine keys";
    for (int i = 0; i < 4; i++)
        push(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    push(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(menu.redefineWaiting) << "A on the bomb's row";
    push(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_TRUE(menu.redefineWaiting) << "up's button is up's";
    push(SDL_CONTROLLER_BUTTON_X);
    EXPECT_FALSE(menu.redefineWaiting) << "X is free";
    push(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    push(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(session.gameState, STATE_REDEFINE_KEYS) << "A is no longer the bomb's";
    push(SDL_CONTROLLER_BUTTON_X);
    EXPECT_TRUE(passUntil(STATE_MAIN_MENU)) << "X on Return";
    passes(4);
    std::string kept = readText(dir + "/settings");
    EXPECT_NE(kept.find("pad bomb = PAD X\n"), std::string::npos) << kept;
    EXPECT_EQ(kept.find("pad up"), std::string::npos) << kept;

    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(device);
    // Ended as the player ends it: a process left with its sound running
    // has the sound's thread reading what the exit is tearing down.
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    int status = -1;
    for (int i = 0; i < 100 && status < 0; i++)
        status = runLoopPass();
    EXPECT_EQ(status, 0) << "the game ends at the window's close";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
