// The debug session without a main window: a debug start on the simulated Cortex-M3 over a program
// built with the ARM tool chain, through a host that records what the session asks of its window;
// then a stop at a breakpoint, a line step, a run to the breakpoint again, a step into and out of a
// call, Auto Step, a start that does not download, and a start whose program is missing.

#include "build/ARMBuildSystem.h"
#include "debugger/base/ARMRegisters.h"
#include "debugger/core/ARMDebugger.h"
#include "debuginfo/LoadFileFactory.h"
#include "debuginfo/LoadFileInterface.h"
#include "foundation/HException.h"
#include "ide/mainwindow/DebugSession.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "project/GCCProjectSystem.h"
#include "project/ProjectElement.h"
#include "target/sim/QuellinTargetInterface.h"
#include "tools/testsupport/SourceMarkers.h"
#include "ui/dialogs/VeskMessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kConfiguration = QStringLiteral("Debug");

// How often Auto Step asked whether to go on, and how often it may.
int autoStepAsked = 0;
int autoStepRounds = 0;

QString programSource()
{
    return QStringLiteral(SESSION_TEST_SOURCES "/sessionprogram.c");
}

int markedLine(const char *marker)
{
    return markedLineIn(programSource(), marker);
}

// What the session asks of its window, one line each, answered as a window would: the build
// question with No, the processor question with Yes. Applying the breakpoints list sets one line
// breakpoint; a stop selects frame 0.
class RecordingHost : public DebugSessionHost
{
public:
    RecordingHost(QuellinTargetInterface &target, ProjectElement *project) : m_target(target), m_project(project) {}

    DebugSession *session = nullptr;
    QStringList calls;
    int breakpointLine = 0;

    int ask(const WindowQuestion &question) override
    {
        calls << QStringLiteral("ask ") + question.text.section(QLatin1Char('\n'), 0, 0);
        return question.text.contains(QLatin1String("out of date")) ? int(VeskMessageBox::No)
                                                                    : int(VeskMessageBox::Yes);
    }
    void showStatusError(const QString &text) override { calls << QStringLiteral("status error ") + text; }
    void setStatusDisplay(DebuggerHost::RunState state) override
    {
        session->setRunState(state);
        if (state == DebuggerHost::Stopped)
            selectFrame(0);
    }
    void selectFrame(int index) override
    {
        session->setSelectedFrame(index, index >= 0 && theDebugger ? theDebugger->frame(index) : nullptr);
    }
    VeskCodeEdit *runControlEditor() const override { return nullptr; }
    ObjectFileInterface *currentExecutable() override { return nullptr; }
    ProjectElement *activeProject() const override { return m_project; }
    bool saveAll() override
    {
        calls << QStringLiteral("save all");
        return true;
    }
    bool build(bool active) override
    {
        calls << (active ? QStringLiteral("build active") : QStringLiteral("build selection"));
        return true;
    }
    void showTargetLog() override { calls << QStringLiteral("show target log"); }
    void clearTargetLog() override { calls << QStringLiteral("clear target log"); }
    void hideOutputWindow() override { calls << QStringLiteral("hide output"); }
    void switchWorkspace(int mode) override { calls << QStringLiteral("workspace %1").arg(mode); }
    void beginDebugging(ProjectElement *project) override
    {
        calls << QStringLiteral("begin ") + project->displayName();
        setStatusDisplay(DebuggerHost::Running);
        if (breakpointLine > 0)
            theDebugger->setLineBreakpoint(SymbolicDebuggerInterface::SourceMode, QString(), programSource(),
                                           breakpointLine, false, false, 0, 0);
    }
    void endDebugging() override
    {
        calls << QStringLiteral("end");
        setStatusDisplay(DebuggerHost::Idle);
        session->ended();
    }
    void stopDebugging() override
    {
        calls << QStringLiteral("stop");
        session->stop();
    }

    bool isTargetConnected() const override { return m_connected && m_connected->isConnected(); }
    bool hasTargetSelection() const override { return true; }
    TargetInterface *selectedTarget() const override { return &m_target; }
    TargetInterface *connectedTarget() const override { return m_connected; }
    void connectTarget(TargetInterface *target, bool, ProjectElement *project, const QString &configuration) override
    {
        calls << (target ? QStringLiteral("connect") : QStringLiteral("disconnect"));
        if (m_connected && m_connected != target)
            m_connected->disconnect();
        m_connected = target;
        if (!target)
            return;
        target->bindToProject(project, configuration);
        target->connect();
    }
    void restartCycleCounter() override { calls << QStringLiteral("cycle counter"); }
    void clearDebugTerminal() override { calls << QStringLiteral("clear terminal"); }
    QString loadFileType(const Path &path, ProjectElement *, const QString &) override
    {
        const char *type =
            ElfDwarfLoadFileFactory::instance().formatForFileName(QFile::encodeName(path.path()).constData());
        return type ? QString::fromLatin1(type) : QString();
    }
    std::shared_ptr<LoadFileInterface> openLoadFile(const Path &path, const QString &type, ProjectElement *,
                                                    const QString &) override
    {
        calls << QStringLiteral("open ") + type;
        if (!QFileInfo::exists(path.path()))
            throw HException(path.path().toStdString() + " does not exist.");
        return std::shared_ptr<LoadFileInterface>(ElfDwarfLoadFileFactory::instance().create(
            QFile::encodeName(path.path()).constData(), type.toLatin1().constData()));
    }
    void usingLoadFile(LoadFileInterface *image) override
    {
        calls << QStringLiteral("using entry 0x%1").arg(image->entryPoint(), 0, 16);
    }
    bool downloadLoadFile(TargetInterface *target, LoadFileInterface *image, const QString &name) override
    {
        calls << QStringLiteral("download");
        target->download(image, name, false);
        return true;
    }

private:
    QuellinTargetInterface &m_target;
    ProjectElement *m_project;
    TargetInterface *m_connected = nullptr;
};

