// The debugger against a small fake ARM target whose registers, memory, states and answers the test
// chooses: the stop handling, debug I/O transports, exception catching, register groups and access,
// and the disassembly blocks.
#include "HostMemoryTarget.h"
#include "RecordingTerminal.h"

#include "debugger/core/ARMDebugger.h"
#include "debugger/core/DebuggerHost.h"
#include "debugger/core/SymbolicDebuggerInterface.h"

#include "debugger/expression/ARMDwarfExpressionEvaluator.h"
#include "debuginfo/ElfDwarfFile.h"
#include "debuginfo/ExpressionType.h"
#include "foundation/HException.h"
#include "debuginfo/VarInfo.h"
#include "debuginfo/VariableLineReceiver.h"
#include "target/TargetIOServer.h"

#include <gtest/gtest.h>

using hosttarget::HostMemoryTarget;

namespace {

// Collects what the debugger would show a user, so a test can compare exact text. A warning
// becomes one string of caption, colon and text, for example "Stop failed: Cannot stop CPU", while
// an error keeps its message unchanged. The order of the entries is the order of the calls.
class RecordingHost : public DebuggerHost
{
public:
    void displayError(const QString &message) override { errors << message; }
    void warning(const QString &caption, const QString &text) override { warnings << caption + ": " + text; }
    int maximumBacktraceCalls() const override { return backtraceLimit; }
    QStringList errors, warnings;
    // High enough that the unwinding tests reach the natural end of their call chains; the
    // backtrace test lowers it to 1 and 0 to see the list cut short.
    int backtraceLimit = 100;
};

// The fake target with the answers the debugger asks of an ARM target.
class FakeTarget : public HostMemoryTarget
{
public:
    // Memory covers 0 to 0x3FFF and 0x20000000 to 0x20000FFF. Tests rely on the gaps: 0x8000 is a
    // PC whose instruction cannot be read, and 0x90000000 a text pointer that leads nowhere. The
    // target begins connected and stopped, so a test can write registers and memory straight away.
    FakeTarget()
    {
        memory.addRegion(0, 0x4000, 0);
        memory.addRegion(0x20000000, 0x1000, 0);
        connected = true;
        state = Stopped;
    }
    // The call is counted before the refusal is decided, so stopCalls includes refused requests. A
    // refusal returns false without entering the base class, which leaves the fake's state as it
    // was.
    bool stop(bool notify) override
    {
        ++stopCalls;
        return refuseStop ? false : HostMemoryTarget::stop(notify);
    }
    // The count goes up before the callback runs, because the callback may throw or call back into
    // the debugger; a poll that ends in an exception is still counted.
    void poll() override
    {
        ++polls;
        if (onPoll)
            onPoll();
    }
    std::unique_ptr<ARMBreakpoint> createBreakpoint(std::uint32_t address, std::uint32_t length,
                                                    std::uint32_t dataValue, std::uint32_t dataMask,
                                                    std::uint32_t count, std::uint32_t flags, bool hardware) override
    {
        // Throwing before the base class is reached means no breakpoint object exists after a
        // refusal, and the message given here is the text that the debugger later puts behind its
        // own prefix.
        if (!refuseBreakpoints.isEmpty())
            throw DebuggerBreakpointFailure(refuseBreakpoints);
        return HostMemoryTarget::createBreakpoint(address, length, dataValue, dataMask, count, flags, hardware);
    }
    void readBytes(std::uint32_t address, std::uint32_t count, std::uint8_t *data) override
    {
        if (failReads)
            throw HException("Memory read operation failed");
        HostMemoryTarget::readBytes(address, count, data);
    }
    std::uint32_t vectorCatch() override { return catchMask; }
    void setVectorCatch(std::uint32_t mask) override { catchMask = mask; }
    std::uint32_t caughtException() override { return caught; }
    const MemoryRangeList &memoryRanges() override { return ranges; }
    // Keeps the operands as text in the order coprocessor, opcode1, opcode2, CRn, CRm and answers
    // with a fixed value. A test can then check both halves of the path: that the instruction word
    // was taken apart correctly, and that the value came back to the caller.
    bool executeMRC(int coprocessor, int opcode1, int opcode2, int crn, int crm, std::uint32_t &value) override
    {
        mrc = QStringLiteral("%1 %2 %3 %4 %5").arg(coprocessor).arg(opcode1).arg(opcode2).arg(crn).arg(crm);
        value = 0x41069265;
        return true;
    }

    bool refuseStop = false;
    QString refuseBreakpoints; // the failure's message when not empty
    bool failReads = false;
    int stopCalls = 0;
    int polls = 0;
    // Empty by default, which is why poll() tests it before the call. A test sets it to act in the
    // middle of a poll.
    std::function<void()> onPoll;
    std::uint32_t catchMask = 0;
    std::uint32_t caught = 0;
    MemoryRangeList ranges;
    QString mrc;
};

// Wires a debugger to the fake target, a recording terminal and a recording host, and counts the
// three signals the tests look at. Member order matters: the server is built with the terminal's
// address, so the terminal comes first, and the debugger comes after the target, server and host,
// so it is destroyed while those still exist.
struct Fixture
{
    Fixture() : server(nullptr, &terminal)
    {
        // This flag is global and outlives a fixture. Construction sets it to the classic ARM
        // kind, so a Cortex-M test has to clear it after creating the fixture, not before.
        notCortexM = true;
        host.setCurrentTargetInterface(&target);
        host.setTargetIOServer(&server);
        // The host already knows its target and its I/O server when the debugger receives it.
        debugger.setHost(&host);
        QObject::connect(&debugger, &SymbolicDebuggerInterface::onBreakpoint, [this] { ++breakpoints; });
        QObject::connect(&debugger, &SymbolicDebuggerInterface::onConnect, [this] { ++connects; });
        QObject::connect(&debugger, &SymbolicDebuggerInterface::onDisconnect, [this] { ++disconnects; });
    }
    ~Fixture()
    {
        // The destructor body runs before the members are destroyed, so breakpoints a test left
        // planted are discarded while target, host and debugger are all still there. Restoring the
        // flag then keeps a Cortex-M test from changing the register layout for the next one.
        target.breakpointSet().discardAll();
        notCortexM = true;
    }
    // Plays a halt in two steps: the fake gets its new PC, then the debugger is told of the stop
    // by a direct call. Everything the debugger does about it has happened when this returns, so a
    // test can check counts on the next line.
    void stopAt(std::uint32_t pc)
    {
        target.stopAt(pc);
        debugger.targetStateChanged(TargetInterface::Stopped);
    }
    // Counts the resumes recorded in the target's trace. Together with the breakpoints counter it
    // tells a stop that was reported from one the debugger quietly ran on from.
    int goes() const { return int(target.trace.count(QStringLiteral("go"))); }

