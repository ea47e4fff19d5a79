#include "foundation/Numbers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

locale_t cLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Runs printf-style formatting with the C locale installed for this thread only.
class CLocaleScope
{
public:
    CLocaleScope() : m_previous(uselocale(cLocale())) {}
    ~CLocaleScope() { uselocale(m_previous); }
    CLocaleScope(const CLocaleScope &) = delete;
    CLocaleScope &operator=(const CLocaleScope &) = delete;

private:
    locale_t m_previous;
};

const uint8_t *bytesOf(const void *buffer, size_t offset)
{
    return static_cast<const uint8_t *>(buffer) + offset;
}

uint8_t *bytesOf(void *buffer, size_t offset)
{
    return static_cast<uint8_t *>(buffer) + offset;
}

// Shift of a bit field inside its container, or -1 when the field does not fit in it.
int fieldShift(int size, int bitOffset, int width, bool lsbNumbering)
{
    if (size < 1 || size > 8 || width < 0 || width > size * 8 || bitOffset < 0)
        return -1;
    const int bits = size * 8;
    const int shift = lsbNumbering ? bitOffset : bits - (bitOffset % bits) - width;
    if (shift < 0 || shift + width > bits)
        return -1;
    return shift;
}

uint64_t lowMask(int width)
{
    return width >= 64 ? ~uint64_t(0) : (uint64_t(1) << width) - 1;
}

} // namespace

int64_t parseInteger(const char *text)
{
    if (!text)
        return 0;
    const char *p = text;
    while (*p && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    } else if (*p == '+') {
        ++p;
    }
    uint64_t radix = 10;
    if (p[0] == '0' && p[1] == 'x') {
        radix = 16;
        p += 2;
    } else if (p[0] == '0' && p[1] == 'b') {
        radix = 2;
        p += 2;
    } else if (p[0] == '0') {
        radix = 8;
        ++p;
    }
    uint64_t value = 0;
    for (; *p; ++p) {
        const int c = static_cast<unsigned char>(*p);
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'z')
            digit = c - 'a' + 10;
        else
            digit = c - 55;
        value = value * radix + static_cast<uint64_t>(static_cast<int64_t>(digit));
    }
    if (negative)
        value = 0 - value;
    return static_cast<int64_t>(value);
}

double parseDouble(const char *text)
{
    if (!text)
        return 0.0;
    return strtod_l(text, nullptr, cLocale());
}

std::string formatUnsigned(uint64_t value, int radix)
{
    if (radix < 2 || radix > 36)
        return std::string();
    char buffer[65];
    char *end = buffer + sizeof buffer;
    char *p = end;
    do {
        *--p = kDigits[value % static_cast<uint64_t>(radix)];
        value /= static_cast<uint64_t>(radix);
    } while (value != 0);
    return std::string(p, end);
}

std::string formatInteger(int64_t value, int radix)
{
    if (value < 0) {
        const uint64_t magnitude = 0 - static_cast<uint64_t>(value);
        return "-" + formatUnsigned(magnitude, radix);
    }
    return formatUnsigned(static_cast<uint64_t>(value), radix);
}

std::string formatDouble(double value, const char *format)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return "Inf";
    if (!format)
        return std::string();
    CLocaleScope scope;
    char small[64];
    const int n = std::snprintf(small, sizeof small, format, value);
    if (n < 0)
        return std::string();
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, static_cast<size_t>(n));
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(&big[0], big.size(), format, value);
    big.resize(static_cast<size_t>(n));
    return big;
}

int hexToBytes(const char *text, uint8_t *out, int length, int maxBytes)
{
    if (!text)
        return 0;
    if (length == -1)
        length = static_cast<int>(std::strlen(text));
    if (length < 1 || maxBytes == 0)
        return 0;
    int count = 0;
    bool pending = false;
    uint8_t current = 0;
    for (int i = 0; i < length; ++i) {
        const int v = hexDigitValue(text[i]);
        if (v >= 0) {
            if (pending) {
                current = static_cast<uint8_t>(current * 16 + v);
                if (out)
                    out[count] = current;
                ++count;
                pending = false;
            } else {
                current = static_cast<uint8_t>(v);
                if (out)
                    out[count] = current;
                pending = true;
            }
        } else if (pending) {
            ++count;
            pending = false;
        }
        if (maxBytes != -1 && count >= maxBytes)
            return count;
    }
    if (pending)
        ++count;
    return count;
}

int bytesToHex(const uint8_t *bytes, char *out, int count, bool spaced)
{
    if (!out)
        return 0;
    const std::string text = bytesToHex(bytes, count, spaced);
    std::memcpy(out, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size());
}

std::string bytesToHex(const uint8_t *bytes, int count, bool spaced)
{
    static const char upper[] = "0123456789ABCDEF";
    std::string text;
    if (!bytes || count < 1)
        return text;
    text.reserve(static_cast<size_t>(count) * 3);
    for (int i = 0; i < count; ++i) {
        if (spaced && i > 0)
            text += ' ';
        text += upper[bytes[i] >> 4];
        text += upper[bytes[i] & 15];
    }
    return text;
}

uint16_t getU16(const void *buffer, size_t offset, bool bigEndian)
{
    return static_cast<uint16_t>(getUInt(buffer, offset, 2, bigEndian));
}

