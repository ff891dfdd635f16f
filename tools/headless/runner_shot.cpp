// The `shot` command: the last presented frame as an RGB PNG picture, or as
// a plain PPM one when the name ends in .ppm (quick for scripts to read).
// Built without libpng (QUENZAR_NO_PNG, under emscripten), it writes PPM only.
#include <cstdio>
#include <cstring>
#include <vector>
#include "platform/headless/headless.h"
#ifndef QUENZAR_NO_PNG
#include "png/png_file.h"
#endif
#include "runner.h"

std::vector<uint8_t> runnerFramePixels(int channels)
{
    std::vector<uint8_t> pixels(640 * 480 * channels, 0);
    const uint8_t* frame = headlessFrame();
    const PaletteEntry* palette = headlessFramePalette();
    if (!frame)
        return pixels;
    for (size_t i = 0; i < 640 * 480; i++) {
        const PaletteEntry& c = palette[frame[i]];
        uint8_t* p = &pixels[channels * i];
        p[0] = c.red;
        p[1] = c.green;
        p[2] = c.blue;
        if (channels == 4)
            p[3] = 255;
    }
    return pixels;
}

bool runnerWriteShot(const char* path)
{
    std::vector<uint8_t> rgb = runnerFramePixels(3);
    size_t length = strlen(path);
    if (length >= 4 && strcmp(path + length - 4, ".ppm") == 0) {
        FILE* f = fopen(path, "wb");
        if (!f)
            return false;
        bool written = fprintf(f, "P6\n640 480\n255\n") > 0 && fwrite(rgb.data(), 1, rgb.size(), f) == rgb.size();
        return fclose(f) == 0 && written;
    }
#ifdef QUENZAR_NO_PNG
    return false;
#else
    return writePng(path, rgb.data(), 640, 480, 3);
#endif
}
