// The staged ambrel as a user runs it: listings, usage text and the errors of the command line.

#include "tools/testsupport/RunTool.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

ToolRun ambrel(const QStringList &args)
{
    static QTemporaryDir config;
    return runTool(stagedProgram("ambrel"), args, QString(), {"XDG_CONFIG_HOME=" + config.path()});
}

const char kTargetList[] =
    "Target Interfaces:\n"
    "\n"
    "  wiggler20             Macraigor Wiggler (20 Pin)\n"
    "  wiggler14             Macraigor Wiggler (14 Pin)\n"
    "  sim                   ARM Simulator\n"
    "  serial                Serial Loader\n"
    "  usb                   USB Linvor for ARM\n"
    "  olimex_arm_usb_ocd    Olimex ARM-USB-OCD\n"
    "  olimex_arm_usb_tiny   Olimex ARM-USB-TINY\n"
    "  amontec_jtagkey       Amontec JTAGkey\n"
    "  generic_ft2232        Generic FT2232 Device\n"
    "  jlink                 Segger J-Link\n"
    "\n";

const char kFileTypes[] =
    "File Types:\n"
    "\n"
    "  elf                   Elf File\n"
    "  bin                   Binary File\n"
    "  ihex                  Intel Hex File\n"
    "  hex                   Hex File\n"
    "  tihex                 TI Hex File\n"
    "  srec                  Motorola S-Record File\n"
    "\n";

} // namespace

TEST(AmbrelTool, WithoutArgumentsPrintsTheUsageAndSucceeds)
{
    const ToolRun run = ambrel({});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith("Ferrovane for ARM Loader - Release 1.7\n")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("\nUsage: ambrel [options] [files...]\n"));
    EXPECT_TRUE(run.out.contains("  -VeskDir 'directory'  Set $(VeskDir) to be 'directory'\n"));
    EXPECT_TRUE(run.out.contains("  Download a Kestrun project using target interface \"wiggler20\":\n\n"));
    EXPECT_TRUE(run.out.endsWith("  Download MyApp.hex using target interface \"serial\":\n\n"
                                 "    ambrel -target serial MyApp.hex\n\n"));
    EXPECT_FALSE(run.out.contains("-sequentialload"));
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

TEST(AmbrelTool, ListTargetsPrintsTheRegistryThenMissesTheTarget)
{
    const ToolRun run = ambrel({"-listtargets"});
    EXPECT_EQ(run.out.toStdString(), kTargetList);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.endsWith("ambrel: error: no target interface specified (use -target)\n\n"))
        << run.err.toStdString();
}

TEST(AmbrelTool, ListingsPrintBeforeTheUsageText)
{
    const ToolRun run = ambrel({"-listfiletypes", "-filetype", "SREC", "-help"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(QString::fromLatin1(kFileTypes) + "Ferrovane for ARM Loader")) << run.out.toStdString();
}

TEST(AmbrelTool, CommandLineErrorsEndWithTheirMessageAndStatusOne)
{
    struct Case
    {
        QStringList args;
        QString message;
    } cases[] = {
        {{"-listprops"}, "error: No target selected\n\n"},
        {{"-setprop", "a=b"}, "error: No target selected\n\n"},
        {{"-filetype", "coff", "-help"}, "error: unknown file type \"coff\"\n\n"},
        {{"-target", "nosuch"},
         QString("error: unknown target \"nosuch\"\n\nTarget interfaces:\n\n"
                 "  wiggler20             Macraigor Wiggler (20 Pin)\n")},
        {{"-nodownload", "image.elf"}, "error: no target interface specified (use -target)\n\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ToolRun run = ambrel(c.args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains("ambrel: " + c.message)) << run.err.toStdString();
        EXPECT_FALSE(run.out.contains("Usage:"));
    }
}

TEST(AmbrelTool, UnknownTargetListsAllTenInterfaces)
{
    const ToolRun run = ambrel({"-target", "nosuch"});
    EXPECT_TRUE(run.err.contains("  jlink                 Segger J-Link\n")) << run.err.toStdString();
    EXPECT_EQ(run.err.count("\n  "), 10);
}

TEST(AmbrelTool, BadOptionIsReportedAndFailsTheRun)
{
    const ToolRun run = ambrel({"-bogus", "-listfiletypes", "-help"});
    EXPECT_TRUE(run.out.startsWith(kFileTypes)) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains("ambrel: ")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("-bogus")) << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 1);
}