// The debugger asks for the target and the run state; its stops reach the session as the main
// window's breakpoint report does.
class SessionDebuggerHost : public DebuggerHost
{
public:
    SessionDebuggerHost(const DebugSession &session, TargetInterface &target) : m_session(session), m_target(target) {}
    TargetInterface *currentTargetInterface() const override { return &m_target; }
    RunState runState() const override { return m_session.runState(); }

private:
    const DebugSession &m_session;
    TargetInterface &m_target;
};

class DebugSessionSimulatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ProjectElement *root = projects.newSolution(QStringLiteral("S"), dir.path());
        solution.reset(root);
        project = projects.newProject(root, QStringLiteral("app"), dir.filePath(QStringLiteral("app")),
                                      QStringLiteral("Executable"));
        for (const auto &[name, value] :
             {std::pair{"arm_simulator_memory_simulation_filename",
                        QStringLiteral(SIMTARGET_BOARDS "/Generic_CortexM3/Generic_CortexM3_MemorySimulation.so")},
              std::pair{"arm_architecture", QStringLiteral("v7M")},
              std::pair{"arm_core_type", QStringLiteral("Cortex-M3")},
              std::pair{"arm_endian", QStringLiteral("Little")}})
            projects.setPropertyValue(project, QString::fromLatin1(name), QStringLiteral("Common"), value);
        // The project's output is the program built for the test.
        output = builds.outputFile(project, kConfiguration, true);
        ASSERT_FALSE(output.isEmpty());
        QDir().mkpath(QFileInfo(output).absolutePath());
        ASSERT_TRUE(QFile::copy(QStringLiteral(SESSION_TEST_PROGRAM), output)) << output.toStdString();

        auto recording = std::make_unique<RecordingHost>(target, project);
        host = recording.get();
        session = std::make_unique<DebugSession>(std::move(recording));
        host->session = session.get();
        debuggerHost = std::make_unique<SessionDebuggerHost>(*session, target);
        debugger.setHost(debuggerHost.get());
        theDebugger = &debugger;
        QObject::connect(&target, &TargetInterface::stateChanged, &debugger, &ARMDebugger::targetStateChanged);
        QObject::connect(&debugger, &SymbolicDebuggerInterface::onBreakpoint, session.get(), [this] {
            ++stops;
            host->setStatusDisplay(DebuggerHost::Stopped);
        });
        host->breakpointLine = markedLine("LOOP_CALL");
        ASSERT_GT(host->breakpointLine, 0);
    }
    void TearDown() override
    {
        debugger.pollTimer()->stop();
        if (target.isConnected())
            target.disconnect();
        theDebugger = nullptr;
        session.reset();
        solution.reset();
        projects.closeSolution();
    }

    // Turns the event loop until the debugger reports the next stop (true) or the time is up.
    bool waitForStop()
    {
        const int before = stops;
        QElapsedTimer timer;
        timer.start();
        while (stops == before && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return stops != before && session->runState() == DebuggerHost::Stopped;
    }
    // The source line of the selected frame.
    int frameLine()
    {
        if (!session->currentFrame() || !session->currentFrame()->registers)
            return -1;
        auto mode = SymbolicDebuggerInterface::SourceMode;
        QString program, document, function;
        int line = 0;
        const std::uint32_t pc = session->currentFrame()->registers->currentRegister(15);
        if (!debugger.disassembleRange(mode, pc, program, document, function, line))
            return -1;
        return mode == SymbolicDebuggerInterface::SourceMode ? line : -1;
    }
    // The calls of a start, from connecting on (the build check before depends on the build).
    QStringList startCalls() const
    {
        const qsizetype from = host->calls.indexOf(QStringLiteral("connect"));
        return from < 0 ? host->calls : host->calls.mid(from);
    }

    QTemporaryDir dir;
    GCCProjectSystem projects{QStringLiteral(".elf")};
    ARMBuildSystem builds{QStringList{}};
    std::unique_ptr<ProjectElement> solution;
    ProjectElement *project = nullptr;
    QString output;
    QuellinTargetInterface target;
    ARMDebugger debugger;
    std::unique_ptr<DebugSession> session;
    RecordingHost *host = nullptr;
    std::unique_ptr<SessionDebuggerHost> debuggerHost;
    int stops = 0;
};

} // namespace

