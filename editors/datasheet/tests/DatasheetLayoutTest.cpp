#include "editors/datasheet/DatasheetLayout.h"

#include <QDomDocument>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

constexpr int lineSpacing = 15;

// Field names are 7 pixels a character.
int nameWidth(const QString &name)
{
    return 7 * int(name.size());
}

QList<DatasheetRegister> load(const QString &xml, int *height = nullptr)
{
    QDomDocument doc;
    doc.setContent(xml);
    return DatasheetLayout::loadRegisters(doc, lineSpacing, nameWidth, height);
}

TEST(DatasheetLayoutTest, RegisterBlocks)
{
    struct Case
    {
        const char *name;
        const char *xml;
        int width, columnWidth, rowHeight;
    };
    const Case cases[] = {
        {"no size: 32 bits", "<Register name='R'/>", 32, 30, 30},
        {"16 bits", "<Register name='R' size='2'/>", 16, 60, 30},
        {"8 bits, names fit", "<Register size='1'><F start='0' size='4' name='ABCD'/></Register>", 8, 30, 30},
        {"8 bits, a name does not fit", "<Register size='1'><F start='0' size='1' name='ABCD'/></Register>", 8, 60, 30},
        {"a wide name is turned: the row grows", "<Register size='4'><F start='3' size='1' name='VERYLONGNAME'/></Register>", 32,
         30, 7 * 12 + 20},
        {"hexadecimal size", "<Register size='0x2'/>", 16, 60, 30},
        {"size 0", "<Register size='0'/>", 1, 30, 30},
        {"negative size", "<Register size='-3'/>", 1, 30, 30},
        {"enormous size", "<Register size='12345678901'/>", 32, 30, 30},
        {"size 100 bytes", "<Register size='100'/>", 32, 30, 30},
        {"size not a number", "<Register size='many'/>", 1, 30, 30},
    };
    for (const Case &c : cases) {
        const auto regs = load(QString::fromLatin1(c.xml));
        ASSERT_EQ(regs.size(), 1) << c.name;
        EXPECT_EQ(regs[0].width, c.width) << c.name;
        EXPECT_EQ(regs[0].columnWidth, c.columnWidth) << c.name;
        EXPECT_EQ(regs[0].rowHeight, c.rowHeight) << c.name;
        EXPECT_EQ(regs[0].top, 10) << c.name;
    }
}

TEST(DatasheetLayoutTest, FieldsSpansAndTitles)
{
    int height = 0;
    const auto regs = load(QStringLiteral("<Root><Group name='UART'>"
                                          "<Register name='CTRL' start='0x10' access='ReadOnly'>"
                                          "<F start='0' size='3' name='MODE'/><F start='7' size='1' name='EN'/>"
                                          "<F start='40' size='2' name='OUT'/><F start='5' size='0' name='ZERO'/>"
                                          "</Register>"
                                          "<Register name='DATA' access=''/></Group>"
                                          "<Register name='LOOSE'/></Root>"),
                           &height);
    ASSERT_EQ(regs.size(), 3);
    const DatasheetRegister &r = regs[0];
    EXPECT_EQ(r.name, "CTRL");
    EXPECT_EQ(r.start, "0x10");
    EXPECT_EQ(r.access, "ReadOnly");
    EXPECT_EQ(r.group, "UART");
    EXPECT_EQ(r.bitName[0], "MODE");
    EXPECT_EQ(r.bitName[2], "MODE");
    EXPECT_EQ(r.bitSpan[1], 3);
    EXPECT_EQ(r.bitNameWidth[2], 28);
    EXPECT_EQ(r.bitName[7], "EN");
    EXPECT_EQ(r.bitSpan[7], 1);
    // Unnamed runs: bits 3..6 and 8..31 (the field beyond bit 31 and the empty one are left out).
    EXPECT_TRUE(r.bitName[5].isEmpty());
    EXPECT_EQ(r.bitSpan[3], 4);
    EXPECT_EQ(r.bitSpan[6], 4);
    EXPECT_EQ(r.bitSpan[8], 24);
    EXPECT_EQ(r.bitSpan[31], 24);
    EXPECT_EQ(regs[1].access, "");
    EXPECT_EQ(regs[1].group, "UART");
    EXPECT_EQ(regs[2].access, "Read/Write");
    EXPECT_EQ(regs[2].group, "");
    // Blocks stand 2 x line spacing + 20 + row height - 1 apart.
    EXPECT_EQ(regs[1].top - regs[0].top, 2 * lineSpacing + 20 + regs[0].rowHeight - 1);
    EXPECT_EQ(height, regs[2].top + regs[2].rowHeight - 1 + 40);
    // Not XML: no registers.
    EXPECT_TRUE(load(QStringLiteral("<Register")).isEmpty());
}

TEST(DatasheetLayoutTest, SampleBoardHasEveryRegister)
{
    for (const char *file : {KESTRUN_SOURCE_DIR "/samples/Hello/board/board.xml",
                             KESTRUN_SOURCE_DIR "/tools/orvith/tests/data/board.xml"}) {
        QFile f(QString::fromLatin1(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file;
        QDomDocument doc;
        ASSERT_TRUE(doc.setContent(f.readAll())) << file;
        QProcess xmllint;
        xmllint.start(QStringLiteral("xmllint"), {"--xpath", "count(//Register)", QString::fromLatin1(file)});
        ASSERT_TRUE(xmllint.waitForFinished(30000));
        const int expected = xmllint.readAllStandardOutput().trimmed().toInt();
        ASSERT_GT(expected, 0) << file;
        const auto regs = DatasheetLayout::loadRegisters(doc, lineSpacing, nameWidth);
        EXPECT_EQ(regs.size(), expected) << file;
        for (const DatasheetRegister &r : regs) {
            EXPECT_GE(r.width, 1);
            EXPECT_LE(r.width, 32);
        }
    }
}

} // namespace
