/*
 * Models how the core enters and leaves exceptions, resets, and moves its special registers, on
 * top of the register record and simulated memory. Entry stacks a frame, switches to handler mode
 * and pushes the vector number on activeExceptions; an EXC_RETURN value written to the PC in
 * handler mode reaches exceptionReturn, which unwinds this. The word behind cfbp() carries the
 * masks and stack selection that both the priority checks and the stacking read. Fault handlers
 * throw ExceptionRaised after entry, so the step drops the rest of the instruction.
 */
#include "target/sim/CM3Simulator.h"

#include <algorithm>

namespace {

// Fields of the cfbp() word: PRIMASK in bit 0, BASEPRI in bits 15-8, FAULTMASK in bit 16. CONTROL
// fills the top byte, which puts SPSEL at bit 25.
constexpr std::uint32_t primaskBit = 0x1, basepriMask = 0xFF00, faultmaskBit = 0x10000;
constexpr std::uint32_t scratch = 0xFEFEFEFEu;
constexpr std::uint32_t stackAlignBit = 1u << 9, stackPaddingBit = 1u << 9;
constexpr std::uint32_t ifThenStateBits = 0x0600FC00u;   // IT[1:0] in bits 26-25, IT[7:2] in bits 15-10

// Fault entries: the SHCSR active and enable bits and the vector catch bit.
struct Fault
{
    std::uint32_t number;
    std::uint32_t active;
    std::uint32_t enable;
    unsigned catchBit;
};

// MemManage, BusFault and UsageFault; HardFault has no enable bit and is handled apart.
constexpr Fault faults[] = {
    {4, 1u << 0, 1u << 16, 4},
    {5, 1u << 1, 1u << 17, 8},
    {6, 1u << 3, 1u << 18, 6},
};

} // namespace

CM3Simulator::CM3Simulator(ARMRegisters *registers) : ARMInstructionSetSimulatorWithRegisters(registers, 6, 8)
{
    takePsrMask();
}

void CM3Simulator::reset()
{
    pendingException = 0;
    traceEnabled = true;
    traceWrap = true;
    traceCapacity = 256;
    trace.clear();
    executionCounts.clear();
    countingEnabled = true;
    instructionCount = 0;
    running = false;
    vectorCatchMask = 0;
    caughtVector = 0;
    std::uint32_t *w = registers->words;
    for (int i = 0; i < 13; ++i)
        w[i] = 0;
    w[ARMRegisterNumber::SP] = read32(0);
    // MSP too, so that an exception in the first instruction stacks on the reset stack.
    w[ARMRegisterNumber::SpMain] = w[ARMRegisterNumber::SP];
    w[ARMRegisterNumber::LR] = 0xFFFFFFFFu;
    // Bit 0 of a vector marks Thumb code and is not part of the address: 0x08000101 starts at
    // 0x08000100.
    w[ARMRegisterNumber::PC] = read32(4) & ~1u;
    w[ARMRegisterNumber::CPSR] = 0x01000000u;
    cfbp() = 0;
    handlerMode = false;
    activeExceptions.clear();
    unsupportedMessage.clear();
    pendingFirstHalf = false;
    expectedAddress = 0xFFFFFFFFu;
}

// One priority byte per exception, from two tables: number 14 reads SHPR1 + 10, number 16 the
// first byte of NVIC_IPR. A refused read counts as priority 0 instead of raising a fault inside
// the priority check.
std::uint32_t CM3Simulator::priority(std::uint32_t number)
{
    try {
        if (number >= 4 && number < 16)
            return read8(SHPR1 + number - 4);
        if (number >= 16)
            return read8(NVIC_IPR + number - 16);
    } catch (const MemoryError &) {
    }
    return 0;
}

int CM3Simulator::exceptionPriority(std::uint32_t number)
{
    if (number <= 3)
        return int(number) - 4;
    return int(priority(number));
}

int CM3Simulator::executionPriority()
{
    // Lower numbers are more urgent; 256 lies beyond any priority byte, so even priority 255 can
    // preempt.
    int level = 256;
    for (std::uint32_t n : activeExceptions)
        level = std::min(level, exceptionPriority(n));
    const std::uint32_t masks = cfbp();
    // At level -1 HardFault is held off too, while NMI at -2 still passes.
    if (masks & faultmaskBit)
        return std::min(level, -1);
    if (masks & primaskBit)
        return std::min(level, 0);
    // BASEPRI 0 means no masking, not level 0. With 0x40, priority 0x40 is held off and 0x20 still
    // preempts.
    if (const std::uint32_t basepri = (masks & basepriMask) >> 8)
        level = std::min(level, int(basepri));
    return level;
}

bool CM3Simulator::masked(std::uint32_t number)
{
    // Equal priority does not preempt, so a handler is not interrupted by an exception of its own
    // level.
    return exceptionPriority(number) >= executionPriority();
}

