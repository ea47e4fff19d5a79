#include "editors/diff/VerifyDump.h"

#include "debuginfo/ElfDwarfFile.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QString stripped(QString row)
{
    static const QRegularExpression sgr(QStringLiteral("\x1b\\[[0-9;]*m"));
    return row.remove(sgr);
}

StandardLoadFileSection section(const char *name, std::uint32_t address, const QByteArray &bytes)
{
    return StandardLoadFileSection(name, address, std::uint32_t(bytes.size()),
                                   reinterpret_cast<const std::uint8_t *>(bytes.constData()));
}

TEST(VerifyDumpTest, RowsOfSections)
{
    const QByteArray seventeen = QByteArray::fromHex("000102030405060708090A0B0C0D0E0F10");
    const QByteArray two = QByteArray::fromHex("ABCD");
    const StandardLoadFileSection a = section(".text", 0x100, seventeen);
    const StandardLoadFileSection b = section(".text", 0x200, two);
    const StandardLoadFileSection c = section("", 0x123456789ULL & 0xFFFFFFFF, two);
    EXPECT_EQ(VerifyDump::dumpSections({&a, &b}, 16, 4),
              (QStringList{"\x1b[1;46;37m.text\x1b[22;30m",
                           "\x1b[45m0100: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F", "\x1b[47m0110: 10",
                           "\x1b[47m", "\x1b[45m0200: AB CD", "\x1b[47m"}));
    // A nameless first section has no name row; a wider address is written in full.
    EXPECT_EQ(VerifyDump::dumpSections({&c}, 16, 4), (QStringList{"\x1b[45m23456789: AB CD", "\x1b[47m"}));
    EXPECT_EQ(VerifyDump::dumpBytes(nullptr, 0, 0, 16, 8), QStringList());
    // Rows alternate between the two shadings.
    const QByteArray fifty(50, '\x11');
    const QStringList rows = VerifyDump::dumpBytes(reinterpret_cast<const std::uint8_t *>(fifty.constData()), 0, 50, 16, 8);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_TRUE(rows[0].startsWith("\x1b[45m") && rows[2].startsWith("\x1b[45m"));
    EXPECT_TRUE(rows[1].startsWith("\x1b[47m") && rows[3].startsWith("\x1b[47m"));
}

TEST(VerifyDumpTest, ComparedRowsMarkOnlyTheDifferingCharacters)
{
    struct Case
    {
        const char *name;
        QString a, b;
        QString shownA, shownB;
    };
    const Case cases[] = {
        {"equal", "0100: 34", "0100: 34", "0100: 34", "0100: 34"},
        {"one digit", "0100: 34 56", "0100: 35 56", "0100: 3\x1b[31m4\x1b[30m 56", "0100: 3\x1b[31m5\x1b[30m 56"},
        {"two runs", "0100: 12 34", "0100: 13 35", "0100: 1\x1b[31m2\x1b[30m 3\x1b[31m4\x1b[30m",
         "0100: 1\x1b[31m3\x1b[30m 3\x1b[31m5\x1b[30m"},
        {"one side only", "0100: 12", "", "\x1b[31m0100: 12\x1b[30m", "\x1b[31m\x1b[30m"},
        {"longer right", "0100: 12", "0100: 12 34", "0100: 12\x1b[31m\x1b[30m", "0100: 12\x1b[31m 34\x1b[30m"},
    };
    for (const Case &c : cases) {
        VerifyRowComparison cmp;
        const auto shown = cmp.compareLine(c.a, c.b);
        EXPECT_EQ(shown.first, c.shownA) << c.name;
        EXPECT_EQ(shown.second, c.shownB) << c.name;
        EXPECT_EQ(cmp.differingRows().isEmpty(), c.a == c.b) << c.name;
    }
}

TEST(VerifyDumpTest, SteppingCyclesThroughTheDifferingRowsAndNone)
{
    VerifyRowComparison same;
    same.append({"a", "b"}, {"a", "b"});
    EXPECT_EQ(same.currentRow(), -1);
    EXPECT_EQ(same.next(), -1);
    EXPECT_EQ(same.previous(), -1);

    VerifyRowComparison cmp;
    const auto shown = cmp.append({"a", "b", "c", "d"}, {"a", "x", "c"});
    EXPECT_EQ(shown.first.size(), 4);
    EXPECT_EQ(shown.second.size(), 4);
    EXPECT_EQ(cmp.differingRows(), (QList<int>{1, 3}));
    EXPECT_EQ(cmp.rowCount(), 4);
    EXPECT_EQ(cmp.next(), 1);
    EXPECT_EQ(cmp.next(), 3);
    EXPECT_EQ(cmp.next(), -1);
    EXPECT_EQ(cmp.next(), 1);
    EXPECT_EQ(cmp.previous(), -1);
    EXPECT_EQ(cmp.previous(), 3);
    EXPECT_EQ(cmp.previous(), 1);
}

// .text of an ARM program built here beside a copy with one byte flipped: every row is what xxd
// writes without its text column, and one row differs, in the flipped digit only.
TEST(VerifyDumpTest, TextOfAnArmProgramAgainstXxd)
{
    ElfDwarfFile image(Path(QStringLiteral(VERIFY_IMAGES_DIR "/verifyprogram.elf")), false);
    // The image's one loaded block starts with .text.
    ASSERT_FALSE(image.sections().main.empty());
    const LoadFileSectionInterface *text = image.sections().main.front().get();
    ASSERT_EQ(text->address(), 0x08001000u);
    ASSERT_GT(text->size(), 64u);
    QByteArray flipped(reinterpret_cast<const char *>(text->data()), int(text->size()));
    flipped[37] = char(flipped[37] ^ 0x01);
    const StandardLoadFileSection target = section(text->name(), text->address(), flipped);

    QProcess xxd;
    xxd.start(QStringLiteral("xxd"), {"-u", "-g1", "-c16", "-o", QString::number(text->address()),
                                      QStringLiteral(VERIFY_IMAGES_DIR "/verifyprogram.bin")});
    ASSERT_TRUE(xxd.waitForFinished(30000));
    QStringList expected;
    for (const QString &line : QString::fromLatin1(xxd.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        expected << line.left(line.indexOf(QStringLiteral("  ")));

    const QStringList left = VerifyDump::dumpSections({text}, 16, 8);
    const QStringList right = VerifyDump::dumpSections({&target}, 16, 8);
    ASSERT_EQ(left.size(), expected.size() + 1);
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(stripped(left[i]), expected[i]) << i;

    VerifyRowComparison cmp;
    const auto shown = cmp.append(left, right);
    EXPECT_EQ(cmp.differingRows(), QList<int>{37 / 16});
    const QString row = shown.second[37 / 16];
    static const QRegularExpression red(QStringLiteral("\x1b\\[31m([^\x1b]*)\x1b\\[30m"));
    const auto m = red.match(row);
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(m.captured(1).size(), 1);
    EXPECT_EQ(stripped(row), stripped(right[37 / 16]));
    EXPECT_EQ(row.count(QStringLiteral("\x1b[31m")), 1);
}

} // namespace