    FakeTarget target;
    debuggertest::RecordingTerminal terminal;
    TargetIOServer server;
    RecordingHost host;
    ARMDebugger debugger;
    int breakpoints = 0, connects = 0, disconnects = 0;
};

// Leaf and structure lines as "name = value" with indentation for members.
class LineBuilder : public VariableLineReceiver
{
public:
    // As the variable windows answer: pointers on one line, arrays and structures expanded.
    int pointerExpansion(const QString &, const QString &, std::uint32_t, int &) override { return 0; }
    int arrayExpansion(const QString &, const QString &, int &) override { return 2; }
    int structExpansion(const QString &, const QString &) override { return 1; }
    // Appends to lines, expressions and locations together, so one index describes the same entry
    // in all three. A value that comes without a variable record gets location -1.
    void addValue(const QString &name, const QString &expression, const ExpressionType &value, const QString &,
                  std::unique_ptr<VarInfo> variable) override
    {
        lines << indent() + name + " = " + show(value);
        expressions << expression;
        locations << (variable ? int(variable->location) : -1);
    }
    // The header line is written at the current depth and the depth is raised afterwards, so the
    // members appear two spaces further in. The line has no closing brace: a structure worth
    // 0x1018 reads "spsr_fiq {0x1018". It also adds an entry to expressions and locations, which
    // keeps the three lists in step.
    int beginStruct(const QString &name, const QString &expression, const ExpressionType &value, const QString &,
                    std::unique_ptr<VarInfo>, std::uint32_t) override
    {
        lines << indent() + name + " {" + show(value);
        expressions << expression;
        locations << -1;
        ++depth;
        return int(lines.size());
    }
    void endStruct(int) override { --depth; }
    // Arrays add no line and no depth; a test that needs them would have to record them here and
    // keep the three lists equally long.
    int beginArray(const QString &, const QString &, const ExpressionType &, const QString &,
                   std::unique_ptr<VarInfo>, std::uint32_t) override
    {
        return 0;
    }
    void endArray(int) override {}
    // Strings appear as they are, such as a mode name; other kinds appear as unsigned hexadecimal
    // without leading zeros, so a set flag reads 0x1.
    static QString show(const ExpressionType &value)
    {
        if (value.kind() == ExpressionType::String)
            return value.text();
        return QStringLiteral("0x") + QString::number(value.toUnsigned(), 16);
    }
    QString indent() const { return QString(depth * 2, QLatin1Char(' ')); }
    // Counts the lines without indentation, that is registers and structure headers but not
    // structure members.
    int topLevel() const
    {
        int n = 0;
        for (const QString &l : lines)
            n += !l.startsWith(QLatin1Char(' '));
        return n;
    }
    QStringList lines, expressions;
    QList<int> locations;
    int depth = 0;
};

} // namespace

// The run state of the host decides whether a stop belongs to the session. While it is Idle or
// Building, the stop raises no signal, builds no frames and leaves polling alone; once it is
// Stopped, the same call does all three.
TEST(DebuggerStates, ConnectAndDisconnectAreReportedAndAStopOutsideRunningOrStoppedIsIgnored)
{
    Fixture f;
    f.debugger.targetStateChanged(TargetInterface::Connected);
    f.debugger.targetStateChanged(TargetInterface::Disconnected);
    EXPECT_EQ(f.connects, 1);
    EXPECT_EQ(f.disconnects, 1);
    for (DebuggerHost::RunState runState : {DebuggerHost::Idle, DebuggerHost::Building}) {
        f.host.setRunState(runState);
        // Started by hand in each pass so that a stop wrongly accepted would show itself by
        // turning the timer off.
        f.debugger.pollTimer()->start(0);
        f.stopAt(0x100);
        EXPECT_EQ(f.breakpoints, 0);
        EXPECT_TRUE(f.debugger.pollTimer()->isActive()) << runState;
        EXPECT_EQ(f.debugger.numberOfFrames(), 0);
    }
    f.host.setRunState(DebuggerHost::Stopped);
    f.stopAt(0x100);
    EXPECT_EQ(f.breakpoints, 1);
    EXPECT_FALSE(f.debugger.pollTimer()->isActive());
    ASSERT_EQ(f.debugger.numberOfFrames(), 1);
    // Compares pointers, not contents: frame 0 uses the target's own register record. A change
    // made through that frame is therefore a change to the live registers.
    EXPECT_EQ(f.debugger.frame(0)->registers, f.target.registers());
}

// Covers the guard that keeps poll() from entering itself. The callback calls poll() again from
// inside the target's poll; the count stays at 1 because the inner call returns before it reaches
// the target. Without the guard the two would call each other without end.
TEST(DebuggerStates, PollTimerIsNamedAndANestedPollDoesNothing)
{
    Fixture f;
    EXPECT_EQ(f.debugger.findChild<QTimer *>(QStringLiteral("debugger-poll-timer")), f.debugger.pollTimer());
    EXPECT_EQ(f.debugger.pollTimer()->interval(), 0);
    f.target.onPoll = [&] { f.debugger.poll(); };
    f.debugger.poll();
    EXPECT_EQ(f.target.polls, 1);
    // A target failure inside the poll is swallowed and the guard is released.
    f.target.onPoll = [] { throw HException("gone"); };
    f.debugger.poll();
    f.target.onPoll = nullptr;
    // The three polls counted are the nested case, the one that threw and this last one. A guard
    // left set by the exception would have blocked this call and kept the count at 2.
    f.debugger.poll();
    EXPECT_EQ(f.target.polls, 3);
}

TEST(DebuggerStates, StartAtWithABreakpointAtTheEntryStopsWithoutRunning)
{
    Fixture f;
    // The set takes over the breakpoint through the raw pointer, hence the release; the fixture's
    // destructor discards it.
    f.target.addBreakpoint(f.target.createBreakpoint(0x200, 1, 0, 0xFFFFFFFF, 0, BreakpointFlag::Execute, false)
                               .release());
    f.debugger.startAt(0x200, false);
    EXPECT_EQ(f.goes(), 0);
    EXPECT_EQ(f.breakpoints, 1);
    EXPECT_EQ(f.target.registers()->pc(), 0x200u);

    // No breakpoint there: it runs; with stop at entry it does not.
    f.debugger.startAt(0x300, false);
    EXPECT_EQ(f.goes(), 1);
    EXPECT_TRUE(f.debugger.pollTimer()->isActive());
    // Bit 0 of the start address selects the instruction set and is not part of the PC: 0x301
    // becomes PC 0x300 in Thumb state. The number of resumes stays at 1 while the reported stops
    // rise to 2.
    f.debugger.startAt(0x301, true);
    EXPECT_EQ(f.goes(), 1);
    EXPECT_EQ(f.breakpoints, 2);
    EXPECT_EQ(f.target.registers()->pc(), 0x300u);
    EXPECT_TRUE(f.target.registers()->isThumb());
}

// Follows one instruction step by its counters. The step itself resumes once; a stop at 0x100 is
// still in the range, so there is a second resume and no report; the stop at 0x104 lies outside,
// so it is reported and nothing resumes.
TEST(DebuggerStates, AStopInsideTheStepRangeContinuesAndOnePastItsEndIsFinal)
{
    Fixture f;
    // nops at 0x100-0x10f, the range in disassembly mode is the single PC: a step of one instruction.
    for (std::uint32_t a = 0x100; a < 0x120; a += 4)
        f.target.writeUint32(a, 0xE1A00000u);
    f.target.registers()->setMode(ARMMode::System);
    f.stopAt(0x100);
    ASSERT_EQ(f.breakpoints, 1);
    QString program, document, function;
    int line = 0;
    SymbolicDebuggerInterface::debugMode mode = SymbolicDebuggerInterface::DisassemblyMode;
    f.debugger.disassembleRange(mode, 0x100, program, document, function, line);
    ASSERT_TRUE(f.debugger.stepOver(SymbolicDebuggerInterface::DisassemblyMode));
    EXPECT_EQ(f.debugger.stepRangeStart(), 0x100u);
    // The end of the range is inclusive: start and end are both 0x100 for a range of one
    // instruction, and the next one at 0x104 is already outside.
    EXPECT_EQ(f.debugger.stepRangeEnd(), 0x100u);
    EXPECT_EQ(f.goes(), 1);
    // The step planted internal breakpoints; a stop still inside the range goes on.
    EXPECT_GT(f.target.breakpointSet().count(), 0);
    f.stopAt(0x100);
    EXPECT_EQ(f.goes(), 2);
    EXPECT_EQ(f.breakpoints, 1);
    f.stopAt(0x104);
    EXPECT_EQ(f.goes(), 2);
    EXPECT_EQ(f.breakpoints, 2);
    EXPECT_EQ(f.debugger.stepKind(), ARMDebugger::NoStep);
    // The stop took the temporary breakpoints out again.
    EXPECT_EQ(f.target.breakpointSet().count(), 0);
}

