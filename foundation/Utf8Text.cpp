#include "foundation/Utf8Text.h"

#include <cstdint>
#include <cstring>

namespace {

// Length of the valid UTF-8 sequence at s[i] (overlong forms, surrogates and values above U+10FFFF
// are not valid); 0 when there is none.
size_t sequenceLength(const unsigned char *s, size_t i, size_t n)
{
    const unsigned char c = s[i];
    if (c < 0x80)
        return 1;
    size_t len;
    uint32_t min;
    uint32_t v;
    if ((c & 0xE0) == 0xC0) {
        len = 2, min = 0x80, v = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3, min = 0x800, v = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4, min = 0x10000, v = c & 0x07;
    } else {
        return 0;
    }
    if (i + len > n)
        return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((s[i + k] & 0xC0) != 0x80)
            return 0;
        v = (v << 6) | (s[i + k] & 0x3F);
    }
    if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
        return 0;
    return len;
}

// Skips a run of ASCII, 32 and then eight bytes at a time.
size_t skipAscii(const unsigned char *s, size_t i, size_t n)
{
    while (i + 32 <= n) {
        uint64_t w[4];
        std::memcpy(w, s + i, 32);
        if ((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ull)
            break;
        i += 32;
    }
    while (i + 8 <= n) {
        uint64_t w;
        std::memcpy(&w, s + i, 8);
        if (w & 0x8080808080808080ull)
            break;
        i += 8;
    }
    return i;
}

} // namespace

bool isValidUtf8(const char *data, size_t size)
{
    const auto *s = reinterpret_cast<const unsigned char *>(data);
    size_t i = 0;
    while ((i = skipAscii(s, i, size)) < size) {
        const size_t len = sequenceLength(s, i, size);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

std::string utf8WithLatin1Fallback(const char *data, size_t size)
{
    const auto *s = reinterpret_cast<const unsigned char *>(data);
    std::string out;
    out.reserve(size + size / 8);
    size_t i = 0;
    while (i < size) {
        const size_t ascii = skipAscii(s, i, size);
        out.append(data + i, ascii - i);
        if ((i = ascii) >= size)
            break;
        const size_t len = sequenceLength(s, i, size);
        if (len > 0) {
            out.append(data + i, len);
            i += len;
            continue;
        }
        out += char(0xC0 | (s[i] >> 6));
        out += char(0x80 | (s[i] & 0x3F));
        ++i;
    }
    return out;
}
