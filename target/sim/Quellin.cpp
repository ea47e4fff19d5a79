/*
 * Builds the reset state, enters exceptions and answers coprocessor accesses for the ARM7/ARM9
 * core whose step loop is in the header. That loop raises interrupts and aborts through
 * enterException and carries on, while instruction handlers raise theirs with throwAfter set, so
 * that ExceptionRaised unwinds to the step and the rest of the instruction is dropped. An entry
 * fills the banked r14 and SPSR first, then PC, and the CPSR last.
 */
#include "target/sim/Quellin.h"

namespace {

constexpr std::uint32_t filler = 0xCDCDCDCDu;

struct MainId
{
    unsigned core;
    std::uint32_t id;
};

constexpr MainId mainIds[] = {
    {3, 0x96807201}, {4, 0x96029201}, {6, 0x96059661}, {7, 0x96059261},
};

// Where the link register comes from on entry.
enum class Link { Next, CurrentPlus4, CurrentPlus8, NextPlus4 };

struct Entry
{
    std::uint32_t offset;
    std::uint32_t mode;
    Link link;
    std::uint32_t psr;
    bool keepF;
    unsigned catchBit;
};

constexpr Entry exceptionEntries[] = {
    {Quellin::UndefinedVector, ARMMode::Undefined, Link::Next, 0x9B, true, 1},
    {Quellin::SoftwareInterruptVector, ARMMode::SVC, Link::Next, 0x93, true, 2},
    {Quellin::PrefetchAbortVector, ARMMode::Abort, Link::CurrentPlus4, 0x97, true, 3},
    {Quellin::DataAbortVector, ARMMode::Abort, Link::CurrentPlus8, 0x97, true, 4},
    {Quellin::IRQVector, ARMMode::IRQ, Link::NextPlus4, 0x92, true, 6},
    {Quellin::FIQVector, ARMMode::FIQ, Link::NextPlus4, 0xD1, false, 7},
};

} // namespace

Quellin::Quellin(ARMRegisters *registers, unsigned architecture, unsigned core)
    : ARMInstructionSetSimulatorWithRegisters(registers, architecture, core)
{
    takePsrMask();
    for (const MainId &m : mainIds)
        if (m.core == core)
            cp15[0] = m.id;
}

// The trace settings return to their defaults as well. vectorBase and cp15 are left alone, so
// execution starts at the base last set, in SVC mode with IRQ and FIQ masked.
void Quellin::reset()
{
    traceEnabled = true;
    traceWrap = true;
    traceCapacity = 256;
    trace.clear();
    countingEnabled = true;
    executionCounts.clear();
    unsupportedMessage.clear();
    instructionCount = 0;
    running = toHostFull = toTargetFull = interruptsEnabled = irqRequest = fiqRequest = false;
    vectorCatchMask = caughtVector = 0;
    for (std::uint32_t &w : registers->words)
        w = filler;
    registers->words[ARMRegisterNumber::PC] = vectorBase;
    registers->words[ARMRegisterNumber::CPSR] = 0xD3;
    expectedAddress = 0xFFFFFFFFu;
}

void Quellin::enterException(std::uint32_t offset, bool throwAfter)
{
    std::uint32_t *w = registers->words;
    const std::uint32_t psr = readCPSR();
    unsigned catchBit = 0;
    std::uint32_t newPsr = 0xD3;
    if (offset == ResetVector) {
        for (unsigned i = 0; i < ARMRegisterNumber::Count; ++i)
            w[i] = filler;
    } else {
        const Entry *e = nullptr;
        for (const Entry &candidate : exceptionEntries)
            if (candidate.offset == offset)
                e = &candidate;
        if (!e)
            return;
        // A masked interrupt changes nothing and does not throw, even with throwAfter set.
        if ((offset == IRQVector && (psr & bitI)) || (offset == FIQVector && (psr & bitF)))
            return;
        const std::uint32_t next = w[ARMRegisterNumber::PC];
        std::uint32_t link = next;
        switch (e->link) {
        case Link::Next: break;
        case Link::CurrentPlus4: link = currentAddress + 4; break;
        case Link::CurrentPlus8: link = currentAddress + 8; break;
        case Link::NextPlus4: link = next + 4; break;
        }
        // The new mode's r14 and SPSR, written through the banked view of that mode.
        const std::uint32_t savedPsr = w[ARMRegisterNumber::CPSR];
        // Only the mode bits change for the moment, so that r14 lands in the new mode's bank; the
        // saved word then goes back and writeCPSR makes the real switch.
        w[ARMRegisterNumber::CPSR] = (savedPsr & ~0x1Fu) | e->mode;
        registers->setCurrentRegister(14, link);
        registers->setSpsr(e->mode, psr);
        w[ARMRegisterNumber::CPSR] = savedPsr;
        // The condition flags (N, Z, C, V, Q) stay as they were; mode, state and masks are the entry's.
        newPsr = (psr & 0xF8000000u) | e->psr | (e->keepF ? (psr & bitF) : 0);
        catchBit = e->catchBit;
    }
    // IRQ has bit 6, so a mask of 0x40 stops the core there. The entry is still completed, leaving
    // PC on the vector with its instruction not yet run.
    if (vectorCatchMask & (1u << catchBit)) {
        running = false;
        caughtVector = std::uint8_t(1u << catchBit);
    }
    w[ARMRegisterNumber::PC] = vectorBase + offset;
    writeCPSR(newPsr);
    if (throwAfter)
        throw ExceptionRaised{};
}


bool Quellin::loadCoprocessor(std::uint32_t, std::uint32_t)
{
    undefinedInstructionException();
    return false;
}

bool Quellin::storeCoprocessor(std::uint32_t, std::uint32_t)
{
    undefinedInstructionException();
    return false;
}

bool Quellin::cp15Refused(std::uint32_t CRn) const
{
    return CRn == 4 || CRn == 11 || CRn == 12 || CRn == 14 || CRn > 15;
}

void Quellin::moveToCoprocessor(std::uint32_t, std::uint32_t CRn, std::uint32_t coprocessor, std::uint32_t opcode2,
                                std::uint32_t, std::uint32_t value)
{
    if (coprocessor == 14 && CRn == 1) {
        toHostWord = value;
        toHostFull = true;
        channelNotification();
        return;
    }
    if (coprocessor == 15 && !cp15Refused(CRn)) {
        // Four slots per CRn: CRn 15 with opcode2 3 gives 63, the last slot. opcode1 and CRm play
        // no part.
        cp15[CRn * 4 + (opcode2 & 3)] = value;
        return;
    }
    undefinedInstructionException();
}

std::uint32_t Quellin::moveFromCoprocessor(std::uint32_t, std::uint32_t CRn, std::uint32_t coprocessor,
                                           std::uint32_t opcode2, std::uint32_t)
{
    if (coprocessor == 14 && CRn == 0) {
        // Taken before the notification, so the answer is the state the read met; both directions
        // full gives 0x10000003.
        const std::uint32_t v = 0x10000000u | (toHostFull ? 2 : 0) | (toTargetFull ? 1 : 0);
        channelNotification();
        return v;
    }
    if (coprocessor == 14 && CRn == 1) {
        toTargetFull = false;
        channelNotification();
        return toTargetWord;
    }
    if (coprocessor == 15 && !cp15Refused(CRn))
        return cp15[CRn * 4 + (opcode2 & 3)];
    undefinedInstructionException();
    return 0;
}
