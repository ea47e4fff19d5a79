// ambrel from the staged installation through the Wiggler targets and the driver's service over a
// simulated port: programs downloaded and verified into the modelled ARM7TDMI with either cable,
// and the bundled sample flashed and served on the modelled Cortex-M3.
#include "target/jtag/parallel/tests/SimulatedService.h"
#include "tools/testsupport/RunTool.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(AmbrelWiggler, DownloadsAndVerifiesIntoTheModelledArm7WithEitherCable)
{
    const QByteArray image = fileBytes(QStringLiteral(KESTRUN_ARM7_ARM_PROGRAM_BIN));
    ASSERT_GT(image.size(), 64);
    struct Cable
    {
        const char *target;
        QStringList options;
    } cables[] = {{"wiggler20", {}}, {"wiggler14", {"--cable", "14"}}};
    for (const Cable &c : cables) {
        SCOPED_TRACE(c.target);
        SimulatedService service(QStringLiteral("arm7"), QStringLiteral("0x40000000:%1").arg(image.size()), c.options);
        ASSERT_TRUE(service.ok()) << service.process.readAllStandardError().toStdString();
        const ToolRun run = runTool(stagedProgram("ambrel"),
                                    {"-solution", KESTRUN_JTAG_TEST_DATA "/Arm7Program.vzp", "-project", "Arm7Program",
                                     "-config", "ARM", "-target", c.target, "-setprop", "Debug Interface Type=ARM7TDI",
                                     KESTRUN_ARM7_ARM_PROGRAM},
                                    QString(), service.env());
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.out.contains("Verif")) << run.out.toStdString();
        EXPECT_EQ(service.memory(), image) << "memory equals objcopy -O binary of the program";
    }
}

TEST(AmbrelWiggler, NoServiceCannotOpenTheDriver)
{
    QTemporaryDir dir;
    const ToolRun run = runTool(stagedProgram("ambrel"),
                                {"-solution", KESTRUN_JTAG_TEST_DATA "/Arm7Program.vzp", "-project", "Arm7Program",
                                 "-config", "ARM", "-target", "wiggler20", KESTRUN_ARM7_ARM_PROGRAM},
                                QString(),
                                {"KESTRUN_WENDRIK_SOCKET=" + dir.filePath("none"), "XDG_CONFIG_HOME=" + dir.filePath("c")});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE((run.out + run.err).contains("Cannot open target interface: cannot open Wiggler ARMD device driver"))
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

TEST(AmbrelWiggler, FlashesAndServesTheSampleOnTheModelledCortexM3)
{
    QTemporaryDir work;
    const QString solution = work.filePath("Hello");
    const QString staged = QStringLiteral(KESTRUN_STAGE_DIR "/samples/Hello");
    QDirIterator it(staged, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = solution + from.mid(staged.size());
        QDir().mkpath(QFileInfo(to).path());
        QFile::copy(from, to);
        QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner);
    }
    {
        QFile f(solution + "/Hello.vzp");
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray text = f.readAll();
        const QByteArray type = "arm_target_debug_interface_type=\"ADIv5\"";
        text.replace(type, type + " arm_target_flash_loader_file_path=\"$(TargetsDir)/Generic_CortexM3/RAMLoader.elf\""
                               " arm_target_flash_loader_type=\"RAM Loader\"");
        f.resize(0);
        f.write(text);
    }
    const char *configuration = "Cortex-M3 Debug";
    const ToolRun build = runTool(stagedProgram("tessick"), {"Hello.vzp", "-config", configuration}, solution,
                                  {"XDG_CONFIG_HOME=" + work.filePath("config")});
    ASSERT_EQ(build.exitCode, 0) << build.out.toStdString() << build.err.toStdString();
    const QString elf = solution + "/" + configuration + "/Hello.elf";
    QProcess::execute(QStringLiteral(KESTRUN_OBJCOPY), {"-O", "binary", elf, work.filePath("Hello.bin")});
    const QByteArray image = fileBytes(work.filePath("Hello.bin"));
    ASSERT_GT(image.size(), 1024);

    SimulatedService service(QStringLiteral("cm3"), QStringLiteral("0:%1").arg(image.size()));
    ASSERT_TRUE(service.ok()) << service.process.readAllStandardError().toStdString();
    const ToolRun run = runTool(stagedProgram("ambrel"),
                                {"-target", "wiggler20", "-solution", "Hello.vzp", "-project", "Hello", "-config",
                                 configuration, "-quiet", "-serve"},
                                solution, service.env());
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.toUtf8().contains(sampleReport("Cortex-M3"))) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(service.memory(), image) << "flash equals objcopy -O binary of the image";
}

} // namespace

#include "target/jtag/parallel/WigglerJTAGEngine.h"

#include <signal.h>

namespace {

TEST(WigglerServiceProcess, AServiceKilledMidSessionReadsAsZerosAndNoCrash)
{
    SimulatedService service(QStringLiteral("arm7"), QStringLiteral("0x40000000:4"));
    ASSERT_TRUE(service.ok()) << service.process.readAllStandardError().toStdString();
    JTAGEngine e;
    const std::string socket = service.socket().toStdString();
    fillWigglerJTAGEngine(&e, [&] { return openWendrikSocket(socket); });
    JTAGConfig config;
    ASSERT_EQ(e.open(&e, "LPT1", &config, nullptr), 1);
    e.resetTAP(&e);
    e.setTMS(&e, 0);
    e.clock(&e);
    EXPECT_EQ(e.readDR32(&e), 0x3F0F0F0Fu);
    kill(pid_t(service.process.processId()), SIGKILL);
    service.process.waitForFinished(10000);
    EXPECT_EQ(e.readDR32(&e), 0u);
    EXPECT_EQ(e.readTDO(&e), 0);
    e.close(&e);
}

} // namespace
