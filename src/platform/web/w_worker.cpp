// A worker's result handed to the page that started it.
#include <emscripten.h>
#include "platform/web/web.h"

EM_JS(void, postBytes, (const uint8_t* bytes, uint32_t size), {
    var copy = HEAPU8.slice(bytes, bytes + size);
    postMessage(copy.buffer, [copy.buffer]);
});

void webHandOver(const std::vector<uint8_t>& bytes)
{
    postBytes(bytes.data(), (uint32_t)bytes.size());
}
