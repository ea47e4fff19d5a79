// The printf and scanf engines through the server's terminal requests, beside the host C library on
// the same formats and values; the rows that differ are the engines' own rules.
#include "TargetIOTestSupport.h"


#include <cmath>
#include <cstdio>
#include <limits>

#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat"

using namespace targetio;

namespace {

template <typename... A> std::string hostPrintf(const char *format, A... a)
{
    char buffer[2048];
    std::snprintf(buffer, sizeof buffer, format, a...);
    return buffer;
}

class FormatTest : public ServerFixture
{
protected:
    // One pointer argument: the host's sscanf and the engine scan the same input.
    template <typename T> void scanSame(int line, const char *format, const char *input)
    {
        T host;
        std::memset(&host, 0xCC, sizeof host);
        int hostResult = std::sscanf(input, format, &host);

        std::uint32_t at = memory.allocate(sizeof(T));
        terminal.type(QString::fromLatin1(input) + QLatin1Char('\n'));
        ArgumentList l(memory);
        l.text(format).word(at);
        list(0x0E, l);
        T ours;
        memory.readBytes(at, sizeof ours, reinterpret_cast<std::uint8_t *>(&ours));
        SCOPED_TRACE(::testing::Message() << "line " << line << ": " << format << " on \"" << input << "\"");
        EXPECT_EQ(result(), hostResult);
        if (hostResult > 0) {
            if constexpr (std::is_floating_point_v<T>)
                EXPECT_DOUBLE_EQ(double(ours), double(host));
            else
                EXPECT_EQ(0, std::memcmp(&ours, &host, sizeof host));
        }
    }
};

#define SAME(format, ...) EXPECT_EQ(printed(format, __VA_ARGS__), hostPrintf(format, __VA_ARGS__)) << format
#define SAME0(format) EXPECT_EQ(printed(format), hostPrintf(format)) << format
#define OURS(expected, format, ...) EXPECT_EQ(printed(format, __VA_ARGS__), std::string(expected)) << format

TEST_F(FormatTest, IntegerConversionsPrintAsTheHostLibrary)
{
    SAME("%d", 42);
    SAME("%5d|", 42);
    SAME("%-5d|", 42);
    SAME("%05d", -42);
    SAME("%+d % d", 7, 7);
    SAME("%i", -2147483647 - 1);
    SAME("%u", 4294967295u);
    SAME("%x %X %#X", 255u, 0xBEEFu, 255u);
    SAME("%o %#o", 8u, 8u);
    SAME("%.3d|%8.3d|%-8.3d|", 7, -7, 7);
    SAME("[%.0d]", 0);
    SAME("%05.2d", 3);
    SAME("%hd %hu", 70000, 70000);
    SAME("%hhd %hhu %hhx", 300, 300, 255 + 128);
    SAME("%ld %lu", -5L, 4000000000UL);
    SAME("%lld %llu", -1234567890123LL, 18446744073709551615ULL);
    SAME("%llx %#llX", 0x123456789abcdefULL, 0xFEDCBA9876543210ULL);
    SAME("%*d|%-*d|%.*d", 6, 42, -6, 42, 5, 42);
    SAME("%c%3c|%-3c|", 'A', 'B', 'C');
    SAME("%s|%.3s|%8s|%-8s|", "hello", "abcdefghij", "abc", "abc");
    SAME0("%% a%%b");
    SAME("%d%s%x", 1, "two", 3u);
}

TEST_F(FormatTest, FloatingConversionsPrintAsTheHostLibrary)
{
    SAME("%f %+f %f", 1.5, 1.5, 0.0);
    SAME("%e %.0e %e", 12345.678, 12345.678, 0.0);
    SAME("%g %g %#g", 0.00001, 0.0, 0.0);
    SAME("%g %g %g %#g", 600000.0, 1234567.0, 0.5, 8.0);
    SAME("%8.3e|%.2f|%10.4f|", -0.001, 3.14159, -2.5);
    SAME("%E %G %G", 1e-10, 1e20, 1e-5);
    SAME("%g %g %.3g %.10g", 100.0, 123456.0, 3.14159, 2.0 / 3.0);
    SAME("%f %.10f", 123456789012.0, 0.1);
    SAME("%e %e", 1e300, 1e-300);
    SAME("%.0f %#.0f %#.0e", 7.0, 7.0, 7.0);
    SAME("%f %.1f %5f| %f %F", HUGE_VAL, HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL);
    SAME("%F %e", std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN());
    SAME("%010.3f|%-10.2e|%+.3g", -3.5, 1234.5678, 0.000123456);
    SAME("%f", 1e17);
    SAME("%.3f", 1e22);
}

TEST_F(FormatTest, TheEnginesOwnRulesWhereTheyDifferFromTheHost)
{
    OURS("0x0 00", "%#x %#o", 0u, 0u);
    OURS("00001234 #00000abc", "%p %#p", 0x1234u, 0xABCu);
    OURS("000ab", "%05s", "ab");
    OURS("00inf", "%05f", HUGE_VAL);
    OURS("    %|y", "%5%|%y", 0);
    OURS("0.5", "%-g", 0.5);
}

TEST_F(FormatTest, FormatEndingInPercentGivesMinusOne)
{
    EXPECT_EQ(printed("abc%"), "abc");
    EXPECT_EQ(lastResult, -1);
}

TEST_F(FormatTest, TerminalShowsTheFirst1023CharactersAndCountsAll)
{
    std::string shown = printed("%2000d", 1);
    EXPECT_EQ(lastResult, 2000);
    ASSERT_EQ(shown.size(), 1023u);
    EXPECT_EQ(shown, std::string(1023, ' '));

    EXPECT_EQ(printed("%-1500d|", 7), "7" + std::string(1022, ' '));
    EXPECT_EQ(lastResult, 1501);
    EXPECT_EQ(printed("%.1500d", 5), std::string(1023, '0'));
    EXPECT_EQ(lastResult, 1500);
    // widths of a mebibyte: counted to the last character, %n after them included
    std::uint32_t at = memory.allocate(8);
    EXPECT_EQ(printed("ab%1048576s%-1048576d%n", "x", 3, at), "ab" + std::string(1021, ' '));
    EXPECT_EQ(lastResult, 2 + 2 * 1048576);
    EXPECT_EQ(memory.readValue(at, 4), 2u + 2 * 1048576);
}

TEST_F(FormatTest, FloatArgumentRequestsReadFourByteDoubles)
{
    ArgumentList l(memory);
    l.text("%.2f %g").f32(2.5f).f32(0.125f);
    list(0x0C, l);
    EXPECT_EQ(terminal.shown, "2.50 0.125");
    EXPECT_EQ(result(), 10);
}

// %n stores the count through its pointer at the width of its length; the neighbouring bytes stay.
TEST_F(FormatTest, CountStoresThroughThePointerAtItsWidth)
{
    struct Row
    {
        const char *format;
        int bytes;
    } rows[] = {{"abc%n", 4}, {"abc%hn", 2}, {"abc%hhn", 1}, {"abc%ln", 4}, {"abc%lln", 8}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.format);
        std::uint32_t at = memory.allocate(16);
        std::vector<std::uint8_t> fill(16, 0xCC);
        memory.writeBytes(at, 16, fill.data());
        printed(row.format, at);
        EXPECT_EQ(lastResult, 3);
        EXPECT_EQ(memory.readValue(at, row.bytes), 3u);
        EXPECT_EQ(memory.readByte(at + std::uint32_t(row.bytes)), 0xCC);
    }
}

