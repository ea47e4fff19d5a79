// Branches, breakpoints, software interrupts, undefined encodings, CPS, hints and coprocessors.
// Included by ARMExecution.h.

#pragma once

#include "target/sim/ARMSimulatorBits.h"

// The offset counts words from the address of the branch plus 8, the value the pc has in ARM
// state. An offset24 of 0xFFFFFE is -2, hence -8 bytes, and the branch targets itself.
template <class Sim>
void ARMExecution<Sim>::branch(bool L, unsigned offset24)
{
    const std::uint32_t a = currentInstructionAddress();
    if (L)
        setReg(14, a + 4);
    setReg(15, a + 8 + armsim::signExtend(offset24, 24) * 4);
}

// Kind 0 does nothing, kind 3 also links, and the other kinds just exchange state.
template <class Sim>
void ARMExecution<Sim>::branchExchange(unsigned kind, unsigned Rm)
{
    if (kind == 0)
        return;
    // Read before the link is written, because Rm may be register 14 itself; the old value is the
    // target.
    const std::uint32_t t = reg(Rm);
    // Bit 0 of the target selects the state, 1 for Thumb, and is then cleared from the address.
    setThumb(t & 1);
    if (kind == 3)
        setReg(14, nextInstructionAddress());
    setReg(15, t & ~1u);
}

// Links and enters Thumb state unconditionally. H supplies the halfword that a word offset cannot
// express: offset24 of 1 with H set lands at a + 8 + 4 + 2, or a + 14.
template <class Sim>
void ARMExecution<Sim>::branchLinkExchangeImmediate(bool H, unsigned offset24)
{
    const std::uint32_t a = currentInstructionAddress();
    setReg(14, nextInstructionAddress());
    setReg(15, a + 8 + armsim::signExtend(offset24, 24) * 4 + (H ? 2 : 0));
    setThumb(1);
}

template <class Sim>
void ARMExecution<Sim>::thumbBranchExchange(bool L, unsigned Rm)
{
    const std::uint32_t t = reg(Rm);
    // Without hasV5T the L bit is ignored and this is a plain exchange. Bit 0 is set in the link
    // so that a later exchange through it returns to Thumb state.
    if (L && s.hasV5T)
        setReg(14, nextInstructionAddress() | 1);
    setThumb(t & 1);
    setReg(15, t & ~1u);
}

// Offsets count halfwords from the instruction's address plus 4. An imm8 of 0xFE is -2, hence -4
// bytes, a branch to itself. When the condition fails the pc is not written.
template <class Sim>
void ARMExecution<Sim>::thumbConditionalBranch(unsigned cond, unsigned imm8)
{
    if (conditionPassed(cond))
        setReg(15, currentInstructionAddress() + 4 + armsim::signExtend(imm8, 8) * 2);
}

// Eleven signed bits of halfwords reach from -2048 to +2046 bytes around the address plus 4.
template <class Sim>
void ARMExecution<Sim>::thumbBranch(unsigned imm11)
{
    setReg(15, currentInstructionAddress() + 4 + armsim::signExtend(imm11, 11) * 2);
}

// The offset is added as it comes, so it must already be in bytes, and being unsigned it goes
// forward only. The flags are neither read nor changed.
template <class Sim>
void ARMExecution<Sim>::thumbCompareBranchZero(bool nonZero, unsigned offset, unsigned Rn)
{
    if ((reg(Rn) != 0) == nonZero)
        setReg(15, currentInstructionAddress() + 4 + offset);
}

// First half of a long branch: it parks the upper part of the target in register 14 for the
// suffix, so nothing may change that register in between. With imm11 0x7FF it stores a + 4 - 4096;
// a suffix with 0x7FE adds 4092 and the pair branches to a.
template <class Sim>
void ARMExecution<Sim>::thumbBranchLinkPrefix(unsigned imm11)
{
    setReg(14, currentInstructionAddress() + 4 + (armsim::signExtend(imm11, 11) << 12));
}

template <class Sim>
void ARMExecution<Sim>::thumbBranchLinkSuffix(unsigned imm11)
{
    // Taken before the pc is written, and register 14 is replaced last because it still holds the
    // prefix's half of the target.
    const std::uint32_t n = nextInstructionAddress();
    setReg(15, reg(14) + imm11 * 2);
    setReg(14, n | 1);
}

template <class Sim>
void ARMExecution<Sim>::thumbBranchLinkExchangeSuffix(unsigned imm11)
{
    const std::uint32_t n = nextInstructionAddress();
    // The target runs in ARM state, so it is rounded down to a word boundary.
    setReg(15, (reg(14) + imm11 * 2) & ~3u);
    setReg(14, n | 1);
    setThumb(0);
}