void CM3Simulator::enterException(std::uint32_t number)
{
    if (number == 1) {
        reset();
        return;
    }
    std::uint32_t *w = registers->words;
    std::uint32_t shcsr = read32(SHCSR);
    // The vector finally taken: escalation changes it to 3, while number keeps the cause.
    std::uint32_t vector = number;
    // Exceptions without a vector-catch bit (SVC, PendSV, SysTick, interrupts) are never caught.
    int catchBit = -1;
    // These exceptions stack the address of the current instruction, so a return runs it again;
    // the others, SVC among them, stack the PC that has already moved on.
    bool fromCurrent = number == 3 || number == 12;
    // A synchronous fault or SVC that is disabled or cannot preempt becomes a HardFault.
    const bool synchronous = number == 11 || (number >= 4 && number <= 6);
    const bool blocked = synchronous && masked(number);
    for (const Fault &f : faults)
        if (f.number == number) {
            shcsr |= f.active;
            if (!(shcsr & f.enable) || blocked)
                vector = 3;
            catchBit = int(f.catchBit);
            fromCurrent = true;
        }
    if (number == 11 && blocked)
        vector = 3;
    if (number == 3)
        catchBit = 10;
    // finishInstruction polls these ICSR bits, so a bit left set would enter the same exception
    // again after its return.
    if (number == 14 || number == 15)
        write32(ICSR, read32(ICSR) & ~(number == 14 ? pendSVSet : pendSTSet));
    write32(SHCSR, shcsr);
    const std::uint32_t returnAddress = fromCurrent ? currentAddress : w[ARMRegisterNumber::PC];
    const bool processStack = spsel() && !handlerMode;
    // A reference into the register record, so assigning the frame address moves MSP or PSP
    // itself.
    std::uint32_t &stack = w[processStack ? ARMRegisterNumber::SpProcess : ARMRegisterNumber::SpMain];
    // With CCR.STKALIGN the frame starts on a doubleword; xPSR bit 9 records the padding word.
    std::uint32_t stackedPsr = w[16] & ~stackPaddingBit;
    std::uint32_t frame = stack - 0x20;
    // With alignment on, a stack at 0x20001004 gives 0x20000FE4, then 0x20000FE0 with bit 9 set;
    // the return adds 0x20 + 4 and is back at 0x20001004.
    if ((frame & 4) && (read32(CCR) & stackAlignBit)) {
        frame -= 4;
        stackedPsr |= stackPaddingBit;
    }
    stack = frame;
    // exceptionReturn reads the words back in this same order.
    const std::uint32_t values[8] = {w[0], w[1], w[2], w[3], w[12], w[14], returnAddress, stackedPsr};
    for (unsigned i = 0; i < 8; ++i)
        write32(frame + 4 * i, values[i]);
    w[0] = w[1] = w[2] = w[12] = scratch;
    // Ending 1 returns to handler mode, 9 to thread mode on the main stack, D to thread mode on
    // the process stack. It must be chosen before handlerMode and SPSEL change below.
    const std::uint32_t excReturn = handlerMode ? 0xFFFFFFF1u : spsel() ? 0xFFFFFFFDu : 0xFFFFFFF9u;
    w[ARMRegisterNumber::SP] = w[ARMRegisterNumber::SpMain];
    w[ARMRegisterNumber::LR] = excReturn;
    w[ARMRegisterNumber::PC] = read32(read32(VTOR) + 4 * vector) & ~1u;
    // The handler starts outside any if-then block; the stacked xPSR keeps the block for the return.
    w[16] = (w[16] & ~(0x1FFu | ifThenStateBits)) | (vector & 0x1FF);
    cfbp() &= ~spselBit;
    handlerMode = true;
    // Pushing the vector rather than the number makes an escalated fault run at HardFault's
    // priority, -1.
    activeExceptions.push_back(vector);
    // A fault taken as a HardFault (escalated) is caught by its own bit or by the HardFault bit.
    if (vector == 3 && catchBit != 10 && !(catchBit >= 0 && (vectorCatchMask & (1u << catchBit))))
        catchBit = 10;
    // The stop comes after entry, so the PC is already at the handler and the frame is in memory.
    if (catchBit >= 0 && (vectorCatchMask & (1u << catchBit))) {
        running = false;
        caughtVector = 1u << catchBit;
    }
}

void CM3Simulator::exceptionReturn(std::uint32_t excReturn)
{
    std::uint32_t *w = registers->words;
    if (!activeExceptions.empty())
        activeExceptions.pop_back();
    const bool process = (excReturn & 0xF) == 13;
    // In handler mode r13 is the main stack; its banked copy is refreshed only after the step, so a
    // return by a load (pop {..., pc}) would find it before the load's write-back.
    w[ARMRegisterNumber::SpMain] = w[ARMRegisterNumber::SP];
    std::uint32_t &stack = w[process ? ARMRegisterNumber::SpProcess : ARMRegisterNumber::SpMain];
    // A copy, because stack is moved past the frame before the registers are loaded from it.
    const std::uint32_t frame = stack;
    const std::uint32_t stackedPsr = read32(frame + 0x1C);
    const std::uint32_t after = frame + 0x20 + ((stackedPsr & stackPaddingBit) ? 4 : 0);
    stack = after;
    handlerMode = (excReturn & 0xF) == 1;
    if (process)
        cfbp() |= spselBit;
    else
        cfbp() &= ~spselBit;
    w[ARMRegisterNumber::SP] = after;
    // Register for each of the first seven frame words; the eighth, xPSR, has been read already.
    static constexpr int loaded[7] = {0, 1, 2, 3, 12, 14, 15};
    for (unsigned i = 0; i < 7; ++i)
        w[loaded[i]] = read32(frame + 4 * i);
    w[ARMRegisterNumber::PC] &= ~1u;
    writeCPSR(stackedPsr & ~stackPaddingBit);
}