TEST_F(DebugSessionSimulatorTest, AStartStopsAtTheBreakpointStepsALineAndRunsToTheBreakpointAgain)
{
    session->startDebugging(project, kConfiguration, true, true, false);
    ASSERT_EQ(host->calls.value(0), QStringLiteral("save all"));
    const QStringList expected{QStringLiteral("connect"),
                               QStringLiteral("clear target log"),
                               QStringLiteral("workspace 2"),
                               QStringLiteral("show target log"),
                               QStringLiteral("open elf"),
                               QStringLiteral("using entry 0x%1").arg(session->entryPoint(), 0, 16),
                               QStringLiteral("download"),
                               QStringLiteral("cycle counter"),
                               QStringLiteral("begin app"),
                               QStringLiteral("clear terminal")};
    EXPECT_EQ(startCalls(), expected);
    EXPECT_NE(session->entryPoint(), 0u);
    ASSERT_TRUE(waitForStop());
    EXPECT_EQ(frameLine(), markedLine("LOOP_CALL"));
    EXPECT_EQ(session->currentFrameIndex(), 0);

    // A line step goes over the call to the next line; the run goes round the loop to the
    // breakpoint again.
    session->step(DebugSession::StepOver);
    EXPECT_EQ(session->runState(), DebuggerHost::Running);
    ASSERT_TRUE(waitForStop());
    EXPECT_EQ(frameLine(), markedLine("LOOP_NEXT"));
    session->go();
    ASSERT_TRUE(waitForStop());
    EXPECT_EQ(frameLine(), markedLine("LOOP_CALL"));
    // Into the call: the session stops at the function's entry; out of it, back in the caller's line.
    session->step(DebugSession::StepInto);
    ASSERT_TRUE(waitForStop());
    EXPECT_EQ(frameLine(), markedLine("TWICE_ENTRY"));
    session->step(DebugSession::StepOut);
    ASSERT_TRUE(waitForStop());
    EXPECT_EQ(frameLine(), markedLine("LOOP_CALL"));
    // Auto Step goes on while it is wanted, each step waiting for its stop.
    autoStepAsked = 0;
    autoStepRounds = 1;
    session->autoStep([] { return ++autoStepAsked <= autoStepRounds; });
    EXPECT_EQ(autoStepAsked, 2);
    EXPECT_FALSE(session->isAutoStepping());
    EXPECT_EQ(session->runState(), DebuggerHost::Stopped);
    EXPECT_EQ(frameLine(), markedLine("LOOP_NEXT"));

    host->calls.clear();
    session->stop();
    EXPECT_EQ(host->calls, QStringList{QStringLiteral("end")});
    EXPECT_EQ(session->runState(), DebuggerHost::Idle);
    EXPECT_EQ(session->currentFrame(), nullptr);
    EXPECT_TRUE(target.isConnected());
}

TEST_F(DebugSessionSimulatorTest, ResetAndDebugRunsTheProgramInMemoryWithoutADownload)
{
    session->startDebugging(project, kConfiguration, true, true, false);
    ASSERT_TRUE(waitForStop());
    session->stop();
    host->calls.clear();

    // The target stays connected for the project: no new connection, no download, the program
    // starts again from its entry point.
    session->startDebugging(project, kConfiguration, true, false, false);
    EXPECT_FALSE(host->calls.contains(QStringLiteral("connect")));
    EXPECT_FALSE(host->calls.contains(QStringLiteral("download")));
    EXPECT_TRUE(host->calls.contains(QStringLiteral("begin app")));
    ASSERT_TRUE(waitForStop());
    EXPECT_EQ(frameLine(), markedLine("LOOP_CALL"));
    session->stop();
}

TEST_F(DebugSessionSimulatorTest, AMissingProgramStopsTheStartedSessionAndIsThrownOn)
{
    ASSERT_TRUE(QFile::remove(output));
    std::string message;
    try {
        session->startDebugging(project, kConfiguration, true, true, false);
    } catch (const HException &e) {
        message = e.message();
    }
    EXPECT_EQ(message, output.toStdString() + " does not exist.");
    // The debug layout was shown: the session is stopped before the failure passes on.
    const QStringList calls = startCalls();
    ASSERT_GE(calls.size(), 4);
    // The type of a missing file is not known.
    EXPECT_EQ(calls.mid(calls.size() - 3), (QStringList{QStringLiteral("open "), QStringLiteral("stop"),
                                                       QStringLiteral("end")}));
    EXPECT_FALSE(calls.contains(QStringLiteral("begin app")));
    EXPECT_EQ(session->runState(), DebuggerHost::Idle);
}
