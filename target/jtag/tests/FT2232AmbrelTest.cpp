// ambrel from the staged installation downloads a program through the generic FT2232 target: the
// FTDI driver library of the modelled board takes the USB device's place, chosen from outside.
#include "target/jtag/tests/ModelledAdapterEnvironment.h"
#include "tools/testsupport/RunTool.h"

#include <QFile>

namespace {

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
    ModelledAdapterEnvironment adapter(modelledCortexM3(), QStringLiteral("0x20000000:%1").arg(expected.size()));
    const ToolRun run = runTool(stagedProgram("ambrel"), ft2232Options() << KESTRUN_RAM_PROGRAM, QString(), adapter.env);
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(adapter.memory(), expected) << "memory equals objcopy -O binary of the program\n"
                                          << run.out.toStdString() << run.err.toStdString();
}

TEST(AmbrelFT2232, NoAttachedAdapterIsReported)
{
    ModelledAdapterEnvironment adapter(modelledCortexM3(), QStringLiteral("0x20000000:4"));
    QFile::remove(adapter.dir.filePath("usb/1-1/idProduct"));
    const ToolRun run = runTool(stagedProgram("ambrel"), ft2232Options() << KESTRUN_RAM_PROGRAM, QString(), adapter.env);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE((run.out + run.err).contains("No devices with a USB VID/PID of 0x0403/0x6010 attached."))
        << run.out.toStdString() << run.err.toStdString();
}

} // namespace
