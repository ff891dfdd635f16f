// Pictures written as PNG files, for the tools and the runner's shots.
#pragma once
#include <cstdint>

// `pixels` holds `height` rows of `width` pixels, row 0 first, each pixel
// `channels` bytes: 3 for RGB, 4 for RGBA. False when the file cannot be
// written whole. `smallest`: packed as hard as zlib can, for the files the
// game ships (a page's download); otherwise fast, for pictures taken as it runs.
bool writePng(const char* path, const uint8_t* pixels, int width, int height, int channels, bool smallest = false);
