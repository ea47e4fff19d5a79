/*
 * Decides whether one instruction transfers control and, if asked, where to. calculate resets the
 * per-call state, classifies the instruction, finds its row in transferRows and applies the row's
 * test to the decoded fields. For a destination, dispatch runs the simulator's handler, which
 * calls back into this object: reads come from the caller's record and target memory, and a write
 * to the PC lands in capturePC. What was captured becomes the target and instruction set. A
 * pending first Thumb halfword carries over to the next call.
 */
#include "debugger/nextaddress/ARMJumpCalculator.h"

#include "debugger/base/ARMRegisters.h"
#include "foundation/HException.h"
#include "target/CurrentTarget.h"
#include "target/TargetInterface.h"
#include "target/TargetMemoryInterface.h"

#include <cstddef>

namespace {

// When an instruction class transfers control; a and b name fields of the decoded record (in the
// handler's parameter order), c is a constant of the test.
enum class Test : std::uint8_t {
    Always,
    Call,             // only when following calls
    RegisterIsPC,     // field a is 15
    LoadsPC,          // field a (load) is set and field b (the register loaded) is 15
    ListHasPC,        // field a (load) is set and field b has the bits c (PC in the list)
    DataProcessingPC, // field b (destination) is 15 and the operation is no test: field a is S (-1:
                      // always set), c the test opcodes by bit
    Exchange,         // field a equal to c is the linking form (a call), anything else always
    SimulatedTaken,   // without evaluating always; evaluating, when the simulation writes the PC
    TableBranch,      // field a is 0 (TBB) or 1 (TBH)
    ReturnPoint,      // SWI/SVC: stepping goes to the instruction after it
    ExceptionReturn,  // SUBS PC, LR, #imm8: LR - imm8 in the state of the SPSR
    ExchangeJazelle,  // BXJ Rm: as BX Rm
};

// How the destination is found: by the simulator only when evaluating, by the simulator also
// without evaluating (destinations fixed in the encoding), or by the calculator itself.
enum class Find : std::uint8_t { Evaluating, Always, Own };

struct TransferRow
{
    ARMHandler handler;
    Test test;
    std::int8_t a;
    std::int8_t b;
    std::uint32_t c;
    Find find;
};

using H = ARMHandler;

// ARM data-processing tests: TST, TEQ, CMP, CMN. Thumb-2 with S: TST, TEQ, CMN, CMP (opcodes 0, 4,
// 8, 13). 16-bit high-register: CMP (1).
constexpr std::uint32_t armTests = 0x0F00;
constexpr std::uint32_t thumb2Tests = 0x2111;
constexpr std::uint32_t highRegisterTests = 0x2;

// One row per handler; a class without a row is reported as no transfer. A class that can write
// the PC needs a row here, with field numbers that match the handler's parameters.
constexpr TransferRow transferRows[] = {
    {H::loadStoreImmediate, Test::LoadsPC, 4, 6, 0, Find::Evaluating},
    {H::loadStoreRegister, Test::LoadsPC, 4, 6, 0, Find::Evaluating},
    {H::loadStoreMultiple, Test::ListHasPC, 4, 6, 0x8000, Find::Evaluating},
    {H::dataProcessingImmediate, Test::DataProcessingPC, 1, 3, armTests, Find::Evaluating},
    {H::dataProcessingImmediateShift, Test::DataProcessingPC, 1, 3, armTests, Find::Evaluating},
    {H::dataProcessingRegisterShift, Test::DataProcessingPC, 1, 3, armTests, Find::Evaluating},
    {H::branch, Test::Exchange, 0, 0, 1, Find::Always},
    {H::branchExchange, Test::Exchange, 0, 0, 3, Find::Evaluating},
    {H::branchLinkExchangeImmediate, Test::Call, 0, 0, 0, Find::Always},
    {H::softwareInterrupt, Test::ReturnPoint, 0, 0, 0, Find::Own},
    {H::returnFromException, Test::Always, 0, 0, 0, Find::Evaluating},
    {H::thumbHighRegisterOperation, Test::DataProcessingPC, -1, 2, highRegisterTests, Find::Evaluating},
    {H::thumbBranchExchange, Test::Exchange, 0, 0, 1, Find::Evaluating},
    {H::thumbPushPop, Test::ListHasPC, 0, 1, 1, Find::Evaluating},
    {H::thumbCompareBranchZero, Test::SimulatedTaken, 0, 0, 0, Find::Evaluating},
    {H::thumbConditionalBranch, Test::SimulatedTaken, 0, 0, 0, Find::Evaluating},
    {H::thumbSoftwareInterrupt, Test::ReturnPoint, 0, 0, 0, Find::Own},
    {H::thumbBranch, Test::Always, 0, 0, 0, Find::Always},
    {H::thumb2DataProcessingImmediate, Test::DataProcessingPC, 1, 3, thumb2Tests, Find::Evaluating},
    {H::thumb2DataProcessingShiftedRegister, Test::DataProcessingPC, 1, 3, thumb2Tests, Find::Evaluating},
    {H::thumb2AddSubtractWide, Test::RegisterIsPC, 3, 0, 0, Find::Evaluating},
    {H::thumb2MoveWide, Test::RegisterIsPC, 2, 0, 0, Find::Evaluating},
    {H::thumb2LoadStoreLiteral, Test::LoadsPC, 3, 4, 0, Find::Evaluating},
    {H::thumb2LoadStoreImmediate, Test::LoadsPC, 2, 4, 0, Find::Evaluating},
    {H::thumb2LoadStoreNegativeOffset, Test::LoadsPC, 2, 4, 0, Find::Evaluating},
    {H::thumb2LoadStoreUnprivileged, Test::LoadsPC, 2, 4, 0, Find::Evaluating},
    {H::thumb2LoadStorePostIndexed, Test::LoadsPC, 2, 4, 0, Find::Evaluating},
    {H::thumb2LoadStorePreIndexed, Test::LoadsPC, 2, 4, 0, Find::Evaluating},
    {H::thumb2LoadStoreRegister, Test::LoadsPC, 2, 4, 0, Find::Evaluating},
    {H::thumb2ExclusiveTableBranch, Test::TableBranch, 4, 0, 0, Find::Evaluating},
    {H::thumb2LoadStoreMultiple, Test::ListHasPC, 3, 5, 1, Find::Evaluating},
    {H::thumb2ReturnFromException, Test::Always, 0, 0, 0, Find::Evaluating},
    {H::thumb2Branch, Test::Always, 0, 0, 0, Find::Always},
    {H::thumb2BranchLink, Test::Call, 0, 0, 0, Find::Always},
    {H::thumb2BranchLinkExchange, Test::Call, 0, 0, 0, Find::Always},
    {H::thumb2ConditionalBranch, Test::SimulatedTaken, 0, 0, 0, Find::Evaluating},
    {H::thumb2ExceptionReturn, Test::ExceptionReturn, 0, 0, 0, Find::Own},
    {H::thumb2BranchExchangeJazelle, Test::ExchangeJazelle, 0, 0, 0, Find::Own},
};

const TransferRow *transferRowOf(ARMHandler handler)
{
    for (const TransferRow &row : transferRows)
        if (row.handler == handler)
            return &row;
    return nullptr;
}

// The T bit, bit 5 of CPSR and SPSR: set means Thumb state.
constexpr std::uint32_t thumbBit = 0x20;

} // namespace

