// The bundled sample solution, built the way a user builds it: the staged tessick on a copy of the
// staged samples/Hello, one configuration at a time; the images are checked with the ARM binutils
// and, where qemu is installed, the Cortex-M3 release image is run on an emulated board.
#include "tools/testsupport/RunTool.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include "tools/testsupport/MissingTool.h"

namespace {

const QString kStagedSample = QStringLiteral(KESTRUN_STAGE_DIR "/samples/Hello");

struct Configuration
{
    const char *name;
    const char *board;    // the board the memory map is preprocessed for
    const char *cpuArch;  // readelf -A
    bool thumb;           // the code's instruction set, entry point included
    const char *sramBase; // where .data runs, from the board's memory map
    bool debugIO;         // printf through the debugger rather than the board's UART
};

const Configuration kConfigurations[] = {
    {"ARM7TDMI Debug", "ARM7TDMI", "v4T", false, "40000000", true},
    {"ARM7TDMI Release", "ARM7TDMI", "v4T", false, "40000000", false},
    {"Cortex-M3 Debug", "Cortex-M3", "v7", true, "20000000", true},
    {"Cortex-M3 Release", "Cortex-M3", "v7", true, "20000000", false},
};

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

ToolRun binutil(const char *tool, const QStringList &args)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("arm-none-eabi-") + tool);
    if (program.isEmpty()) {
        ADD_FAILURE() << "arm-none-eabi-" << tool << " not found";
        return {};
    }
    return runTool(program, args);
}

// Value of a symbol as the symbol table holds it (Thumb functions have bit 0 set).
qulonglong symbolValue(const QString &symbols, const QString &name)
{
    const QRegularExpression line(QStringLiteral("^\\s*\\d+:\\s+([0-9a-f]+)\\s+\\S+\\s+\\w+\\s+\\w+\\s+\\w+\\s+\\S+\\s+")
                                      + QRegularExpression::escape(name) + QStringLiteral("$"),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(symbols);
    return m.hasMatch() ? m.captured(1).toULongLong(nullptr, 16) : ~0ull;
}

struct SampleTest : ::testing::Test
{
    QTemporaryDir dir;
    QString solution;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QFileInfo(kStagedSample + "/Hello.vzp").isFile()) << "sample not staged";
        // The installation may be read-only; the build writes beside the solution.
        const QString copy = dir.filePath("Hello");
        QDirIterator it(kStagedSample, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = copy + from.mid(kStagedSample.size());
            ASSERT_TRUE(QDir().mkpath(QFileInfo(to).path()));
            ASSERT_TRUE(QFile::copy(from, to)) << to.toStdString();
            QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner);
        }
        solution = copy;
    }

    QString path(const QString &relative) const { return solution + '/' + relative; }

    ToolRun tessick(const QStringList &args)
    {
        return runTool(stagedProgram("tessick"), QStringList{"Hello.vzp"} + args, solution,
                       {"XDG_CONFIG_HOME=" + dir.filePath("config")});
    }
};

