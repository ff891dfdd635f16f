// Surfaces in memory, the copies between them, palettes and the present.
#include <algorithm>
#include <cstring>
#include <set>
#ifdef __x86_64__
#include <immintrin.h>
#endif
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif
#include "display/surface/resources.h"
#include "display/surface/surface.h"

static std::set<Surface*> liveSurfaces;
static Surface* liveScreen = nullptr;
// The pixels of the last frame shown once the screen is released: the
// backend may read them until the display is closed.
static std::vector<uint8_t> releasedFrame;

static bool backendDisplayOpen = false;
static PresentedFrame presented;

const PresentedFrame& lastPresented()
{
    return presented;
}

bool openSurfaces()
{
    backendDisplayOpen = platformOpenDisplay();
    return backendDisplayOpen;
}

void closeSurfaces()
{
    platformCloseDisplay();
    releasedFrame.clear();
    backendDisplayOpen = false;
}

Palette* shownPalette()
{
    return liveScreen ? liveScreen->palette : nullptr;
}

static Surface* newSurface(int width, int height)
{
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return nullptr;
    Surface* s = new Surface;
    s->width = width;
    s->height = height;
    s->pixels.assign((size_t)width * height, 0);
    liveSurfaces.insert(s);
    return s;
}

Surface* createScreen()
{
    if (!backendDisplayOpen || liveScreen)
        return nullptr;
    Surface* s = newSurface(640, 480);
    s->isScreen = true;
    s->backBuffer = newSurface(640, 480);
    liveScreen = s;
    return s;
}

Surface* screenBackBuffer(Surface* screen)
{
    return screen ? screen->backBuffer : nullptr;
}

Surface* createSurface(int width, int height)
{
    if (!backendDisplayOpen)
        return nullptr;
    return newSurface(width, height);
}

void releaseSurface(Surface* surface)
{
    if (!surface || !liveSurfaces.count(surface))
        return;
    if (surface->backBuffer)
        releaseSurface(surface->backBuffer);
    if (surface == liveScreen) {
        liveScreen = nullptr;
        releasedFrame.swap(surface->pixels);
    }
    liveSurfaces.erase(surface);
    delete surface;
}

int32_t setColourKey(Surface* surface, uint8_t key)
{
    if (!surface)
        return BAD_SURFACE;
    surface->colourKey = key;
    return 0;
}

// Copies the pixels of row `s` from `i` on that are not the key into `d`.
// Blits are most of a frame's work, so sixteen pixels go at a time where
// the machine has the instructions for it, then eight: a byte of `diff` is
// zero exactly where the source holds the key. The tails never go back over
// pixels already written, since a store read back at once stalls.
static inline void copyKeyedTail(uint8_t* d, const uint8_t* s, size_t i, size_t w, uint8_t key)
{
#ifdef __SSE2__
    const __m128i keys = _mm_set1_epi8((char)key);
    for (; i + 16 <= w; i += 16) {
        __m128i src = _mm_loadu_si128((const __m128i*)(s + i));
        __m128i hole = _mm_cmpeq_epi8(src, keys);
        if (_mm_movemask_epi8(hole) != 0) {
            __m128i dst = _mm_loadu_si128((const __m128i*)(d + i));
            src = _mm_or_si128(_mm_and_si128(hole, dst), _mm_andnot_si128(hole, src));
        }
        _mm_storeu_si128((__m128i*)(d + i), src);
    }
#elif defined(__wasm_simd128__)
    const v128_t keys = wasm_i8x16_splat((int8_t)key);
    for (; i + 16 <= w; i += 16) {
        v128_t src = wasm_v128_load(s + i);
        v128_t hole = wasm_i8x16_eq(src, keys);
        if (wasm_v128_any_true(hole))
            src = wasm_v128_bitselect(wasm_v128_load(d + i), src, hole);
        wasm_v128_store(d + i, src);
    }
#endif
    const uint64_t ones = 0x0101010101010101ull, low7 = 0x7F7F7F7F7F7F7F7Full;
    for (; i + 8 <= w; i += 8) {
        uint64_t src;
        memcpy(&src, s + i, 8);
        uint64_t diff = src ^ (key * ones);
        uint64_t high = (((diff & low7) + low7) | diff) & ~low7;  // top bit of each nonzero byte
        uint64_t keep = (high >> 7) * 0xFF;
        if (keep != ~0ull) {
            uint64_t dst;
            memcpy(&dst, d + i, 8);
            src = (src & keep) | (dst & ~keep);
        }
        memcpy(d + i, &src, 8);
    }
    if (i + 4 <= w) {
        uint32_t src;
        memcpy(&src, s + i, 4);
        uint32_t diff = src ^ (key * 0x01010101u);
        uint32_t high = (((diff & 0x7F7F7F7Fu) + 0x7F7F7F7Fu) | diff) & 0x80808080u;
        uint32_t keep = (high >> 7) * 0xFF;
        if (keep != ~0u) {
            uint32_t dst;
            memcpy(&dst, d + i, 4);
            src = (src & keep) | (dst & ~keep);
        }
        memcpy(d + i, &src, 4);
        i += 4;
    }
    for (; i < w; i++)
        if (s[i] != key)
            d[i] = s[i];
}

