// ambrel downloads programs for both modelled cores through the generic FT2232 target; the board's
// memory afterwards equals objcopy -O binary of each program.
#include "target/jtag/tests/ModelledAdapterEnvironment.h"
#include "tools/testsupport/RunTool.h"

#include <QFile>

namespace {

struct Arm7Download
{
    const char *configuration;
    const char *program;
    const char *image;
};

QStringList arm7Options(const char *configuration)
{
    return {"-solution", KESTRUN_TEST_DATA_DIR "/Arm7Program.vzp", "-project", "Arm7Program", "-config",
            configuration, "-target", "generic_ft2232", "-setprop", "Debug Interface Type=ARM7TDI", "-setprop",
            "Output Value=0x0308", "-setprop", "Output Pins=0x030B", "-setprop", "nTRST Mask=0x0100"};
}

TEST(AmbrelFT2232EndToEnd, DownloadsArmAndThumbProgramsIntoTheModelledArm7)
{
    const Arm7Download cases[] = {{"ARM", KESTRUN_ARM7_ARM_PROGRAM, KESTRUN_ARM7_ARM_PROGRAM_BIN},
                                  {"Thumb", KESTRUN_ARM7_THUMB_PROGRAM, KESTRUN_ARM7_THUMB_PROGRAM_BIN}};
    for (const Arm7Download &c : cases) {
        SCOPED_TRACE(c.configuration);
        QFile image(c.image);
        ASSERT_TRUE(image.open(QIODevice::ReadOnly));
        const QByteArray expected = image.readAll();
        ASSERT_GT(expected.size(), 64);
        ModelledAdapterEnvironment adapter(modelledArm7(), QStringLiteral("0x40000000:%1").arg(expected.size()));
        const ToolRun run = runTool(stagedProgram("ambrel"), arm7Options(c.configuration) << c.program, QString(),
                                    adapter.env);
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
        EXPECT_EQ(adapter.memory(), expected) << "memory equals objcopy -O binary of the program\n"
                                              << run.out.toStdString() << run.err.toStdString();
    }
}

// Directly in debug state, and through the board's comms-channel loader over the DCC.
TEST(AmbrelFT2232EndToEnd, DownloadsAProgramIntoTheModelledArm9)
{
    QFile image(KESTRUN_ARM9_PROGRAM_BIN);
    ASSERT_TRUE(image.open(QIODevice::ReadOnly));
    const QByteArray expected = image.readAll();
    ASSERT_GT(expected.size(), 64);
    for (const char *configuration : {"ARM", "Comms Channel Loader"}) {
        SCOPED_TRACE(configuration);
        ModelledAdapterEnvironment adapter(
            QStringLiteral("arm9:" KESTRUN_STAGE_DIR "/targets/Generic_ARM9/Generic_ARM9_MemorySimulation.so"),
            QStringLiteral("0x1000:%1").arg(expected.size()));
        const ToolRun run = runTool(stagedProgram("ambrel"),
                                    {"-solution", KESTRUN_TEST_DATA_DIR "/Arm9Program.vzp", "-project", "Arm9Program",
                                     "-config", configuration, "-target", "generic_ft2232", "-setprop",
                                     "Debug Interface Type=ARM9TDI", "-setprop", "Output Value=0x0308", "-setprop",
                                     "Output Pins=0x030B", "-setprop", "nTRST Mask=0x0100", KESTRUN_ARM9_PROGRAM},
                                    QString(), adapter.env);
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
        EXPECT_EQ(adapter.memory(), expected) << run.out.toStdString() << run.err.toStdString();
    }
}

// The project's reset script downloads our debug handler; the program is then written, verified and
// read back through the handler's requests over the DCC.
TEST(AmbrelFT2232EndToEnd, DownloadsThroughTheDebugHandlerOnTheModelledArm7)
{
    QFile image(KESTRUN_ARM7_ARM_PROGRAM_BIN);
    ASSERT_TRUE(image.open(QIODevice::ReadOnly));
    const QByteArray expected = image.readAll();
    ModelledAdapterEnvironment adapter(modelledArm7(), QStringLiteral("0x40000000:%1").arg(expected.size()));
    adapter.env << "JTAGMODEL_TRACE=1";
    const ToolRun run = runTool(stagedProgram("ambrel"),
                                {"-solution", KESTRUN_ARM7_HANDLER_PROJECT, "-project", "Arm7HandlerProgram", "-config",
                                 "ARM", "-target", "generic_ft2232", "-setprop", "Debug Interface Type=ARM7TDI",
                                 "-setprop", "Output Value=0x0308", "-setprop", "Output Pins=0x030B", "-setprop",
                                 "nTRST Mask=0x0100", KESTRUN_ARM7_ARM_PROGRAM},
                                QString(), adapter.env);
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.right(3000).toStdString();
    EXPECT_EQ(adapter.memory(), expected) << run.out.toStdString();
    // the handler served the accesses and left when asked: the core was trapped inside it
    EXPECT_TRUE(run.err.contains(QStringLiteral("resume at 4000F"))) << run.err.right(3000).toStdString();
}

// The XScale port through ambrel: the handler loaded by the reset, the program written and verified
// through the handler's requests.
TEST(AmbrelFT2232EndToEnd, DownloadsAProgramIntoTheModelledXScaleThroughItsHandler)
{
    QFile image(KESTRUN_XSCALE_PROGRAM_BIN);
    ASSERT_TRUE(image.open(QIODevice::ReadOnly));
    const QByteArray expected = image.readAll();
    ASSERT_GT(expected.size(), 64);
    ModelledAdapterEnvironment adapter(QStringLiteral("xscale:"), QStringLiteral("0x1000:%1").arg(expected.size()));
    const ToolRun run = runTool(stagedProgram("ambrel"),
                                {"-solution", KESTRUN_XSCALE_PROJECT, "-project", "XScaleProgram",
                                 "-config", "ARM", "-target", "generic_ft2232", "-setprop",
                                 "Debug Interface Type=XScale7BitIR", "-setprop", "Output Value=0x0308", "-setprop",
                                 "Output Pins=0x030B", "-setprop", "nTRST Mask=0x0100", KESTRUN_XSCALE_PROGRAM},
                                QString(), adapter.env);
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(adapter.memory(), expected) << "memory equals objcopy -O binary of the program\n"
                                          << run.out.toStdString() << run.err.toStdString();
}

} // namespace