ARMJumpCalculator::ARMJumpCalculator() : ARMInstructionSetSimulator(0, 0) {}

ARMJumpCalculator &ARMJumpCalculator::instance()
{
    static ARMJumpCalculator calculator;
    return calculator;
}

bool ARMJumpCalculator::calculateJump(const ARMRegisters &registers, std::uint32_t address, std::uint32_t instruction,
                                      bool evaluate, bool followCalls, bool &taken, std::uint32_t &target,
                                      int &instructionSet, bool &secondHalf)
{
    return instance().calculate(nullptr, registers, address, instruction, evaluate, followCalls, taken, target,
                                instructionSet, secondHalf);
}

bool ARMJumpCalculator::calculateJump(TargetMemoryInterface *memory, const ARMRegisters &registers,
                                      std::uint32_t address, std::uint32_t instruction, bool evaluate,
                                      bool followCalls, bool &taken, std::uint32_t &target, int &instructionSet,
                                      bool &secondHalf)
{
    return instance().calculate(memory, registers, address, instruction, evaluate, followCalls, taken, target,
                                instructionSet, secondHalf);
}

template <class Work>
bool ARMJumpCalculator::guarded(Work work)
{
    // Both handlers fall through to the lines below, which discard a PC captured before the
    // failure; other exceptions pass to the caller.
    try {
        work();
        return true;
    } catch (const MemoryError &) {
    } catch (const HException &) {
    }
    m_pcWritten = false;
    return false;
}

