/*
 * Converts doubles to text and decimal text to doubles. On the way out, esNumberToString tries
 * esIntegerText first for decimal output and then handles the special values, fractions, huge
 * values and other radices in turn. On the way in, decimalPrefix measures the literal and convert
 * passes exactly that many characters to parseDouble. The functions share no mutable state, only
 * the constant table digitPairs.
 */
#include "script/ESNumberText.h"

#include "script/ESValue.h"

#include "foundation/Numbers.h"

#include <charconv>
#include <cmath>
#include <vector>

QString esFormatGeneral(double value, int precision)
{
    // A precision of 6 builds the format "%.6g".
    const std::string format = "%." + std::to_string(precision) + "g";
    return QString::fromStdString(formatDouble(value, format.c_str()));
}

namespace {
// The digits of 0 to 99 by twos.
const char digitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                          "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                          "8081828384858687888990919293949596979899";
} // namespace

int esIntegerText(double x, char16_t *out)
{
    // (the usual ones, counts and indexes below 10000, told apart by their size alone)
    if (x >= 0 && x < 10000) {
        // The range test has already made this conversion valid. A fraction such as 2.5 becomes 2,
        // fails the comparison and falls through to the general path, which returns 0. Negative
        // zero passes and is written as "0".
        const unsigned v = unsigned(x);
        if (double(v) == x) {
            if (v < 10) {
                out[0] = char16_t('0' + v);
                return 1;
            }
            if (v < 100) {
                out[0] = char16_t(digitPairs[v * 2]);
                out[1] = char16_t(digitPairs[v * 2 + 1]);
                return 2;
            }
            // For 1234, high is 12 and low is 34 * 2 = 68, the place of "34" in digitPairs. For
            // 305, high is 3 and low is 10, which gives "05" with its zero.
            const unsigned high = v / 100, low = (v % 100) * 2;
            const int length = v < 1000 ? 3 : 4;
            if (length == 3) {
                out[0] = char16_t('0' + high);
            } else {
                out[0] = char16_t(digitPairs[high * 2]);
                out[1] = char16_t(digitPairs[high * 2 + 1]);
            }
            out[length - 2] = char16_t(digitPairs[low]);
            out[length - 1] = char16_t(digitPairs[low + 1]);
            return length;
        }
    }
    // Within the range the conversion is exact just for integral values.
    if (!(x > -9223372036854775808.0 && x < 9223372036854775808.0))
        return 0;
    // The range test has to come first, because converting an out-of-range double to int64_t is
    // undefined. It is written negated so that NaN, for which every comparison is false, also
    // returns 0.
    const int64_t n = int64_t(x);
    if (double(n) != x)
        return 0;
    // Negating as unsigned avoids signed overflow.
    uint64_t magnitude = n < 0 ? 0 - uint64_t(n) : uint64_t(n);
    int length = n < 0;
    // Written for positive values too, where the first digit overwrites it.
    out[0] = u'-';
    // (at most 19 digits: the power stays within 10^19)
    int digits = 1;
    for (uint64_t power = 10; magnitude >= power && digits < 19; power *= 10)
        ++digits;
    length += digits;
    // two digits at a time from the end
    char16_t *p = out + length;
    // Fills the buffer backwards. For -12345, length is 6: "45" goes to places 4 and 5, "23" to 2
    // and 3, and the remaining 1 to place 1, after the sign.
    while (magnitude >= 100) {
        const unsigned pair = unsigned(magnitude % 100) * 2;
        magnitude /= 100;
        p -= 2;
        p[0] = char16_t(digitPairs[pair]);
        p[1] = char16_t(digitPairs[pair + 1]);
    }
    if (magnitude >= 10) {
        p[-2] = char16_t(digitPairs[magnitude * 2]);
        p[-1] = char16_t(digitPairs[magnitude * 2 + 1]);
    } else {
        p[-1] = char16_t('0' + magnitude);
    }
    return length;
}

