// The SDL backend's key table: which key press reaches the game as which
// code, and which keys never reach it.
#include <gtest/gtest.h>
#include <SDL.h>
#include <vector>
#include "platform/keycodes.h"
#include "platform/platform.h"
#include "sdl_window.h"

namespace {

std::vector<int32_t> pressesOf(SDL_Keycode key, Uint16 mod = KMOD_NONE)
{
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
    std::vector<int32_t> got;
    PlatformMessage msg;
    while (platformPollMessage(&msg))
        if (msg.kind == PMSG_KEYDOWN)
            got.push_back(msg.a);
    return got;
}

}  // namespace

TEST(SdlKeys, EachKnownKeyPressesItsCode)
{
    openTestWindow();
    struct Case {
        SDL_Keycode key;
        int32_t vk;
    };
    // The ends of every run of consecutive keys, and the keys that share a code.
    const Case cases[] = {
        {SDLK_a, VK_A},           {SDLK_z, VK_Z},           {SDLK_0, VK_0},          {SDLK_9, VK_9},
        {SDLK_F1, VK_F1},         {SDLK_F3, VK_F3},         {SDLK_F12, VK_F12},      {SDLK_KP_1, VK_NUMPAD1},
        {SDLK_KP_9, VK_NUMPAD9},  {SDLK_KP_0, VK_NUMPAD0},  {SDLK_RETURN, VK_RETURN}, {SDLK_KP_ENTER, VK_RETURN},
        {SDLK_LSHIFT, VK_SHIFT},  {SDLK_RSHIFT, VK_SHIFT},  {SDLK_LCTRL, VK_CONTROL}, {SDLK_BACKSPACE, VK_BACK},
        {SDLK_ESCAPE, VK_ESCAPE}, {SDLK_SPACE, VK_SPACE},   {SDLK_LEFT, VK_LEFT},    {SDLK_DOWN, VK_DOWN},
        {SDLK_DELETE, VK_DELETE}, {SDLK_KP_DIVIDE, VK_DIVIDE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pressesOf(c.key), std::vector<int32_t>{c.vk}) << SDL_GetKeyName(c.key);
}

TEST(SdlKeys, OtherKeysAndTheSystemsKeysNeverReachTheGame)
{
    openTestWindow();
    struct Case {
        SDL_Keycode key;
        Uint16 mod;
    };
    // Punctuation would alias arrows and letters; F10 and Alt belong to the
    // system.
    const Case cases[] = {
        {SDLK_COMMA, KMOD_NONE}, {SDLK_QUOTE, KMOD_NONE}, {SDLK_F13, KMOD_NONE}, {SDLK_F10, KMOD_NONE},
        {SDLK_LALT, KMOD_NONE},  {SDLK_a, KMOD_LALT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pressesOf(c.key, c.mod), std::vector<int32_t>{}) << SDL_GetKeyName(c.key);
}
