// ambrel from the staged installation through the J-Link target, the stand-in library in place of the
// vendor's: programs built here are downloaded and verified into both modelled cores, and the bundled
// sample is built, downloaded into flash by the board's loader and served.
#include "tools/testsupport/RunTool.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

const QString arm7Board = QStringLiteral("arm7:" KESTRUN_STAGE_DIR "/targets/Generic_ARM7TDMI/Generic_ARM7TDMI_MemorySimulation.so");
const QString cm3Board = QStringLiteral("cm3:" KESTRUN_STAGE_DIR "/targets/Generic_CortexM3/Generic_CortexM3_MemorySimulation.so");

// The library's folder, the board behind it and the memory range written out at the end.
struct JLinkEnvironment
{
    QTemporaryDir dir;
    QStringList env;

    JLinkEnvironment(const QString &board, const QString &dumpRange)
    {
        QFile::link(QStringLiteral(FAKE_JLINK), dir.filePath("JLinkARM.dll"));
        env = {"XDG_CONFIG_HOME=" + dir.filePath("config"), "KESTRUN_JLINK_MODEL=" + board,
               "KESTRUN_JLINK_MODEL_DUMP=" + dir.filePath("memory.bin") + ":" + dumpRange};
    }
    QStringList options() const { return {"-target", "jlink", "-setprop", "J-Link DLL File=" + dir.path()}; }
    QByteArray memory() const
    {
        QFile f(dir.filePath("memory.bin"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(AmbrelJLink, DownloadsAndVerifiesProgramsInBothModelledCores)
{
    struct Case
    {
        const char *name;
        QString board;
        QStringList project;
        const char *elf;
        const char *bin;
        std::uint32_t address;
        QString type;
    };
    const Case cases[] = {
        {"Cortex-M3", cm3Board,
         {"-solution", JTAG_TEST_DATA "/RamProgram.vzp", "-project", "RamProgram", "-config", "CM3"}, RAM_PROGRAM,
         RAM_PROGRAM_BIN, 0x20000000, "ADIv5"},
        {"ARM7TDMI", arm7Board,
         {"-solution", JTAG_TEST_DATA "/Arm7Program.vzp", "-project", "Arm7Program", "-config", "Thumb"},
         ARM7_PROGRAM, ARM7_PROGRAM_BIN, 0x40000000, "ARM7TDI"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray expected = fileBytes(c.bin);
        ASSERT_GT(expected.size(), 8);
        JLinkEnvironment jlink(c.board, QStringLiteral("0x%1:%2").arg(c.address, 0, 16).arg(expected.size()));
        const ToolRun run = runTool(stagedProgram("ambrel"),
                                    c.project + jlink.options() << "-setprop" << "Debug Interface Type=" + c.type << c.elf,
                                    QString(), jlink.env);
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
        EXPECT_EQ(jlink.memory(), expected) << "memory equals objcopy -O binary of the program\n"
                                            << run.out.toStdString() << run.err.toStdString();
    }
}

TEST(AmbrelJLink, AMissingLibraryIsReportedAndNothingIsWritten)
{
    JLinkEnvironment jlink(cm3Board, QStringLiteral("0x20000000:4"));
    QFile::remove(jlink.dir.filePath("JLinkARM.dll"));
    const ToolRun run = runTool(stagedProgram("ambrel"),
                                QStringList{"-solution", JTAG_TEST_DATA "/RamProgram.vzp", "-project", "RamProgram",
                                            "-config", "CM3"}
                                    + jlink.options() << RAM_PROGRAM,
                                QString(), jlink.env);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE((run.out + run.err).contains("The file \"" + jlink.dir.filePath("JLinkARM.dll") + "\" does not exist"))
        << run.out.toStdString() << run.err.toStdString();
}

QByteArray sampleReport(const QByteArray &board)
{
    const QByteArray greeting = "Hello from the " + board + " board";
    quint32 sum = 0;
    for (const char ch : greeting)
        sum = ((sum << 1) | (sum >> 31)) + quint8(ch);
    return greeting + "\n  1: checksum = 0x" + QByteArray::number(sum, 16).toUpper().rightJustified(8, '0')
           + "\n  2: length = 0x" + QByteArray::number(greeting.size(), 16).toUpper().rightJustified(8, '0')
           + "\n2 lines reported\n";
}

// A writable copy of the staged sample whose Cortex-M3 configuration names the board's RAM loader.
QString copySample(const QString &into)
{
    const QString staged = QStringLiteral(KESTRUN_STAGE_DIR "/samples/Hello");
    QDirIterator it(staged, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = into + from.mid(staged.size());
        QDir().mkpath(QFileInfo(to).path());
        QFile::copy(from, to);
        QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner);
    }
    QFile f(into + "/Hello.vzp");
    if (!f.open(QIODevice::ReadWrite))
        return QString();
    QByteArray text = f.readAll();
    const QByteArray type = "arm_target_debug_interface_type=\"ADIv5\"";
    text.replace(type, type + " arm_target_flash_loader_file_path=\"$(TargetsDir)/Generic_CortexM3/RAMLoader.elf\""
                                " arm_target_flash_loader_type=\"RAM Loader\"");
    f.resize(0);
    f.write(text);
    return into + "/Hello.vzp";
}

TEST(AmbrelJLink, TheSampleRunsFromFlashOnTheModelledCortexM3AndIsServed)
{
    QTemporaryDir work;
    const QString solution = work.filePath("Hello");
    ASSERT_FALSE(copySample(solution).isEmpty());
    const ToolRun build = runTool(stagedProgram("tessick"), {"Hello.vzp", "-config", "Cortex-M3 Debug"}, solution,
                                  {"XDG_CONFIG_HOME=" + work.filePath("config")});
    ASSERT_EQ(build.exitCode, 0) << build.out.toStdString() << build.err.toStdString();
    const QString elf = solution + "/Cortex-M3 Debug/Hello.elf";
    QProcess::execute(QStringLiteral(KESTRUN_OBJCOPY), {"-O", "binary", elf, work.filePath("Hello.bin")});
    const QByteArray image = fileBytes(work.filePath("Hello.bin"));
    ASSERT_GT(image.size(), 1024);

    JLinkEnvironment jlink(cm3Board, QStringLiteral("0:%1").arg(image.size()));
    const ToolRun run = runTool(stagedProgram("ambrel"),
                                QStringList{"-solution", "Hello.vzp", "-project", "Hello", "-config", "Cortex-M3 Debug"}
                                    + jlink.options() << "-quiet" << "-serve",
                                solution, jlink.env);
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.toUtf8().contains(sampleReport("Cortex-M3"))) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(jlink.memory(), image) << "flash equals objcopy -O binary of the image";
}

} // namespace
