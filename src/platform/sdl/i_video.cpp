// The SDL display: the 640 x 480 picture scaled to the window, palette
// applied when a flipped frame is shown.
#include <cstdint>
#include "platform/sdl/i_local.h"
#include "platform/surface.h"

static SDL_Renderer* renderer = nullptr;
static SDL_Texture* texture = nullptr;
static bool displayOpen = false;
static uint32_t argb[640 * 480];

bool backendDisplayOpen()
{
    return displayOpen;
}

bool backendImageLoadFails(int)
{
    return false;
}

bool platformOpenDisplay()
{
    if (!sdlWindow)
        return false;
    renderer = SDL_CreateRenderer(sdlWindow, -1, 0);
    if (!renderer)
        return false;
    displayOpen = true;
    return true;
}

bool platformSetExclusive()
{
    return displayOpen;
}

bool platformSetDisplayMode(int width, int height, int bitsPerPixel)
{
    if (!displayOpen || bitsPerPixel != 8)
        return false;
    if (SDL_RenderSetLogicalSize(renderer, width, height) != 0)
        return false;
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    return texture != nullptr;
}

void platformRestoreDisplayMode() {}

void platformCloseDisplay()
{
    if (texture)
        SDL_DestroyTexture(texture);
    if (renderer)
        SDL_DestroyRenderer(renderer);
    texture = nullptr;
    renderer = nullptr;
    displayOpen = false;
}

int32_t backendPresent(const PlatformSurface* frame, const PlatformPalette* palette)
{
    if (!texture)
        return PLATFORM_ERR_GENERIC;
    uint32_t colours[256];
    for (int i = 0; i < 256; i++) {
        PaletteEntry c = palette ? palette->entries[i] : PaletteEntry{(uint8_t)i, (uint8_t)i, (uint8_t)i, 0};
        colours[i] = 0xFF000000u | (uint32_t)c.red << 16 | (uint32_t)c.green << 8 | c.blue;
    }
    for (size_t i = 0; i < 640 * 480; i++)
        argb[i] = colours[frame->pixels[i]];
    SDL_UpdateTexture(texture, nullptr, argb, 640 * 4);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    return 0;
}
