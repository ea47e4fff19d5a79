// The debug I/O transport chosen from the program's symbols in their order, and the vector catch on
// the simulator target: a caught exception stops at its vector with its name; one not caught runs on.
#include "GdbSideBySide.h"

#include <gtest/gtest.h>

namespace {

using debuggertest::Session;

TEST(DebugIOSymbols, TheFirstSymbolFoundInTheOrderDecides)
{
    const struct
    {
        const char *program;
        int mode;
        std::uint32_t controlWord;
    } cases[] = {
        {"arm9_syms_none", ARMDebugger::NoDebugIO, 0},
        // A control word without the parameter block: no debug I/O, and no falling through to
        // the transports after it.
        {"arm9_syms_control_only", ARMDebugger::NoDebugIO, 0},
        {"arm9_syms_mempoll_only", ARMDebugger::NoDebugIO, 0},
        {"arm9_syms_control_dcc", ARMDebugger::NoDebugIO, 0},
        {"arm9_syms_mempoll_dcc", ARMDebugger::PolledIO, 0x1000},
        {"arm9_syms_runcomm", ARMDebugger::CommsChannelIO, 0},
        {"arm9_syms_all", ARMDebugger::BreakpointIO, 0x1000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.program);
        Session s(c.program);
        EXPECT_EQ(s.debugger.debugIOMode(), c.mode);
        if (c.controlWord) {
            EXPECT_EQ(s.debugger.controlWordAddress(), c.controlWord);
            EXPECT_EQ(s.debugger.parameterBlockAddress(), 0x1010u);
        }
    }
    // Without a program file there is no debug I/O either.
    Session s("arm9_bkpt");
    ASSERT_EQ(s.debugger.debugIOMode(), ARMDebugger::BreakpointIO);
    s.debugger.setUpDebugComms(Path(), nullptr);
    EXPECT_EQ(s.debugger.debugIOMode(), ARMDebugger::NoDebugIO);
    EXPECT_EQ(s.debugger.programFile(), nullptr);
}

using sidebyside::SideSession;

// Stopped at the first line of main of a side-by-side program.
void runToMain(SideSession &s)
{
    s.debugger.setLineBreakpoint(SymbolicDebuggerInterface::SourceMode, QString(), sidebyside::sourcePath(),
                                 sidebyside::markedLine("MAIN_FIRST"), false, false, 0, 0);
    s.armWatchdog();
    s.debugger.startAt(s.file->entryPoint(), false);
    ASSERT_TRUE(s.waitForStop());
    s.target.breakpointSet().removeAll(false);
}

TEST(SimulatorVectorCatch, ARMExceptionsStopAtTheirVectorsWhenCaught)
{
    const struct
    {
        const char *name;
        std::vector<std::uint32_t> code; // put at the PC in main
        std::uint32_t vector;
        std::uint32_t mode;
    } cases[] = {
        {"Undef", {0xE7F000F0u}, 0x04, 0x1B},                 // permanently undefined
        {"SWI", {0xEF000001u}, 0x08, 0x13},                   // svc #1
        {"D_Abort", {0xE3E00003u, 0xE5900000u}, 0x10, 0x17},  // mvn r0, #3; ldr r0, [r0]: no memory there
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SideSession s(debuggertest::programPath("side_arm7_O0"));
        ASSERT_TRUE(s.debugger.exceptionSetAvailable(0));
        EXPECT_FALSE(s.debugger.exceptionSetAvailable(1));
        runToMain(s);
        const std::uint32_t pc = s.target.registers()->pc();
        s.target.writeBytes(pc, std::uint32_t(4 * c.code.size()), reinterpret_cast<const std::uint8_t *>(c.code.data()));
        s.debugger.setExceptionBreak(QLatin1String(c.name), true);
        EXPECT_NE(s.target.vectorCatch(), 0u);
        s.armWatchdog();
        s.debugger.go();
        ASSERT_TRUE(s.waitForStop());
        const ARMRegisters &r = *s.target.registers();
        EXPECT_EQ(r.pc(), c.vector);
        EXPECT_EQ(r.mode(), c.mode);
        EXPECT_EQ(s.debugger.stoppedExceptionName(), QLatin1String(c.name));
        // The exception's own link register points past the instruction that raised it.
        const std::uint32_t raising = pc + 4 * std::uint32_t(c.code.size() - 1);
        EXPECT_EQ(r.currentRegister(14), raising + (c.mode == 0x17 ? 8 : 4));
        // Taken out of the mask again, the same exception runs on into its handler.
        s.debugger.setExceptionBreak(QLatin1String(c.name), false);
        EXPECT_EQ(s.target.vectorCatch(), 0u);
    }
}

TEST(SimulatorVectorCatch, AnExceptionNotCaughtRunsItsHandler)
{
    SideSession s(debuggertest::programPath("side_arm7_O0"));
    runToMain(s);
    const std::uint32_t pc = s.target.registers()->pc();
    const std::uint32_t svc = 0xEF000001u;
    s.target.writeBytes(pc, 4, reinterpret_cast<const std::uint8_t *>(&svc));
    // Every other exception is caught: the SWI handler returns and the program reaches its next line.
    for (const char *name : {"Undef", "P_Abort", "D_Abort", "IRQ", "FIQ"})
        s.debugger.setExceptionBreak(QLatin1String(name), true);
    s.debugger.setLineBreakpoint(SymbolicDebuggerInterface::SourceMode, QString(), sidebyside::sourcePath(),
                                 sidebyside::markedLine("MAIN_MIDDLE"), false, false, 0, 0);
    s.armWatchdog();
        s.debugger.go();
    ASSERT_TRUE(s.waitForStop());
    EXPECT_EQ(s.lineOf(s.debugger.frame(0)), sidebyside::markedLine("MAIN_MIDDLE"));
    EXPECT_EQ(s.debugger.stoppedExceptionName(), QString());
}

TEST(SimulatorVectorCatch, CortexM3FaultsStopInTheirHandlerWhenCaught)
{
    // ldr r0, [r0] from memory that is not there: a bus fault, taken as a hard fault while bus
    // faults are not enabled; an undefined instruction with usage faults enabled.
    const struct
    {
        const char *name;
        std::uint16_t code[2];
        std::uint32_t enable; // SHCSR
        std::uint32_t exception;
    } cases[] = {
        {"HardFault", {0x6800, 0xBF00}, 0, 3},
        {"BusFault", {0x6800, 0xBF00}, 1u << 17, 5},
        {"HardFault", {0xDEFF, 0xBF00}, 0, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SideSession s(debuggertest::programPath("side_m3_O0"));
        ASSERT_TRUE(s.debugger.exceptionSetAvailable(1));
        runToMain(s);
        // The code in RAM, entered in Thumb state with r0 at an address without memory.
        const std::uint32_t code = 0x20008000u;
        s.target.writeBytes(code, 4, reinterpret_cast<const std::uint8_t *>(c.code));
        s.target.writeUint32(0xE000ED24u, c.enable);
        ARMRegisters &r = *s.target.registers();
        r.setCurrentRegister(0, 0x90000000u);
        r.setCurrentRegister(15, code);
        s.debugger.setExceptionBreak(QLatin1String(c.name), true);
        s.armWatchdog();
        s.debugger.go();
        ASSERT_TRUE(s.waitForStop());
        EXPECT_EQ(r.pc(), s.symbol("fault_handler") & ~1u);
        EXPECT_EQ(r.registerValue(16) & 0x1FF, c.exception);
        EXPECT_EQ(s.debugger.stoppedExceptionName(), QLatin1String(c.name));
        // The frame the fault interrupted is the code in RAM, at the faulting instruction.
        s.debugger.refreshFrames();
        ASSERT_GE(s.debugger.numberOfFrames(), 2);
        EXPECT_EQ(s.debugger.frame(1)->registers->currentRegister(15), code);
    }
}

TEST(SimulatorVectorCatch, ACortexM3SupervisorCallIsNeverTakenForAReset)
{
    // SVC has no catch bit: with every bit set it runs its handler.
    SideSession s(debuggertest::programPath("side_m3_O0"));
    runToMain(s);
    const std::uint32_t code = 0x20008000u;
    const std::uint16_t svc[2] = {0xDF01, 0xBF00}; // svc #1; nop
    s.target.writeBytes(code, 4, reinterpret_cast<const std::uint8_t *>(svc));
    s.target.setVectorCatch(0x7F1u);
    ARMRegisters &r = *s.target.registers();
    r.setCurrentRegister(15, code);
    auto bp = s.target.createBreakpoint(code + 2, 1, 0, 0xFFFFFFFFu, 0, BreakpointFlag::Execute, false);
    s.target.addBreakpoint(bp.release());
    s.armWatchdog();
        s.debugger.go();
    ASSERT_TRUE(s.waitForStop());
    EXPECT_EQ(r.pc(), code + 2);
    EXPECT_EQ(s.debugger.stoppedExceptionName(), QString());
}

} // namespace