bool ARMJumpCalculator::calculate(TargetMemoryInterface *memory, const ARMRegisters &registers,
                                  std::uint32_t address, std::uint32_t instruction, bool evaluate, bool followCalls,
                                  bool &taken, std::uint32_t &target, int &instructionSet, bool &secondHalf)
{
    m_registers = &registers;
    m_memory = memory;
    m_address = address;
    m_evaluate = evaluate;
    m_followCalls = followCalls;
    m_pcWritten = false;
    m_target = 0;
    // Stack pointer writes go to this copy: the record stays as it was, and the exception-return
    // code sees the pointer after a write-back.
    m_shadowSP = registers.currentRegister(13);
    taken = false;
    m_pcOffset = 4;

    ARMDecodedInstruction decodedInstruction;
    if (isARMCore() && !(registers.currentRegister(16) & thumbBit)) {
        m_armState = true;
        m_pcOffset = 8;
        m_nextAddress = address + 4;
        currentCondition = instruction >> 28;
        classifyARM(instruction, decodedInstruction);
        // With 0xF in the top four bits there is no condition, as in the RFE 0xF8BD0A00; 14 keeps
        // the check at the end from testing one.
        if (decodedInstruction.unconditionalSpace)
            currentCondition = 14;
        secondHalf = false;
    } else {
        m_armState = false;
        const std::uint32_t halfword = instruction & 0xFFFF;
        // Both the caller's flag and the stored half are required. A flag without a stored half
        // makes the halfword start a new instruction.
        if (secondHalf && pendingFirstHalf) {
            pendingFirstHalf = false;
            m_nextAddress = address + 4;
            classifyThumb32(firstHalf, halfword, decodedInstruction);
        } else {
            pendingFirstHalf = false;
            if (isThumb32FirstHalf(halfword)) {
                pendingFirstHalf = true;
                // Nothing is decided yet: the call returns false with taken false, and the half
                // waits here for the next call.
                firstHalf = halfword;
                secondHalf = true;
                return false;
            }
            m_nextAddress = address + 2;
            classifyThumb16(halfword, decodedInstruction);
        }
        secondHalf = false;
        currentCondition = thumbCondition();
    }

    const TransferRow *row = transferRowOf(decodedInstruction.handler);
    if (!row)
        return false;
    const std::uint32_t *f = decodedInstruction.field;
    bool transfer = false;
    switch (row->test) {
    case Test::Always:
    case Test::ReturnPoint:
    case Test::ExceptionReturn:
    case Test::ExchangeJazelle:
        transfer = true;
        break;
    case Test::Call: transfer = followCalls; break;
    case Test::RegisterIsPC: transfer = f[row->a] == 15; break;
    case Test::LoadsPC: transfer = f[row->a] != 0 && f[row->b] == 15; break;
    case Test::ListHasPC: transfer = f[row->a] != 0 && (f[row->b] & row->c) != 0; break;
    case Test::DataProcessingPC: {
        const bool S = row->a < 0 || f[row->a] != 0;
        // ARM opcode 10 (CMP): 0x0F00 >> 10 ends in a 1 bit, so with S set there is no transfer
        // though the destination field reads 15. Opcode 13 (MOV) shifts the mask to 0 and is a
        // transfer.
        transfer = f[row->b] == 15 && !(S && ((row->c >> f[0]) & 1));
        break;
    }
    // A linking form counts only when calls are followed; the plain forms count either way.
    case Test::Exchange: transfer = f[row->a] != row->c || followCalls; break;
    case Test::SimulatedTaken: transfer = true; break;
    case Test::TableBranch: transfer = f[row->a] <= 1; break;
    }
    if (!transfer)
        return false;

    // Without evaluating, rows marked Evaluating skip the simulation, so the call can answer true
    // with taken false: a transfer to an unknown place.
    if (row->find == Find::Always || (row->find == Find::Evaluating && evaluate)) {
        simulate(decodedInstruction);
        // The simulated branch left the PC alone, so its condition failed and execution goes on
        // with the next instruction.
        if (row->test == Test::SimulatedTaken && evaluate && !m_pcWritten)
            return false;
    } else if (row->find == Find::Own) {
        switch (row->test) {
        case Test::ReturnPoint:
            capturePC(m_nextAddress);
            break;
        case Test::ExceptionReturn:
            if (evaluate) {
                restoreCPSR();
                // The state comes from the SPSR, the address from the register less the immediate:
                // 0x5000 - 4 = 0x4FFC.
                capturePC(readRegister(f[0], true) - f[1]);
            }
            break;
        case Test::ExchangeJazelle:
            if (evaluate) {
                const std::uint32_t value = readRegister(f[0], true);
                // Bit 0 of the register picks the state, 1 for Thumb; it is cleared from the
                // target further down.
                setThumb(value & 1);
                capturePC(value);
            }
            break;
        default:
            break;
        }
        // The stacked frame may be unreadable, which has to end as an unknown destination instead
        // of an exception.
        guarded([&] { resolveExceptionReturn(); });
    }

    bool result = true;
    taken = m_pcWritten;
    // Without evaluating, a conditional transfer keeps its true result but loses its destination.
    // When evaluating and the condition fails, result is false while taken and target still
    // describe the branch: BNE +8 at 0x1000 with Z set gives false, true and 0x1010. Callers need
    // result as well as taken.
    if (currentCondition != 14) {
        if (!evaluate)
            taken = false;
        else
            result = ARMInstructionSetSimulator::conditionPassed(currentCondition);
    }
    // target and instructionSet are written only here, so they keep the caller's values when the
    // destination is unknown.
    if (taken) {
        instructionSet = m_armState ? ARMSet : ThumbSet;
        target = m_target & ~1u;
    }
    return result;
}

