// Packs to and from share links: zlib's deflate and base64url.
#include "link.h"
#include <zlib.h>
#include <cstring>
#include <vector>
#include "core/levelsource.h"

namespace {

const char DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
const std::string MARK = "#pack=";

// Without padding: the link ends where the bytes do.
std::string base64url(const std::vector<unsigned char>& bytes)
{
    std::string out;
    // Each round packs up to three bytes into the top of a 24-bit value, so missing bytes at the
    // end count as zero bits.
    for (size_t i = 0; i < bytes.size(); i += 3) {
        unsigned v = bytes[i] << 16;
        if (i + 1 < bytes.size())
            v |= bytes[i + 1] << 8;
        if (i + 2 < bytes.size())
            v |= bytes[i + 2];
        // Three bytes give four digits, two give three, one gives two. The lone byte 77 becomes 77
        // << 16, whose top two digits are 19 and 16: "TQ".
        size_t digits = bytes.size() - i >= 3 ? 4 : bytes.size() - i + 1;
        for (size_t d = 0; d < digits; d++)
            out += DIGITS[(v >> (18 - 6 * d)) & 63];
    }
    return out;
}

bool unbase64url(const std::string& text, std::vector<unsigned char>* bytes)
{
    unsigned v = 0;
    int bits = 0;
    for (char c : text) {
        // strchr also finds the terminating zero, so a zero character is ruled out first; it would
        // otherwise pass as digit 64.
        const char* at = c ? strchr(DIGITS, c) : nullptr;
        if (!at)
            return false;
        // Bits already written out stay in v and drift off its top; the cast to a byte below cuts
        // them away.
        v = (v << 6) | (unsigned)(at - DIGITS);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes->push_back((unsigned char)(v >> bits));
        }
    }
    // A lone digit past whole bytes is no base64url.
    return bits < 6;
}

}  // namespace

std::string packLink(const std::string& text, const std::string& base)
{
    // compressBound gives the worst case; compress2 then sets size to the bytes it really wrote,
    // and resize drops the rest.
    uLongf size = compressBound(text.size());
    std::vector<unsigned char> bytes(size);
    compress2(bytes.data(), &size, (const Bytef*)text.data(), text.size(), Z_BEST_COMPRESSION);
    bytes.resize(size);
    return base + MARK + base64url(bytes);
}

bool packFromLink(const std::string& link, std::string* text, std::string* why)
{
    // Neither # nor = is a base64url digit, so the last mark is the one before the payload, even
    // when the base holds a mark too.
    size_t at = link.rfind(MARK);
    std::string payload = at == std::string::npos ? link : link.substr(at + MARK.size());
    std::vector<unsigned char> bytes;
    if (payload.empty() || !unbase64url(payload, &bytes)) {
        *why = "the link holds no pack: " + MARK + " and base64url belong at its end";
        return false;
    }
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        *why = "the link cannot be read: zlib did not start";
        return false;
    }
    z.next_in = bytes.data();
    z.avail_in = (uInt)bytes.size();
    text->clear();
    char buf[16384];
    int status = Z_OK;
    // The size test bounds memory when a short link inflates enormously; text can pass the limit
    // by at most one buffer.
    while (status == Z_OK && text->size() <= MAX_PACK_BYTES) {
        z.next_out = (Bytef*)buf;
        z.avail_out = sizeof buf;
        status = inflate(&z, Z_NO_FLUSH);
        text->append(buf, sizeof buf - z.avail_out);
        if (status == Z_BUF_ERROR && z.avail_in == 0)
            break;
    }
    // zlib reports the stream's end only after its check sum matches. Input that runs out early
    // ends in Z_BUF_ERROR instead.
    bool whole = status == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    // Size is tested before wholeness, since stopping at the limit usually leaves the stream
    // unfinished and would read as damage. On these failures text keeps what was inflated.
    if (text->size() > MAX_PACK_BYTES) {
        *why = "the link holds more than a pack: over " + std::to_string(MAX_PACK_BYTES) + " bytes";
        return false;
    }
    if (!whole) {
        *why = status == Z_STREAM_END ? "the link is damaged: bytes follow the pack"
                                      : "the link is damaged: its pack is cut short or altered";
        return false;
    }
    return true;
}
