// The bundled sample on the simulator target: the Release images, built by the staged tessick, run
// to their end over the board libraries that Hello.vzp names, and print on the simulated UART what
// the emulated board prints.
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
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include "tools/testsupport/MissingTool.h"

namespace {

const QString kStage = QStringLiteral(KESTRUN_STAGE_DIR);

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray expectedOutput(const QByteArray &board)
{
    const QByteArray greeting = "Hello from the " + board + " board";
    quint32 sum = 0;
    for (const char ch : greeting)
        sum = ((sum << 1) | (sum >> 31)) + quint8(ch);
    return greeting + "\n  1: checksum = 0x" + QByteArray::number(sum, 16).toUpper().rightJustified(8, '0')
           + "\n  2: length = 0x" + QByteArray::number(greeting.size(), 16).toUpper().rightJustified(8, '0')
           + "\n2 lines reported\n";
}

QByteArray runOnEmulatedBoard(const QString &qemu, const QString &elf)
{
    QProcess board;
    board.setProgram(qemu);
    board.setArguments({"-M", "lm3s6965evb", "-display", "none", "-monitor", "none", "-serial", "stdio", "-kernel", elf});
    board.start();
    if (!board.waitForStarted(10000))
        return QByteArray();
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    while (!output.contains("lines reported\n") && board.state() == QProcess::Running && clock.elapsed() < 30000) {
        board.waitForReadyRead(1000);
        output += board.readAllStandardOutput();
    }
    board.kill();
    board.waitForFinished(10000);
    return output;
}

struct SampleOnSimulator : ::testing::Test
{
    QTemporaryDir dir;
    QString solution;

    void SetUp() override
    {
        const QString staged = kStage + QStringLiteral("/samples/Hello");
        ASSERT_TRUE(QFileInfo(staged + "/Hello.vzp").isFile()) << "sample not staged";
        solution = dir.filePath(QStringLiteral("Hello"));
        QDirIterator it(staged, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = solution + from.mid(staged.size());
            ASSERT_TRUE(QDir().mkpath(QFileInfo(to).path()));
            ASSERT_TRUE(QFile::copy(from, to));
            QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner);
        }
    }

    // Builds the configuration, runs it on the simulator to the library's _exit and returns what the
    // UART printed.
    QByteArray runOnSimulator(const QString &configuration)
    {
        const ToolRun build = runTool(stagedProgram(QStringLiteral("tessick")),
                                      {QStringLiteral("Hello.vzp"), QStringLiteral("-config"), configuration}, solution,
                                      {"XDG_CONFIG_HOME=" + dir.filePath(QStringLiteral("config"))});
        EXPECT_EQ(build.exitCode, 0) << build.out.toStdString() << build.err.toStdString();
        const QString elf = solution + QLatin1Char('/') + configuration + QStringLiteral("/Hello.elf");

        setMacro(globalMacroMap(), QStringLiteral("TargetsDir"), kStage + QStringLiteral("/targets"));
        ARMProjectSystem projects;
        ARMBuildSystem builds{QStringList()};
        projects.openSolution(solution + QStringLiteral("/Hello.vzp"));
        ProjectElement *project = projects.findProjectByName(projects.root(), QStringLiteral("Hello"));
        EXPECT_NE(project, nullptr);
        if (!project)
            return QByteArray();
        const QString uart = dir.filePath(configuration + QStringLiteral(".uart"));
        projects.setPropertyValue(project, QStringLiteral("arm_simulator_memory_simulation_parameter"),
                                  QStringLiteral("Common"), QStringLiteral("uart=") + uart);

        QuellinTargetInterface target;
        target.bindToProject(project, configuration);
        try {
            target.connect();
            ElfDwarfFile image(Path(elf), false);
            target.download(&image, elf, true);
            const ElfSymbol *exit = image.elfImage().findSymbol(QStringLiteral("_exit"));
            EXPECT_NE(exit, nullptr);
            if (exit)
                target.addBreakpoint(
                    target.createBreakpoint(exit->value() & ~1u, 2, 0, 0, 0, BreakpointFlag::Execute, false).release());
            target.reset(true, false);
            target.go();
            EXPECT_EQ(target.registers()->pc(), exit ? (exit->value() & ~1u) : 0u);
            target.disconnect();
        } catch (const HException &e) {
            ADD_FAILURE() << e.message();
        }
        projects.closeSolution();
        return readFile(uart);
    }
};

TEST_F(SampleOnSimulator, ARM7TDMIReleaseRunsToItsEnd)
{
    EXPECT_EQ(runOnSimulator(QStringLiteral("ARM7TDMI Release")).toStdString(), expectedOutput("ARM7TDMI").toStdString());
}

TEST_F(SampleOnSimulator, CortexM3ReleasePrintsWhatTheEmulatedBoardPrints)
{
    const QByteArray simulated = runOnSimulator(QStringLiteral("Cortex-M3 Release"));
    EXPECT_EQ(simulated.toStdString(), expectedOutput("Cortex-M3").toStdString());
    const QString qemu = QStandardPaths::findExecutable(QStringLiteral("qemu-system-arm"));
    if (qemu.isEmpty())
        KESTRUN_MISSING_TOOL() << "qemu-system-arm is not installed";
    EXPECT_EQ(simulated.toStdString(),
              runOnEmulatedBoard(qemu, solution + QStringLiteral("/Cortex-M3 Release/Hello.elf")).toStdString());
}

} // namespace