static void copyKeyedRows(uint8_t* d, size_t dstPitch, const uint8_t* s, size_t srcPitch,
                          size_t width, int64_t rows, uint8_t key)
{
    for (int64_t row = 0; row < rows; row++, s += srcPitch, d += dstPitch)
        copyKeyedTail(d, s, 0, width, key);
}

#ifdef __x86_64__
__attribute__((target("avx2"))) static inline void copyKeyed32(uint8_t* d, const uint8_t* s, __m256i keys)
{
    __m256i src = _mm256_loadu_si256((const __m256i*)s);
    __m256i hole = _mm256_cmpeq_epi8(src, keys);
    // Most of a frame is walls and floor without a hole: those pixels go
    // without reading what lies under them.
    if (!_mm256_testz_si256(hole, hole))
        src = _mm256_blendv_epi8(src, _mm256_loadu_si256((const __m256i*)d), hole);
    _mm256_storeu_si256((__m256i*)d, src);
}

// The same with 32 pixels at a time, for machines that have AVX2. The
// cells of the map (40 pixels) and the blocks of the border (20) are most
// of the rows, so they have loops of their own without a test per row.
__attribute__((target("avx2"))) static void copyKeyedRowsAvx2(uint8_t* d, size_t dstPitch, const uint8_t* s,
                                                               size_t srcPitch, size_t width, int64_t rows,
                                                               uint8_t key)
{
    const __m256i keys = _mm256_set1_epi8((char)key);
    if (width == 40) {
        for (int64_t row = 0; row < rows; row++, s += srcPitch, d += dstPitch) {
            copyKeyed32(d, s, keys);
            copyKeyedTail(d, s, 32, 40, key);
        }
        return;
    }
    if (width == 20) {
        for (int64_t row = 0; row < rows; row++, s += srcPitch, d += dstPitch)
            copyKeyedTail(d, s, 0, 20, key);
        return;
    }
    for (int64_t row = 0; row < rows; row++, s += srcPitch, d += dstPitch) {
        size_t i = 0;
        for (; i + 32 <= width; i += 32)
            copyKeyed32(d + i, s + i, keys);
        copyKeyedTail(d, s, i, width, key);
    }
}
static bool haveAvx2 = __builtin_cpu_supports("avx2");
#endif

