// The bundled sample, built by the staged tessick, downloaded by ambrel through the generic FT2232
// target into the modelled board's flash by the board's loader, then run with -serve: the flash
// equals objcopy -O binary of the image and the program prints its report over debug I/O.
#include "target/jtag/tests/ModelledAdapterEnvironment.h"

namespace {

struct SampleBoard
{
    const char *configuration;
    QString model;
    SampleLoader loader;
};

void runSample(const SampleBoard &b, const QByteArray &boardName)
{
    SCOPED_TRACE(b.configuration);
    QTemporaryDir work;
    QString solution;
    QByteArray image;
    ASSERT_NO_FATAL_FAILURE(buildSample(work, b.configuration, b.loader, &solution, &image));

    ModelledAdapterEnvironment adapter(b.model, QStringLiteral("0:%1").arg(image.size()));
    const ToolRun run = runTool(stagedProgram("ambrel"),
                                {"-target", "generic_ft2232", "-solution", "Hello.vzp", "-project", "Hello",
                                 "-config", b.configuration, "-setprop", "Output Value=0x0308", "-setprop",
                                 "Output Pins=0x030B", "-setprop", "nTRST Mask=0x0100", "-quiet", "-serve"},
                                solution, adapter.env);
    expectSampleServed(run, boardName, adapter.memory(), image);
}

TEST(AmbrelFT2232Sample, RunsFromFlashOnTheModelledCortexM3)
{
    runSample({"Cortex-M3 Debug", modelledCortexM3(), cortexM3RamLoader}, "Cortex-M3");
}

TEST(AmbrelFT2232Sample, RunsFromFlashOnTheModelledArm7ThroughTheCommsChannelLoader)
{
    runSample({"ARM7TDMI Debug", modelledArm7(),
               {"ARM7TDI", "Generic_ARM7TDMI", "CommsChannelLoader.elf", "Comms Channel Loader"}},
              "ARM7TDMI");
}

} // namespace
