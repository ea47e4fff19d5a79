#include "debugger/breakpoints/ARMXScaleBreakpoint.h"

#include "debugger/breakpoints/BreakpointMessages.h"
#include "target/jtag/ARMXScaleDebugInterface.h"

namespace {

constexpr int instructionUnits = 2;
constexpr int dataUnits = 2;

std::uint32_t dbconShadow = 0;

// DBCON access code by read (bit 1) and write (bit 0).
constexpr std::uint32_t accessCodes[4] = {0, 1, 3, 2};

} // namespace

ARMXScaleBreakpoint::ARMXScaleBreakpoint(ARMXScaleDebugInterface *debugInterface, std::uint32_t start,
                                         std::uint32_t count, std::uint32_t flags, HardwareUnit::Kind kind,
                                         const char *noUnitMessage)
    : ARMRangedBreakpoint(start, 1, 0, 0xFFFFFFFF, count, flags), m_debugInterface(debugInterface),
      m_unit(kind, kind == HardwareUnit::Instruction ? instructionUnits : dataUnits)
{
    if (!m_unit.isValid())
        throw DebuggerBreakpointFailure(QString::fromLatin1(noUnitMessage));
}

void ARMXScaleBreakpoint::chain(ARMBreakpoint *)
{
    throw DebuggerBreakpointFailure(QString::fromLatin1(BreakpointMessage::NoHardwareChaining));
}

ARMXScaleInstructionBreakpoint::ARMXScaleInstructionBreakpoint(ARMXScaleDebugInterface *debugInterface,
                                                               std::uint32_t start, std::uint32_t count,
                                                               std::uint32_t flags)
    : ARMXScaleBreakpoint(debugInterface, start, count, flags, HardwareUnit::Instruction,
                          BreakpointMessage::NotEnoughInstructionUnits)
{
}

void ARMXScaleInstructionBreakpoint::insert(std::uint32_t pc)
{
    if (pc != m_start)
        m_debugInterface->writeDebugRegister(ARMXScaleDebugInterface::IBCR0 + m_unit.number(), m_start | 1);
}

void ARMXScaleInstructionBreakpoint::suspend()
{
    m_debugInterface->writeDebugRegister(ARMXScaleDebugInterface::IBCR0 + m_unit.number(), 0);
}

ARMXScaleDataBreakpoint::ARMXScaleDataBreakpoint(ARMXScaleDebugInterface *debugInterface, std::uint32_t start,
                                                 std::uint32_t count, std::uint32_t flags)
    : ARMXScaleBreakpoint(debugInterface, start, count, flags, HardwareUnit::Data,
                          BreakpointMessage::NotEnoughDataUnits),
      m_accessCode(accessCodes[((flags & BreakpointFlag::DataRead) ? 2 : 0) | ((flags & BreakpointFlag::DataWrite) ? 1 : 0)])
{
}

std::uint32_t ARMXScaleDataBreakpoint::controlShadow()
{
    return dbconShadow;
}

void ARMXScaleDataBreakpoint::writeControl(std::uint32_t code)
{
    const unsigned shift = 2 * unsigned(m_unit.number());
    dbconShadow = (dbconShadow & ~(3u << shift)) | (code << shift);
    m_debugInterface->writeDebugRegister(ARMXScaleDebugInterface::DBCON, dbconShadow);
}

void ARMXScaleDataBreakpoint::insert(std::uint32_t)
{
    m_debugInterface->writeDebugRegister(ARMXScaleDebugInterface::DBR0 + m_unit.number(), m_start);
    writeControl(m_accessCode);
}

void ARMXScaleDataBreakpoint::suspend()
{
    writeControl(0);
}
