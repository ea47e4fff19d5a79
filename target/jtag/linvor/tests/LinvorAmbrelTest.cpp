// ambrel from the staged installation through the Linvor target, an emulated adapter of each
// generation in the fake device tree and the USB transport library over it: programs built here are
// downloaded and verified, and the bundled sample is built, downloaded into flash and served.
#include "target/jtag/tests/AmbrelSampleSupport.h"

namespace {

// One adapter of a generation in a fake device tree, the board behind it, the memory range written
// out at the end.
struct LinvorEnvironment : ModelledRunEnvironment
{
    // Builds the device folder and the variables that lead the tool to it. The board, the firmware
    // version and the range to dump are passed as variables because the adapter model runs inside
    // the tool's process, out of the test's direct reach.
    LinvorEnvironment(int product, const QString &board, const QString &dumpRange, const QString &firmware)
    {
        const QString folder = dir.filePath("usb/1-4");
        QDir().mkpath(folder);
        write(folder + "/idVendor", "131b");
        // Four hexadecimal digits with leading zeros, so product 4 is written as 0004. The serial
        // below uses the plain decimal number.
        write(folder + "/idProduct", QByteArray::number(product, 16).rightJustified(4, '0'));
        write(folder + "/serial", "LINVOR" + QByteArray::number(product));
        env = {"XDG_CONFIG_HOME=" + dir.filePath("config"), "KESTRUN_USB_DEVICES=" + dir.filePath("usb"),
               "KESTRUN_USB_DRIVER=" LINVOR_MODEL_LIBRARY, "KESTRUN_LINVOR_MODEL=" + board,
               "KESTRUN_LINVOR_FIRMWARE=" + firmware, "KESTRUN_LINVOR_MODEL_DUMP=" + dump(dumpRange)};
    }
};

// Runs one download per adapter generation and board, then compares the memory dumped at the end
// with the program's binary image. The binary is therefore the expected content, while the ELF
// file is what the tool loads.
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
        {"raw pipes, Cortex-M3", 4, "2.8", modelledCortexM3(), cm3Project, "ADIv5", RAM_PROGRAM, RAM_PROGRAM_BIN, 0x20000000},
        {"raw pipes, ARM7TDMI, firmware 3.0", 4, "3.0", modelledArm7(), arm7Project, "ARM7TDI", ARM7_PROGRAM, ARM7_PROGRAM_BIN,
         0x40000000},
        {"FTDI pipes, ARM7TDMI, firmware 2.1", 3, "2.1", modelledArm7(), arm7Project, "ARM7TDI", ARM7_PROGRAM, ARM7_PROGRAM_BIN,
         0x40000000},
        {"first generation, ARM7TDMI", 2, "1.4", modelledArm7(), arm7Project, "ARM7TDI", ARM7_PROGRAM, ARM7_PROGRAM_BIN,
         0x40000000},
    };
    // Each case builds its own environment, so no device folder or memory dump is left over from
    // the case before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray expected = fileBytes(c.bin);
        // A missing or nearly empty binary would make the comparison meaningless, so the test
        // stops here in that case.
        ASSERT_GT(expected.size(), 8);
        // The range is a hexadecimal address and a decimal length, so a 256-byte program at
        // 0x20000000 gives 0x20000000:256. It covers exactly the bytes compared.
        LinvorEnvironment linvor(c.product, c.board, QStringLiteral("0x%1:%2").arg(c.address, 0, 16).arg(expected.size()),
                                 c.firmware);
        // The addition binds tighter than the stream operator, so the ELF file becomes the last
        // argument, after the options.
        const ToolRun run = runTool(stagedProgram("ambrel"),
                                    c.project + QStringList{"-target", "usb", "-setprop", "Debug Interface Type=" + c.type}
                                        << c.elf,
                                    QString(), linvor.env);
        expectDownloaded(run, linvor.memory(), expected);
    }
}

TEST(AmbrelLinvor, NoAttachedAdapterIsReported)
{
    LinvorEnvironment linvor(4, modelledCortexM3(), QStringLiteral("0x20000000:4"), QStringLiteral("2.8"));
    // Removes the device but leaves its parent folder, so the tool searches a valid, empty device
    // tree. The dump range is irrelevant here.
    QDir(linvor.dir.filePath("usb/1-4")).removeRecursively();
    const ToolRun run = runTool(stagedProgram("ambrel"),
                                {"-solution", JTAG_TEST_DATA "/RamProgram.vzp", "-project", "RamProgram", "-config", "CM3",
                                 "-target", "usb", RAM_PROGRAM},
                                QString(), linvor.env);
    // Both the exit code and the message are checked, since a failure for another reason would
    // also give a nonzero code. The two streams are joined so that either may carry the text.
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE((run.out + run.err).contains("No USB Linvors are attached")) << run.out.toStdString() << run.err.toStdString();
}

TEST(AmbrelLinvor, TheSampleRunsFromFlashOnTheModelledCortexM3AndIsServed)
{
    QTemporaryDir work;
    QString solution;
    QByteArray image;
    // A fatal assertion inside the helper ends the helper alone; this wrapper ends the test too,
    // before an empty solution or image is used.
    ASSERT_NO_FATAL_FAILURE(buildSample(work, "Cortex-M3 Debug", cortexM3RamLoader, &solution, &image));

    // Comes after the build because the dump length is the size of the built image. The range
    // starts at address 0, where the sample is expected in flash.
    LinvorEnvironment linvor(4, modelledCortexM3(), QStringLiteral("0:%1").arg(image.size()), QStringLiteral("2.8"));
    const ToolRun run = runTool(stagedProgram("ambrel"),
                                {"-solution", "Hello.vzp", "-project", "Hello", "-config", "Cortex-M3 Debug", "-target",
                                 "usb", "-quiet", "-serve"},
                                solution, linvor.env);
    expectSampleServed(run, "Cortex-M3", linvor.memory(), image);
}

} // namespace
