#include "tools/orvith/RegisterHeader.h"

#include "debuginfo/MemoryMap.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct RegisterHeaderTest : ::testing::Test
{
    QTemporaryDir dir;

    // The header of a map whose root holds body, and what was said while writing it.
    RegisterHeader header(const QByteArray &body, bool noBitFields = false)
    {
        const QString file = dir.filePath(QStringLiteral("map.xml"));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<Root name=\"Board\">\n" + body + "\n</Root>\n");
        f.close();
        MemoryMap map;
        EXPECT_TRUE(map.load(file, QString(), true)) << map.errorText;
        RegisterHeader h(false, noBitFields);
        h.write(map, QStringLiteral("regs.h"));
        return h;
    }
};

// What a 32-bit register cannot hold is an error; the limits themselves are written.
TEST_F(RegisterHeaderTest, SizesAndBitFieldsOutsideThirtyTwoBitsAreErrors)
{
    struct Case
    {
        QByteArray body;
        std::string message; // empty: no message
        std::string line;    // a line of the header, when there is no message
    } cases[] = {
        {"<Register name=\"R\" start=\"0\" size=\"0x100000000\"/>",
         "register R: size 0x100000000 does not fit 32 bits", ""},
        {"<Register name=\"R\" start=\"0\" size=\"-1\"/>", "register R: size -1 does not fit 32 bits", ""},
        {"<Register name=\"R\" start=\"0\" size=\"0xFFFFFFFF\"/>", "", "#define R (*(volatile unsigned *)0x0)"},
        {"<Register name=\"R\" size=\"4\"><BitField name=\"F\" start=\"31\" size=\"2\"/></Register>",
         "bit field R_F (bit 31, width 2) does not fit bits 0 to 31", ""},
        {"<Register name=\"R\" size=\"4\"><BitField name=\"F\" start=\"40\" size=\"1\"/></Register>",
         "bit field R_F (bit 40, width 1) does not fit bits 0 to 31", ""},
        {"<Register name=\"R\" size=\"4\"><BitField name=\"F\" start=\"0\" size=\"33\"/></Register>",
         "bit field R_F (bit 0, width 33) does not fit bits 0 to 31", ""},
        {"<Register name=\"R\" size=\"4\"><BitField name=\"F\" start=\"0x100000003\" size=\"1\"/></Register>",
         "bit field R_F (bit 4294967299, width 1) does not fit bits 0 to 31", ""},
        {"<Register name=\"R\" size=\"4\"><BitField name=\"F\" start=\"16+0xFFFFFFF0\" size=\"1\"/></Register>",
         "bit field R_F (bit 4294967296, width 1) does not fit bits 0 to 31", ""},
        {"<Register name=\"R\" size=\"4\"><BitField name=\"F\" start=\"0\" size=\"0x100000001\"/></Register>",
         "bit field R_F (bit 0, width 4294967297) does not fit bits 0 to 31", ""},
        {"<Register name=\"R\" size=\"4\"><BitField name=\"F\" start=\"-1\" size=\"1\"/></Register>",
         "bit field R_F (bit -1, width 1) does not fit bits 0 to 31", ""},
        {"<Register name=\"R\" size=\"4\"><BitField name=\"F\" start=\"31\" size=\"1\"/></Register>", "",
         "#define R_F 0x80000000"},
        {"<Register name=\"R\" size=\"4\"><BitField name=\"F\" start=\"0\" size=\"32\"/></Register>", "",
         "#define R_F_MASK 0xFFFFFFFF"},
        {"<Register name=\"R\" size=\"4\"><BitField name=\"F\" start=\"+8\" size=\"24\"/></Register>", "",
         "#define R_F_MASK 0xFFFFFF00"},
    };
    for (const Case &c : cases) {
        const RegisterHeader h = header(c.body);
        SCOPED_TRACE(c.body.constData());
        if (c.message.empty()) {
            EXPECT_EQ(h.errorCount(), 0);
            EXPECT_TRUE(h.messages().empty());
            EXPECT_NE(h.text().find(c.line + "\n"), std::string::npos) << h.text();
        } else {
            EXPECT_EQ(h.errorCount(), 1);
            EXPECT_EQ(h.messages(), std::vector<std::string>{c.message});
        }
    }
}

// Every error is told, in document order, beside the warnings; fields that are not written are not
// checked.
TEST_F(RegisterHeaderTest, MessagesInDocumentOrderAndOnlyForWhatIsWritten)
{
    const QByteArray body = "<Register name=\"A\" size=\"0x1FFFFFFFF\"><BitField name=\"F\" start=\"32\" size=\"1\"/></Register>\n"
                            "<Register name=\"A\" size=\"4\"><BitField name=\"G\" start=\"0\" size=\"64\"/></Register>\n";
    RegisterHeader h = header(body);
    EXPECT_EQ(h.errorCount(), 3);
    EXPECT_EQ(h.messages(), (std::vector<std::string>{
                                "register A: size 0x1FFFFFFFF does not fit 32 bits",
                                "bit field A_F (bit 32, width 1) does not fit bits 0 to 31",
                                "warning: multiply defined symbol A",
                                "bit field A_G (bit 0, width 64) does not fit bits 0 to 31",
                            }));
    EXPECT_EQ(h.registerCount(), 2);

    h = header(body, true);
    EXPECT_EQ(h.errorCount(), 1);
    EXPECT_EQ(h.messages().size(), 2u);
}

TEST_F(RegisterHeaderTest, RegistersCountedOnlyWhereTheyAreWritten)
{
    struct Case
    {
        QByteArray body;
        int registers;
    } cases[] = {
        {"", 0},
        {"<ProgramSection name=\".s\"><Register name=\"A\" size=\"4\"/></ProgramSection>", 0},
        {"<MemorySegment name=\"M\"><switch name=\"Target\"><case value=\"X\"><Register name=\"A\"/></case></switch></MemorySegment>", 0},
        {"<MemorySegment name=\"M\"><RegisterGroup name=\"G\"><Register name=\"A\"/><Register name=\"B\"/></RegisterGroup></MemorySegment>", 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(header(c.body).registerCount(), c.registers) << c.body.constData();
}

TEST(RegisterHeader, GuardIsTheFileNameBeforeItsFirstDot)
{
    const std::pair<const char *, const char *> cases[] = {
        {"regs.h", "regs"}, {"a.b.h", "a"}, {"out.d/board.h", "board"}, {"/x/lpc2106", "lpc2106"}};
    for (const auto &[file, guard] : cases)
        EXPECT_EQ(RegisterHeader::guardName(QString::fromLatin1(file)), guard) << file;
}

} // namespace
