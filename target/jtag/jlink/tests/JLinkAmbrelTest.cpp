// ambrel from the staged installation through the J-Link target, the stand-in library in place of the
// vendor's: programs built here are downloaded and verified into both modelled cores, and the bundled
// sample is built, downloaded into flash by the board's loader and served.
#include "target/jtag/tests/AmbrelSampleSupport.h"

namespace {

// The library's folder, the board behind it and the memory range written out at the end.
struct JLinkEnvironment : ModelledRunEnvironment
{
    JLinkEnvironment(const QString &board, const QString &dumpRange)
    {
        QFile::link(QStringLiteral(FAKE_JLINK), dir.filePath("JLinkARM.dll"));
        env = {"XDG_CONFIG_HOME=" + dir.filePath("config"), "KESTRUN_JLINK_MODEL=" + board,
               "KESTRUN_JLINK_MODEL_DUMP=" + dump(dumpRange)};
    }
    QStringList options() const { return {"-target", "jlink", "-setprop", "J-Link DLL File=" + dir.path()}; }
};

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
        {"Cortex-M3", modelledCortexM3(),
         {"-solution", JTAG_TEST_DATA "/RamProgram.vzp", "-project", "RamProgram", "-config", "CM3"}, RAM_PROGRAM,
         RAM_PROGRAM_BIN, 0x20000000, "ADIv5"},
        {"ARM7TDMI", modelledArm7(),
         {"-solution", JTAG_TEST_DATA "/Arm7Program.vzp", "-project", "Arm7Program", "-config", "Thumb"},
         ARM7_PROGRAM, ARM7_PROGRAM_BIN, 0x40000000, "ARM7TDI"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray expected = fileBytes(c.bin);
        // An empty or nearly empty image would let the memory comparison pass without proving a
        // download.
        ASSERT_GT(expected.size(), 8);
        // The range is a hexadecimal address and a decimal length: 100 bytes at 0x20000000 give
        // "0x20000000:100".
        JLinkEnvironment jlink(c.board, QStringLiteral("0x%1:%2").arg(c.address, 0, 16).arg(expected.size()));
        // The + binds before the <<, so the extra options go to the joined temporary list and
        // c.project stays as it is.
        const ToolRun run = runTool(stagedProgram("ambrel"),
                                    c.project + jlink.options() << "-setprop" << "Debug Interface Type=" + c.type << c.elf,
                                    QString(), jlink.env);
        expectDownloaded(run, jlink.memory(), expected);
    }
}

TEST(AmbrelJLink, AMissingLibraryIsReportedAndNothingIsWritten)
{
    JLinkEnvironment jlink(modelledCortexM3(), QStringLiteral("0x20000000:4"));
    // Removed after the environment is built, so the options still name an existing folder that
    // lacks the library.
    QFile::remove(jlink.dir.filePath("JLinkARM.dll"));
    const ToolRun run = runTool(stagedProgram("ambrel"),
                                QStringList{"-solution", JTAG_TEST_DATA "/RamProgram.vzp", "-project", "RamProgram",
                                            "-config", "CM3"}
                                    + jlink.options() << RAM_PROGRAM,
                                QString(), jlink.env);
    EXPECT_NE(run.exitCode, 0);
    // Both streams are searched, so the test does not depend on which one carries the message.
    EXPECT_TRUE((run.out + run.err).contains("The file \"" + jlink.dir.filePath("JLinkARM.dll") + "\" does not exist"))
        << run.out.toStdString() << run.err.toStdString();
}

TEST(AmbrelJLink, TheSampleRunsFromFlashOnTheModelledCortexM3AndIsServed)
{
    QTemporaryDir work;
    QString solution;
    QByteArray image;
    // A fatal failure inside buildSample returns from that function alone. This wrapper ends the
    // test too, before solution and image are used.
    ASSERT_NO_FATAL_FAILURE(buildSample(work, "Cortex-M3 Debug", cortexM3RamLoader, &solution, &image));

    // Dumps as many bytes from address 0 as the built image holds, to compare flash with the whole
    // image.
    JLinkEnvironment jlink(modelledCortexM3(), QStringLiteral("0:%1").arg(image.size()));
    const ToolRun run = runTool(stagedProgram("ambrel"),
                                QStringList{"-solution", "Hello.vzp", "-project", "Hello", "-config", "Cortex-M3 Debug"}
                                    + jlink.options() << "-quiet" << "-serve",
                                solution, jlink.env);
    expectSampleServed(run, "Cortex-M3", jlink.memory(), image);
}

} // namespace
