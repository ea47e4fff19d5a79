#include "debugger/breakpoints/ADIv5Breakpoint.h"

#include "debugger/breakpoints/BreakpointMessages.h"
#include "target/jtag/ADIv5DebugInterface.h"

namespace {

constexpr int fpbComparators = 6;
constexpr int dwtComparators = 4;

// DWT function by read (bit 1) and write (bit 0).
constexpr std::uint32_t functionCodes[4] = {0, 6, 5, 7};

} // namespace

ADIv5Breakpoint::ADIv5Breakpoint(ADIv5DebugInterface *debugInterface, std::uint32_t start, std::uint32_t count,
                                 std::uint32_t flags)
    : ARMRangedBreakpoint(start, 1, 0, 0xFFFFFFFF, count, flags), m_debugInterface(debugInterface)
{
}

void ADIv5Breakpoint::chain(ARMBreakpoint *)
{
    throw DebuggerBreakpointFailure(QString::fromLatin1(BreakpointMessage::NoHardwareChaining));
}

ADIv5InstructionBreakpoint::ADIv5InstructionBreakpoint(ADIv5DebugInterface *debugInterface, std::uint32_t start,
                                                       std::uint32_t count, std::uint32_t flags)
    : ADIv5Breakpoint(debugInterface, start, count, flags)
{
    m_unit = HardwareUnit(HardwareUnit::Instruction, fpbComparators);
    if (!m_unit.isValid())
        throw DebuggerBreakpointFailure(QString::fromLatin1(BreakpointMessage::NotEnoughInstructionUnits));
}

void ADIv5InstructionBreakpoint::insert(std::uint32_t pc)
{
    if (pc == m_start)
        return;
    // Enabled, matching the upper or the lower halfword of the word.
    const std::uint32_t replace = (m_start & 2) ? 0x80000001u : 0x40000001u;
    m_debugInterface->writeUint32(FPBComparator0 + 4u * std::uint32_t(m_unit.number()), replace | m_start);
}

void ADIv5InstructionBreakpoint::suspend()
{
    m_debugInterface->writeUint32(FPBComparator0 + 4u * std::uint32_t(m_unit.number()), 0);
}

void ADIv5InstructionBreakpoint::remove()
{
    suspend();
}

ADIv5DataBreakpoint::ADIv5DataBreakpoint(ADIv5DebugInterface *debugInterface, std::uint32_t start,
                                         std::uint32_t length, std::uint32_t count, std::uint32_t flags)
    : ADIv5Breakpoint(debugInterface, start, count, flags)
{
    if (length == 0 || (length & (length - 1)) != 0)
        throw DebuggerBreakpointFailure(QString::fromLatin1(BreakpointMessage::InvalidLength));
    while (!((length >> m_sizeExponent) & 1))
        ++m_sizeExponent;
    if (start & (length - 1))
        throw DebuggerBreakpointFailure(QString::fromLatin1(BreakpointMessage::InvalidAddress));
    m_unit = HardwareUnit(HardwareUnit::Data, dwtComparators);
    if (!m_unit.isValid())
        throw DebuggerBreakpointFailure(QString::fromLatin1(BreakpointMessage::NotEnoughDataUnits));
    m_function = functionCodes[((flags & BreakpointFlag::DataRead) ? 2 : 0) | ((flags & BreakpointFlag::DataWrite) ? 1 : 0)];
}

void ADIv5DataBreakpoint::insert(std::uint32_t)
{
    const std::uint32_t words[3] = {m_start, m_sizeExponent, m_function};
    m_debugInterface->writeUint32s(DWTComparator0 + 16u * std::uint32_t(m_unit.number()), 3, words);
}

void ADIv5DataBreakpoint::suspend()
{
    m_debugInterface->writeUint32(DWTFunction0 + 16u * std::uint32_t(m_unit.number()), 0);
}