TEST(AmbrelTool, ArgumentErrorsStopBeforeAnythingIsLoadedOrRun)
{
    const QStringList load = {"-target", "sim", "-solution", KESTRUN_TEST_DATA_DIR "/Stop/Stop.vzp", "-project",
                              "Stop", "-config", "ARM9", QStringLiteral(AMBREL_TEST_IMAGES "/stop.elf")};
    const struct
    {
        QStringList args;
        QString message;
    } cases[] = {
        {{"-bogus"}, "ambrel: unrecognised option -bogus\n"},
        {{"-loadaddress", "0x10zz"}, "ambrel: invalid address for option -loadaddress: 0x10zz\n"},
        {{"-serve", "-target"}, "ambrel: expected argument for option -target\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ToolRun run = ambrel(load + c.args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.endsWith(c.message)) << run.err.toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        // nothing downloaded: the download's progress lines are missing
        EXPECT_EQ(run.out, "");
    }
}

TEST(AmbrelTool, OnAPipeTheProgressIsTheCompletionLinesOnlyAndQuietSaysNothing)
{
    const QStringList load = {"-target", "sim", "-solution", KESTRUN_TEST_DATA_DIR "/Stop/Stop.vzp", "-project",
                              "Stop", "-config", "ARM9"};
    const QString image = QStringLiteral(AMBREL_TEST_IMAGES "/stop.elf");
    const ToolRun run = ambrel(load + QStringList{image});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const QRegularExpression line("^(Erasing|Programming|Verifying) completed in [0-9]+\\.[0-9] "
                                  "(milli)?seconds( \\([0-9]+\\.[0-9] bytes/sec\\))?$");
    const QStringList lines = run.out.split('\n');
    ASSERT_GE(lines.size(), 3) << run.out.toStdString();
    EXPECT_TRUE(lines.last().isEmpty()) << run.out.toStdString();
    for (const QString &l : lines.mid(0, lines.size() - 1))
        EXPECT_TRUE(line.match(l).hasMatch()) << l.toStdString();
    EXPECT_TRUE(run.out.contains("\nProgramming completed in ")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("\nVerifying completed in ")) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains('\r'));

    const ToolRun quiet = ambrel(load + QStringList{"-quiet", image});
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err.toStdString();
    EXPECT_EQ(quiet.out.toStdString(), "");
    EXPECT_EQ(quiet.err.toStdString(), "");
}

// With a solution the list shows what the project's configuration gives the target, and the run ends
// after it: nothing is downloaded or started.
TEST(AmbrelTool, PropertiesListedWithASolutionAreTheConfigurationsAndEndTheRun)
{
    struct Case
    {
        const char *configuration;
        const char *interfaceType;
    } cases[] = {{"Cortex-M3 Debug", "ADIv5"}, {"ARM7TDMI Debug", "ARM7TDI"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.configuration);
        const ToolRun run = ambrel({"-target", "sim", "-solution", KESTRUN_TEST_DATA_DIR "/Echo/Echo.vzp", "-project",
                                    "Echo", "-config", c.configuration, "-listprops"});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.err.toStdString(), "");
        EXPECT_TRUE(run.out.startsWith("\"sim\" Properties:\n\n")) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(QString("  Name:        Debug Interface Type\n"
                                             "  Description: The type of debug interface the target has.\n"
                                             "  Value      : ") +
                                     c.interfaceType + "\n"))
            << run.out.toStdString();
        EXPECT_FALSE(run.out.contains("completed in")) << run.out.toStdString();
    }
    // The file-type list ends the run as well.
    const ToolRun types = ambrel({"-target", "sim", "-solution", KESTRUN_TEST_DATA_DIR "/Stop/Stop.vzp", "-project",
                                  "Stop", "-config", "ARM9", "-listfiletypes", AMBREL_TEST_IMAGES "/stop.elf"});
    EXPECT_EQ(types.exitCode, 0) << types.err.toStdString();
    EXPECT_EQ(types.out.toStdString(), kFileTypes);
}

TEST(AmbrelTool, TheSimulatorsPropertiesAreListedAndSetFromTheCommandLine)
{
    const ToolRun run = ambrel({"-target", "sim", "-listprops", "-setprop", "Erase All=yes", "-setprop",
                                "Erase All Timeout=0x10", "-listprops"});
    const std::string before = "\"sim\" Properties:\n"
                               "\n"
                               "  Name:        Erase All\n"
                               "  Description: Erase all erasable memory rather than individual segments when "
                               "downloading.\n"
                               "  Value      : No\n"
                               "\n"
                               "  Name:        Debug Interface Type\n"
                               "  Description: The type of debug interface the target has.\n"
                               "  Value      : ARM7TDI\n"
                               "\n"
                               "  Name:        Erase All Timeout\n"
                               "  Description: The timeout period for an erase all operation in milliseconds.\n"
                               "  Value      : 60000\n"
                               "\n";
    std::string after = before;
    after.replace(after.find("Value      : No"), 15, "Value      : Yes");
    after.replace(after.find("60000"), 5, "0");
    EXPECT_EQ(run.out.toStdString(), before + after);
    // The lists are all that was asked: the simulator's want of a solution does not matter.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err.toStdString(), "");

    const ToolRun bad = ambrel({"-target", "sim", "-setprop", "Debug Interface Type=JTAG", "-listprops"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.out.toStdString(), "");
    EXPECT_TRUE(bad.err.contains("ambrel: error: invalid value \"JTAG\"\n\nThe only valid values for "
                                 "\"Debug Interface Type\" are \""))
        << bad.err.toStdString();
}