QString esNumberToString(double x, int radix)
{
    // An unusable radix is treated as 10. A length of 0 means the value is not an integer of
    // suitable size, so the cases below take over.
    if (radix == 10 || radix < 2 || radix > 36) {
        char16_t text[EsIntegerTextMax];
        if (const int length = esIntegerText(x, text))
            return QString(reinterpret_cast<const QChar *>(text), length);
    }
    if (isNaNBits(x))
        return QStringLiteral("NaN");
    // Catches negative zero too, so no sign is written.
    if (x == 0)
        return QStringLiteral("0");
    if (!isFiniteBits(x))
        return x > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Fractions ignore the radix: 0.5 gives "0.5" in radix 2 as well.
    if (x != std::floor(x))
        return esFormatGeneral(x, 6);
    if (std::fabs(x) >= 9223372036854775808.0) {
        char buffer[64];
        // Without a format argument, to_chars writes the shortest text that reads back as the same
        // double, so 1e21 gives "1e+21". It adds no terminator, hence the explicit length.
        auto r = std::to_chars(buffer, buffer + sizeof buffer, x);
        return QString::fromLatin1(buffer, r.ptr - buffer);
    }
    const int64_t n = int64_t(x);
    if (radix < 2 || radix > 36)
        radix = 10;
    if (radix == 10)
        return QString::fromStdString(formatInteger(n, 10));
    return QString::fromStdString(formatUnsigned(uint64_t(n), radix));
}

// Length of the decimal literal at the start of s (0 when none).
static size_t decimalPrefix(const char *s, size_t n, bool &hasDigits)
{
    // Accepts "5." and ".5" but not a lone point. An exponent counts only if digits follow it, so
    // "1e+" has length 1 and the rest is left over.
    size_t i = 0;
    hasDigits = false;
    if (i < n && (s[i] == '+' || s[i] == '-'))
        ++i;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
        ++i;
        hasDigits = true;
    }
    if (i < n && s[i] == '.') {
        size_t j = i + 1;
        bool frac = false;
        while (j < n && s[j] >= '0' && s[j] <= '9') {
            ++j;
            frac = true;
        }
        if (frac || hasDigits) {
            i = j;
            hasDigits = hasDigits || frac;
        }
    }
    if (!hasDigits)
        return 0;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < n && (s[j] == '+' || s[j] == '-'))
            ++j;
        size_t k = j;
        while (k < n && s[k] >= '0' && s[k] <= '9')
            ++k;
        if (k > j)
            i = k;
    }
    return i;
}

static double convert(const char *s, size_t n)
{
    // The copy ends the text at n, since parseDouble gets a C string and would otherwise see the
    // characters after the literal.
    return parseDouble(std::string(s, n).c_str());
}

bool esParseDecimal(const QString &text, double &out)
{
    const QByteArray bytes = text.toLatin1();
    bool hasDigits;
    const size_t len = decimalPrefix(bytes.constData(), size_t(bytes.size()), hasDigits);
    // The literal has to cover the whole text: "12px" has a prefix of length 2 but a size of 4, so
    // the result is false and out stays unchanged.
    if (len == 0 || len != size_t(bytes.size()) || text.size() != bytes.size())
        return false;
    for (QChar c : text)
        if (c.unicode() > 127)
            return false;
    out = convert(bytes.constData(), len);
    return true;
}

bool esParseDecimalPrefix(const QString &text, double &out)
{
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    // Copying stops at the first non-ASCII character, which could not belong to a literal anyway.
    QByteArray bytes;
    for (qsizetype i = start; i < text.size() && text[i].unicode() < 128; ++i)
        bytes.append(char(text[i].unicode()));
    const char *s = bytes.constData();
    const size_t n = size_t(bytes.size());
    size_t signLen = (n && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    // The length test comes first so that memcmp stays within the bytes. Text after the word is
    // ignored, as it is after a number.
    if (n - signLen >= 8 && memcmp(s + signLen, "Infinity", 8) == 0) {
        out = (signLen && s[0] == '-') ? -esInfinity() : esInfinity();
        return true;
    }
    bool hasDigits;
    const size_t len = decimalPrefix(s, n, hasDigits);
    if (len == 0)
        return false;
    out = convert(s, len);
    return true;
}

QString esFormatFixed(double value, int digits)
{
    const std::string format = "%40." + std::to_string(digits) + "f";
    return QString::fromStdString(formatDouble(value, format.c_str()));
}
