// The `shot` command: the last presented frame as an RGB PNG picture, or as
// a plain PPM one when the name ends in .ppm (quick for scripts to read).
// Built without libpng (QUENZAR_NO_PNG, under emscripten), it writes PPM only.
#ifndef QUENZAR_NO_PNG
#include <png.h>
#endif
#include <cstdio>
#include <cstring>
#include <vector>
#include "platform/headless/headless.h"
#include "runner.h"

bool runnerWriteShot(const char* path)
{
    std::vector<uint8_t> rgb(640 * 480 * 3, 0);
    const uint8_t* frame = headlessFrame();
    const PaletteEntry* palette = headlessFramePalette();
    if (frame) {
        for (size_t i = 0; i < 640 * 480; i++) {
            const PaletteEntry& c = palette[frame[i]];
            rgb[3 * i] = c.red;
            rgb[3 * i + 1] = c.green;
            rgb[3 * i + 2] = c.blue;
        }
    }
    FILE* f = fopen(path, "wb");
    if (!f)
        return false;
    size_t length = strlen(path);
    if (length >= 4 && strcmp(path + length - 4, ".ppm") == 0) {
        bool written = fprintf(f, "P6\n640 480\n255\n") > 0 && fwrite(rgb.data(), 1, rgb.size(), f) == rgb.size();
        return fclose(f) == 0 && written;
    }
#ifdef QUENZAR_NO_PNG
    fclose(f);
    remove(path);
    return false;
#else
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, 640, 480, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = 0; row < 480; row++)
        png_write_row(png, &rgb[(size_t)row * 640 * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return fclose(f) == 0;
#endif
}
