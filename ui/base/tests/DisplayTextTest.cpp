#include "ui/base/DisplayText.h"

#include "foundation/tests/QtPrinters.h"

#include <gtest/gtest.h>

TEST(DisplayText, SizeTextsFollowTheUnitSystem)
{
    struct Case { std::uint64_t size; int unit; const char *bytes; const char *mega; const char *kilo; };
    const Case cases[] = {
        {0, 1, "0 bytes", "0 bytes", "0 kB"},
        {1, 1, "1 bytes", "1 bytes", "1 kB"},
        {512, 1, "512 bytes", "512 bytes", "1 kB"},
        {1023, 1, "1023 bytes", "1023 bytes", "1 kB"},
        {1024, 1, "1 kB", "1 kB", "1 kB"},          // an exact multiple is not rounded up
        {1025, 1, "1 kB", "1 kB", "2 kB"},
        {1536, 1, "1.5 kB", "1.5 kB", "2 kB"},
        {1000, 0, "1 kB", "1 kB", "1 kB"},
        {999, 0, "999 bytes", "999 bytes", "1 kB"},
        {1050, 0, "1 kB", "1 kB", "2 kB"},
        {2048, 2, "2 kiB", "2 kiB", "2 kiB"},
        {1572864, 1, "1,536 kB", "1.5 MB", "1,536 kB"},
        {1572864, 2, "1,536 kiB", "1.5 MiB", "1,536 kiB"},
        {2500000, 0, "2,500 kB", "2.5 MB", "2,500 kB"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " unit " << c.unit);
        EXPECT_EQ(byteSizeText(c.size, c.unit), c.bytes);
        EXPECT_EQ(megabyteSizeText(c.size, c.unit), c.mega);
        EXPECT_EQ(kilobyteSizeText(c.size, c.unit), c.kilo);
    }
    EXPECT_EQ(kilobyteSizeText(0, 2), "0 kiB");
}

TEST(DisplayText, GroupedNumbers)
{
    EXPECT_EQ(groupedNumber(0), "0");
    EXPECT_EQ(groupedNumber(999), "999");
    EXPECT_EQ(groupedNumber(1000), "1,000");
    EXPECT_EQ(groupedNumber(1234567), "1,234,567");
    EXPECT_EQ(groupedNumber(1000005), "1,000,005");
    EXPECT_EQ(groupedNumber(4294967295u), "4,294,967,295");
}

TEST(DisplayText, EscapeHtmlNeverEscapesItsOwnEntities)
{
    EXPECT_EQ(escapeHtml("x<y&z"), "x&lt;y&amp;z");
    EXPECT_EQ(escapeHtml(QString("a\"b'c>") + QChar(0xB7)), "a&quot;b&apos;c&gt;&middot;");
}

TEST(DisplayText, TypographicCharacters)
{
    EXPECT_EQ(emDash(), QString(QChar(0x2014)));
    EXPECT_EQ(leftDoubleQuote(), QString(QChar(0x201C)));
    EXPECT_EQ(rightDoubleQuote(), QString(QChar(0x201D)));
}

TEST(DisplayText, ShortenPathKeepsHeadAndWholeFolders)
{
    struct Case { const char *path; int max; const char *result; };
    const Case cases[] = {
        {"C:\\a\\b.c", 40, "C:\\a\\b.c"},
        {"C:\\alpha\\beta\\gamma\\file.c", 25, "C:\\...\\beta\\gamma\\file.c"},
        {"C:\\alpha\\beta\\gamma\\file.c", 20, "C:\\...\\gamma\\file.c"},
        {"C:\\alpha\\beta\\gamma\\file.c", 13, "C:\\...\\file.c"},
        {"C:\\alpha\\beta\\gamma\\file.c", 12, "file.c"},
        {"C:\\alpha\\beta\\gamma\\file.c", 10, "file.c"},
        {"C:\\alpha\\averyveryverylongname.c", 10, "averyveryverylongname.c"},
        {"\\\\server\\share\\dir\\sub\\file.c", 28, "\\\\server\\...\\dir\\sub\\file.c"},
        {"\\\\serveronly-and-a-long-name.c", 20, "serveronly-and-a-long-name.c"},
        {"/home/user/projects/blinky/src/main.c", 24, "/.../blinky/src/main.c"},
        {"/home/user/projects/blinky/src/main.c", 13, "/.../main.c"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shortenPath(c.path, c.max), c.result) << c.path << " " << c.max;
    // One character too long: the drive head, then the longest tail of whole folders.
    const QString path = "C:\\projects\\kestrun\\src\\main.c";
    EXPECT_EQ(shortenPath(path, path.length() - 1), "C:\\...\\kestrun\\src\\main.c");
}
