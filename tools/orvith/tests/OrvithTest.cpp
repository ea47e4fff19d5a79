#include "tools/testsupport/RunTool.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct OrvithTest : ::testing::Test
{
    QTemporaryDir dir;
    const QString board = QStringLiteral(KESTRUN_TEST_DATA_DIR "/board.xml");

    QString path(const QString &name) const { return dir.filePath(name); }
    QByteArray read(const QString &name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    ToolRun orvith(const QStringList &args)
    {
        return runTool(stagedProgram("orvith"), args, dir.path(), {"XDG_CONFIG_HOME=" + dir.filePath("config")});
    }
};

TEST_F(OrvithTest, UsageAndArgumentErrors)
{
    ToolRun run = orvith({});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains("Usage: orvith <inputfile> <outputfile> [<targetname>] [<macros>] [option]"));
    EXPECT_TRUE(run.err.contains("  -nobitfields     no bitfields\n"));

    run = orvith({"only.xml"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, stagedProgram("orvith") + ": input and output files required.\n");

    run = orvith({"a.xml", "b.h", "-bitfields"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.endsWith(": unrecognised option -bitfields\n"));
}

TEST_F(OrvithTest, HeaderLinesForRegistersAndBitFields)
{
    const ToolRun run = orvith({board, "regs.h", "LPC2106"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, stagedProgram("orvith") + ": warning: multiply defined symbol T0IR\n");
    const QByteArray h = read("regs.h");
    EXPECT_TRUE(h.startsWith("// LPC2106 register and bit definitions.\n//\n"));
    EXPECT_TRUE(h.contains("#ifndef regs_h\n#define regs_h\n\n"));
    EXPECT_TRUE(h.contains("#define T0IR (*(volatile unsigned short *)0xE0004000)\n"
                           "#define T0IR_MR0_MASK 0x1\n"
                           "#define T0IR_MR0 0x1\n"
                           "#define T0IR_MR0_BIT 0\n"
                           "#define T0IR_MODE_MASK 0x30\n"
                           "#define T0IR_MODE_BIT 4\n"
                           "\n"))
        << h.toStdString();
    EXPECT_TRUE(h.contains("#define T0TYPE (*(volatile unsigned *)0xE000400C)\n"));
    EXPECT_TRUE(h.contains("#define TIMER0_TC T0TC\n"));
    EXPECT_FALSE(h.contains("HIDDEN"));
    EXPECT_FALSE(h.contains("T0EXTRA"));
    EXPECT_FALSE(h.contains("_BASE"));
    EXPECT_FALSE(h.contains("\r"));
    EXPECT_TRUE(h.endsWith("\n#endif\n"));
}

TEST_F(OrvithTest, OptionsMacrosAndGuard)
{
    ASSERT_EQ(orvith({board, "a.b.h", "T", "EXTRA=1", "-regbaseoffs", "-nobitfields"}).exitCode, 0);
    const QByteArray h = read("a.b.h");
    EXPECT_FALSE(h.startsWith("// T register")); // four positional arguments: no title
    EXPECT_TRUE(h.contains("#ifndef a_h\n"));
    EXPECT_TRUE(h.contains("#define TIMER0_BASE 0xE0004000\n\n"));
    EXPECT_TRUE(h.contains("#define T0EXTRA_OFFSET 0x10\n"));
    EXPECT_FALSE(h.contains("_MASK"));
    EXPECT_TRUE(h.contains("#define T0TC_OFFSET 0x8\n#define TIMER0_TC_OFFSET T0TC_OFFSET\n\n"));
}

TEST_F(OrvithTest, HeaderCompilesWithTheMapsAddresses)
{
    ASSERT_EQ(orvith({board, "board.h", "Board", "EXTRA=1", "-regbaseoffs"}).exitCode, 0);
    const ToolRun cc = runTool("arm-none-eabi-gcc",
                               {"-c", "-std=c11", "-mcpu=arm7tdmi", "-I", dir.path(),
                                QStringLiteral(KESTRUN_TEST_DATA_DIR "/checks.c"), "-o", path("checks.o")});
    ASSERT_EQ(cc.exitCode, 0) << cc.err.toStdString();
    const ToolRun dump = runTool("arm-none-eabi-objdump", {"-s", "-j", ".data", path("checks.o")});
    // T0IR is defined twice; the later definition wins.
    EXPECT_TRUE(dump.out.contains("10000040 084000e0 0c4000e0 104000e0")) << dump.out.toStdString();
}

TEST_F(OrvithTest, BrokenMapOrUnwritableHeaderFailAndKeepTheOldHeader)
{
    QFile bad(path("bad.xml"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("<Root>\n<Register></Root>\n");
    bad.close();
    QFile old(path("regs.h"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    ToolRun run = orvith({path("bad.xml"), "regs.h"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, stagedProgram("orvith") + ": load error tagName mismatch at 1\n");
    EXPECT_EQ(read("regs.h"), "old");

    run = orvith({board, path("missing/dir/regs.h")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(stagedProgram("orvith") + ": can't create " + path("missing/dir/regs.h") + "\n"))
        << run.err.toStdString();
}

// A map cut short, an empty file or a file that is no memory map: a message with a reason, never an
// empty "load error  at 0".
TEST_F(OrvithTest, DamagedMapsGiveTheParsersMessage)
{
    struct Case
    {
        QByteArray text;
        QString message;
    } cases[] = {
        {"<Root>\n<RegisterGroup name=\"T\">\n", ": load error unexpected end of document at 2\n"},
        {"<Root>\n<Register name=\"A\" start=\"0x1", ": load error unexpected end of document at 1\n"},
        {"", ": load error no root element at 0\n"},
    };
    for (const Case &c : cases) {
        QFile f(path("cut.xml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.text);
        f.close();
        const ToolRun run = orvith({path("cut.xml"), "regs.h"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, stagedProgram("orvith") + c.message) << c.text.constData();
        EXPECT_FALSE(QFile::exists(path("regs.h")));
    }
}

TEST_F(OrvithTest, PreprocessorMessagesStartWithTheProgramName)
{
    QFile f(path("map.xml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<ifdef name=\"NOPE\"><Root/></ifdef>\n");
    f.close();
    const ToolRun run = orvith({path("map.xml"), "regs.h"});
    EXPECT_FALSE(run.err.isEmpty());
    for (const QString &line : run.err.split('\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(line.startsWith(stagedProgram("orvith") + ": ")) << line.toStdString();
}

// A map that yields nothing to define fails and leaves the old header: a target the map has no case
// for, a root the preprocessor refuses, a file of another kind. So do sizes and bit fields that a
// 32-bit register cannot hold.
TEST_F(OrvithTest, MapsWithoutUsableRegistersFailAndKeepTheOldHeader)
{
    const QString sample = QStringLiteral(KESTRUN_STAGE_DIR "/samples/Hello/board/board.xml");
    const QString program = stagedProgram("orvith");
    auto writeMap = [&](const char *name, const QByteArray &text) {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path(name);
    };
    const QString refused = writeMap("refused.xml", "<ifdef name=\"NOPE\"><Root/></ifdef>\n");
    const QString other = writeMap("other.xml", "<Board><Register name=\"A\" start=\"0\" size=\"4\"/></Board>\n");
    const QString empty = writeMap("empty.xml", "<Root name=\"B\"><MemorySegment name=\"RAM\" start=\"0\"/></Root>\n");
    const QString wide = writeMap("wide.xml", "<Root><Register name=\"A\" start=\"0\" size=\"4\">"
                                              "<BitField name=\"F\" start=\"31\" size=\"2\"/></Register></Root>\n");
    struct Case
    {
        QStringList args;
        QString lastLine;
    } cases[] = {
        {{sample, "regs.h", "Nope", "Target=Nope"}, "no registers for target Nope in " + sample},
        {{empty, "regs.h", "LPC2106"}, "no registers for target LPC2106 in " + empty},
        {{empty, "regs.h"}, "no registers in " + empty},
        {{refused, "regs.h"}, "load error " + refused + " is not a memory map file"},
        {{other, "regs.h"}, "load error " + other + " is not a memory map file"},
        {{wide, "regs.h"}, "bit field A_F (bit 31, width 2) does not fit bits 0 to 31"},
    };
    for (const Case &c : cases) {
        QFile old(path("regs.h"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        const ToolRun run = orvith(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.endsWith(program + ": " + c.lastLine + "\n")) << run.err.toStdString();
        EXPECT_EQ(read("regs.h"), "old") << c.args.join(' ').toStdString();
    }

    // The sample's own targets give their registers.
    const ToolRun run = orvith({sample, "regs.h", "Cortex-M3", "Target=Cortex-M3"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(read("regs.h").contains("#define CONSOLE_DATA UART0_DR\n"));
}

TEST_F(OrvithTest, BannerNamesTheConsoleTools)
{
    EXPECT_TRUE(orvith({}).err.startsWith("Ferrovane for ARM orvith   Release 1.7\n"));
}

TEST(OrvithTestLibraries, LoadsTheCoreLibraryOnly)
{
    expectCoreLibraryOnly(stagedProgram("orvith"));
}

} // namespace
