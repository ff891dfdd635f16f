#include "platform/convert.h"
#include <cstring>

void convertSpan(uint32_t* out, size_t pitch, const uint8_t* row, int count, int scale, int rows,
                 const uint32_t colours[256])
{
    if (count <= 0 || rows <= 0)
        return;
    if (scale == 1) {
        for (int i = 0; i < count; i++)
            out[i] = colours[row[i]];
    } else if (scale == 2) {
        for (int i = 0; i < count; i++)
            out[2 * i] = out[2 * i + 1] = colours[row[i]];
    } else {
        uint32_t* o = out;
        for (int i = 0; i < count; i++) {
            uint32_t c = colours[row[i]];
            for (int k = 0; k < scale; k++)
                *o++ = c;
        }
    }
    // The other rows of the scaled pixels are copies of the first.
    size_t bytes = (size_t)count * (size_t)scale * 4;
    for (int k = 1; k < rows; k++)
        memcpy((uint8_t*)out + (size_t)k * pitch, out, bytes);
}
