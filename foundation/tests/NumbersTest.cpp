/*
 * Pins number parsing and formatting, hex text, byte order, bit fields, hex dumps and the line
 * table to worked values. The buffer tests check the bytes beside a write as well as the result,
 * so a write that runs over its range shows up. Reading and writing functions are paired where
 * both exist, with the same offset, size and order arguments. The locale test changes process-wide
 * state and puts it back.
 */
#include "foundation/Numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

TEST(Numbers, ParseIntegerRadixPrefixesAndSigns)
{
    // Leading white space and a sign come before the prefix: 0x is hexadecimal, 0b binary and a
    // plain leading 0 octal, so "017" is 8 + 7 = 15. Text without digits gives 0. In "0X1" the X
    // counts as 88 - 55 = 33, which makes 33 * 8 + 1 = 265.
    const struct
    {
        const char *text;
        int64_t value;
    } cases[] = {
        {"  -0x1F", -31}, {"017", 15},  {"0b101", 5}, {"0", 0},   {"", 0},
        {"+42", 42},      {"0xFF", 255}, {"0xff", 255}, {"-", 0}, {"\t\n 10", 10},
        {"0X1", 0 * 8 * 8 + ('X' - 55) * 8 + 1}, // upper-case X is no prefix: octal "X1"
        {"18446744073709551615", -1}, // wraps in 64 bits
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseInteger(c.text), c.value) << "text '" << c.text << "'";
    EXPECT_EQ(parseInteger(nullptr), 0);
}