TEST(DebuggerStates, AStepThatCannotPlantOrReadEndsAsAFinalStop)
{
    // nops at 0x100-0x11f; in disassembly mode a step is one instruction.
    auto stepOver = [](Fixture &f) {
        // The step has to find real instructions to decode, so the code area is filled with ARM
        // no-operations before the stop is reported.
        for (std::uint32_t a = 0x100; a < 0x120; a += 4)
            f.target.writeUint32(a, 0xE1A00000u);
        f.target.registers()->setMode(ARMMode::System);
        f.stopAt(0x100);
        QString program, document, function;
        int line = 0;
        SymbolicDebuggerInterface::debugMode mode = SymbolicDebuggerInterface::DisassemblyMode;
        f.debugger.disassembleRange(mode, 0x100, program, document, function, line);
        return f.debugger.stepOver(SymbolicDebuggerInterface::DisassemblyMode);
    };
    {
        // Refused at the command: the caller hears why, nothing runs.
        Fixture f;
        // Set before the step command, so the very first planting fails. The exception reaches the
        // caller with "Cannot single step: " in front of the target's reason, and the debugger
        // must be left as if no step had been asked for: no resume, no step kind, no breakpoints.
        f.target.refuseBreakpoints = QStringLiteral("no free unit");
        try {
            stepOver(f);
            ADD_FAILURE() << "no failure";
        } catch (const DebuggerBreakpointFailure &failure) {
            EXPECT_EQ(failure.message(), QStringLiteral("Cannot single step: no free unit"));
        }
        EXPECT_EQ(f.goes(), 0);
        EXPECT_EQ(f.debugger.stepKind(), ARMDebugger::NoStep);
        EXPECT_EQ(f.target.breakpointSet().count(), 0);
    }
    // Failing where a stop inside the range goes on: the stop is final, with a warning or the error.
    const struct
    {
        bool refuse;
        const char *warning;
        const char *error;
    } cases[] = {{true, "Warning: Cannot single step: no free unit", nullptr},
                 {false, nullptr, "Memory read operation failed"}};
    // Both cases start a step that succeeds and only then break the target, so the failure is met
    // while a stop is being handled. There is no caller to catch an exception at that point, so it
    // goes to the host instead: a refused breakpoint as a warning, a failed read as an error.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.refuse);
        Fixture f;
        ASSERT_TRUE(stepOver(f));
        ASSERT_EQ(f.goes(), 1);
        if (c.refuse)
            f.target.refuseBreakpoints = QStringLiteral("no free unit");
        else
            f.target.failReads = true;
        f.stopAt(0x100);
        EXPECT_EQ(f.goes(), 1);
        // One report is the stop before the step and the other is this one. The resume count stays
        // at 1, which shows that the debugger gave up the step and did not run on without its
        // breakpoints.
        EXPECT_EQ(f.breakpoints, 2);
        EXPECT_EQ(f.debugger.stepKind(), ARMDebugger::NoStep);
        EXPECT_EQ(f.debugger.runControlState(), ARMDebugger::RunControlState::Stopped);
        EXPECT_EQ(f.host.warnings, c.warning ? QStringList{QLatin1String(c.warning)} : QStringList());
        EXPECT_EQ(f.host.errors, c.error ? QStringList{QLatin1String(c.error)} : QStringList());
        EXPECT_FALSE(f.debugger.pollTimer()->isActive());
    }
}

// The request is remembered even though the target refused it, because the state changes whatever
// the target answers. Resuming with go() is what takes the request back.
TEST(DebuggerStates, AStopTheTargetRefusesIsAWarningAndARequestedStopClearsTheStep)
{
    Fixture f;
    f.target.refuseStop = true;
    f.debugger.stop();
    EXPECT_EQ(f.host.warnings, QStringList{QStringLiteral("Stop failed: Cannot stop CPU")});
    EXPECT_TRUE(f.debugger.stopRequested());
    f.target.refuseStop = false;
    f.debugger.go();
    EXPECT_FALSE(f.debugger.stopRequested());
}

namespace {
// Kept at namespace scope because a Qt message handler is a plain function pointer and cannot
// capture a test's local list. It outlives a single test, so a test that uses it clears it first.
QStringList runControlWarnings;
// While installed it receives every Qt message, of any type and from any source. A check that the
// list is empty therefore also fails on a message that has nothing to do with run control.
void noteRunControlWarning(QtMsgType, const QMessageLogContext &, const QString &text)
{
    runControlWarnings << text;
}
} // namespace

// The run-control states a session passes through, each change one the table lists.
TEST(DebuggerStates, RunControlPassesThroughItsStatesAndReportsAChangeThatDoesNotHappen)
{
    using S = ARMDebugger::RunControlState;
    runControlWarnings.clear();
    QtMessageHandler previous = qInstallMessageHandler(noteRunControlWarning);
    Fixture f;
    for (std::uint32_t a = 0x100; a < 0x120; a += 4)
        f.target.writeUint32(a, 0xE1A00000u);
    EXPECT_EQ(f.debugger.runControlState(), S::Idle);
    f.debugger.go();
    EXPECT_EQ(f.debugger.runControlState(), S::Running);
    f.stopAt(0x100);
    EXPECT_EQ(f.debugger.runControlState(), S::Stopped);
    QString program, document, function;
    int line = 0;
    SymbolicDebuggerInterface::debugMode mode = SymbolicDebuggerInterface::DisassemblyMode;
    f.debugger.disassembleRange(mode, 0x100, program, document, function, line);
    // The earlier stop at 0x100 left the state at Stopped, from which a step is allowed. The state
    // then stays Stepping through the stop inside the range and becomes Stopped at 0x104, when the
    // step is over.
    ASSERT_TRUE(f.debugger.stepInto(SymbolicDebuggerInterface::DisassemblyMode));
    EXPECT_EQ(f.debugger.runControlState(), S::Stepping);
    EXPECT_EQ(f.debugger.stepKind(), ARMDebugger::StepIntoKind);
    f.stopAt(0x100); // inside the range: the step goes on
    EXPECT_EQ(f.debugger.runControlState(), S::Stepping);
    f.stopAt(0x104);
    EXPECT_EQ(f.debugger.runControlState(), S::Stopped);
    // a requested stop stays one through the stop that follows it, until the program is resumed
    f.debugger.go();
    f.debugger.stop();
    f.stopAt(0x108);
    EXPECT_EQ(f.debugger.runControlState(), S::StopRequested);
    EXPECT_TRUE(f.debugger.stopRequested());
    EXPECT_TRUE(runControlWarnings.isEmpty()) << runControlWarnings.join('\n').toStdString();
    // Asks directly for a change the table does not have. The list was empty just before, so the
    // single warning expected below can come from this call alone.
    f.debugger.changeRunControlState(S::Stopped);
    qInstallMessageHandler(previous);
    EXPECT_EQ(runControlWarnings,
              QStringList{QStringLiteral("run control: stop requested to stopped is not a change that happens")});
}

