// ambrel from the staged installation through the Wiggler targets and the driver's service over a
// simulated port: programs downloaded and verified into the modelled ARM7TDMI with either cable,
// and the bundled sample flashed and served on the modelled Cortex-M3.
#include "target/jtag/parallel/tests/SimulatedService.h"
#include "target/jtag/tests/AmbrelSampleSupport.h"

namespace {

// Each cable runs against its own service and board, so the second download cannot pass on memory
// the first one left behind.
TEST(AmbrelWiggler, DownloadsAndVerifiesIntoTheModelledArm7WithEitherCable)
{
    const QByteArray image = fileBytes(QStringLiteral(KESTRUN_ARM7_ARM_PROGRAM_BIN));
    // An empty image must stop the test here: memory() also returns an empty array when its dump
    // cannot be opened, so the comparison at the end would hold with nothing downloaded.
    ASSERT_GT(image.size(), 64);
    struct Cable
    {
        const char *target;
        // Extra options for the service, so that the simulated cable matches the target ambrel is
        // given; the first entry runs on the service's default.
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
        // memory() ends the service before reading the dump, so it has to come after the run. The
        // dump range is sized from the image, which lets the two arrays be compared whole.
        EXPECT_EQ(service.memory(), image) << "memory equals objcopy -O binary of the program";
    }
}

TEST(AmbrelWiggler, NoServiceCannotOpenTheDriver)
{
    // The socket path names an entry never created in this new folder, so there is nothing to
    // connect to.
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

TEST(AmbrelWiggler, FlashesAndServesTheSampleOnTheModelledCortexM3)
{
    const char *configuration = "Cortex-M3 Debug";
    QTemporaryDir work;
    QString solution;
    QByteArray image;
    // A fatal failure inside a helper only returns from that helper; the wrapper ends the test
    // too, before the image sizes the dump range below.
    ASSERT_NO_FATAL_FAILURE(buildSample(work, configuration, cortexM3RamLoader, &solution, &image));

    SimulatedService service(QStringLiteral("cm3"), QStringLiteral("0:%1").arg(image.size()));
    ASSERT_TRUE(service.ok()) << service.process.readAllStandardError().toStdString();
    const ToolRun run = runTool(stagedProgram("ambrel"),
                                {"-target", "wiggler20", "-solution", "Hello.vzp", "-project", "Hello", "-config",
                                 configuration, "-quiet", "-serve"},
                                solution, service.env());
    expectSampleServed(run, "Cortex-M3", service.memory(), image);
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
    // The lambda holds socket by reference, so the string has to live for as long as the engine
    // may open a link.
    fillWigglerJTAGEngine(&e, [&] { return openWendrikSocket(socket); });
    JTAGConfig config;
    ASSERT_EQ(e.open(&e, "LPT1", &config, nullptr), 1);
    e.resetTAP(&e);
    e.setTMS(&e, 0);
    e.clock(&e);
    // A nonzero answer here shows the link worked, so the zeros below come from the service's
    // death.
    EXPECT_EQ(e.readDR32(&e), 0x3F0F0F0Fu);
    // SIGKILL cannot be caught, so the service gets no orderly shutdown. The id is taken while the
    // process runs, because QProcess reports 0 afterwards and kill on 0 signals the caller's whole
    // process group.
    kill(pid_t(service.process.processId()), SIGKILL);
    // Waiting makes sure the process is gone before the next request, and leaves stop() in the
    // destructor nothing to do.
    service.process.waitForFinished(10000);
    EXPECT_EQ(e.readDR32(&e), 0u);
    EXPECT_EQ(e.readTDO(&e), 0);
    e.close(&e);
}

} // namespace