TEST(Numbers, ParseDoubleIgnoresTheUserLocale)
{
    const char *old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because the returned pointer may be overwritten by the next setlocale call.
    const std::string saved = old ? old : "C";
    // A locale with a decimal comma, when the system has one; the C locale otherwise.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // Parsing stops at the first character that cannot belong to the number, so the trailing
    // letters are ignored.
    EXPECT_DOUBLE_EQ(parseDouble("2.5e3xyz"), 2500.0);
    EXPECT_DOUBLE_EQ(parseDouble("  -0.125"), -0.125);
    EXPECT_DOUBLE_EQ(parseDouble("abc"), 0.0);
    EXPECT_EQ(formatDouble(1.5, "%g"), "1.5");
    // The locale belongs to the whole process, so later tests would otherwise run with the changed
    // one.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Numbers, FormatIntegersInAnyRadix)
{
    EXPECT_EQ(formatInteger(-255, 16), "-ff");
    EXPECT_EQ(formatUnsigned(0, 10), "0");
    EXPECT_EQ(formatUnsigned(35, 36), "z");
    EXPECT_EQ(formatUnsigned(5, 2), "101");
    // Radix 2 gives the longest result, one digit for each of the 64 bits.
    EXPECT_EQ(formatUnsigned(std::numeric_limits<uint64_t>::max(), 2), std::string(64, '1'));
    // The smallest value has no positive counterpart in int64_t, so formatting cannot simply
    // negate it as a signed number.
    EXPECT_EQ(formatInteger(std::numeric_limits<int64_t>::min(), 10), "-9223372036854775808");
    // A radix below 2 gives an empty text.
    EXPECT_EQ(formatUnsigned(7, 1), "");
    // Each call gives its own value; earlier results stay valid.
    const std::string a = formatUnsigned(10, 10);
    const std::string b = formatUnsigned(20, 10);
    EXPECT_EQ(a, "10");
    EXPECT_EQ(b, "20");
}

TEST(Numbers, FormatDoubleMatchesPrintf)
{
    // Infinity and NaN have fixed texts here, without a sign, and do not follow printf.
    EXPECT_EQ(formatDouble(std::numeric_limits<double>::infinity(), "%g"), "Inf");
    EXPECT_EQ(formatDouble(-std::numeric_limits<double>::infinity(), "%g"), "Inf");
    EXPECT_EQ(formatDouble(std::nan(""), "%g"), "NaN");
    const double values[] = {0.0, 1.0 / 3.0, -2.5e-300, 123456789.0, 1e300};
    const char *formats[] = {"%g", "%.17g", "%f", "%e", "%10.3f"};
    for (double v : values) {
        for (const char *f : formats) {
            // The longest text is 1e300 with "%f": 301 digits, a point and 6 decimals, 308
            // characters in all.
            char expected[512];
            std::snprintf(expected, sizeof expected, f, v);
            EXPECT_EQ(formatDouble(v, f), expected) << f << " " << v;
        }
    }
}

TEST(Numbers, HexTextAndBytes)
{
    uint8_t out[8] = {};
    // The third argument limits the characters read and the fourth the bytes written; -1 means no
    // limit. Here the limit of 2 leaves out[2] untouched.
    EXPECT_EQ(hexToBytes("DEADBEEF", out, -1, 2), 2);
    EXPECT_EQ(out[0], 0xDE);
    EXPECT_EQ(out[1], 0xAD);
    EXPECT_EQ(out[2], 0x00);
    // An odd last digit becomes a byte of its own, so "ABC" gives AB and 0C. A space also ends a
    // byte early, as "A 12" shows below.
    EXPECT_EQ(hexToBytes("ABC", out, -1, -1), 2);
    EXPECT_EQ(out[0], 0xAB);
    EXPECT_EQ(out[1], 0x0C);
    EXPECT_EQ(hexToBytes("A 12", out, -1, -1), 2);
    EXPECT_EQ(out[0], 0x0A);
    EXPECT_EQ(out[1], 0x12);
    // Without an output buffer the bytes are only counted, which lets a caller learn the size
    // first.
    EXPECT_EQ(hexToBytes("a1b2", nullptr, -1, -1), 2);
    EXPECT_EQ(hexToBytes("a1b2", out, 2, -1), 1);
    EXPECT_EQ(hexToBytes(nullptr, out, -1, -1), 0);
    EXPECT_EQ(hexToBytes("", out, -1, -1), 0);
    EXPECT_EQ(hexToBytes("AB", out, -1, 0), 0);

    const uint8_t bytes[] = {0x01, 0xAB};
    char text[16];
    // Two bytes take four digits and one space between them. The returned 5 does not count the
    // terminating zero, so the buffer needs 6.
    EXPECT_EQ(bytesToHex(bytes, text, 2, true), 5);
    EXPECT_STREQ(text, "01 AB");
    EXPECT_EQ(bytesToHex(bytes, text, 2, false), 4);
    EXPECT_STREQ(text, "01AB");
    EXPECT_EQ(bytesToHex(bytes, text, 0, true), 0);
    EXPECT_STREQ(text, "");
}

TEST(Numbers, ByteOrder)
{
    const uint8_t b[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
    EXPECT_EQ(getU16(b, 0, true), 258);
    EXPECT_EQ(getU16(b, 0, false), 513);
    EXPECT_EQ(readU16(b, 2, true), 0x0304u);
    EXPECT_EQ(getU32(b, 0, true), 0x01020304u);
    EXPECT_EQ(getU32(b, 4, false), 0x08070605u);
    EXPECT_EQ(getU64(b, 0, true), 0x0102030405060708ull);
    EXPECT_EQ(getU64(b, 0, false), 0x0807060504030201ull);

    // Three bytes read like four with a zero byte before (big-endian) or after (little-endian).
    const uint8_t be[] = {0x00, 0xA1, 0xB2, 0xC3};
    const uint8_t le[] = {0xA1, 0xB2, 0xC3, 0x00};
    EXPECT_EQ(getUInt(be, 1, 3, true), getU32(be, 0, true));
    EXPECT_EQ(getUInt(le, 0, 3, false), getU32(le, 0, false));
    for (int size = 1; size <= 8; ++size) {
        for (bool big : {true, false}) {
            uint8_t buf[10] = {};
            // Size 8 is handled apart because shifting a 64-bit value by 64 is undefined. For size
            // 3 the mask leaves 0x332211.
            const uint64_t value = 0x8877665544332211ull & (size == 8 ? ~0ull : ((1ull << (size * 8)) - 1));
            putUInt(buf, 1, value, size, big);
            EXPECT_EQ(getUInt(buf, 1, size, big), value) << size << big;
            // The bytes on both sides of the field must stay zero.
            EXPECT_EQ(buf[0], 0);
            EXPECT_EQ(buf[1 + size], 0);
            // The lowest byte, 0x11, comes last in big-endian order, at index size, and first in
            // little-endian order, at index 1.
            EXPECT_EQ(buf[big ? size : 1], 0x11);
        }
    }
    uint8_t w[4] = {};
    putU32(w, 0, 0x11223344u, true);
    EXPECT_EQ(w[0], 0x11);
    putU16(w, 0, 0xBEEF, false);
    EXPECT_EQ(w[0], 0xEF);
    // A size outside 1 to 8 reads as 0.
    EXPECT_EQ(getUInt(w, 0, 9, true), 0u);

    const uint8_t five[] = {0x11, 0x22, 0x33, 0x44, 0x55};
    EXPECT_EQ(bytesToIntBE(five, 0), 0u);
    EXPECT_EQ(bytesToIntBE(five, 2), 0x1122u);
    // Only the last four bytes fit in 32 bits, so the leading 0x11 drops out.
    EXPECT_EQ(bytesToIntBE(five, 5), 0x22334455u);
    // Filled with 0xFF so that the two leading zeros are seen to be written and not just left
    // over.
    uint8_t out[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    intToBytesBE(out, 6, 0xAABBCCDDu);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 0xAA);
    EXPECT_EQ(out[5], 0xDD);
}

TEST(Numbers, BitFields)
{
    uint8_t byte[] = {0xA5};
    // The last flag chooses the end from which bits are counted. In 0xA5 the upper half is bit 4
    // from the low end, or bit 0 from the top.
    EXPECT_EQ(getBitField(byte, 0, 1, 4, 4, false, true), 0xAu);
    EXPECT_EQ(getBitField(byte, 0, 1, 0, 4, false, false), 0xAu);
    putBitField(byte, 0, 0x3, 1, 0, 4, false, false);
    EXPECT_EQ(byte[0], 0x35);

    // A DWARF 2 style field of a big-endian 32-bit unit: bits 8..19 counted from the top.
    uint8_t unit[] = {0x12, 0x34, 0x56, 0x78};
    // The shift is 32 - 8 - 12 = 12, and 0x12345678 shifted by 12 and cut to 12 bits is 0x345.
    EXPECT_EQ(getBitField(unit, 0, 4, 8, 12, true, false), 0x345u);
    putBitField(unit, 0, 0xABC, 4, 8, 12, true, false);
    EXPECT_EQ(getU32(unit, 0, true), 0x12ABC678u);
    // Bits beyond the width are not written into the neighbours.
    putBitField(unit, 0, 0xFFFFF, 4, 8, 12, true, false);
    EXPECT_EQ(getU32(unit, 0, true), 0x12FFF678u);

    uint8_t wide[8];
    putU64(wide, 0, 0x0123456789ABCDEFull, false);
    // Full width, where a mask built by shifting 1 by the width would be undefined.
    EXPECT_EQ(getBitField(wide, 0, 8, 0, 64, false, true), 0x0123456789ABCDEFull);
    // A field that does not fit its container (damaged debug information) reads 0.
    EXPECT_EQ(getBitField(wide, 0, 2, 12, 8, false, true), 0u);
    EXPECT_EQ(getBitField(wide, 0, 1, 0, 9, false, false), 0u);
    // Bits 12 to 19 do not fit into 16, so the write changes nothing either.
    putBitField(wide, 0, 1, 2, 12, 8, false, true);
    EXPECT_EQ(getU64(wide, 0, false), 0x0123456789ABCDEFull);
}

TEST(Numbers, HexDumpLines)
{
    uint8_t data[20];
    for (int i = 0; i < 20; ++i)
        data[i] = static_cast<uint8_t>('A' + i);
    data[1] = 0x07;
    const std::string text = hexDumpText(20, data);
    const std::string first = " 41 07 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50  A.CDEFGHIJKLMNOP\n";
    // The last line holds 4 bytes. Three spaces for each of the 12 absent ones keep the text
    // column aligned, and the text itself is filled up to 16 as well.
    const std::string second = " 51 52 53 54" + std::string(12 * 3, ' ') + "  QRST" + std::string(12, ' ') + "\n";
    EXPECT_EQ(text, first + second);
    EXPECT_EQ(hexDumpText(0, data), "");

    testing::internal::CaptureStdout();
    hexDump(16, data);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), first);
}