// Every change of run-control state, allowed or refused: a refused one leaves the state as it was
// and is not signalled, an allowed one is signalled once.
TEST(DebuggerStates, RunControlTableAllowsOnlyTheChangesThatHappen)
{
    using S = ARMDebugger::RunControlState;
    // The position in this array is the row and column number in the table, so the two must be
    // reordered or extended together, along with the loop bounds of 6.
    const S states[] = {S::Idle, S::Running, S::StopRequested, S::Stopped, S::Stepping, S::Exited};
    // Rows from, columns to, in the order of states.
    const char *const table[] = {
        // I R Q S P E
        "-yyyyy", // Idle
        "y-yyny", // Running: not stepped while it runs
        "yy-nyy", // StopRequested: stays one through the stop that follows
        "yyn-yy", // Stopped: not asked to stop again
        "yyyy-y", // Stepping
        "yynnn-", // Exited: only started again or left
    };
    runControlWarnings.clear();
    QtMessageHandler previous = qInstallMessageHandler(noteRunControlWarning);
    int refused = 0;
    for (int from = 0; from < 6; ++from) {
        for (int to = 0; to < 6; ++to) {
            if (from == to)
                continue;
            // A fresh debugger for every pair begins in Idle. Since the Idle row allows every
            // other state, one change is enough to bring it to the state the row stands for.
            ARMDebugger debugger;
            if (from != 0)
                debugger.changeRunControlState(states[from]);
            ASSERT_EQ(debugger.runControlState(), states[from]);
            QList<S> signalled;
            // Connected after the preparing change, so the list holds nothing but what the change
            // under test signalled.
            QObject::connect(&debugger, &ARMDebugger::runControlStateChanged, [&](S s) { signalled << s; });
            debugger.changeRunControlState(states[to]);
            const bool allowed = table[from][to] == 'y';
            const char *names = ARMDebugger::runControlStateName(states[from]);
            EXPECT_EQ(ARMDebugger::isRunControlChange(states[from], states[to]), allowed)
                << names << " to " << ARMDebugger::runControlStateName(states[to]);
            EXPECT_EQ(debugger.runControlState(), allowed ? states[to] : states[from])
                << names << " to " << ARMDebugger::runControlStateName(states[to]);
            EXPECT_EQ(signalled, allowed ? QList<S>{states[to]} : QList<S>{});
            // Counts the refusals listed in the table: one each for Running, StopRequested and
            // Stopped and three for Exited, 6 in all. The same number of warnings shows that each
            // refusal is logged once and that none of the allowed changes logs anything.
            refused += !allowed;
        }
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(refused, 6);
    EXPECT_EQ(runControlWarnings.size(), 6);
    EXPECT_TRUE(runControlWarnings.contains(QStringLiteral("run control: exited to stepping is not a change that happens")));
}

// The callers keep to the table: a stop of a stopped or ended program, the stop after the exit, and
// a step of a running or ended program leave the state as it is, and warn of nothing.
TEST(DebuggerStates, RunControlCallersMakeNoRefusedChange)
{
    using S = ARMDebugger::RunControlState;
    runControlWarnings.clear();
    QtMessageHandler previous = qInstallMessageHandler(noteRunControlWarning);
    Fixture f;
    for (std::uint32_t a = 0x100; a < 0x120; a += 4)
        f.target.writeUint32(a, 0xE1A00000u);
    f.stopAt(0x100);
    ASSERT_EQ(f.debugger.runControlState(), S::Stopped);
    // Taken before the request, because the request on a stopped program is still passed to the
    // target and raises the count by one; it is the run-control state alone that does not move.
    const int stops = f.target.stopCalls;
    f.debugger.stop();
    EXPECT_EQ(f.debugger.runControlState(), S::Stopped);
    EXPECT_EQ(f.target.stopCalls, stops + 1);
    f.debugger.go();
    ASSERT_EQ(f.debugger.runControlState(), S::Running);
    // A step of a running program answers false instead of throwing, and the state is checked
    // afterwards to show that it was not touched.
    EXPECT_FALSE(f.debugger.stepInto(SymbolicDebuggerInterface::DisassemblyMode));
    EXPECT_FALSE(f.debugger.stepOver(SymbolicDebuggerInterface::DisassemblyMode));
    EXPECT_EQ(f.debugger.runControlState(), S::Running);
    // The end of the program is set directly here. Neither a stop request nor a reported stop
    // leads out of Exited; the go() further down does, and takes it to Running.
    f.debugger.changeRunControlState(S::Exited);
    f.debugger.stop();
    f.stopAt(0x104);
    EXPECT_EQ(f.debugger.runControlState(), S::Exited);
    EXPECT_FALSE(f.debugger.stepInto(SymbolicDebuggerInterface::DisassemblyMode));
    EXPECT_EQ(f.debugger.runControlState(), S::Exited);
    f.debugger.go();
    EXPECT_EQ(f.debugger.runControlState(), S::Running);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(runControlWarnings.isEmpty()) << runControlWarnings.join('\n').toStdString();
}

// The program file supplies the symbols; its code is not run. The debugger finds the control word
// and the parameter word by address, and the test plays the program by writing a request code
// there. A poll serves the request and writes 0 back as the answer, except for code 46, which
// stays in place.
TEST(DebugIO, PolledControlWordIsAnsweredExceptForTheExitRequest)
{
    Fixture f;
    const QString path = QStringLiteral(DEBUGGER_TEST_PROGRAMS "/m3_mempoll.elf");
    ElfDwarfFile file(Path(path), false);
    f.debugger.setUpDebugComms(Path(path), &file);
    ASSERT_EQ(f.debugger.debugIOMode(), ARMDebugger::PolledIO);
    const std::uint32_t word = f.debugger.controlWordAddress();
    const std::uint32_t parameter = f.debugger.parameterBlockAddress();
    EXPECT_EQ(word, file.elfImage().findSymbol(QStringLiteral("dbgCntrlWord_mempoll"))->value());
    EXPECT_EQ(parameter, file.elfImage().findSymbol(QStringLiteral("dbgCommWord"))->value());
    struct Case
    {
        std::uint32_t code;
        std::uint32_t wordAfter;
        // Output is what the terminal has gathered so far, not what one request produced. Code
        // 0x17 prints the character 'A' from the parameter word, and the two rows after it print
        // nothing, so they still expect the same "A".
        const char *output;
    } cases[] = {{0, 0, ""}, {0x17, 0, "A"}, {42, 0, "A"}, {46, 46, "A"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        f.target.writeUint32(parameter, 'A');
        f.target.writeUint32(word, c.code);
        f.debugger.poll();
        EXPECT_EQ(f.target.readUint32(word), c.wordAfter);
        EXPECT_EQ(f.terminal.output, QLatin1String(c.output));
    }
    // Without a program the transport is off.
    f.debugger.setUpDebugComms(Path(), nullptr);
    EXPECT_EQ(f.debugger.debugIOMode(), ARMDebugger::NoDebugIO);
    EXPECT_EQ(f.debugger.programFile(), nullptr);
}

// With this transport a request is a stop on halfword 0xBE09, and the debugger must tell it from a
// real stop. It is a request when the user did not ask to stop and the halfword at the PC matches;
// 0xBE08, the same Thumb instruction with another number, does not.
TEST(DebugIO, BreakpointRequestIsServedOnlyAtAnUnrequestedStopOnTheBreakpointInstruction)
{
    Fixture f;
    notCortexM = false;
    const QString path = QStringLiteral(DEBUGGER_TEST_PROGRAMS "/m3_bkpt.elf");
    ElfDwarfFile file(Path(path), false);
    f.debugger.setUpDebugComms(Path(path), &file);
    ASSERT_EQ(f.debugger.debugIOMode(), ARMDebugger::BreakpointIO);
    const std::uint32_t word = f.debugger.controlWordAddress();
    f.target.writeUint32(f.debugger.parameterBlockAddress(), 'B');
    // The request is in place from the start, so the two ordinary stops below also show that a
    // waiting request alone is not served.
    f.target.writeUint32(word, 0x17);
    f.target.writeUint16(0x300, 0xBE09);
    f.target.writeUint16(0x310, 0xBE08);
    f.target.registers()->setThumb(true);

    // A stop the user asked for is an ordinary stop, even on the instruction.
    f.debugger.stop();
    f.stopAt(0x300);
    EXPECT_EQ(f.breakpoints, 1);
    EXPECT_EQ(f.terminal.output, QString());
    // Another halfword: an ordinary stop.
    f.debugger.go();
    f.stopAt(0x310);
    EXPECT_EQ(f.breakpoints, 2);
    // The request: served, the PC past the instruction and the target resumed without a report.
    const int goes = f.goes();
    f.stopAt(0x300);
    EXPECT_EQ(f.terminal.output, QStringLiteral("B"));
    // The PC moves by 2, the size of the Thumb instruction, from 0x300 to 0x302. Resuming at 0x300
    // would hit the same instruction again.
    EXPECT_EQ(f.target.registers()->pc(), 0x302u);
    EXPECT_EQ(f.goes(), goes + 1);
    EXPECT_EQ(f.breakpoints, 2);
    // A break request is reported as a stop; the exit request leaves the target stopped unreported.
    f.target.writeUint32(word, 42);
    f.stopAt(0x300);
    EXPECT_EQ(f.breakpoints, 3);
    f.target.writeUint32(word, 46);
    f.stopAt(0x300);
    EXPECT_EQ(f.breakpoints, 3);
    EXPECT_EQ(f.goes(), goes + 1);
    // A PC whose instruction cannot be read holds no request: an ordinary stop.
    f.debugger.go();
    // Address 0x8000 lies outside the fake's memory. The failed read is treated as "not a
    // request": the stop is reported and the host gets no error.
    f.stopAt(0x8000);
    EXPECT_EQ(f.breakpoints, 4);
    EXPECT_EQ(f.host.errors, QStringList());
}

// A request that fails still has its control word set back to 0. A program waiting on that word
// can go on, and the next poll does not find the same request again.
TEST(DebugIO, ErrorsOfTheServerAreShownAndTheRequestCountsAsAnswered)
{
    Fixture f;
    const QString path = QStringLiteral(DEBUGGER_TEST_PROGRAMS "/m3_mempoll.elf");
    ElfDwarfFile file(Path(path), false);
    f.debugger.setUpDebugComms(Path(path), &file);
    // puts with a text pointer into memory the target does not have
    f.target.writeUint32(f.debugger.parameterBlockAddress(), 0x90000000u);
    f.target.writeUint32(f.debugger.controlWordAddress(), 0x18);
    f.debugger.poll();
    EXPECT_EQ(f.host.errors.size(), 1);
    EXPECT_EQ(f.target.readUint32(f.debugger.controlWordAddress()), 0u);
}

TEST(DebugIO, AHostThatEndsTheSessionWhileARequestIsServedKeepsTheProgramThere)
{
    // A host that cannot go on after a failed request (the command-line loader) ends its session.
    struct EndingHost : RecordingHost
    {
        // The run state changes in the middle of serving the request, inside the debugger's own
        // call to the host. The debugger has to look at the state again after that call before it
        // decides to resume.
        void displayError(const QString &message) override
        {
            RecordingHost::displayError(message);
            setRunState(Idle);
        }
    };
    // The same failed request is run with both hosts. With the plain one the error is shown and
    // the program resumed, so the resumes go 1, then 2. With the ending one they stay at 0. In
    // neither case is a breakpoint stop reported.
    for (const bool ends : {false, true}) {
        SCOPED_TRACE(ends);
        Fixture f;
        EndingHost host;
        host.setCurrentTargetInterface(&f.target);
        host.setTargetIOServer(&f.server);
        if (ends)
            f.debugger.setHost(&host);
        notCortexM = false;
        const QString path = QStringLiteral(DEBUGGER_TEST_PROGRAMS "/m3_bkpt.elf");
        ElfDwarfFile file(Path(path), false);
        f.debugger.setUpDebugComms(Path(path), &file);
        // puts with a text pointer into memory the target does not have
        f.target.writeUint32(f.debugger.parameterBlockAddress(), 0x90000000u);
        f.target.writeUint32(f.debugger.controlWordAddress(), 0x18);
        f.target.writeUint16(0x300, 0xBE09);
        f.target.registers()->setThumb(true);
        f.stopAt(0x300);
        EXPECT_EQ((ends ? host : f.host).errors.size(), 1);
        EXPECT_EQ(f.goes(), ends ? 0 : 1);
        EXPECT_EQ(f.breakpoints, 0);
        // Later stops are not the ended session's.
        f.stopAt(0x300);
        EXPECT_EQ(f.goes(), ends ? 0 : 2);
        // The ending host is declared after the fixture and so is destroyed before it; the
        // debugger must let go of it first, or it would hold a pointer to a dead object.
        f.debugger.setHost(nullptr);
    }
}

// A request on this channel arrives as a code followed by its parameter. The queue holds the code
// 0x17 and nothing else, so reading the parameter fails; the user sees one error and no character
// is printed.
TEST(DebugIO, AFailingCommsChannelRequestIsShown)
{
    Fixture f;
    const QString path = QStringLiteral(DEBUGGER_TEST_PROGRAMS "/arm7_dcc.elf");
    ElfDwarfFile file(Path(path), false);
    f.debugger.setUpDebugComms(Path(path), &file);
    ASSERT_EQ(f.debugger.debugIOMode(), ARMDebugger::CommsChannelIO);
    // The request's code arrives, its parameter word never does.
    f.target.dccIn = {0x17};
    f.debugger.targetCommRXReady();
    EXPECT_EQ(f.host.errors, QStringList{QStringLiteral("Cannot read from the debug comms channel")});
    EXPECT_EQ(f.terminal.output, QString());
}

// Which exception sets exist depends on the debug interface type, which the test changes on one
// fixture: none for ARM7TDI, the first set for ARM9TDI, and the second for ADIv5.
TEST(Exceptions, SetsNamesAndBitsFollowTheTargetKind)
{
    Fixture f;
    EXPECT_EQ(f.debugger.exceptionSetNames(),
              (QStringList{QStringLiteral("ARM Exceptions"), QStringLiteral("Cortex-M3 Exceptions")}));
    EXPECT_EQ(f.debugger.exceptionSet(0).size(), 7);
    EXPECT_EQ(f.debugger.exceptionSet(1).size(), 8);
    EXPECT_EQ(f.debugger.exceptionSet(1).at(7), ExceptionEntry(QStringLiteral("HardFault"), true));

    f.target.setDebugInterfaceType(ARMTargetInterface::ARM7TDI);
    EXPECT_FALSE(f.debugger.exceptionSetAvailable(0));
    EXPECT_FALSE(f.debugger.exceptionSetAvailable(1));
    // A cause is present, yet the name is null, because this interface type has no exception set
    // to look it up in.
    f.target.caught = 0x10;
    EXPECT_TRUE(f.debugger.stoppedExceptionName().isNull());

    f.target.setDebugInterfaceType(ARMTargetInterface::ARM9TDI);
    EXPECT_TRUE(f.debugger.exceptionSetAvailable(0));
    EXPECT_FALSE(f.debugger.exceptionSetAvailable(1));
    f.target.catchMask = 0x3;
    // A single bit changes and the rest of the mask is kept. IRQ is bit 6, so 0x3 becomes 0x43;
    // clearing Reset, bit 0, then gives 0x42.
    f.debugger.setExceptionBreak(QStringLiteral("IRQ"), true);
    EXPECT_EQ(f.target.catchMask, 0x43u);
    f.debugger.setExceptionBreak(QStringLiteral("Reset"), false);
    EXPECT_EQ(f.target.catchMask, 0x42u);
    // Bits 4 and 6 are both set, and the lower one, D_Abort, is named. Bit 5 alone, tried next,
    // belongs to no entry and gives a null name.
    f.target.caught = 0x50;
    EXPECT_EQ(f.debugger.stoppedExceptionName(), QStringLiteral("D_Abort"));
    f.target.caught = 0x20;
    EXPECT_TRUE(f.debugger.stoppedExceptionName().isNull());

    f.target.setDebugInterfaceType(ARMTargetInterface::ADIv5);
    EXPECT_TRUE(f.debugger.exceptionSetAvailable(1));
    // Again two causes, bits 8 and 10. BusFault, the lower, is named; bit 10 is HardFault, as the
    // mask 0x400 below confirms.
    f.target.caught = 0x500;
    EXPECT_EQ(f.debugger.stoppedExceptionName(), QStringLiteral("BusFault"));
    f.target.catchMask = 0;
    f.debugger.setExceptionBreak(QStringLiteral("HardFault"), true);
    EXPECT_EQ(f.target.catchMask, 0x400u);
}

// Each register word is filled with 0x1000 plus its index, so a displayed value tells which word
// it was read from: r8_fiq shows 0x1011, which is index 17 of the record. The status word is then
// overwritten to select FIQ mode.
TEST(Registers, CurrentModeGroupShowsTheBankOfTheModeAndItsSpsr)
{
    Fixture f;
    ARMRegisters &r = *f.target.registers();
    for (int n = 0; n < 37; ++n)
        r.words[n] = 0x1000 + n;
    r.words[16] = 0x600000D1; // FIQ, Z and C
    f.stopAt(0x100);
    LineBuilder b;
    f.debugger.registerGroup(f.debugger.frame(0), QStringLiteral("CPU - Current Mode"), &b);
    // Sixteen registers, the current status register and the SPSR of the mode.
    EXPECT_EQ(b.topLevel(), 18);
    EXPECT_EQ(b.lines[8], QStringLiteral("r8_fiq = 0x1011"));
    EXPECT_TRUE(b.lines.contains(QStringLiteral("sp(r13_fiq) = 0x1016")));
    EXPECT_TRUE(b.lines.contains(QStringLiteral("lr(r14_fiq) = 0x1017")));
    EXPECT_TRUE(b.lines.contains(QStringLiteral("  Mode = FIQ")));
    EXPECT_TRUE(b.lines.contains(QStringLiteral("spsr_fiq {0x1018")));
    EXPECT_EQ(b.expressions[8], QStringLiteral("@r8_fiq"));
    // The value record names the banked register shown, so an edit through it reaches that bank.
    EXPECT_EQ(b.locations[8], 17);
    EXPECT_EQ(b.locations[int(b.lines.indexOf(QStringLiteral("sp(r13_fiq) = 0x1016")))], 22);
    EXPECT_EQ(b.locations[3], 3);
    // The search finds the status register's own Z bit, since the SPSR value 0x1018 has that bit
    // clear. The expression spells out the whole bit layout as name, first bit and width, so Z 30
    // 1 is one bit at position 30, and applies it to the register before picking the member.
    const int z = int(b.lines.indexOf(QStringLiteral("  Z = 0x1")));
    ASSERT_GE(z, 0);
    EXPECT_EQ(b.expressions[z], QStringLiteral("((register 4 M 0 5 T 5 1 F 6 1 I 7 1 Q 27 1 V 28 1 C 29 1 Z 30 1 "
                                               "N 31 1;)(@cpsr)).Z"));

    LineBuilder all;
    f.debugger.registerGroup(f.debugger.frame(0), QStringLiteral("CPU - All"), &all);
    EXPECT_EQ(all.topLevel(), 37);
    // Six of the 37 entries are status registers, the current one and five saved ones, and each
    // shows 9 fields below its header, which makes 91 lines.
    EXPECT_EQ(all.lines.size(), 37 + 6 * 9);
    // Without a frame nothing is added, so the same builder still counts 37.
    f.debugger.registerGroup(nullptr, QStringLiteral("CPU - All"), &all);
    EXPECT_EQ(all.topLevel(), 37);
}

// The 17 entries of the current mode are one fewer than on a classic ARM core, as there is no
// SPSR, and the stack pointer carries no bank name. The complete group has 20 entries, two of them
// structures with 7 and 5 fields.
TEST(Registers, CortexMGroupsHaveTheStatusAndSpecialPurposeStructures)
{
    Fixture f;
    notCortexM = false;
    ARMRegisters &r = *f.target.registers();
    r.words[16] = 0x0100000F; // Thumb, SysTick
    r.words[19] = 0x02000301; // PRIMASK, BASEPRI 3, process stack
    f.stopAt(0x100);
    LineBuilder current;
    f.debugger.registerGroup(f.debugger.frame(0), QStringLiteral("CPU - Current Mode"), &current);
    EXPECT_EQ(current.topLevel(), 17);
    EXPECT_TRUE(current.lines.contains(QStringLiteral("sp(r13) = 0x0")));
    EXPECT_TRUE(current.lines.contains(QStringLiteral("  Mode = SysTick")));
    LineBuilder all;
    f.debugger.registerGroup(f.debugger.frame(0), QStringLiteral("CPU - All"), &all);
    EXPECT_EQ(all.topLevel(), 20);
    EXPECT_EQ(all.lines.size(), 20 + 7 + 5);
    EXPECT_TRUE(all.lines.contains(QStringLiteral("  basepri = 0x3")));
    EXPECT_TRUE(all.lines.contains(QStringLiteral("  current stack = sp_process")));
    EXPECT_TRUE(all.lines.contains(QStringLiteral("  thread mode = privileged")));
}

// Register numbers from 100 up follow the current mode: in SVC mode 113 reaches r13_svc in word
// 25, and 117 the SPSR of that mode. Numbers with no register behind them, such as 40 and 120, are
// refused and not mapped to a neighbour.
TEST(Registers, ReadsAndWritesByNumberReachTheBankAndRefuseWhatTheRecordCannotTake)
{
    Fixture f;
    ARMRegisters &r = *f.target.registers();
    r.setMode(ARMMode::SVC);
    r.words[25] = 0x2000F000; // r13_svc
    f.stopAt(0x100);
    Frame *frame = f.debugger.frame(0);
    std::uint64_t v = 0;
    ASSERT_TRUE(f.debugger.readRegister(frame, 113, 4, true, v));
    EXPECT_EQ(v, 0x2000F000u);
    // MRC p15, 0, rX, c15, c0, 0
    ASSERT_TRUE(f.debugger.readRegister(frame, 0xEE1F0F10u, 4, true, v));
    EXPECT_EQ(f.target.mrc, QStringLiteral("15 0 0 15 0"));
    EXPECT_EQ(v, 0x41069265u);
    f.target.writeUint32(0x20000010, 0xAABBCCDD);
    // With the register flag off, the number is a memory address and no frame is needed. Two bytes
    // of 0xAABBCCDD at the lowest address give 0xCCDD, as the target is little-endian. A size of 3
    // is refused, and so is a register read without a frame.
    EXPECT_TRUE(f.debugger.readRegister(nullptr, 0x20000010, 2, false, v));
    EXPECT_EQ(v, 0xCCDDu);
    EXPECT_FALSE(f.debugger.readRegister(nullptr, 0x20000010, 3, false, v));
    EXPECT_FALSE(f.debugger.readRegister(nullptr, 13, 4, true, v));
    EXPECT_FALSE(f.debugger.readRegister(frame, 40, 4, true, v));

    // The SPSR of a mode that has one is written; User mode has none, and nothing beyond the record.
    EXPECT_TRUE(f.debugger.writeRegister(frame, 117, 4, 0x1F, true));
    EXPECT_EQ(r.spsr(ARMMode::SVC), 0x1Fu);
    EXPECT_TRUE(f.debugger.writeRegister(frame, 113, 4, 0x12345678, true));
    EXPECT_EQ(r.words[25], 0x12345678u);
    EXPECT_FALSE(f.debugger.writeRegister(frame, 40, 4, 1, true));
    EXPECT_FALSE(f.debugger.writeRegister(frame, 120, 4, 1, true));
    // No new stop is needed for this to count: frame 0 shares the target's register record, so the
    // next write already sees User mode, which has no SPSR.
    r.setMode(ARMMode::User);
    EXPECT_FALSE(f.debugger.writeRegister(frame, 117, 4, 1, true));
    EXPECT_FALSE(f.debugger.writeRegister(nullptr, 0x20000010, 3, 1, false));
    // One byte of 0x1FF is 0xFF, so just the lowest byte of the word changes and 0xAABBCCDD
    // becomes 0xAABBCCFF. That the upper bytes are intact also shows the refused 3-byte write left
    // no trace.
    EXPECT_TRUE(f.debugger.writeRegister(nullptr, 0x20000010, 1, 0x1FF, false));
    EXPECT_EQ(f.target.readUint32(0x20000010), 0xAABBCCFFu);
    EXPECT_EQ(f.debugger.registerNumberOfName(QStringLiteral("cpsr")), 16);
    // An unknown name gives 37, one past the last register word, not a negative number. A caller
    // has to compare with that before using the result as an index.
    EXPECT_EQ(f.debugger.registerNumberOfName(QStringLiteral("nothing")), 37);
}

TEST(Listing, TextsOfAddressesAndRangeNames)
{
    Fixture f;
    // The Thumb bit is dropped and the address padded to eight digits. Range names, in contrast,
    // are neither padded nor rounded.
    EXPECT_EQ(f.debugger.addressText(0x1235), QStringLiteral("0x00001234"));
    EXPECT_EQ(f.debugger.disassemblyRangeName(0x1000, 0x11ff, QStringLiteral("ARM")), QStringLiteral("0x1000-0x11ff ARM"));
    EXPECT_EQ(f.debugger.disassemblyRangeName(0x1000, 0x11ff, QString()), QStringLiteral("0x1000-0x11ff"));
    std::uint32_t s = 0, e = 0;
    EXPECT_EQ(f.debugger.parseDisassemblyRangeName(QStringLiteral("0xf00-0x10ff THUMB"), s, e), QStringLiteral("THUMB"));
    EXPECT_EQ(s, 0xf00u);
    EXPECT_EQ(e, 0x10ffu);
    EXPECT_TRUE(f.debugger.parseDisassemblyRangeName(QStringLiteral("0x1-0x2"), s, e).isNull());
    // Address arithmetic stops at the ends of the 32-bit space instead of wrapping: 4 minus 8
    // gives 0, and 0xFFFFFFF0 plus 0x20 gives 0xFFFFFFFF. The latter is also the answer for a line
    // that has no address.
    EXPECT_EQ(f.debugger.subtractAddress(4, 8), 0u);
    EXPECT_EQ(f.debugger.addAddress(0xFFFFFFF0u, 0x20), 0xFFFFFFFFu);
    EXPECT_EQ(f.debugger.addressOfLine(SymbolicDebuggerInterface::SourceMode, 0, QStringLiteral("x.c"), 3),
              0xFFFFFFFFu);
}

// A block starts 0x100 below the address and spans 0x200 bytes, so 0x1000 gives 0xf00 to 0x10ff.
// At 0x80 the start stops at 0 and the length is kept, up to 0x1ff. A memory range cuts both ends:
// 0x2010 in 0x2000 to 0x20ff yields just that range.
TEST(Listing, BlocksAreBuiltAroundTheAddressWithinItsMemoryRange)
{
    Fixture f;
    struct Case
    {
        std::uint32_t address;
        const char *document;
        MemoryRangeList ranges;
    } cases[] = {
        {0x80, "0x0-0x1ff ARM", {}},
        {0x1000, "0xf00-0x10ff ARM", {}},
        {0x201, "0x101-0x300 ARM", {}},
        {0x2010, "0x2000-0x20ff ARM", {{0x2000, 0x20FF, MemoryRange::ReadWrite}}},
        {0x30FE, "0x3000-0x30ff ARM", {{0x3000, 0x30FF, MemoryRange::ReadWrite}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.document);
        f.target.ranges = c.ranges;
        // Clears the blocks of the previous case, so this one is built with its own memory ranges.
        f.debugger.clearDisassemblyCache();
        // The mode is passed in and changed: source mode is asked for, but with no program to give
        // a source line the call falls back to disassembly and says so through the same variable.
        SymbolicDebuggerInterface::debugMode mode = SymbolicDebuggerInterface::SourceMode;
        QString program, document, function;
        int line = 0;
        EXPECT_TRUE(f.debugger.disassembleRange(mode, c.address, program, document, function, line));
        EXPECT_EQ(mode, SymbolicDebuggerInterface::DisassemblyMode);
        EXPECT_EQ(document, QLatin1String(c.document));
        QStringList lines;
        ASSERT_TRUE(f.debugger.disassemble(SymbolicDebuggerInterface::DisassemblyMode, 0, document, lines));
        // Line numbers count from 1, hence the minus one when the list is indexed.
        ASSERT_GT(line, 0);
        EXPECT_TRUE(lines[line - 1].contains(QStringLiteral("00000000   ")));
        // The line's instruction holds the address.
        const std::uint32_t first = f.debugger.addressOfLine(SymbolicDebuggerInterface::DisassemblyMode, 0,
                                                             document, line);
        // An ARM instruction takes four bytes, so the line is right when its first address is at
        // most the requested one and less than four bytes below it.
        EXPECT_LE(first, c.address);
        EXPECT_GT(first + 4, c.address);
    }
}

// The range holds six halfwords, but the 32-bit branch takes two of them, so five lines come out.
// The opcode column is padded to the same width for both sizes: four digits and seven spaces, or
// eight digits and three.
TEST(Listing, ThumbInstructionsShowTheirSizes)
{
    Fixture f;
    // movs r0, #1 ; bl (32-bit) ; nop
    const std::uint16_t code[] = {0x2001, 0xF000, 0xF802, 0xBF00, 0xBF00, 0xBF00};
    for (int i = 0; i < 6; ++i)
        f.target.writeUint16(0x400 + 2 * i, code[i]);
    QStringList lines;
    ASSERT_TRUE(f.debugger.disassemble(SymbolicDebuggerInterface::DisassemblyMode, 0,
                                       QStringLiteral("0x400-0x40b THUMB"), lines));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith(QString(QChar(0xA0)) + QStringLiteral("  \t2001       "))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QString(QChar(0xA0)) + QStringLiteral("  \tF000F802   "))) << lines[1].toStdString();
    EXPECT_EQ(f.debugger.currentInstructionSet(), 2);
}

// Makes a frame without any stop from the target. The odd address 0x101 means Thumb code at 0x100.
// Setting a full register list afterwards replaces the frame instead of adding a second one, and
// asking for a frame past the end gives null.
TEST(Frames, SetCurrentAddressMakesOneUserFrameInTheAddressesInstructionSet)
{
    Fixture f;
    f.debugger.setCurrentAddress(0x101);
    ASSERT_EQ(f.debugger.numberOfFrames(), 1);
    const ARMRegisters &r = *f.debugger.frame(0)->registers;
    EXPECT_EQ(r.pc(), 0x100u);
    EXPECT_TRUE(r.isThumb());
    EXPECT_EQ(r.mode(), ARMMode::User);
    // Sixteen general registers come first, with the PC at index 15, and the status word is last.
    const std::uint32_t values[17] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0x2000, 0x1235, 0x400, 0x1F};
    f.debugger.setCurrentRegisters(values);
    ASSERT_EQ(f.debugger.numberOfFrames(), 1);
    EXPECT_EQ(f.debugger.frame(0)->registers->pc(), 0x400u);
    EXPECT_EQ(f.debugger.frame(1), nullptr);
}