TEST_F(FormatTest, ScanConversionsStoreAsTheHostLibrary)
{
    scanSame<int>(__LINE__, "%d", " -17x");
    scanSame<int>(__LINE__, "%d", "+42");
    scanSame<int>(__LINE__, "%3d", "12345");
    scanSame<int>(__LINE__, "%i", "0x1F");
    scanSame<int>(__LINE__, "%i", "017");
    scanSame<int>(__LINE__, "%i", "-0x10");
    scanSame<unsigned>(__LINE__, "%x", "ff");
    scanSame<unsigned>(__LINE__, "%X", "0XfF");
    scanSame<unsigned>(__LINE__, "%o", "777");
    scanSame<unsigned>(__LINE__, "%u", "42");
    scanSame<short>(__LINE__, "%hd", "70000");
    scanSame<signed char>(__LINE__, "%hhd", "-1");
    scanSame<long long>(__LINE__, "%lld", "-1234567890123");
    scanSame<unsigned long long>(__LINE__, "%llx", "123456789abcdef");
    scanSame<float>(__LINE__, "%f", "3.25");
    scanSame<float>(__LINE__, "%e", "-1.5e3");
    scanSame<double>(__LINE__, "%lf", "2.5e-3");
    scanSame<double>(__LINE__, "%lf", "  .5");
    scanSame<double>(__LINE__, "%lg", "-12.75E+2");
    scanSame<char[16]>(__LINE__, "%s", "  hello world");
    scanSame<char[16]>(__LINE__, "%3s", "abcdef");
    scanSame<char[3]>(__LINE__, "%3c", "abcdef");
    scanSame<char>(__LINE__, "%c", " x");
    scanSame<int>(__LINE__, "%d", "abc");
    scanSame<int>(__LINE__, "%d", "");
    scanSame<int>(__LINE__, "%%%d", "%7");
    scanSame<int>(__LINE__, "x%d", "y7");
}

