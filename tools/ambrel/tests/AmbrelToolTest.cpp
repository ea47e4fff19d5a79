// The staged ambrel as a user runs it: listings, usage text and the errors of the command line.

#include "tools/testsupport/RunTool.h"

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