namespace {
// The fake target debugging the program of handlers and leaves without call-frame information.
struct UnwindFixture : Fixture
{
    // The path is declared before the file that is opened from it, and the base fixture is
    // complete by then, so the debugger can take the program in the body.
    UnwindFixture() : path(QStringLiteral(DEBUGGER_TEST_PROGRAMS "/arm9_unwind.elf")), file(Path(path), true)
    {
        debugger.setUpDebugComms(Path(path), &file);
    }
    // The result of the lookup is used unchecked, so the name must be a symbol of the test
    // program.
    std::uint32_t symbol(const char *name) { return file.elfImage().findSymbol(QLatin1String(name))->value(); }
    ARMRegisters &registers() { return *target.registers(); }
    // Frame n's current-mode register.
    std::uint32_t reg(int frame, int n) { return debugger.frame(frame)->registers->currentRegister(n); }
    QString path;
    ElfDwarfFile file;
};
} // namespace

TEST(Frames, ExceptionHandlerAndLinkRegisterStepsUpToTheBacktraceLimit)
{
    // irq_handler in IRQ mode returns to LR_irq in the mode of SPSR_irq; there arm_leaf at its first
    // instruction returns through the System-mode LR 0x1235, into Thumb code at 0x1232.
    const struct
    {
        int limit;
        // The limit counts callers and not frames: frame 0 exists even with a limit of 0, and a
        // limit of 1 adds one caller. With 100 the chain ends by itself at three frames.
        int frames;
    } cases[] = {{100, 3}, {1, 2}, {0, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.limit);
        UnwindFixture f;
        f.host.backtraceLimit = c.limit;
        ARMRegisters &r = f.registers();
        r.setMode(ARMMode::System);
        // A register is written to the bank of the mode set just before, so the order of these
        // calls matters: this value goes to the System link register, and the two after the next
        // mode change go to the IRQ bank.
        r.setCurrentRegister(14, 0x1235);
        r.setMode(ARMMode::IRQ);
        r.setCurrentRegister(13, 0x3000);
        r.setCurrentRegister(14, f.symbol("arm_leaf"));
        r.setSpsr(ARMMode::IRQ, ARMMode::System);
        f.stopAt(f.symbol("irq_handler"));
        ASSERT_EQ(f.debugger.numberOfFrames(), c.frames);
        EXPECT_EQ(f.debugger.frame(0)->loadFile, &f.file);
        if (c.frames < 2)
            continue;
        EXPECT_EQ(f.debugger.frame(1)->registers->registerValue(ARMRegisterNumber::CPSR), ARMMode::System);
        // Taken from the IRQ link register with no offset, unlike the abort handlers, whose return
        // lies 4 or 8 bytes lower.
        EXPECT_EQ(f.reg(1, 15), f.symbol("arm_leaf"));
        EXPECT_EQ(f.debugger.frame(1)->loadFile, &f.file);
        if (c.frames < 3)
            continue;
        EXPECT_TRUE(f.debugger.frame(2)->registers->isThumb());
        // The link register 0x1235 without its Thumb bit is 0x1234. The caller is shown 2 bytes
        // lower, within the instruction before the return address.
        EXPECT_EQ(f.reg(2, 15), 0x1232u);
    }
}