void CM3Simulator::raiseUsageFault(std::uint32_t cfsrBit)
{
    // The cause is recorded before entry, and added to the bits already there so that earlier
    // causes survive.
    write32(CFSR, read32(CFSR) | cfsrBit);
    enterException(6);
    // stepAs catches this; without it the handler would go on with the faulting instruction after
    // the PC has moved to the exception vector.
    throw ExceptionRaised{};
}

void CM3Simulator::undefinedInstructionException()
{
    raiseUsageFault(1u << 16);
}

void CM3Simulator::softwareInterruptException()
{
    enterException(11);
    throw ExceptionRaised{};
}

void CM3Simulator::unalignedAccess(std::uint32_t, bool strict)
{
    // With CCR.UNALIGN_TRP (bit 3) clear, a non-strict access returns normally and the caller
    // carries on.
    if (strict || (read32(CCR) & 0x8))
        raiseUsageFault(1u << 24);
}

void CM3Simulator::divisionByZero()
{
    // CCR.DIV_0_TRP; when it is clear the caller continues after this call.
    if (read32(CCR) & 0x10)
        raiseUsageFault(1u << 25);
}


void CM3Simulator::thumbChangeProcessorState(bool disable, bool, bool I, bool F)
{
    if (I)
        cfbp() = (cfbp() & ~primaskBit) | (disable ? primaskBit : 0);
    if (F)
        cfbp() = (cfbp() & ~faultmaskBit) | (disable ? faultmaskBit : 0);
}

void CM3Simulator::thumb2MoveToSpecialRegister(bool, unsigned Rn, unsigned, unsigned SYSm)
{
    std::uint32_t *w = registers->words;
    const std::uint32_t v = readRegister(Rn, true);
    switch (SYSm) {
    case 0: case 1: case 2: case 3:
        w[16] = (w[16] & ~0xF1000000u) | (v & 0xF1000000u);
        break;
    // The stack pointer in use is r13 itself (the banked copy is refreshed from it after the step).
    case 8:
        w[ARMRegisterNumber::SpMain] = v & ~3u;
        if (!spsel() || handlerMode)
            w[ARMRegisterNumber::SP] = v & ~3u;
        break;
    case 9:
        w[ARMRegisterNumber::SpProcess] = v & ~3u;
        if (spsel() && !handlerMode)
            w[ARMRegisterNumber::SP] = v & ~3u;
        break;
    case 16: cfbp() = (cfbp() & ~0xFFu) | (v & 1); break;
    case 17: case 18: cfbp() = (cfbp() & ~0xFF00u) | ((v & 0xFF) << 8); break;
    case 19: cfbp() = (cfbp() & ~0xFF0000u) | ((v & 1) << 16); break;
    case 20:
        cfbp() = (cfbp() & ~0xFF000000u) | ((v & 0xFF) << 24);
        // A changed SPSEL selects another stack, so r13 is reloaded at once; otherwise
        // finishInstruction would store the old pointer into the newly selected bank.
        w[ARMRegisterNumber::SP] = w[spsel() && !handlerMode ? ARMRegisterNumber::SpProcess : ARMRegisterNumber::SpMain];
        break;
    default: break;
    }
}

// MSP and PSP come from their banked words, which finishInstruction refreshes from r13. An
// unlisted SYSm reads as 0.
void CM3Simulator::thumb2MoveFromSpecialRegister(bool, unsigned Rd, unsigned SYSm)
{
    std::uint32_t *w = registers->words;
    std::uint32_t v = 0;
    if (SYSm < 8)
        v = (w[16] & 0xF1000000u) | ((SYSm & 1) ? (w[16] & 0xFF) : 0);
    else if (SYSm == 8)
        v = w[ARMRegisterNumber::SpMain];
    else if (SYSm == 9)
        v = w[ARMRegisterNumber::SpProcess];
    else if (SYSm == 16)
        v = cfbp() & 0xFF;
    else if (SYSm == 17 || SYSm == 18)
        v = (cfbp() >> 8) & 0xFF;
    else if (SYSm == 19)
        v = (cfbp() >> 16) & 0xFF;
    else if (SYSm == 20)
        v = cfbp() >> 24;
    ARMInstructionSetSimulatorWithRegisters::writeRegister(Rd, v, true);
}
