// The bundled sample, built by the staged tessick, downloaded by ambrel through the generic FT2232
// target into the modelled board's flash by the board's loader, then run with -serve: the flash
// equals objcopy -O binary of the image and the program prints its report over debug I/O.
#include "target/jtag/tests/ModelledAdapterEnvironment.h"
#include "tools/testsupport/RunTool.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

struct SampleBoard
{
    const char *configuration;
    const char *board;
    QString model;
    const char *debugInterface;
    const char *loader;
    const char *loaderType;
};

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

// A writable copy of the staged sample whose configurations name their board's flash loader.
QString copySample(const QString &into, const SampleBoard &b)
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
    const QByteArray type = QByteArray("arm_target_debug_interface_type=\"") + b.debugInterface + "\"";
    text.replace(type, type + " arm_target_flash_loader_file_path=\"$(TargetsDir)/" + b.board + "/" + b.loader
                           + "\" arm_target_flash_loader_type=\"" + b.loaderType + "\"");
    f.resize(0);
    f.write(text);
    return into + "/Hello.vzp";
}

QByteArray objcopyBinary(const QString &elf, const QString &out)
{
    QProcess::execute(QStringLiteral(KESTRUN_OBJCOPY), {"-O", "binary", elf, out});
    QFile f(out);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void runSample(const SampleBoard &b, const QByteArray &boardName)
{
    SCOPED_TRACE(b.configuration);
    QTemporaryDir work;
    const QString solution = work.filePath("Hello");
    ASSERT_FALSE(copySample(solution, b).isEmpty());
    const ToolRun build = runTool(stagedProgram("tessick"), {"Hello.vzp", "-config", b.configuration}, solution,
                                  {"XDG_CONFIG_HOME=" + work.filePath("config")});
    ASSERT_EQ(build.exitCode, 0) << build.out.toStdString() << build.err.toStdString();
    const QString elf = solution + "/" + b.configuration + "/Hello.elf";
    const QByteArray image = objcopyBinary(elf, work.filePath("Hello.bin"));
    ASSERT_GT(image.size(), 1024);

    ModelledAdapterEnvironment adapter(b.model, QStringLiteral("0:%1").arg(image.size()));
    const ToolRun run = runTool(stagedProgram("ambrel"),
                                {"-target", "generic_ft2232", "-solution", "Hello.vzp", "-project", "Hello",
                                 "-config", b.configuration, "-setprop", "Output Value=0x0308", "-setprop",
                                 "Output Pins=0x030B", "-setprop", "nTRST Mask=0x0100", "-quiet", "-serve"},
                                solution, adapter.env);
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.toUtf8().contains(sampleReport(boardName))) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(adapter.memory(), image) << "flash equals objcopy -O binary of the image";
}

TEST(AmbrelFT2232Sample, RunsFromFlashOnTheModelledCortexM3)
{
    runSample({"Cortex-M3 Debug", "Generic_CortexM3", modelledCortexM3(), "ADIv5", "RAMLoader.elf", "RAM Loader"},
              "Cortex-M3");
}

TEST(AmbrelFT2232Sample, RunsFromFlashOnTheModelledArm7ThroughTheCommsChannelLoader)
{
    runSample({"ARM7TDMI Debug", "Generic_ARM7TDMI", modelledArm7(), "ARM7TDI", "CommsChannelLoader.elf",
               "Comms Channel Loader"},
              "ARM7TDMI");
}

} // namespace