// On an abort the link register lies past the instruction concerned, by 4 bytes for a prefetch
// abort and 8 for a data abort. From 0x200 the caller is therefore shown at 0x1FC or 0x1F8. Bit
// 0x20 in the saved status makes that caller a Thumb frame.
TEST(Frames, AbortHandlersReturnBelowTheirLinkRegister)
{
    const struct
    {
        const char *handler;
        std::uint32_t pc;
    } cases[] = {{"pabort_handler", 0x1FC}, {"dabort_handler", 0x1F8}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.handler);
        UnwindFixture f;
        ARMRegisters &r = f.registers();
        r.setMode(ARMMode::Abort);
        r.setCurrentRegister(14, 0x200);
        r.setSpsr(ARMMode::Abort, ARMMode::User | 0x20);
        f.stopAt(f.symbol(c.handler));
        ASSERT_GE(f.debugger.numberOfFrames(), 2);
        EXPECT_EQ(f.reg(1, 15), c.pc);
        EXPECT_TRUE(f.debugger.frame(1)->registers->isThumb());
    }
}

TEST(Frames, ACallerIdenticalToItsCalleeEndsTheList)
{
    UnwindFixture f;
    ARMRegisters &r = f.registers();
    r.setMode(ARMMode::System);
    r.setThumb(true);
    // The return leads back to the PC itself: the caller would be the same frame again.
    r.setCurrentRegister(14, f.symbol("thumb_leaf") + 3);
    f.stopAt(f.symbol("thumb_leaf"));
    EXPECT_EQ(f.debugger.numberOfFrames(), 1);
}

