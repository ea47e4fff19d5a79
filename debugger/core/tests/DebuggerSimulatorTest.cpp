// The debugger on the simulator target with programs built by the cross tool chain: the debug I/O
// transport chosen from the program's symbols, served requests, breakpoints and backtraces.
#include "DebuggerTestSupport.h"

#include <gtest/gtest.h>

using namespace debuggertest;

TEST(SimulatorDebugIO, TransportFollowsTheProgramsSymbols)
{
    const struct
    {
        const char *program;
        int mode;
        const char *controlWord;
    } cases[] = {
        {"m3_bkpt", ARMDebugger::BreakpointIO, "dbgCntrlWord"},
        {"m3_mempoll", ARMDebugger::PolledIO, "dbgCntrlWord_mempoll"},
        {"m3_both", ARMDebugger::BreakpointIO, "dbgCntrlWord"},
        {"arm9_bkpt", ARMDebugger::BreakpointIO, "dbgCntrlWord"},
        {"arm7_dcc", ARMDebugger::CommsChannelIO, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.program);
        Session s(c.program);
        EXPECT_EQ(s.debugger.debugIOMode(), c.mode);
        if (c.controlWord) {
            EXPECT_EQ(s.debugger.controlWordAddress(), s.symbol(c.controlWord));
            EXPECT_EQ(s.debugger.parameterBlockAddress(), s.symbol("dbgCommWord"));
        }
    }
}

TEST(SimulatorDebugIO, PrintfOfTheProgramReachesTheTerminalInEveryTransport)
{
    const QByteArray only = qgetenv("DEBUGGER_TEST_PROGRAM");
    for (const char *program : {"m3_bkpt", "m3_mempoll", "arm9_bkpt", "arm9_thumb", "arm7_dcc"}) {
        if (!only.isEmpty() && only != program)
            continue;
        SCOPED_TRACE(program);
        Session s(program);
        s.debugger.startAt(s.file->entryPoint(), false);
        // The program ends with the exit request, which the host answers by stopping the target.
        EXPECT_TRUE(s.spinUntil([&] { return s.exitCode >= 0; }));
        EXPECT_EQ(s.terminal.output, QStringLiteral("hello 42\ndone 31\n"));
        EXPECT_EQ(s.exitCode, 0);
    }
}

TEST(SimulatorBreakpoints, AUserBreakpointStopsOnItsLineWithTheCallersBelow)
{
    for (const char *program : {"m3_bkpt", "arm9_bkpt", "arm9_thumb"}) {
        SCOPED_TRACE(program);
        Session s(program);
        s.breakAt("LEAF_BODY");
        s.debugger.startAt(s.file->entryPoint(), false);
        ASSERT_TRUE(s.waitForStop());
        EXPECT_EQ(s.line(), markedLine("LEAF_BODY"));
        EXPECT_EQ(s.terminal.output, QStringLiteral("hello 42\n"));
        ASSERT_GE(s.debugger.numberOfFrames(), 3);
        QStringList functions;
        for (int i = 0; i < s.debugger.numberOfFrames(); ++i) {
            SymbolicDebuggerInterface::debugMode mode = SymbolicDebuggerInterface::SourceMode;
            QString p, d, function;
            int line = 0;
            std::uint32_t pc = 0;
            s.debugger.disassembleAtFrame(mode, s.debugger.frame(i), p, d, function, line, pc);
            functions << function;
        }
        EXPECT_EQ(functions.mid(0, 3),
                  (QStringList{QStringLiteral("int leaf"), QStringLiteral("int middle"), QStringLiteral("int main")}));
    }
}


namespace {

QString frameFunction(Session &s, int index)
{
    SymbolicDebuggerInterface::debugMode mode = SymbolicDebuggerInterface::SourceMode;
    QString p, d, function;
    int line = 0;
    std::uint32_t pc = 0;
    s.debugger.disassembleAtFrame(mode, s.debugger.frame(index), p, d, function, line, pc);
    return function;
}

// Runs to the marked line and leaves the debugger's last location mode at source.
void runTo(Session &s, const char *marker)
{
    s.breakAt(marker);
    s.debugger.startAt(s.file->entryPoint(), false);
    ASSERT_TRUE(s.waitForStop());
    s.target.breakpointSet().removeAll(false);
    ASSERT_EQ(s.line(), markedLine(marker));
}

const char *const steppingPrograms[] = {"m3_bkpt", "arm9_bkpt", "arm9_thumb"};

} // namespace