bool ARMJumpCalculator::simulate(const ARMDecodedInstruction &instruction)
{
    return guarded([&] {
        dispatch(instruction);
        resolveExceptionReturn();
    });
}

void ARMJumpCalculator::capturePC(std::uint32_t value)
{
    m_target = value;
    m_pcWritten = true;
}

void ARMJumpCalculator::resolveExceptionReturn()
{
    // Values from 0xFFFFFFF0 up count as exception returns, and only when the core is no ARM core.
    if (!m_pcWritten || isARMCore() || (m_target & 0xFFFFFFF0u) != 0xFFFFFFF0u)
        return;
    // An exception return: the destination is the return address of the stacked frame, on the
    // process stack when the value says so. The frame lies above the stack pointer as the
    // instruction leaves it (a load's write-back comes after its PC write).
    if (!m_evaluate) {
        // The record's stack pointers hold only for the instruction at the PC, so the frame cannot
        // be located here.
        m_pcWritten = false;
        return;
    }
    // Bit 2 selects the stack: 0xFFFFFFFD takes the process stack pointer, 0xFFFFFFF9 the shadow
    // one.
    const std::uint32_t sp = (m_target & 4) ? m_registers->words[ARMRegisterNumber::SpProcess] : m_shadowSP;
    // Six words, r0 to r3, r12 and lr, lie below the return address, hence 24. With sp = 0x2000
    // the word at 0x2018 is read, and its bit 0 is dropped.
    m_target = read32(sp + 24) & ~1u;
}