TEST(Frames, CortexMExceptionFrameIsReadFromTheStack)
{
    UnwindFixture f;
    notCortexM = false;
    ARMRegisters &r = f.registers();
    r.setThumb(true);
    r.setCurrentRegister(13, 0x20000100);
    // A value of this form in the link register is not an address but the Cortex-M mark for an
    // exception return; this one means a return to thread mode on the main stack.
    r.setCurrentRegister(14, 0xFFFFFFF9u);
    // The order in which the core stacks them: r0 to r3, r12, LR, PC and the status word.
    const std::uint32_t stacked[8] = {1, 2, 3, 4, 12, 0x1235, 0x301, 0x01000000};
    f.target.writeUint32s(0x20000100, 8, stacked);
    f.stopAt(f.symbol("thumb_leaf"));
    ASSERT_GE(f.debugger.numberOfFrames(), 2);
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(f.reg(1, n), std::uint32_t(n + 1));
    EXPECT_EQ(f.reg(1, 12), 12u);
    // The caller's stack pointer lies above the eight stacked words: 0x20000100 plus 0x20. The
    // stacked LR is taken over as it is, while the PC 0x301 loses its low bit.
    EXPECT_EQ(f.reg(1, 13), 0x20000120u);
    EXPECT_EQ(f.reg(1, 14), 0x1235u);
    EXPECT_EQ(f.reg(1, 15), 0x300u);
    EXPECT_EQ(f.debugger.frame(1)->registers->registerValue(ARMRegisterNumber::CPSR), 0x01000000u);
}

