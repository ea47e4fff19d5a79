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

// With modelEnvironment the adapter's pins are the generic adapter's defaults (and the model is
// wired so), otherwise those of the modelled adapter's layout.
void runSample(const SampleBoard &b, const QByteArray &boardName, const QStringList &modelEnvironment = {})
{
    SCOPED_TRACE(b.configuration);
    QTemporaryDir work;
    QString solution;
    QByteArray image;
    ASSERT_NO_FATAL_FAILURE(buildSample(work, b.configuration, b.loader, &solution, &image));

    ModelledAdapterEnvironment adapter(b.model, QStringLiteral("0:%1").arg(image.size()));
    QStringList options{"-target", "generic_ft2232", "-solution", "Hello.vzp", "-project", "Hello",
                        "-config", b.configuration, "-quiet", "-serve"};
    if (modelEnvironment.isEmpty())
        options << "-setprop" << "Output Value=0x0308" << "-setprop" << "Output Pins=0x030B" << "-setprop"
                << "nTRST Mask=0x0100";
    const ToolRun run = runTool(stagedProgram("ambrel"), options, solution, adapter.env + modelEnvironment);
    expectSampleServed(run, boardName, adapter.memory(), image);
}

const SampleLoader arm7CommsChannelLoader{"ARM7TDI", "Generic_ARM7TDMI", "CommsChannelLoader.elf",
                                          "Comms Channel Loader"};

TEST(AmbrelFT2232Sample, RunsFromFlashOnTheModelledCortexM3)
{
    runSample({"Cortex-M3 Debug", modelledCortexM3(), cortexM3RamLoader}, "Cortex-M3");
}

TEST(AmbrelFT2232Sample, RunsFromFlashOnTheModelledArm7ThroughTheCommsChannelLoader)
{
    runSample({"ARM7TDMI Debug", modelledArm7(), arm7CommsChannelLoader}, "ARM7TDMI");
}

// The generic adapter as it comes, its nSRST low until released, in front of a board held in reset
// while nSRST is low and of parts slower than the fast accesses assume: a MEM-AP busy for 40 TCK
// cycles a transaction, an ARM7 back from each system-speed access only after 300.
TEST(AmbrelFT2232Sample, TheGenericAdapterAsItComesServesTheSampleOnSlowerBoards)
{
    const QStringList genericWiring{"KESTRUN_FTDI_MODEL_PINS=0400:0200"};
    runSample({"Cortex-M3 Debug", modelledCortexM3(), cortexM3RamLoader}, "Cortex-M3",
              genericWiring + QStringList{"KESTRUN_FTDI_MODEL_AP_CLOCKS=40"});
    runSample({"ARM7TDMI Debug", modelledArm7(), arm7CommsChannelLoader}, "ARM7TDMI",
              genericWiring + QStringList{"KESTRUN_FTDI_MODEL_LATE_RETURN=300"});
}

} // namespace
