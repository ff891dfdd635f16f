// The 8-bit frame turned into 32-bit pixels, for a backend that shows it so:
// portable, shared by the backends that need it.
#pragma once
#include <cstddef>
#include <cstdint>

// Writes `count` frame pixels of `row`, each as `scale` x `scale` pixels of
// its colour in `colours`, into `rows` rows (at most `scale`) of 32-bit
// pixels from `out` on, `pitch` bytes apart.
void convertSpan(uint32_t* out, size_t pitch, const uint8_t* row, int count, int scale, int rows,
                 const uint32_t colours[256]);
