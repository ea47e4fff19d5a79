// Size texts in the three unit systems and grouped numbers.
#include "ui/base/SizeText.h"

#include <gtest/gtest.h>

namespace {

TEST(SizeText, ByteAndMegabyteTextsInEachUnitSystem)
{
    struct Row
    {
        std::uint32_t size;
        int unit;
        const char *bytes;
        const char *mega;
    };
    const Row rows[] = {
        {512, 1, "512 bytes", "512 bytes"},
        {1023, 1, "1023 bytes", "1023 bytes"},
        {1024, 1, "1 kB", "1 kB"},
        {1536, 1, "1.5 kB", "1.5 kB"},
        {1000, 0, "1 kB", "1 kB"},
        {1050, 0, "1 kB", "1 kB"},
        {2048, 2, "2 kiB", "2 kiB"},
        {1572864, 1, "1,536 kB", "1.5 MB"},
        {1048576, 2, "1,024 kiB", "1 MiB"},
        {0, 0, "0 bytes", "0 bytes"},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(byteSizeText(r.size, r.unit), QString::fromUtf8(r.bytes)) << r.size;
        EXPECT_EQ(megabyteSizeText(r.size, r.unit), QString::fromUtf8(r.mega)) << r.size;
    }
}

TEST(SizeText, GroupedNumbersAndTypographicCharacters)
{
    EXPECT_EQ(groupedNumber(999), QStringLiteral("999"));
    EXPECT_EQ(groupedNumber(1000), QStringLiteral("1,000"));
    EXPECT_EQ(groupedNumber(1234567), QStringLiteral("1,234,567"));
    EXPECT_EQ(groupedNumber(1000005), QStringLiteral("1,000,005"));
    EXPECT_EQ(emDash(), QString(QChar(0x2014)));
    EXPECT_EQ(leftDoubleQuote() + rightDoubleQuote(), QString::fromUtf8("\u201C\u201D"));
}

} // namespace