template <class Sim>
void ARMExecution<Sim>::breakpoint(unsigned, unsigned)
{
    // Leaves the pc on the breakpoint itself rather than after it, so the stop is seen at that
    // address.
    setReg(15, currentInstructionAddress());
    halt();
}

template <class Sim>
void ARMExecution<Sim>::thumbBreakpoint(unsigned)
{
    setReg(15, currentInstructionAddress());
    halt();
}

template <class Sim>
void ARMExecution<Sim>::softwareInterrupt(unsigned)
{
    softwareInterruptException();
}

template <class Sim>
void ARMExecution<Sim>::thumbSoftwareInterrupt(unsigned)
{
    softwareInterruptException();
}

template <class Sim>
void ARMExecution<Sim>::undefinedARM()
{
    undefinedInstructionException();
}

template <class Sim>
void ARMExecution<Sim>::undefinedThumb()
{
    undefinedInstructionException();
}

template <class Sim>
void ARMExecution<Sim>::undefinedThumb2()
{
    undefinedInstructionException();
}

// In User mode (0x10) the instruction has no effect.
template <class Sim>
void ARMExecution<Sim>::changeProcessorState(unsigned imod, bool M, bool A, bool I, bool F, unsigned mode)
{
    if (this->mode() == 0x10)
        return;
    std::uint32_t psr = readCPSR();
    if (imod & 2) {
        const std::uint32_t bits = (A ? 0x100u : 0) | (I ? 0x80u : 0) | (F ? 0x40u : 0);
        psr = (imod & 1) ? (psr | bits) : (psr & ~bits);
    }
    // Independent of the mask change, so one instruction can do both, with a single CPSR write.
    if (M)
        psr = (psr & ~0x1Fu) | (mode & 0x1F);
    writeCPSR(psr);
}

// The ARM7/ARM9 form; the Cortex-M3 core replaces it (PRIMASK and FAULTMASK).
template <class Sim>
void ARMExecution<Sim>::thumbChangeProcessorState(bool disable, bool A, bool I, bool F)
{
    // With M false the mode argument is never used, so the 0 does not reach the CPSR.
    changeProcessorState(disable ? 3 : 2, false, A, I, F, 0);
}

template <class Sim>
void ARMExecution<Sim>::setEndianness(bool) { unsupportedInstruction("setend"); }
template <class Sim>
void ARMExecution<Sim>::thumbSetEndianness(bool) { unsupportedInstruction("setend"); }
template <class Sim>
void ARMExecution<Sim>::preloadData(bool, bool, unsigned, unsigned) { unsupportedInstruction("pld"); }
template <class Sim>
void ARMExecution<Sim>::thumbNop() {}
template <class Sim>
void ARMExecution<Sim>::thumbSendEvent() { unsupportedInstruction("sev"); }
template <class Sim>
void ARMExecution<Sim>::thumbWaitForEvent() { unsupportedInstruction("wfe"); }
template <class Sim>
void ARMExecution<Sim>::thumbWaitForInterrupt() { unsupportedInstruction("wfi"); }
template <class Sim>
void ARMExecution<Sim>::thumbYield() { unsupportedInstruction("yield"); }

// No coprocessor answers: the undefined-instruction exception leaves the base register as it was.
template <class Sim>
void ARMExecution<Sim>::coprocessorLoadStore(bool, bool, bool, bool, bool, bool, unsigned, unsigned,
                                                      unsigned, unsigned)
{
    undefinedInstructionException();
}

template <class Sim>
void ARMExecution<Sim>::coprocessorDoubleRegisterTransfer(bool, bool L, unsigned, unsigned, unsigned,
                                                                   unsigned, unsigned)
{
    unsupportedInstruction(L ? "mrrc" : "mcrr");
}

template <class Sim>
void ARMExecution<Sim>::coprocessorDataOperation(bool, unsigned, unsigned, unsigned, unsigned, unsigned,
                                                          unsigned)
{
    dataOperation(0);
}

template <class Sim>
void ARMExecution<Sim>::coprocessorRegisterTransfer(bool, unsigned opcode1, bool L, unsigned CRn,
                                                             unsigned Rd, unsigned coprocessor, unsigned opcode2,
                                                             unsigned CRm)
{
    if (!L) {
        moveToCoprocessor(opcode1, CRn, coprocessor, opcode2, CRm, reg(Rd));
        return;
    }
    const std::uint32_t v = moveFromCoprocessor(opcode1, CRn, coprocessor, opcode2, CRm);
    // For register 15 the pc stays as it is and the top four bits become the flags. A value of
    // 0x60000000 sets Z and C and clears N and V.
    if (Rd == 15) {
        setN(v & 0x80000000u);
        setZ(v & 0x40000000u);
        setC(v & 0x20000000u);
        setV(v & 0x10000000u);
    } else {
        setReg(Rd, v);
    }
}