TEST(SimulatorStepping, StepOverRunsToTheNextLineOverCalls)
{
    for (const char *program : steppingPrograms) {
        SCOPED_TRACE(program);
        Session s(program);
        runTo(s, "MAIN_FIRST");
        const struct
        {
            const char *to;
        } steps[] = {{"MAIN_CALL"}, {"MAIN_RECURSE"}, {"MAIN_SVC"}, {"MAIN_DONE"}};
        for (const auto &step : steps) {
            SCOPED_TRACE(step.to);
            ASSERT_TRUE(s.debugger.stepOver(SymbolicDebuggerInterface::SourceMode));
            ASSERT_TRUE(s.waitForStop());
            EXPECT_EQ(s.line(), markedLine(step.to));
            EXPECT_EQ(frameFunction(s, 0), QStringLiteral("int main"));
        }
        // The calls ran: leaf added 6 and then 1.
        EXPECT_EQ(s.target.readUint32(s.symbol("counter")), 7u);
        EXPECT_EQ(s.terminal.output, QStringLiteral("hello 42\n"));
    }
}

TEST(SimulatorStepping, StepIntoEntersTheCalleeAndStepOutReturnsToTheCaller)
{
    for (const char *program : steppingPrograms) {
        SCOPED_TRACE(program);
        Session s(program);
        runTo(s, "MAIN_CALL");
        ASSERT_TRUE(s.debugger.stepInto(SymbolicDebuggerInterface::SourceMode));
        ASSERT_TRUE(s.waitForStop());
        EXPECT_EQ(frameFunction(s, 0), QStringLiteral("int middle"));
        EXPECT_EQ(s.pc(), s.symbol("middle"));
        ASSERT_GE(s.debugger.numberOfFrames(), 2);
        EXPECT_EQ(frameFunction(s, 1), QStringLiteral("int main"));
        // Into middle's body and on into leaf.
        ASSERT_TRUE(s.debugger.stepOver(SymbolicDebuggerInterface::SourceMode));
        ASSERT_TRUE(s.waitForStop());
        EXPECT_EQ(s.line(), markedLine("MIDDLE_CALL"));
        ASSERT_TRUE(s.debugger.stepInto(SymbolicDebuggerInterface::SourceMode));
        ASSERT_TRUE(s.waitForStop());
        EXPECT_EQ(frameFunction(s, 0), QStringLiteral("int leaf"));
        ASSERT_TRUE(s.debugger.stepOut(SymbolicDebuggerInterface::SourceMode));
        ASSERT_TRUE(s.waitForStop());
        EXPECT_EQ(frameFunction(s, 0), QStringLiteral("int middle"));
        EXPECT_EQ(s.line(), markedLine("MIDDLE_CALL"));
        EXPECT_EQ(s.target.readUint32(s.symbol("counter")), 6u);
        ASSERT_TRUE(s.debugger.stepOut(SymbolicDebuggerInterface::SourceMode));
        ASSERT_TRUE(s.waitForStop());
        EXPECT_EQ(frameFunction(s, 0), QStringLiteral("int main"));
        EXPECT_EQ(s.line(), markedLine("MAIN_CALL"));
    }
}

TEST(SimulatorStepping, InDisassemblyAStepIsOneInstruction)
{
    Session s("m3_bkpt");
    runTo(s, "MAIN_FIRST");
    SymbolicDebuggerInterface::debugMode mode = SymbolicDebuggerInterface::DisassemblyMode;
    QString program, document, function;
    int line = 0;
    std::uint32_t pc = s.pc();
    s.debugger.disassembleRange(mode, pc, program, document, function, line);
    ASSERT_EQ(mode, SymbolicDebuggerInterface::DisassemblyMode);
    for (int i = 0; i < 3; ++i) {
        const std::uint16_t h = s.target.readUint16(pc);
        const std::uint32_t size = (h & 0xF800u) >= 0xE800u ? 4 : 2;
        ASSERT_TRUE(s.debugger.stepInto(SymbolicDebuggerInterface::DisassemblyMode));
        ASSERT_TRUE(s.waitForStop());
        EXPECT_EQ(s.pc(), pc + size);
        pc = s.pc();
    }
}
