// Surfaces in memory, the copies between them, palettes and the flip.
#include <algorithm>
#include <cstring>
#include <set>
#ifdef __x86_64__
#include <immintrin.h>
#endif
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif
#include "platform/video/resources.h"
#include "platform/video/video.h"

static std::set<VideoSurface*> liveSurfaces;
static VideoSurface* primarySurface = nullptr;
// The pixels of the last frame shown once the primary is released: the
// backend may read them until the display is closed.
static std::vector<uint8_t> releasedFrame;

static bool displayOpen = false;

bool videoOpenDisplay()
{
    displayOpen = platformOpenDisplay();
    return displayOpen;
}

void videoCloseDisplay()
{
    platformCloseDisplay();
    releasedFrame.clear();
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
    if (surface == primarySurface) {
        primarySurface = nullptr;
        releasedFrame.swap(surface->pixels);
    }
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
    // Pointers and strides in locals: every byte stored could otherwise be
    // the surface's own fields, to be read again for each row.
    const size_t width = (size_t)w, srcPitch = (size_t)src->width, dstPitch = (size_t)dst->width;
    const uint8_t* s = src->pixels.data() + (size_t)r->top * srcPitch + (size_t)r->left;
    uint8_t* d = dst->pixels.data() + (size_t)y * dstPitch + (size_t)x;
    const uint8_t key = (uint8_t)src->colorKey;
    if (keyed && src->colorKey >= 0) {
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

void videoUseWideCopies(bool wide)
{
#ifdef __x86_64__
    haveAvx2 = wide && __builtin_cpu_supports("avx2");
#else
    (void)wide;
#endif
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
    // The primary's pixels are the frame on the display, which the backend
    // may still be reading; nothing draws on them before the next flip
    // swaps them behind, and every frame is drawn from a clear.
    if (surface->lost) {
        surface->lost = false;
        if (!surface->primary)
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
