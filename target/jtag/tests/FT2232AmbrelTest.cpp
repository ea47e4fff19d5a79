// ambrel from the staged installation downloads a program through the generic FT2232 target: the
// FTDI driver library of the modelled board takes the USB device's place, chosen from outside.
#include "tools/testsupport/RunTool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

struct ModelledAdapterEnvironment
{
    QTemporaryDir dir;
    QStringList env;

    explicit ModelledAdapterEnvironment(const QString &dumpRange)
    {
        QDir().mkpath(dir.filePath("usb/1-1"));
        write(dir.filePath("usb/1-1/idVendor"), "0403");
        write(dir.filePath("usb/1-1/idProduct"), "6010");
        env = {"XDG_CONFIG_HOME=" + dir.filePath("config"),
               "KESTRUN_USB_DEVICES=" + dir.filePath("usb"),
               "KESTRUN_FTDI_DRIVER=" KESTRUN_FTDI_MODEL_LIBRARY,
               "KESTRUN_FTDI_MODEL=cm3:" KESTRUN_STAGE_DIR "/targets/Generic_CortexM3/Generic_CortexM3_MemorySimulation.so",
               "KESTRUN_FTDI_MODEL_DUMP=" + dir.filePath("memory.bin") + ":" + dumpRange};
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

QStringList ft2232Options()
{
    return {"-solution", KESTRUN_TEST_DATA_DIR "/RamProgram.vzp", "-project", "RamProgram", "-config", "CM3",
            "-target", "generic_ft2232", "-setprop", "Debug Interface Type=ADIv5", "-setprop",
            "Output Value=0x0308", "-setprop", "Output Pins=0x030B", "-setprop", "nTRST Mask=0x0100"};
}

TEST(AmbrelFT2232, DownloadsAndVerifiesAProgramInTheModelledCortexM3)
{
    QFile image(KESTRUN_RAM_PROGRAM_BIN);
    ASSERT_TRUE(image.open(QIODevice::ReadOnly));
    const QByteArray expected = image.readAll();
    ModelledAdapterEnvironment adapter(QStringLiteral("0x20000000:%1").arg(expected.size()));
    const ToolRun run = runTool(stagedProgram("ambrel"), ft2232Options() << KESTRUN_RAM_PROGRAM, QString(), adapter.env);
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(adapter.memory(), expected) << "memory equals objcopy -O binary of the program\n"
                                          << run.out.toStdString() << run.err.toStdString();
}

TEST(AmbrelFT2232, NoAttachedAdapterIsReported)
{
    ModelledAdapterEnvironment adapter(QStringLiteral("0x20000000:4"));
    QFile::remove(adapter.dir.filePath("usb/1-1/idProduct"));
    const ToolRun run = runTool(stagedProgram("ambrel"), ft2232Options() << KESTRUN_RAM_PROGRAM, QString(), adapter.env);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE((run.out + run.err).contains("No devices with a USB VID/PID of 0x0403/0x6010 attached."))
        << run.out.toStdString() << run.err.toStdString();
}

} // namespace
