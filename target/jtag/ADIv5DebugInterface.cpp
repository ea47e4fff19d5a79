#include "target/jtag/ADIv5DebugInterface.h"

#include "target/jtag/ARMHardwareTargetInterface.h"

#include "debugger/base/ARMRegisters.h"
#include "foundation/HException.h"
#include "script/ESContext.h"
#include "script/ESValue.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace adiv5_port {

constexpr std::uint32_t VCATCH = 8, DWTTRAP = 4, BKPT = 2, HALTED = 1;
constexpr std::uint32_t VC_HARDERR = 0x400;

// DEMCR vector-catch bits of the fault classes CFSR reports.
std::uint32_t faultClasses(std::uint32_t cfsr)
{
    std::uint32_t classes = 0;
    if (cfsr & 0xFF)
        classes |= 0x10; // MemManage: VC_MMERR
    if (cfsr & 0xFF00)
        classes |= 0x100; // BusFault: VC_BUSERR
    if (cfsr & (3u << 24))
        classes |= 0x40; // DIVBYZERO, UNALIGNED: VC_CHKERR
    if (cfsr & (1u << 19))
        classes |= 0x20; // NOCP: VC_NOCPERR
    if (cfsr & (7u << 16))
        classes |= 0x80; // INVPC, INVSTATE, UNDEFINSTR: VC_STATERR
    return classes;
}

} // namespace adiv5_port

using namespace adiv5_port;

ADIv5DebugInterface::ADIv5DebugInterface(ARMHardwareTargetInterface *target) : ARMDebugInterface(target) {}

bool ADIv5DebugInterface::isConnectionLost()
{
    try {
        m_cycleCount = readUint32(DWT_CYCCNT);
        return false;
    } catch (const HException &) {
        return true;
    }
}

void ADIv5DebugInterface::resetComplete()
{
    target->registerSet(0).setRegisterValue(ARMRegisterNumber::SP, readWord(0));
    writeUint32(FP_CTRL, 3);
    writeUint32(DEMCR, 0x010007F1);
    writeUint32(DWT_CTRL, 1);
    writeUint32(DWT_CYCCNT, 0);
    writeUint32(DFSR, 8);
}

void ADIv5DebugInterface::go()
{
    writeProcessorState(false);
}

void ADIv5DebugInterface::singleStep()
{
    writeProcessorState(true);
    if (!waitForDebugState(target->stopTimeout()))
        throw HException("Cannot single step");
}

void ADIv5DebugInterface::stop()
{
    writeUint32(DHCSR, 0xA05F0003);
    if (!waitForDebugState(target->stopTimeout()))
        throw HException("Cannot stop processor");
}

void ADIv5DebugInterface::attach()
{
    trst();
    writeUint32(FP_CTRL, 3);
    writeUint32(DEMCR, 0x010007F1);
}

void ADIv5DebugInterface::pollState(bool &stopped, bool &dccData)
{
    dccData = false;
    stopped = halted || readProcessorState();
}

int ADIv5DebugInterface::stopReason()
{
    m_caughtFaults = 0;
    const std::uint32_t dfsr = readUint32(DFSR);
    if (m_lockedUp) {
        m_lockedUp = false;
        writeUint32(DFSR, dfsr & (HALTED | BKPT | VCATCH));
        m_caughtFaults = VC_HARDERR;
        return 2;
    }
    if (dfsr & VCATCH) {
        writeUint32(DFSR, VCATCH);
        m_caughtFaults = faultClasses(readUint32(CFSR));
        return 2;
    }
    if (dfsr & DWTTRAP) {
        // sticky: a later stop would otherwise still read as a watchpoint hit
        writeUint32(DFSR, DWTTRAP);
        return 1;
    }
    if (dfsr & BKPT) {
        writeUint32(DFSR, BKPT);
        return 0;
    }
    if (dfsr & HALTED)
        writeUint32(DFSR, HALTED);
    return 0;
}

bool ADIv5DebugInterface::setHardwareBreakpoint(unsigned unit, std::uint32_t address)
{
    if (unit > 5)
        return false;
    const std::uint32_t replace = (address & 2) ? 0x80000000u : 0x40000000u;
    writeUint32(FP_COMP0 + 4 * unit, replace | (address & 0x1FFFFFFC) | 1);
    return true;
}

bool ADIv5DebugInterface::clearHardwareBreakpoint(unsigned unit)
{
    if (unit > 5)
        return false;
    writeUint32(FP_COMP0 + 4 * unit, 0);
    return true;
}

void ADIv5DebugInterface::setVectorCatch(std::uint32_t mask)
{
    writeUint32(DEMCR, mask | 0x01000000);
}

void ADIv5DebugInterface::writeBlock(std::uint32_t address, std::uint32_t count, const std::uint8_t *data)
{
    const std::uint32_t head = std::min<std::uint32_t>(count, (4 - (address & 3)) & 3);
    if (head)
        writeBytes(address, head, data);
    address += head;
    data += head;
    count -= head;
    const std::uint32_t words = count / 4;
    if (words) {
        std::vector<std::uint32_t> values(words);
        for (std::uint32_t i = 0; i < words; ++i)
            values[i] = std::uint32_t(data[4 * i]) | std::uint32_t(data[4 * i + 1]) << 8
                        | std::uint32_t(data[4 * i + 2]) << 16 | std::uint32_t(data[4 * i + 3]) << 24;
        writeUint32s(address, words, values.data());
    }
    if (count % 4)
        writeBytes(address + 4 * words, count % 4, data + 4 * words);
}

