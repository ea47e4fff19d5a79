// The Cortex-M3 core: reset from the vector table, exception entry and return with the stacked frame,
// fault escalation, the masks, special registers and the divide-by-zero trap.

#include "SimulatorTestMemories.h"

#include <gtest/gtest.h>

#include <map>

namespace {


TEST(CM3Simulator, ResetFromVectorTable)
{
    RamCM3 m;
    EXPECT_EQ(m.record.words[13], 0x8000u);
    EXPECT_EQ(m.record.words[15], 0x100u);
    EXPECT_EQ(m.record.words[14], 0xFFFFFFFFu);
    EXPECT_EQ(m.record.words[16], 0x01000000u);
}

TEST(CM3Simulator, SupervisorCallStacksAndReturns)
{
    RamCM3 m;
    m.put16(0x100, 0xDF01);   // svc 1
    m.put16(0x102, 0xBF00);   // nop
    m.put16(0x20B0, 0x4770);  // bx lr in the SVCall handler
    for (int i = 0; i < 4; ++i)
        m.record.words[i] = 0x10 + i;
    m.record.words[12] = 0x1C;
    m.record.words[16] |= 0x20000000;   // C
    m.step();
    EXPECT_EQ(m.record.words[15], 0x20B0u);
    EXPECT_EQ(m.record.words[14], 0xFFFFFFF9u);
    EXPECT_EQ(m.record.words[13], 0x8000u - 0x20);
    EXPECT_EQ(m.record.words[16] & 0x1FF, 11u);
    EXPECT_EQ(m.read32(0x8000 - 0x20 + 0x18), 0x102u);   // return address: the next instruction
    EXPECT_EQ(m.read32(0x8000 - 0x20 + 0x10), 0x1Cu);
    EXPECT_EQ(m.record.words[0], 0xFEFEFEFEu);
    EXPECT_TRUE(m.handlerMode);
    m.step();   // bx lr: exception return
    EXPECT_FALSE(m.handlerMode);
    EXPECT_EQ(m.record.words[15], 0x102u);
    EXPECT_EQ(m.record.words[0], 0x10u);
    EXPECT_EQ(m.record.words[12], 0x1Cu);
    EXPECT_EQ(m.record.words[13], 0x8000u);
    EXPECT_EQ(m.record.words[16], 0x21000000u);
}

TEST(CM3Simulator, BusFaultEscalatesToHardFault)
{
    RamCM3 m;
    m.put16(0x100, 0x6808);   // ldr r0, [r1]
    m.record.words[1] = 0x40000000;
    m.vectorCatchMask = 1u << 8;
    m.step();
    EXPECT_EQ(m.record.words[15], 0x2030u);   // vector 3
    EXPECT_EQ(m.record.words[16] & 0x1FF, 3u);
    EXPECT_EQ(m.read32(CM3Simulator::SHCSR) & 2, 2u);
    EXPECT_EQ(m.caughtVector, 1u << 8);
    EXPECT_FALSE(m.running);
    EXPECT_EQ(m.read32(0x8000 - 0x20 + 0x18), 0x100u);   // return address: the faulting instruction
}

TEST(CM3Simulator, HandlerModeNestingUsesMainStack)
{
    RamCM3 m;
    m.put16(0x100, 0xBF00);
    m.put16(0x2100, 0xBF00);   // external interrupt 0 handler
    m.put16(0x2102, 0xBF00);
    m.write8(CM3Simulator::NVIC_IPR, 0x80);   // below SysTick's priority 0, which preempts
    m.pendingException = 16;
    m.step();
    EXPECT_EQ(m.record.words[16] & 0x1FF, 16u);
    EXPECT_EQ(m.record.words[15], 0x2102u);
    m.pendingException = 15;
    m.step();
    EXPECT_EQ(m.record.words[14], 0xFFFFFFF1u);
    EXPECT_EQ(m.record.words[13], 0x8000u - 0x40);
}

TEST(CM3Simulator, MasksHoldOffPendingExceptions)
{
    RamCM3 m;
    for (std::uint32_t a = 0x100; a < 0x110; a += 2)
        m.put16(a, 0xBF00);
    m.put16(0x100, 0xB672);   // cpsid i
    m.put16(0x102, 0xB662);   // cpsie i
    m.step();
    EXPECT_EQ(m.record.words[19] & 1, 1u);
    m.put32(CM3Simulator::ICSR, 1u << 26);   // SysTick pending
    m.step();                                 // cpsie i, then SysTick taken
    EXPECT_EQ(m.record.words[16] & 0x1FF, 15u);
    EXPECT_EQ(m.read32(CM3Simulator::ICSR), 0u);

    RamCM3 b;
    for (std::uint32_t a = 0x100; a < 0x110; a += 2)
        b.put16(a, 0xBF00);
    b.record.words[19] = 0x2000;              // BASEPRI 0x20
    b.write8(CM3Simulator::NVIC_IPR + 0, 0x40);
    b.pendingException = 16;
    b.step();
    EXPECT_EQ(b.pendingException, 16u);       // priority 0x40 is held off
    EXPECT_FALSE(b.handlerMode);
    b.record.words[19] = 0;
    b.step();
    EXPECT_EQ(b.pendingException, 0u);
    EXPECT_TRUE(b.handlerMode);
}

TEST(CM3Simulator, SpecialRegistersAndDivideTrap)
{
    RamCM3 m;
    // msr psp, r0; mov r0, #2 (SPSEL); msr control, r0; mrs r1, psp; udiv r2, r3, r4
    const std::uint16_t code[] = {0xF380, 0x8809, 0x2002, 0xF380, 0x8814, 0xF3EF, 0x8109, 0xFBB3, 0xF2F4};
    for (unsigned i = 0; i < sizeof code / 2; ++i)
        m.put16(0x100 + 2 * i, code[i]);
    m.record.words[0] = 0x4000;
    m.record.words[2] = 0x77;
    for (int i = 0; i < 4; ++i)
        m.stepInstruction();
    EXPECT_EQ(m.record.words[13], 0x4000u);   // SP is now the process stack
    EXPECT_EQ(m.record.words[1], 0x4000u);
    m.stepInstruction();                       // divide by 0 without DIV_0_TRP: no fault
    EXPECT_FALSE(m.handlerMode);
    EXPECT_EQ(m.record.words[2], 0x77u);
    m.record.words[15] = 0x10E;
    m.put32(CM3Simulator::CCR, 0x10);
    m.put32(CM3Simulator::SHCSR, 1u << 18);
    m.stepInstruction();
    EXPECT_EQ(m.record.words[16] & 0x1FF, 6u);
    EXPECT_EQ(m.read32(CM3Simulator::CFSR), 1u << 25);
    EXPECT_EQ(m.record.words[14], 0xFFFFFFFDu);   // entered from the process stack
    EXPECT_EQ(m.record.words[18], 0x4000u - 0x20);
}

TEST(CM3Simulator, WritingTheStackPointerInUseMovesSp)
{
    RamCM3 m;
    // msr msp, r0; push {r1}: the start-up code of a program started away from its vector table
    const std::uint16_t code[] = {0xF380, 0x8808, 0xB402};
    for (unsigned i = 0; i < sizeof code / 2; ++i)
        m.put16(0x100 + 2 * i, code[i]);
    m.record.words[0] = 0x3000;
    m.record.words[1] = 0x1234;
    m.record.words[13] = 0xFFFFFFFC;
    m.stepInstruction();
    EXPECT_EQ(m.record.words[13], 0x3000u);
    EXPECT_EQ(m.record.words[17], 0x3000u);
    m.stepInstruction();
    EXPECT_EQ(m.record.words[13], 0x2FFCu);
    EXPECT_EQ(m.read32(0x2FFC), 0x1234u);
}

} // namespace