int32_t copyRect(Surface* dst, int32_t x, int32_t y, Surface* src, const SurfaceRect* r, bool keyed)
{
    if (!dst || !src || !r)
        return BAD_SURFACE;
    if (dst->lost || src->lost)
        return SURFACE_LOST;
    int64_t w = (int64_t)r->right - r->left, h = (int64_t)r->bottom - r->top;
    if (w <= 0 || h <= 0 || r->left < 0 || r->top < 0 || r->right > src->width || r->bottom > src->height)
        return RECT_OUTSIDE;
    if (x < 0 || y < 0 || x + w > dst->width || y + h > dst->height)
        return RECT_OUTSIDE;
    // Pointers and strides in locals: every byte stored could otherwise be
    // the surface's own fields, to be read again for each row.
    const size_t width = (size_t)w, srcPitch = (size_t)src->width, dstPitch = (size_t)dst->width;
    const uint8_t* s = src->pixels.data() + (size_t)r->top * srcPitch + (size_t)r->left;
    uint8_t* d = dst->pixels.data() + (size_t)y * dstPitch + (size_t)x;
    const uint8_t key = (uint8_t)src->colourKey;
    if (keyed && src->colourKey >= 0) {
#ifdef __x86_64__
        if (haveAvx2) {
            copyKeyedRowsAvx2(d, dstPitch, s, srcPitch, width, h, key);
            return 0;
        }
#endif
        copyKeyedRows(d, dstPitch, s, srcPitch, width, h, key);
    } else {
        for (int64_t row = 0; row < h; row++, s += srcPitch, d += dstPitch)
            memcpy(d, s, width);
    }
    return 0;
}

void useWideCopies(bool wide)
{
#ifdef __x86_64__
    haveAvx2 = wide && __builtin_cpu_supports("avx2");
#else
    (void)wide;
#endif
}

int32_t fillSurface(Surface* dst, uint8_t colour)
{
    if (!dst)
        return BAD_SURFACE;
    if (dst->lost)
        return SURFACE_LOST;
    std::fill(dst->pixels.begin(), dst->pixels.end(), colour);
    return 0;
}

bool surfaceLost(Surface* surface)
{
    return surface && surface->lost;
}

int32_t restoreSurface(Surface* surface)
{
    if (!surface)
        return BAD_SURFACE;
    // The screen's pixels are the frame on the display, which the backend
    // may still be reading; nothing draws on them before the next flip
    // swaps them behind, and every frame is drawn from a clear.
    if (surface->lost) {
        surface->lost = false;
        if (!surface->isScreen)
            std::fill(surface->pixels.begin(), surface->pixels.end(), 0);
    }
    if (surface->backBuffer)
        restoreSurface(surface->backBuffer);
    return 0;
}

int32_t presentScreen(Surface* screen)
{
    if (!screen || !screen->isScreen || !screen->backBuffer)
        return BAD_SURFACE;
    if (screen->lost || screen->backBuffer->lost)
        return SURFACE_LOST;
    std::swap(screen->pixels, screen->backBuffer->pixels);
    if (screen->palette)
        memcpy(presented.colours, screen->palette->entries, sizeof presented.colours);
    else
        for (int i = 0; i < 256; i++)
            presented.colours[i] = {(uint8_t)i, (uint8_t)i, (uint8_t)i, 0};
    presented.pixels = screen->pixels.data();
    presented.count++;
    if (!platformPresent(presented.pixels, presented.colours)) {
        loseAllSurfaces();
        return SURFACE_LOST;
    }
    return 0;
}

void loseAllSurfaces()
{
    for (Surface* s : liveSurfaces)
        s->lost = true;
}

Palette* createPalette(const PaletteEntry entries[256])
{
    if (!entries)
        return nullptr;
    Palette* p = new Palette;
    memcpy(p->entries, entries, sizeof p->entries);
    // The display keeps its own black and white at the two ends.
    p->entries[0] = {0, 0, 0, 0};
    p->entries[255] = {255, 255, 255, 0};
    return p;
}

int32_t setScreenPalette(Surface* screen, Palette* palette)
{
    if (!screen || !screen->isScreen)
        return BAD_SURFACE;
    screen->palette = palette;
    return 0;
}

void releasePalette(Palette* palette)
{
    if (liveScreen && liveScreen->palette == palette)
        liveScreen->palette = nullptr;
    delete palette;
}


void resetSurfaces()
{
    backendDisplayOpen = false;
    showAllResources();
}
