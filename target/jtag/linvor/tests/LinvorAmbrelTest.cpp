// ambrel from the staged installation through the Linvor target, an emulated adapter of each
// generation in the fake device tree and the USB transport library over it: programs built here are
// downloaded and verified, and the bundled sample is built, downloaded into flash and served.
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

// One adapter of a generation in a fake device tree, the board behind it, the memory range written
// out at the end.
struct LinvorEnvironment
{
    QTemporaryDir dir;
    QStringList env;

    LinvorEnvironment(int product, const QString &board, const QString &dumpRange, const QString &firmware)
    {
        const QString folder = dir.filePath("usb/1-4");
        QDir().mkpath(folder);
        write(folder + "/idVendor", "131b");
        write(folder + "/idProduct", QByteArray::number(product, 16).rightJustified(4, '0'));
        write(folder + "/serial", "LINVOR" + QByteArray::number(product));
        env = {"XDG_CONFIG_HOME=" + dir.filePath("config"), "KESTRUN_USB_DEVICES=" + dir.filePath("usb"),
               "KESTRUN_USB_DRIVER=" LINVOR_MODEL_LIBRARY, "KESTRUN_LINVOR_MODEL=" + board,
               "KESTRUN_LINVOR_FIRMWARE=" + firmware,
               "KESTRUN_LINVOR_MODEL_DUMP=" + dir.filePath("memory.bin") + ":" + dumpRange};
    }
    static void write(const QString &path, const QByteArray &text)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
    }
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

TEST(AmbrelLinvor, EachGenerationDownloadsAndVerifiesAProgram)
{
    struct Case
    {
        const char *name;
        int product;
        const char *firmware;
        QString board;
        QStringList project;
        QString type;
        const char *elf;
        const char *bin;
        std::uint32_t address;
    };
    const QStringList cm3Project{"-solution", JTAG_TEST_DATA "/RamProgram.vzp", "-project", "RamProgram", "-config", "CM3"};
    const QStringList arm7Project{"-solution", JTAG_TEST_DATA "/Arm7Program.vzp", "-project", "Arm7Program", "-config", "ARM"};
    const Case cases[] = {
        {"raw pipes, Cortex-M3", 4, "2.8", cm3Board, cm3Project, "ADIv5", RAM_PROGRAM, RAM_PROGRAM_BIN, 0x20000000},
        {"raw pipes, ARM7TDMI, firmware 3.0", 4, "3.0", arm7Board, arm7Project, "ARM7TDI", ARM7_PROGRAM, ARM7_PROGRAM_BIN,
         0x40000000},
        {"FTDI pipes, ARM7TDMI, firmware 2.1", 3, "2.1", arm7Board, arm7Project, "ARM7TDI", ARM7_PROGRAM, ARM7_PROGRAM_BIN,
         0x40000000},
        {"first generation, ARM7TDMI", 2, "1.4", arm7Board, arm7Project, "ARM7TDI", ARM7_PROGRAM, ARM7_PROGRAM_BIN,
         0x40000000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray expected = fileBytes(c.bin);
        ASSERT_GT(expected.size(), 8);
        LinvorEnvironment linvor(c.product, c.board, QStringLiteral("0x%1:%2").arg(c.address, 0, 16).arg(expected.size()),
                                 c.firmware);
        const ToolRun run = runTool(stagedProgram("ambrel"),
                                    c.project + QStringList{"-target", "usb", "-setprop", "Debug Interface Type=" + c.type}
                                        << c.elf,
                                    QString(), linvor.env);
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
        EXPECT_EQ(linvor.memory(), expected) << "memory equals objcopy -O binary of the program\n"
                                             << run.out.toStdString() << run.err.toStdString();
    }
}

TEST(AmbrelLinvor, NoAttachedAdapterIsReported)
{
    LinvorEnvironment linvor(4, cm3Board, QStringLiteral("0x20000000:4"), QStringLiteral("2.8"));
    QDir(linvor.dir.filePath("usb/1-4")).removeRecursively();
    const ToolRun run = runTool(stagedProgram("ambrel"),
                                {"-solution", JTAG_TEST_DATA "/RamProgram.vzp", "-project", "RamProgram", "-config", "CM3",
                                 "-target", "usb", RAM_PROGRAM},
                                QString(), linvor.env);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE((run.out + run.err).contains("No USB Linvors are attached")) << run.out.toStdString() << run.err.toStdString();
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

TEST(AmbrelLinvor, TheSampleRunsFromFlashOnTheModelledCortexM3AndIsServed)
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

    LinvorEnvironment linvor(4, cm3Board, QStringLiteral("0:%1").arg(image.size()), QStringLiteral("2.8"));
    const ToolRun run = runTool(stagedProgram("ambrel"),
                                {"-solution", "Hello.vzp", "-project", "Hello", "-config", "Cortex-M3 Debug", "-target",
                                 "usb", "-quiet", "-serve"},
                                solution, linvor.env);
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.toUtf8().contains(sampleReport("Cortex-M3"))) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(linvor.memory(), image) << "flash equals objcopy -O binary of the image";
}

} // namespace
