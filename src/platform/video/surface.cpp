// Surfaces in memory, the copies between them, palettes and the flip.
#include <algorithm>
#include <cstring>
#include <set>
#include "platform/video/resources.h"
#include "platform/video/video.h"

static std::set<VideoSurface*> liveSurfaces;
static VideoSurface* primarySurface = nullptr;

static bool displayOpen = false;

bool videoOpenDisplay()
{
    displayOpen = platformOpenDisplay();
    return displayOpen;
}

void videoCloseDisplay()
{
    platformCloseDisplay();
    displayOpen = false;
}

VideoPalette* currentDisplayPalette()
{
    return primarySurface ? primarySurface->palette : nullptr;
}

static VideoSurface* newSurface(int width, int height)
{
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return nullptr;
    VideoSurface* s = new VideoSurface;
    s->width = width;
    s->height = height;
    s->pixels.assign((size_t)width * height, 0);
    liveSurfaces.insert(s);
    return s;
}

VideoSurface* videoCreatePrimary()
{
    if (!displayOpen || primarySurface)
        return nullptr;
    VideoSurface* s = newSurface(640, 480);
    s->primary = true;
    s->back = newSurface(640, 480);
    primarySurface = s;
    return s;
}

VideoSurface* videoBackBuffer(VideoSurface* primary)
{
    return primary ? primary->back : nullptr;
}

VideoSurface* videoCreateSurface(int width, int height)
{
    if (!displayOpen)
        return nullptr;
    return newSurface(width, height);
}

void videoReleaseSurface(VideoSurface* surface)
{
    if (!surface || !liveSurfaces.count(surface))
        return;
    if (surface->back)
        videoReleaseSurface(surface->back);
    if (surface == primarySurface)
        primarySurface = nullptr;
    liveSurfaces.erase(surface);
    delete surface;
}

int32_t videoSetColorKey(VideoSurface* surface, uint8_t key)
{
    if (!surface)
        return VIDEO_ERR_GENERIC;
    surface->colorKey = key;
    return 0;
}

// Copies the pixels of one row that are not the key. Blits are most of a
// frame's work, so eight pixels go at a time: a byte of `diff` is zero
// exactly where the source holds the key.
static void copyKeyedRow(uint8_t* d, const uint8_t* s, size_t w, uint8_t key)
{
    const uint64_t ones = 0x0101010101010101ull, low7 = 0x7F7F7F7F7F7F7F7Full;
    size_t i = 0;
    for (; i + 8 <= w; i += 8) {
        uint64_t src, dst;
        memcpy(&src, s + i, 8);
        memcpy(&dst, d + i, 8);
        uint64_t diff = src ^ (key * ones);
        uint64_t high = (((diff & low7) + low7) | diff) & ~low7;  // top bit of each nonzero byte
        uint64_t keep = (high >> 7) * 0xFF;
        dst = (src & keep) | (dst & ~keep);
        memcpy(d + i, &dst, 8);
    }
    for (; i < w; i++)
        if (s[i] != key)
            d[i] = s[i];
}

int32_t videoBltFast(VideoSurface* dst, int32_t x, int32_t y,
                     VideoSurface* src, const VideoRect* r, bool keyed)
{
    if (!dst || !src || !r)
        return VIDEO_ERR_GENERIC;
    if (dst->lost || src->lost)
        return VIDEO_ERR_SURFACELOST;
    int64_t w = (int64_t)r->right - r->left, h = (int64_t)r->bottom - r->top;
    if (w <= 0 || h <= 0 || r->left < 0 || r->top < 0 || r->right > src->width || r->bottom > src->height)
        return VIDEO_ERR_INVALIDRECT;
    if (x < 0 || y < 0 || x + w > dst->width || y + h > dst->height)
        return VIDEO_ERR_INVALIDRECT;
    bool useKey = keyed && src->colorKey >= 0;
    uint8_t key = (uint8_t)src->colorKey;
    for (int64_t row = 0; row < h; row++) {
        const uint8_t* s = &src->pixels[(size_t)(r->top + row) * src->width + r->left];
        uint8_t* d = &dst->pixels[(size_t)(y + row) * dst->width + x];
        if (useKey)
            copyKeyedRow(d, s, (size_t)w, key);
        else
            memcpy(d, s, (size_t)w);
    }
    return 0;
}

int32_t videoFill(VideoSurface* dst, uint8_t colour)
{
    if (!dst)
        return VIDEO_ERR_GENERIC;
    if (dst->lost)
        return VIDEO_ERR_SURFACELOST;
    std::fill(dst->pixels.begin(), dst->pixels.end(), colour);
    return 0;
}

bool videoIsLost(VideoSurface* surface)
{
    return surface && surface->lost;
}

int32_t videoRestore(VideoSurface* surface)
{
    if (!surface)
        return VIDEO_ERR_GENERIC;
    if (surface->lost) {
        surface->lost = false;
        std::fill(surface->pixels.begin(), surface->pixels.end(), 0);
    }
    if (surface->back)
        videoRestore(surface->back);
    return 0;
}

int32_t videoFlip(VideoSurface* primary)
{
    if (!primary || !primary->primary || !primary->back)
        return VIDEO_ERR_GENERIC;
    if (primary->lost || primary->back->lost)
        return VIDEO_ERR_SURFACELOST;
    std::swap(primary->pixels, primary->back->pixels);
    PaletteEntry grey[256];
    const PaletteEntry* colours = primary->palette ? primary->palette->entries : grey;
    if (!primary->palette)
        for (int i = 0; i < 256; i++)
            grey[i] = {(uint8_t)i, (uint8_t)i, (uint8_t)i, 0};
    if (!platformPresent(primary->pixels.data(), colours)) {
        videoLoseSurfaces();
        return VIDEO_ERR_SURFACELOST;
    }
    return 0;
}

void videoLoseSurfaces()
{
    for (VideoSurface* s : liveSurfaces)
        s->lost = true;
}

VideoPalette* videoCreatePalette(const PaletteEntry entries[256])
{
    if (!entries)
        return nullptr;
    VideoPalette* p = new VideoPalette;
    memcpy(p->entries, entries, sizeof p->entries);
    // The display keeps its own black and white at the two ends.
    p->entries[0] = {0, 0, 0, 0};
    p->entries[255] = {255, 255, 255, 0};
    return p;
}

int32_t videoSetPalette(VideoSurface* primary, VideoPalette* palette)
{
    if (!primary || !primary->primary)
        return VIDEO_ERR_GENERIC;
    primary->palette = palette;
    return 0;
}

void videoReleasePalette(VideoPalette* palette)
{
    if (primarySurface && primarySurface->palette == palette)
        primarySurface->palette = nullptr;
    delete palette;
}


void videoReset()
{
    displayOpen = false;
    showAllResources();
}
