// The SDL display: the 640 x 480 picture scaled to the window, the palette
// applied as each frame is shown.
#include <cstdint>
#include "platform/platform.h"
#include "platform/sdl/i_local.h"

static SDL_Renderer* renderer = nullptr;
static SDL_Texture* texture = nullptr;
static uint32_t argb[640 * 480];

void platformCloseDisplay()
{
    if (texture)
        SDL_DestroyTexture(texture);
    if (renderer)
        SDL_DestroyRenderer(renderer);
    texture = nullptr;
    renderer = nullptr;
}

bool platformOpenDisplay()
{
    if (!sdlWindow)
        return false;
    renderer = SDL_CreateRenderer(sdlWindow, -1, 0);
    if (!renderer) {
        sdlFailed("no renderer for the window");
        return false;
    }
    if (SDL_RenderSetLogicalSize(renderer, 640, 480) != 0) {
        sdlFailed("the renderer cannot scale 640x480");
        platformCloseDisplay();
        return false;
    }
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 640, 480);
    if (!texture) {
        sdlFailed("no 640x480 texture");
        platformCloseDisplay();
        return false;
    }
    return true;
}

bool platformPresent(const uint8_t* pixels, const PaletteEntry palette[256])
{
    if (!texture)
        return true;
    uint32_t colours[256];
    for (int i = 0; i < 256; i++) {
        const PaletteEntry& c = palette[i];
        colours[i] = 0xFF000000u | (uint32_t)c.red << 16 | (uint32_t)c.green << 8 | c.blue;
    }
    for (size_t i = 0; i < 640 * 480; i++)
        argb[i] = colours[pixels[i]];
    SDL_UpdateTexture(texture, nullptr, argb, 640 * 4);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    return true;
}
