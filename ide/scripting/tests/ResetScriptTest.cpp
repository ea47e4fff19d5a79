// A target's reset script on the simulator target runs through the IDE's script system: the bundled
// sample, built by the staged tessick, is downloaded, the reset runs the project's reset script with
// the actions switched, and the program then runs to its end.
#include "ScriptingTestSupport.h"

#include "tools/testsupport/RunTool.h"

#include "target/sim/QuellinTargetInterface.h"

#include "build/ARMBuildSystem.h"
#include "debuginfo/ElfDwarfFile.h"
#include "foundation/HException.h"
#include "foundation/Macros.h"
#include "project/ARMProjectSystem.h"
#include "project/ProjectElement.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

const QString kStage = QStringLiteral(KESTRUN_STAGE_DIR);
const QString kConfiguration = QStringLiteral("Cortex-M3 Release");

// The order of steps is fixed by what each needs: build the copy, open the project, set its
// properties, bind and connect the target, download, then reset. The uart file is read at the end,
// after the target is disconnected.
TEST(ResetScript, RunsThroughTheScriptSystemAndLeavesItIdle)
{
    // The build and the opened project work on a copy, so the staged sample is left as it is and
    // the copy goes with the folder.
    QTemporaryDir dir;
    const QString staged = kStage + QStringLiteral("/samples/Hello");
    ASSERT_TRUE(QFileInfo(staged + "/Hello.vzp").isFile()) << "sample not staged";
    const QString solution = dir.filePath(QStringLiteral("Hello"));
    QDirIterator it(staged, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        // Keeps the path below the staged folder, leading slash included: samples/Hello/Hello.vzp
        // in the stage becomes /Hello.vzp under the solution folder.
        const QString to = solution + from.mid(staged.size());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(to).path()));
        ASSERT_TRUE(QFile::copy(from, to));
        // QFile::copy() takes over the source's permissions, so a read-only staged file would give
        // a copy that can't be written.
        QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner);
    }
    // The tool runs in the copied folder with a configuration folder of its own, so the user's
    // settings there don't affect the build.
    const ToolRun build = runTool(stagedProgram(QStringLiteral("tessick")),
                                  {QStringLiteral("Hello.vzp"), QStringLiteral("-config"), kConfiguration}, solution,
                                  {"XDG_CONFIG_HOME=" + dir.filePath(QStringLiteral("config"))});
    ASSERT_EQ(build.exitCode, 0) << build.out.toStdString() << build.err.toStdString();
    const QString elf = solution + QLatin1Char('/') + kConfiguration + QStringLiteral("/Hello.elf");

    StandInMainWindow window;
    IdeScriptHooks hooks(&window);
    BoxRecorder recorder;
    setMacro(globalMacroMap(), QStringLiteral("TargetsDir"), kStage + QStringLiteral("/targets"));
    ARMProjectSystem projects;
    ARMBuildSystem builds{QStringList()};
    projects.openSolution(solution + QStringLiteral("/Hello.vzp"));
    ProjectElement *project = projects.findProjectByName(projects.root(), QStringLiteral("Hello"));
    ASSERT_NE(project, nullptr);
    const QString uart = dir.filePath(QStringLiteral("uart"));
    auto setProperty = [&](const char *name, const QString &value) {
        projects.setPropertyValue(project, QString::fromLatin1(name), QStringLiteral("Common"), value);
    };
    setProperty("arm_simulator_memory_simulation_parameter", QStringLiteral("uart=") + uart);
    // The reset script writes a word of SRAM and reads it back; what the script system's state is
    // while it runs is noted with each message.
    setProperty("target_reset_script",
                QStringLiteral("TargetInterface.pokeUint32(0x20000100, 0xCAFE0001);\n"
                               "TargetInterface.message('sram ' + TargetInterface.peekUint32(0x20000100));"));

    QuellinTargetInterface target;
    QStringList messages;
    // Each message is tagged with the state at the moment it arrives, as checks after reset()
    // would only see the idle state again.
    QObject::connect(&target, qOverload<const QString &>(&TargetInterface::message), &window, [&](const QString &m) {
        const bool running = VeskScriptSystem::instance().isRunning() && window.stop->isEnabled() && !window.run->isEnabled();
        messages << m + (running ? QStringLiteral(" (running)") : QString());
    });
    target.bindToProject(project, kConfiguration);
    try {
        target.connect();
        ElfDwarfFile image(Path(elf), false);
        target.download(&image, elf, true);
        const ElfSymbol *exit = image.elfImage().findSymbol(QStringLiteral("_exit"));
        ASSERT_NE(exit, nullptr);
        // Bit 0 of a Thumb function's symbol value marks the instruction set and isn't part of the
        // address: 0x1235 gives 0x1234. release() hands the breakpoint over to the target.
        target.addBreakpoint(
            target.createBreakpoint(exit->value() & ~1u, 2, 0, 0, 0, BreakpointFlag::Execute, false).release());
        // Drops what connecting and downloading reported, so the message found below comes from
        // the reset.
        messages.clear();
        target.reset(true, false);
        // 3405643777 is 0xCAFE0001 read as an unsigned decimal number; the suffix shows that the
        // script ran with the actions switched.
        EXPECT_TRUE(messages.contains(QStringLiteral("sram 3405643777 (running)"))) << messages.join('\n').toStdString();
        EXPECT_FALSE(VeskScriptSystem::instance().isRunning());
        EXPECT_TRUE(window.run->isEnabled());
        EXPECT_FALSE(window.stop->isEnabled());
        EXPECT_TRUE(recorder.boxes.isEmpty()) << recorder.boxes.join('\n').toStdString();
        target.go();
        // The pc is read right after go(), so the run must have reached the breakpoint at _exit by
        // then.
        EXPECT_EQ(target.registers()->pc(), exit->value() & ~1u);

        // A failing reset script shows its box over the main window and leaves the system idle.
        setProperty("target_reset_script", QStringLiteral("TargetInterface.error('no board here');"));
        // The changed property has to take effect without binding or connecting again.
        target.reset(true, false);
        EXPECT_EQ(recorder.boxes, QStringList{"Script Runtime Error: no board here"});
        EXPECT_FALSE(VeskScriptSystem::instance().isRunning());
        EXPECT_TRUE(window.run->isEnabled());
        EXPECT_FALSE(window.stop->isEnabled());
        target.disconnect();
    } catch (const HException &e) {
        // An exception is recorded as a failure, and the test goes on to close the solution.
        ADD_FAILURE() << e.message();
    }
    projects.closeSolution();
    QFile output(uart);
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    EXPECT_TRUE(output.readAll().contains("Hello from the Cortex-M3 board\n"));
}

} // namespace
