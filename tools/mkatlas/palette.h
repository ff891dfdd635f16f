// Reduction of the painted atlas to 256 colours and the bitmap file.
#pragma once
#include <cstdint>
#include <vector>

#include "mkatlas/image.h"

constexpr int WHITE_INDEX = 0;
constexpr int BLACK_INDEX = 255;

struct IndexedAtlas {
    uint8_t palette[256][3];  // red, green, blue
    std::vector<uint8_t> pixels;  // row 0 at the top
};

// Background (black) becomes entry 255, every other pixel one of the entries
// 0 to 254; the entries are all distinct and none but 255 is pure black.
IndexedAtlas quantise(const Canvas& c);

// The bitmap as a headerless device-independent bitmap, bottom row first.
std::vector<uint8_t> encodeDib(const IndexedAtlas& a, int width, int height);
