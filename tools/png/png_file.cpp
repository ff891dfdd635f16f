/*
 * Writes 8-bit RGB or RGBA pixels to a PNG file through libpng, row by row from the top, and
 * reports success only once the file has closed without error.
 */
#include "png/png_file.h"
#include <png.h>
#include <cstddef>
#include <cstdio>

bool writePng(const char* path, const uint8_t* pixels, int width, int height, int channels, bool smallest)
{
    // Refused before the file is opened, so an existing one is not emptied.
    if (channels != 3 && channels != 4)
        return false;
    FILE* f = fopen(path, "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so a failure in any later png call
    // also ends up in this cleanup.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (smallest)
        png_set_compression_level(png, 9);
    png_write_info(png, info);
    // Widened before multiplying, so that large pictures do not overflow int.
    size_t stride = (size_t)width * (size_t)channels;
    for (int row = 0; row < height; row++)
        png_write_row(png, pixels + (size_t)row * stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return fclose(f) == 0;
}
