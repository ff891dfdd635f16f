// The SDL display: the 640 x 480 picture scaled by a whole number into the
// window, black around it, the palette applied as each frame is shown.
//
// Two ways to show it. The window's own surface, converted and scaled here,
// only the rows that changed sent to the screen: no GPU needed, and without
// one far cheaper than a renderer that rasterises in software. Or SDL's
// renderer with a streaming texture, for a machine with a real GPU.
#include <cstdint>
#include <cstring>
#include "platform/convert.h"
#include "platform/platform.h"
#include "platform/sdl/i_local.h"

bool sdlRedrawAll = true;

static SDL_Renderer* renderer = nullptr;
static SDL_Texture* texture = nullptr;
static uint32_t argb[640 * 480];

static bool surfaceOpen = false;
static uint8_t shown[640 * 480];  // the frame on the screen now
static uint32_t shownColours[256];

static void closeRenderer()
{
    if (texture)
        SDL_DestroyTexture(texture);
    if (renderer)
        SDL_DestroyRenderer(renderer);
    texture = nullptr;
    renderer = nullptr;
}

void platformCloseDisplay()
{
    closeRenderer();
    surfaceOpen = false;
}

static bool openRenderer()
{
    renderer = SDL_CreateRenderer(sdlWindow, -1, 0);
    if (!renderer) {
        sdlFailed("no renderer for the window");
        return false;
    }
    if (SDL_RenderSetLogicalSize(renderer, 640, 480) != 0) {
        sdlFailed("the renderer cannot scale 640x480");
        closeRenderer();
        return false;
    }
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 640, 480);
    if (!texture) {
        sdlFailed("no 640x480 texture");
        closeRenderer();
        return false;
    }
    return true;
}

bool platformOpenDisplay()
{
    if (!sdlWindow)
        return false;
    if (sdlOptions.gpuRenderer)
        return openRenderer();
    SDL_Surface* s = SDL_GetWindowSurface(sdlWindow);
    if (!s) {
        sdlFailed("no surface for the window");
        return false;
    }
    if (s->format->BytesPerPixel != 4) {
        SDL_SetError("the window's pixels are %d bytes, not 4", s->format->BytesPerPixel);
        sdlFailed("the window cannot be drawn into");
        return false;
    }
    surfaceOpen = true;
    sdlRedrawAll = true;
    return true;
}

static bool presentWithRenderer(const uint8_t* pixels, const PaletteEntry palette[256])
{
    uint32_t colours[256];
    for (int i = 0; i < 256; i++) {
        const PaletteEntry& c = palette[i];
        colours[i] = 0xFF000000u | (uint32_t)c.red << 16 | (uint32_t)c.green << 8 | c.blue;
    }
    for (int y = 0; y < 480; y++)
        convertSpan(argb + 640 * y, 640 * 4, pixels + 640 * y, 640, 1, 1, colours);
    SDL_UpdateTexture(texture, nullptr, argb, 640 * 4);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    return true;
}

void sdlWindowToGame(int* x, int* y)
{
    // The renderer maps the pointer to its logical size itself.
    if (texture || !sdlWindow)
        return;
    int width, height;
    SDL_GetWindowSize(sdlWindow, &width, &height);
    windowToGame(placeIn(width, height), x, y);
}

// The rows or spans that differ from the frame on the screen are converted
// and sent; a new palette or a new window surface sends everything.
static bool presentToSurface(const uint8_t* pixels, const PaletteEntry palette[256])
{
    SDL_Surface* s = SDL_GetWindowSurface(sdlWindow);
    if (!s)
        return true;
    uint32_t colours[256];
    for (int i = 0; i < 256; i++)
        colours[i] = SDL_MapRGB(s->format, palette[i].red, palette[i].green, palette[i].blue);
    bool all = sdlRedrawAll || memcmp(colours, shownColours, sizeof colours) != 0;
    Placement p = placeIn(s->w, s->h);
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0)
        return true;
    if (all)
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));

    PixelTarget target = {(uint32_t*)s->pixels, (size_t)s->pitch, s->w, s->h};
    static DrawnRect drawn[480];
    int count = convertChanges(target, p, pixels, shown, all, colours, drawn);
    SDL_Rect rects[480];
    for (int i = 0; i < count; i++)
        rects[i] = {drawn[i].x, drawn[i].y, drawn[i].w, drawn[i].h};
    if (SDL_MUSTLOCK(s))
        SDL_UnlockSurface(s);
    memcpy(shownColours, colours, sizeof colours);
    if (all) {
        sdlRedrawAll = false;
        SDL_UpdateWindowSurface(sdlWindow);
    } else if (count > 0) {
        SDL_UpdateWindowSurfaceRects(sdlWindow, rects, count);
    }
    return true;
}

bool platformPresent(const uint8_t* pixels, const PaletteEntry palette[256])
{
    sdlNoteFrameShown();
    if (texture)
        return presentWithRenderer(pixels, palette);
    if (surfaceOpen)
        return presentToSurface(pixels, palette);
    return true;
}