// The same four bytes are read through a little-endian and a big-endian program. The byte order
// has to come from the loaded file, since the fake target is set up alike both times: 11 22 33 44
// is 0x44332211 in the first and 0x11223344 in the second.
TEST(Expressions, TheEvaluatorReadsTargetMemoryInTheProgramsByteOrder)
{
    for (const char *program : {"arm9_bkpt", "arm9_be"}) {
        SCOPED_TRACE(program);
        Fixture f;
        // The variable of these programs lies outside the fake's two standard regions, so memory
        // is added for it before the bytes are written.
        f.target.memory.addRegion(0x100000, 0x10000, 0);
        const QString path = QStringLiteral(DEBUGGER_TEST_PROGRAMS "/") + QLatin1String(program) + ".elf";
        ElfDwarfFile file(Path(path), true);
        f.debugger.setUpDebugComms(Path(path), &file);
        const bool big = file.elfImage().isBigEndian();
        EXPECT_EQ(big, QByteArray(program).endsWith("_be"));
        const std::uint32_t address = file.elfImage().findSymbol(QStringLiteral("global_value"))->value();
        const std::uint8_t bytes[4] = {0x11, 0x22, 0x33, 0x44};
        f.target.writeBytes(address, 4, bytes);
        // No frame is passed, since a global variable is found by its address alone.
        f.debugger.evaluator()->setRequest(nullptr, &file);
        const ExpressionType value = f.debugger.evaluator()->evaluate(QStringLiteral("global_value + 0"));
        EXPECT_EQ(value.toUnsigned(), big ? 0x11223344u : 0x44332211u);
    }
}