TargetMemoryInterface *ARMJumpCalculator::memory()
{
    if (m_memory)
        return m_memory;
    // Looked up when a read needs it, so a branch that reads no memory works with no target set.
    // The throw below ends in guarded.
    TargetInterface *target = currentTarget()->currentTargetInterface();
    TargetMemoryInterface *memory = target ? target->memoryInterface() : nullptr;
    if (!memory)
        throw MemoryError{0, false};
    return memory;
}

std::uint32_t ARMJumpCalculator::readRegister(std::uint32_t n, bool currentMode)
{
    // m_pcOffset is fixed from the state at entry; m_armState would not do, since an exchange can
    // change it during the simulation.
    if (n == 15)
        return m_address + m_pcOffset;
    // Without currentMode, n indexes the record's words directly, and an index beyond them reads
    // as 0.
    if (!currentMode)
        return n < std::uint32_t(ARMRegisterNumber::Count) ? m_registers->words[n] : 0;
    if (n == 13)
        return m_shadowSP;
    return m_registers->currentRegister(int(n));
}

// Keeps the PC, the current stack pointer and the state bit. Values for other registers are
// dropped, so reading one back within the same instruction gives the old value.
void ARMJumpCalculator::writeRegister(std::uint32_t n, std::uint32_t value, bool currentMode)
{
    if (n == 15) {
        capturePC(value);
    } else if (n == 13 && currentMode) {
        m_shadowSP = value;
    } else if (n == 16 && !currentMode && isARMCore()) {
        // RFE loads the status register: only its instruction-set bit matters here.
        m_armState = !(value & thumbBit);
    }
}

std::uint32_t ARMJumpCalculator::readCPSR()
{
    return m_registers->currentRegister(16);
}

// Only the T bit of the SPSR is taken over; on a Cortex-M nothing changes.
void ARMJumpCalculator::restoreCPSR()
{
    if (isARMCore())
        m_armState = !(m_registers->spsr(m_registers->mode()) & thumbBit);
}

// Goes by the current m_armState, so a state change has to come first: 0x1003 becomes 0x1000 in
// ARM state and 0x1002 in Thumb.
void ARMJumpCalculator::alignPC()
{
    m_target &= m_armState ? ~3u : ~1u;
}

std::uint32_t ARMJumpCalculator::mode()
{
    return m_registers->mode();
}

std::uint32_t ARMJumpCalculator::readSPSR(std::uint32_t mode)
{
    return m_registers->spsr(mode);
}

// Flags come from the record and stay as they were before the instruction, since the flag setters
// do nothing.
bool ARMJumpCalculator::flagN() { return (readCPSR() >> 31) & 1; }
bool ARMJumpCalculator::flagZ() { return (readCPSR() >> 30) & 1; }
bool ARMJumpCalculator::flagC() { return (readCPSR() >> 29) & 1; }
bool ARMJumpCalculator::flagV() { return (readCPSR() >> 28) & 1; }
bool ARMJumpCalculator::flagQ() { return (readCPSR() >> 27) & 1; }
bool ARMJumpCalculator::isThumb() { return !m_armState; }

std::uint32_t ARMJumpCalculator::read8(std::uint32_t address)
{
    return memory()->readByte(address);
}

std::uint32_t ARMJumpCalculator::read16(std::uint32_t address)
{
    return memory()->readUint16(address);
}

std::uint32_t ARMJumpCalculator::read32(std::uint32_t address)
{
    // Clears the low two bits, so 0x2003 reads the word at 0x2000.
    return std::uint32_t(memory()->readWord(address & ~3u));
}