TEST(Numbers, LineAddressTable)
{
    LineAddressTable table;
    uint32_t line = 0, start = 0, length = 0;
    EXPECT_FALSE(table.lineOfAddress(0x100, line));
    table.add(1, 0x100, 4);
    table.add(2, 0x104, 2);
    table.add(4, 0x200, 4);
    EXPECT_TRUE(table.lineOfAddress(0x105, line));
    EXPECT_EQ(line, 2u);
    EXPECT_FALSE(table.lineOfAddress(0x106, line));
    EXPECT_FALSE(table.lineOfAddress(0xFF, line));
    EXPECT_TRUE(table.lineOfAddress(0x203, line));
    EXPECT_EQ(line, 4u);
    EXPECT_TRUE(table.addressOfLine(2, start, length));
    EXPECT_EQ(start, 0x104u);
    EXPECT_EQ(length, 2u);
    // A line without an entry is not rounded to a neighbour, whether it lies between entries or
    // after the last.
    EXPECT_FALSE(table.addressOfLine(3, start, length));
    EXPECT_FALSE(table.addressOfLine(5, start, length));

    LineAddressTable big;
    for (uint32_t i = 0; i < 5000; ++i)
        big.add(i + 1, 0x1000 + 4 * i, 4);
    // This is the last byte of the entry with i = 4321, whose line is i + 1.
    EXPECT_TRUE(big.lineOfAddress(0x1000 + 4 * 4321 + 3, line));
    EXPECT_EQ(line, 4322u);
}

} // namespace
