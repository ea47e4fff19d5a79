#pragma once
// A debugging session on the simulator target over one of the test programs, with a recording I/O
// terminal, and helpers that find the marked lines of the program's source.

#include "RecordingTerminal.h"
#include "TargetTestSupport.h"

#include "debugger/core/ARMDebugger.h"
#include "debugger/core/DebuggerHost.h"

#include "debuginfo/ElfDwarfFile.h"
#include "target/TargetIOServer.h"
#include "target/sim/QuellinTargetInterface.h"
#include "tools/testsupport/SourceMarkers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <memory>

namespace debuggertest {

inline QString programPath(const char *name)
{
    return QStringLiteral(DEBUGGER_TEST_PROGRAMS "/") + QLatin1String(name) + QStringLiteral(".elf");
}

inline QString sourcePath()
{
    return QStringLiteral(DEBUGGER_TEST_SOURCES "/program.c");
}

// Turns the event loop until the counter moves (true) or the time is up.
inline bool waitForChange(const int &counter, int timeoutMs)
{
    const int before = counter;
    QElapsedTimer timer;
    timer.start();
    while (counter == before && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return counter != before;
}

using ::markedLineIn;

inline int markedLine(const char *marker)
{
    return markedLineIn(sourcePath(), marker);
}

inline QString board(const char *name)
{
    return QStringLiteral(SIMTARGET_BOARDS "/") + QLatin1String(name) + QLatin1Char('/') + QLatin1String(name) +
           QStringLiteral("_MemorySimulation.so");
}

// The simulator target, its host and the debugger, wired as the hosts wire them once the board is
// chosen on the project.
struct SimulatorSession
{
    SimulatorSession() : server(nullptr, &terminal) {}
    ~SimulatorSession()
    {
        debugger.pollTimer()->stop();
        setDebuggerHost(nullptr);
    }

    void wire()
    {
        project.set("arm_endian", QStringLiteral("Little"));
        project.bind(target);
        host.setCurrentTargetInterface(&target);
        host.setTargetIOServer(&server);
        host.setRunState(DebuggerHost::Running);
        debugger.setHost(&host);
        QObject::connect(&target, &TargetInterface::stateChanged, &debugger, &ARMDebugger::targetStateChanged);
        QObject::connect(&debugger, &SymbolicDebuggerInterface::onBreakpoint, &debugger, [this] { ++stops; });
    }
    // Turns the event loop until the debugger reports a stop (true) or the time is up.
    bool waitForStop(int timeoutMs = 5000) { return waitForChange(stops, timeoutMs); }
    std::uint32_t symbol(const char *name)
    {
        const ElfSymbol *s = file->elfImage().findSymbol(QLatin1String(name));
        return s ? s->value() : 0;
    }

    hosttarget::ProjectFixture project;
    QuellinTargetInterface target;
    RecordingTerminal terminal;
    TargetIOServer server;
    DebuggerHost host;
    ARMDebugger debugger;
    std::unique_ptr<ElfDwarfFile> file;
    int stops = 0;
};

struct Session : SimulatorSession
{
    // program: a test program name; cortexM3 chooses the board and core.
    explicit Session(const char *program) : cortexM3(QByteArray(program).startsWith("m3"))
    {
        if (cortexM3) {
            project.set("arm_simulator_memory_simulation_filename", board("Generic_CortexM3"));
            project.set("arm_architecture", QStringLiteral("v7M"));
            project.set("arm_core_type", QStringLiteral("Cortex-M3"));
        } else if (QByteArray(program).startsWith("arm9")) {
            project.set("arm_simulator_memory_simulation_filename", board("Generic_ARM9"));
            project.set("arm_architecture", QStringLiteral("v5TE"));
            project.set("arm_core_type", QStringLiteral("ARM926EJ-S"));
        } else {
            project.set("arm_simulator_memory_simulation_filename", board("Generic_ARM7TDMI"));
            project.set("arm_architecture", QStringLiteral("v4T"));
            project.set("arm_core_type", QStringLiteral("ARM7TDMI"));
        }
        wire();
        QObject::connect(&target, &TargetInterface::commRXReady, &debugger, &ARMDebugger::targetCommRXReady);
        // As the hosts do: the program's exit ends the run.
        QObject::connect(&server, &TargetIOServer::exitOccurred, &debugger, [this](int code) {
            exitCode = code;
            target.stop(false);
        });
        target.connect();
        const QString path = programPath(program);
        file = std::make_unique<ElfDwarfFile>(Path(path), true);
        target.download(file.get(), path, false);
        target.reset(true, false);
        if (cortexM3) {
            // A debugger is attached: halting debug on, so the program makes its requests.
            target.writeUint32(0xE000EDF0u, 0xA05F0001u);
        }
        debugger.setUpDebugComms(Path(path), file.get());
    }

    // Turns the event loop for a while (the program is expected to keep running or waiting).
    void spin(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    template <typename Condition> bool spinUntil(Condition done, int timeoutMs = 5000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }
    std::uint32_t pc() { return target.registers()->currentRegister(15); }
    // The source line of frame 0.
    int line()
    {
        SymbolicDebuggerInterface::debugMode mode = SymbolicDebuggerInterface::SourceMode;
        QString program, document, function;
        int l = 0;
        debugger.disassembleRange(mode, pc(), program, document, function, l);
        return mode == SymbolicDebuggerInterface::SourceMode ? l : -1;
    }
    // A user breakpoint at the first address of a marked line.
    void breakAt(const char *marker)
    {
        std::uint32_t address = 0;
        ASSERT_TRUE(debugger.firstAddressOfLine(SymbolicDebuggerInterface::SourceMode, sourcePath(),
                                                markedLine(marker), address))
            << marker;
        auto bp = target.createBreakpoint(address, 1, 0, 0xFFFFFFFFu, 0, BreakpointFlag::Execute, false);
        target.addBreakpoint(bp.release());
    }

    bool cortexM3;
    int exitCode = -1;
};

} // namespace debuggertest