TEST_F(SampleTest, EveryConfigurationBuildsImagesForItsBoardAndRebuildsNothing)
{
    for (const Configuration &c : kConfigurations) {
        SCOPED_TRACE(c.name);
        const QString config = QString::fromLatin1(c.name);
        const QString board = QString::fromLatin1(c.board);
        const ToolRun run = tessick({"-config", config});
        ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains("    Linking Hello.elf\n")) << run.out.toStdString();

        // The preprocessed memory map: the board's segments only, no preprocessor elements left.
        const QByteArray map = readFile(path("board/" + config + "/board.xml"));
        EXPECT_TRUE(map.startsWith("<!DOCTYPE Board_Memory_Definition_File>")) << map.constData();
        EXPECT_TRUE(map.contains("<MemorySegment name=\"SRAM\" start=\"0x" + QByteArray(c.sramBase) + "\""));
        EXPECT_FALSE(map.contains("<switch") || map.contains("<include"));
        EXPECT_EQ(map.contains("UART0_DR"), board == "Cortex-M3");

        // The register header generated from it.
        const QByteArray header = readFile(path("board/" + config + "/board.h"));
        EXPECT_TRUE(header.startsWith("// " + board.toLatin1() + " register and bit definitions.\n"));
        EXPECT_TRUE(header.contains("#ifndef board_h\n#define board_h\n"));
        EXPECT_TRUE(header.contains("#define CONSOLE_STATUS_TX_EMPTY "));
        EXPECT_EQ(header.contains("#define CONSOLE_CONTROL UART0_CTL\n"), board == "Cortex-M3");

        const QString elf = path(config + "/Hello.elf");
        ASSERT_TRUE(QFileInfo(elf).isFile());
        EXPECT_TRUE(QFileInfo(path(config + "/Hello.map")).isFile());

        const ToolRun attributes = binutil("readelf", {"-A", elf});
        EXPECT_TRUE(attributes.out.contains(QStringLiteral("Tag_CPU_arch: %1\n").arg(c.cpuArch)))
            << attributes.out.toStdString();
        EXPECT_EQ(attributes.out.contains("Tag_CPU_arch_profile: Microcontroller"), c.thumb);

        // Entry at the start-up code's reset handler, in the board's instruction set; the
        // assembly routine is built for the same one.
        const QString symbols = binutil("readelf", {"-sW", elf}).out;
        const QString headerText = binutil("readelf", {"-h", elf}).out;
        const QRegularExpressionMatch entry =
            QRegularExpression(QStringLiteral("Entry point address:\\s+0x([0-9a-f]+)")).match(headerText);
        ASSERT_TRUE(entry.hasMatch()) << headerText.toStdString();
        EXPECT_EQ(entry.captured(1).toULongLong(nullptr, 16), symbolValue(symbols, "reset_handler"));
        EXPECT_EQ(symbolValue(symbols, "reset_handler") & 1, c.thumb ? 1u : 0u);
        EXPECT_EQ(symbolValue(symbols, "checksum") & 1, c.thumb ? 1u : 0u);
        // Debug I/O: breakpoint requests on the Cortex-M3, the comms channel on the ARM7TDMI, which
        // has no breakpoint instruction.
        const char *debugIOSymbol = c.thumb ? "dbgCntrlWord" : "libarm_run_dcc_port_server";
        EXPECT_EQ(symbolValue(symbols, debugIOSymbol) != ~0ull, c.debugIO) << "I/O library";

        // Vectors at the start of flash, data and the stack in the board's RAM.
        const QString sections = binutil("readelf", {"-SW", elf}).out;
        const auto sectionAddress = [&](const char *name) {
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("\\] %1\\s+\\w+\\s+([0-9a-f]{8}) ").arg(QRegularExpression::escape(name)))
                    .match(sections);
            return m.hasMatch() ? m.captured(1) : QString();
        };
        EXPECT_EQ(sectionAddress(".vectors"), "00000000") << sections.toStdString();
        for (const char *name : {".init", ".text", ".rodata", ".init_array"})
            EXPECT_FALSE(sectionAddress(name).isEmpty()) << name;
        EXPECT_EQ(sectionAddress(".data"), QString::fromLatin1(c.sramBase));
        for (const char *name : {".bss", ".heap", ".stack"})
            EXPECT_TRUE(sectionAddress(name).startsWith(QString::fromLatin1(c.sramBase).left(2))) << name;

        // Debug information of the sample's own code only in the Debug configurations.
        const QString info = binutil("readelf", {"--debug-dump=info", elf}).out;
        EXPECT_EQ(info.contains("src/main.c"), c.debugIO);

        // Everything is up to date now: the second build runs no command and touches nothing.
        const QDateTime built = QFileInfo(elf).lastModified();
        const QDateTime generated = QFileInfo(path("board/" + config + "/board.h")).lastModified();
        const ToolRun again = tessick({"-config", config});
        EXPECT_EQ(again.exitCode, 0);
        EXPECT_EQ(again.out, QStringLiteral("  Building Board in configuration %1\n"
                                            "  Building Hello in configuration %1\n")
                                 .arg(config));
        EXPECT_EQ(QFileInfo(elf).lastModified(), built);
        EXPECT_EQ(QFileInfo(path("board/" + config + "/board.h")).lastModified(), generated);
    }

    // A batch build visits the four configurations, each of them up to date.
    const ToolRun batch = tessick({"-config", "ARM7TDMI Debug", "-batch"});
    EXPECT_EQ(batch.exitCode, 0);
    QString expected;
    for (const char *project : {"Board", "Hello"})
        for (const Configuration &c : kConfigurations)
            expected += QStringLiteral("  Building %1 in configuration %2\n").arg(project, c.name);
    EXPECT_EQ(batch.out.toStdString(), expected.toStdString());
}

TEST_F(SampleTest, CompileErrorsAndUnknownConfigurationsEndWithStatusOne)
{
    ToolRun run = tessick({"-config", "Debug"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "can't find configuration 'Debug' supported configurations:\n"
                       "ARM7TDMI Debug\nARM7TDMI Release\nCortex-M3 Debug\nCortex-M3 Release\n");

    QFile main(path("src/main.c"));
    ASSERT_TRUE(main.open(QIODevice::Append));
    main.write("\nint broken(void) { return missing; }\n");
    main.close();
    run = tessick({"-config", "Cortex-M3 Debug"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QRegularExpression("main\\.c:\\d+:\\d+: error: .*missing")))
        << run.err.toStdString();
    EXPECT_FALSE(run.out.contains("Linking"));
    EXPECT_FALSE(QFileInfo::exists(path("Cortex-M3 Debug/Hello.elf")));
}

// The release image prints through the board's UART (target I/O and the generated register
// header); the emulated board's UART is the first serial port.
TEST_F(SampleTest, CortexM3ReleaseRunsOnAnEmulatedBoard)
{
    const QString qemu = QStandardPaths::findExecutable(QStringLiteral("qemu-system-arm"));
    if (qemu.isEmpty())
        KESTRUN_MISSING_TOOL() << "qemu-system-arm is not installed";
    const ToolRun run = tessick({"-config", "Cortex-M3 Release"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();

    QProcess board;
    board.setProgram(qemu);
    board.setArguments({"-M", "lm3s6965evb", "-display", "none", "-monitor", "none", "-serial", "stdio",
                        "-kernel", path("Cortex-M3 Release/Hello.elf")});
    board.start();
    ASSERT_TRUE(board.waitForStarted(10000));
    // The program ends in the library's endless exit loop: stop the board after the last line.
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    while (!output.contains("lines reported\n") && board.state() == QProcess::Running && clock.elapsed() < 30000) {
        board.waitForReadyRead(1000);
        output += board.readAllStandardOutput();
    }
    board.kill();
    board.waitForFinished(10000);

    const QByteArray greeting = "Hello from the Cortex-M3 board";
    quint32 sum = 0;
    for (const char ch : greeting)
        sum = ((sum << 1) | (sum >> 31)) + quint8(ch);
    const QByteArray expected = greeting + "\n  1: checksum = 0x"
                                + QByteArray::number(sum, 16).toUpper().rightJustified(8, '0')
                                + "\n  2: length = 0x0000001E\n2 lines reported\n";
    EXPECT_EQ(output.toStdString(), expected.toStdString()) << board.readAllStandardError().constData();
}

} // namespace