uint32_t readU16(const void *buffer, size_t offset, bool bigEndian)
{
    return getU16(buffer, offset, bigEndian);
}

uint32_t getU32(const void *buffer, size_t offset, bool bigEndian)
{
    return static_cast<uint32_t>(getUInt(buffer, offset, 4, bigEndian));
}

uint64_t getU64(const void *buffer, size_t offset, bool bigEndian)
{
    return getUInt(buffer, offset, 8, bigEndian);
}

void putU16(void *buffer, size_t offset, uint16_t value, bool bigEndian)
{
    putUInt(buffer, offset, value, 2, bigEndian);
}

void putU32(void *buffer, size_t offset, uint32_t value, bool bigEndian)
{
    putUInt(buffer, offset, value, 4, bigEndian);
}

void putU64(void *buffer, size_t offset, uint64_t value, bool bigEndian)
{
    putUInt(buffer, offset, value, 8, bigEndian);
}

uint64_t getUInt(const void *buffer, size_t offset, int size, bool bigEndian)
{
    if (size < 1 || size > 8)
        return 0;
    const uint8_t *p = bytesOf(buffer, offset);
    uint64_t value = 0;
    if (bigEndian) {
        for (int i = 0; i < size; ++i)
            value = (value << 8) | p[i];
    } else {
        for (int i = size - 1; i >= 0; --i)
            value = (value << 8) | p[i];
    }
    return value;
}

void putUInt(void *buffer, size_t offset, uint64_t value, int size, bool bigEndian)
{
    if (size < 1 || size > 8)
        return;
    uint8_t *p = bytesOf(buffer, offset);
    for (int i = 0; i < size; ++i) {
        p[bigEndian ? size - 1 - i : i] = static_cast<uint8_t>(value);
        value >>= 8;
    }
}

uint64_t getBitField(const void *buffer, size_t offset, int size, int bitOffset, int width,
                     bool bigEndian, bool lsbNumbering)
{
    const int shift = fieldShift(size, bitOffset, width, lsbNumbering);
    if (shift < 0 || width == 0)
        return 0;
    const uint64_t container = getUInt(buffer, offset, size, bigEndian);
    return (container >> shift) & lowMask(width);
}

void putBitField(void *buffer, size_t offset, uint64_t value, int size, int bitOffset, int width,
                 bool bigEndian, bool lsbNumbering)
{
    const int shift = fieldShift(size, bitOffset, width, lsbNumbering);
    if (shift < 0 || width == 0)
        return;
    const uint64_t mask = lowMask(width) << shift;
    uint64_t container = getUInt(buffer, offset, size, bigEndian);
    container = (container & ~mask) | ((value << shift) & mask);
    putUInt(buffer, offset, container, size, bigEndian);
}

uint32_t bytesToIntBE(const uint8_t *bytes, int n)
{
    uint32_t value = 0;
    for (int i = 0; i < n; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

void intToBytesBE(uint8_t *buffer, int n, uint32_t value)
{
    uint64_t v = value;
    for (int i = n - 1; i >= 0; --i) {
        buffer[i] = static_cast<uint8_t>(v);
        v >>= 8;
    }
}

std::string hexDumpText(int length, const void *bytes)
{
    static const char upper[] = "0123456789ABCDEF";
    std::string text;
    if (!bytes || length <= 0)
        return text;
    const uint8_t *p = static_cast<const uint8_t *>(bytes);
    for (int line = 0; line < length; line += 16) {
        const int n = std::min(16, length - line);
        for (int i = 0; i < 16; ++i) {
            if (i < n) {
                text += ' ';
                text += upper[p[line + i] >> 4];
                text += upper[p[line + i] & 15];
            } else {
                text += "   ";
            }
        }
        text += "  ";
        for (int i = 0; i < 16; ++i) {
            if (i < n) {
                const int c = p[line + i];
                // ASCII test: the locale's isprint would differ between users.
                text += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '.';
            } else {
                text += ' ';
            }
        }
        text += '\n';
    }
    return text;
}

void hexDump(int length, const void *bytes)
{
    const std::string text = hexDumpText(length, bytes);
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void LineAddressTable::add(uint32_t line, uint32_t start, uint32_t length)
{
    m_byAddress.push_back({start, length, line});
    m_byLine.push_back({line, start, length});
}

bool LineAddressTable::lineOfAddress(uint32_t address, uint32_t &line) const
{
    // Last record whose start is not above the address.
    auto it = std::upper_bound(m_byAddress.begin(), m_byAddress.end(), address,
                               [](uint32_t a, const Record &r) { return a < r.a; });
    if (it == m_byAddress.begin())
        return false;
    --it;
    if (uint64_t(address) < uint64_t(it->a) + it->b) {
        line = it->c;
        return true;
    }
    return false;
}

bool LineAddressTable::addressOfLine(uint32_t line, uint32_t &start, uint32_t &length) const
{
    auto it = std::lower_bound(m_byLine.begin(), m_byLine.end(), line,
                               [](const Record &r, uint32_t l) { return r.a < l; });
    if (it == m_byLine.end() || it->a != line)
        return false;
    start = it->b;
    length = it->c;
    return true;
}

void LineAddressTable::clear()
{
    m_byAddress.clear();
    m_byLine.clear();
}