TEST_F(FormatTest, ScanOfSeveralConversions)
{
    struct Row
    {
        const char *format;
        const char *input;
        int result;
        std::vector<std::int64_t> words; // the target words at the pointers, in order
    } rows[] = {
        {"%d%n", " -17x", 1, {-17, 4}},
        {"%d %d", "1   2", 2, {1, 2}},
        {"%d,%d", "1;2", 1, {1, 0}},
        {"%*d %d", "5 6", 1, {6, 0}},
        {"%d%[a]", "5abc", 1, {5, 0}},
        {"%x", "0xg", 0, {0}},
        {"%d%d", "7", 1, {7, 0}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(::testing::Message() << row.format << " on " << row.input);
        ArgumentList l(memory);
        l.text(row.format);
        std::vector<std::uint32_t> pointers;
        for (std::size_t i = 0; i < row.words.size(); ++i) {
            pointers.push_back(memory.allocate(4));
            memory.writeWord(pointers.back(), 0);
            l.word(pointers.back());
        }
        terminal.type(QString::fromLatin1(row.input) + QLatin1Char('\n'));
        list(0x0E, l);
        EXPECT_EQ(result(), row.result);
        for (std::size_t i = 0; i < row.words.size(); ++i)
            EXPECT_EQ(std::int32_t(memory.readWord(pointers[i])), row.words[i]) << i;
    }
}

TEST_F(FormatTest, ScanRulesOfTheEngine)
{
    // An exponent mark without a digit is a mismatch; "L" converts without storing.
    std::uint32_t at = memory.allocate(8);
    memory.writeValue(at, 8, 0);
    ArgumentList a(memory);
    a.text("%lf").word(at);
    terminal.type("1e\n");
    list(0x0E, a);
    EXPECT_EQ(result(), 0);
    ArgumentList b(memory);
    b.text("%Lf%d").word(at);
    terminal.type("2.5 9\n");
    list(0x0E, b);
    EXPECT_EQ(result(), 1);
    EXPECT_EQ(memory.readWord(at), 9u);
    // A result that is not finite sets the range error.
    ArgumentList c(memory);
    c.text("%f").word(at);
    terminal.type("1e999\n");
    list(0x0E, c);
    EXPECT_EQ(result(), 1);
    EXPECT_EQ(server.savedError(), 34);
    // %c on an empty text.
    ArgumentList d(memory);
    d.text("%c").word(at);
    terminal.type("\n");
    list(0x0E, d);
    EXPECT_EQ(result(), -1);
}

TEST_F(FormatTest, ScanWidthUsedUpBeforeAnyDigitIsAMismatchNotTheEndOfInput)
{
    const struct
    {
        const char *format;
        const char *input;
        int result;
    } cases[] = {
        {"%1d", "-5", 0},
        {"%d%1d", "7 -5", 1},
        {"%1f", "-5", 0},
        {"%1f", ".5", 0},
        {"%d", "", -1},
        {"%1d", "", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.format << " on \"" << c.input << "\"");
        std::uint32_t at = memory.allocate(8);
        ArgumentList l(memory);
        l.text(c.format).word(at).word(at + 4);
        terminal.type(QString::fromLatin1(c.input) + QLatin1Char('\n'));
        list(0x0E, l);
        EXPECT_EQ(result(), c.result);
    }
}

TEST_F(FormatTest, ScanWithoutTypedLineAsksForInput)
{
    terminal.type("12");
    ArgumentList l(memory);
    l.text("%d").word(memory.allocate(4));
    std::uint32_t listAddress = l.place();
    memory.writeWord(P, listAddress);
    request(0x0E);
    EXPECT_EQ(result(), -2);
    EXPECT_EQ(inputRequests, 1);
    terminal.type("\n");
    memory.writeWord(P, listAddress);
    request(0x0E);
    EXPECT_EQ(result(), 1);
}

} // namespace
