// Ids from the system's random source, hashes from nettle.
#include "ids.h"
#include <nettle/memops.h>
#include <nettle/sha2.h>
#include <sys/random.h>
#include <cstdint>
#include <cstdlib>

static std::string hex(const uint8_t* bytes, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; i++) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

std::string randomHex(size_t bytes)
{
    uint8_t buf[64];
    if (bytes > sizeof buf)
        bytes = sizeof buf;
    size_t got = 0;
    while (got < bytes) {
        ssize_t n = getrandom(buf + got, bytes - got, 0);
        // The system always has randomness once booted; an id that is not
        // random could be guessed, so nothing goes on without it.
        if (n <= 0)
            abort();
        got += (size_t)n;
    }
    return hex(buf, bytes);
}

std::string sha256Hex(const std::string& data)
{
    sha256_ctx ctx;
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_init(&ctx);
    sha256_update(&ctx, data.size(), (const uint8_t*)data.data());
    sha256_digest(&ctx, sizeof digest, digest);
    return hex(digest, sizeof digest);
}

bool sameSecret(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && memeql_sec(a.data(), b.data(), a.size());
}