void ADIv5DebugInterface::readBlock(std::uint32_t address, std::uint32_t count, std::uint8_t *data)
{
    const std::uint32_t head = std::min<std::uint32_t>(count, (4 - (address & 3)) & 3);
    if (head)
        readBytes(address, head, data);
    address += head;
    data += head;
    count -= head;
    const std::uint32_t words = count / 4;
    if (words) {
        std::vector<std::uint32_t> values(words);
        readUint32s(address, words, values.data());
        for (std::uint32_t i = 0; i < words; ++i)
            for (int b = 0; b < 4; ++b)
                data[4 * i + b] = std::uint8_t(values[i] >> (8 * b));
    }
    if (count % 4)
        readBytes(address + 4 * words, count % 4, data + 4 * words);
}

std::uint32_t ADIv5DebugInterface::callFunction(std::uint32_t address, std::uint32_t r0, std::uint32_t r1,
                                                std::uint32_t r2, std::uint32_t r3, std::uint32_t sp,
                                                std::uint32_t timeout)
{
    const std::uint32_t savedComparator = readUint32(FP_COMP0);
    ARMRegisters &regs = registers();
    const ARMRegisters savedRegisters = regs;
    // the Thumb bit of the address is the state, not part of the PC
    regs.setRegisterValue(ARMRegisterNumber::PC, address & ~1u);
    regs.setRegisterValue(0, r0);
    regs.setRegisterValue(1, r1);
    regs.setRegisterValue(2, r2);
    regs.setRegisterValue(3, r3);
    regs.setRegisterValue(ARMRegisterNumber::SP, sp);
    regs.setRegisterValue(ARMRegisterNumber::LR, 1);
    writeUint32(FP_COMP0, 0x40000001);
    go();
    if (!waitForDebugState(timeout)) {
        // leave the core stopped with the comparator and registers as they were
        try {
            stop();
        } catch (const HException &) {
        }
        regs = savedRegisters;
        writeUint32(FP_COMP0, savedComparator);
        throw HException("Debug function call timed out");
    }
    const std::uint32_t result = regs.registerValue(0);
    writeUint32(FP_COMP0, savedComparator);
    return result;
}

bool ADIv5DebugInterface::call(ESContext *context, ESObject *callee, ESObject *thisObject, int argumentCount,
                               ESValue *arguments)
{
    const std::uint32_t delay = context->toUint32(ESContext::argument(argumentCount, arguments, 0));
    switch (callee->methodId) {
    case JTAGScriptMethod::StopAndReset:
    case JTAGScriptMethod::ResetAndStopAtZero:
        resetAndStopAtVector(delay);
        break;
    case JTAGScriptMethod::ResetAndStop:
        resetAndStop(delay);
        break;
    default:
        return ARMDebugInterface::call(context, callee, thisObject, argumentCount, arguments);
    }
    arguments[0] = ESValue();
    return true;
}

bool ADIv5DebugInterface::waitForDebugState(std::uint32_t timeout)
{
    // whole milliseconds, so that 0 still polls until the millisecond timer moves on
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (readProcessorState())
            return true;
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() > std::int64_t(timeout))
            return false;
    }
}

void ADIv5DebugInterface::resetAndStopAtVector(std::uint32_t delay)
{
    writeUint32(DEMCR, 1);
    resetAndStop(delay);
}

void ADIv5DebugInterface::resetAndStop(std::uint32_t delay)
{
    pulseResetThenTrst(delay);
    writeUint32(DHCSR, 0xA05F0003);
    if (!waitForDebugState(1000))
        throw HException("Cannot halt target after reset");
    writeUint32(DEMCR, 1);
    // S_RESET_ST is sticky until read: read once here, so that only this reset sets it again
    readUint32(DHCSR);
    m_resetSeen = false;
    writeUint32(AIRCR, 0x05FA0001);
    if (!waitForResetHalt(1000))
        throw HException("Cannot halt target after software reset");
}

// The core reset (S_RESET_ST seen) and then halted: a halt seen before the reset took effect does
// not count.
bool ADIv5DebugInterface::waitForResetHalt(std::uint32_t timeout)
{
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (readProcessorState() && m_resetSeen)
            return true;
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() > std::int64_t(timeout))
            return false;
    }
}

void ADIv5DebugInterface::resetWithoutScript()
{
    resetAndStopAtVector(defaultResetDelay);
}

void ADIv5DebugInterface::haltForRegisterTransfer()
{
    std::uint32_t dhcsr = readUint32(DHCSR);
    noteDhcsr(dhcsr);
    if (dhcsr & S_HALT)
        return;
    writeUint32(DHCSR, 0xA05F0003);
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        dhcsr = readUint32(DHCSR);
        noteDhcsr(dhcsr);
        if (dhcsr & S_HALT)
            return;
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() > std::int64_t(target->stopTimeout()))
            throw HException("Cannot stop processor");
    }
}