TEST(CM3Simulator, ExceptionTakenInsideAnIfThenBlockRunsItsHandlerUnconditionally)
{
    // it eq; moveq r0, #1; nop, with Z clear; external interrupt 0 arrives after the IT
    // instruction: its handler's movs r1, #5 runs, and the return resumes the block.
    RamCM3 m;
    m.put16(0x100, 0xBF08);
    m.put16(0x102, 0x2001);
    m.put16(0x104, 0xBF00);
    m.put16(0x2100, 0x2105);   // movs r1, #5
    m.put16(0x2102, 0x4770);   // bx lr
    m.record.words[1] = 0;
    m.step();
    const std::uint32_t blockPsr = m.record.words[16];
    EXPECT_NE(blockPsr & 0x0600FC00u, 0u);
    m.pendingException = 16;
    m.step();
    EXPECT_EQ(m.record.words[16] & 0x0600FC00u, 0u) << "the handler starts outside the block";
    EXPECT_EQ(m.record.words[1], 5u);
    EXPECT_EQ(m.read32(0x8000 - 0x20 + 0x1C), blockPsr) << "the stacked xPSR keeps the block's state";
    m.step();   // bx lr
    EXPECT_EQ(m.record.words[15], 0x102u);
    m.record.words[0] = 0;
    m.step();   // moveq r0, #1: skipped under the restored block
    EXPECT_EQ(m.record.words[0], 0u);
    EXPECT_EQ(m.record.words[16] & 0x0600FC00u, 0u);
}
