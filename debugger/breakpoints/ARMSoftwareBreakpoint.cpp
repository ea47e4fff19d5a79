#include "debugger/breakpoints/ARMSoftwareBreakpoint.h"

#include "debugger/breakpoints/BreakpointMessages.h"
#include "foundation/HException.h"
#include "target/CurrentTarget.h"
#include "target/TargetInterface.h"
#include "target/TargetMemoryInterface.h"

ARMSoftwareBreakpoint::ARMSoftwareBreakpoint(std::uint32_t start, std::uint32_t length, std::uint32_t dataValue,
                                             std::uint32_t dataMask, std::uint32_t count, std::uint32_t flags,
                                             TargetMemoryInterface *memory)
    : ARMRangedBreakpoint(start, length, dataValue, dataMask, count, flags), m_memory(memory)
{
    if (length > 1)
        throw DebuggerBreakpointFailure(QString::fromLatin1(BreakpointMessage::RangedSoftware));
    m_saved = readCode();
}

TargetMemoryInterface &ARMSoftwareBreakpoint::memory() const
{
    if (m_memory)
        return *m_memory;
    TargetInterface *target = currentTarget()->currentTargetInterface();
    TargetMemoryInterface *memory = target ? target->memoryInterface() : nullptr;
    if (!memory)
        throw HException("No target selected");
    return *memory;
}

std::uint32_t ARMSoftwareBreakpoint::readCode() const
{
    if (isARMCode())
        return std::uint32_t(memory().readWord(m_start));
    return memory().readUint16(m_start);
}

void ARMSoftwareBreakpoint::writeCode(std::uint32_t value) const
{
    if (isARMCode())
        memory().writeWord(m_start, value);
    else
        memory().writeUint16(m_start, std::uint16_t(value));
}

void ARMSoftwareBreakpoint::plant()
{
    if (m_inserted)
        return;
    // The program may have changed since the last plant (a download): save what is there now. A
    // pattern already in place (another breakpoint at the address) is not an instruction.
    const std::uint32_t current = readCode();
    if (current != pattern())
        m_saved = current;
    writeCode(pattern());
    m_inserted = true;
}

void ARMSoftwareBreakpoint::restore()
{
    if (!m_inserted)
        return;
    const std::uint32_t current = readCode();
    if (current == pattern())
        writeCode(m_saved);
    else
        m_saved = current; // the program there was replaced while planted: keep it
    m_inserted = false;
}

void ARMSoftwareBreakpoint::insert(std::uint32_t pc)
{
    if (pc != m_start)
        plant();
}

void ARMSoftwareBreakpoint::chain(ARMBreakpoint *)
{
    throw DebuggerBreakpointFailure(QString::fromLatin1(BreakpointMessage::NoSoftwareChaining));
}
