#include "debugger/breakpoints/ARMDIHardwareBreakpoint.h"

#include "debugger/breakpoints/BreakpointMessages.h"
#include "target/jtag/ARMDIDebugInterface.h"

namespace {

constexpr int watchpointUnits = 2;

// Control value and mask by access kind: execute, read, write (index bits 2, 1, 0).
struct ControlRow
{
    std::uint32_t value;
    std::uint32_t mask;
};
constexpr ControlRow controlRows[8] = {
    {0, 0},                // none: refused
    {0x109, 0xFFFFFFF6},   // write
    {0x108, 0xFFFFFFF6},   // read
    {0x108, 0xFFFFFFF7},   // read and write
    {0x100, 0xFFFFFFF7},   // execute
    {0x101, 0xFFFFFFFE},   // execute, write
    {0x100, 0xFFFFFFFE},   // execute, read
    {0x100, 0xFFFFFFFF},   // execute, read and write
};

bool isPowerOfTwo(std::uint32_t v)
{
    return v != 0 && (v & (v - 1)) == 0;
}

} // namespace

ARMDIHardwareBreakpoint::ARMDIHardwareBreakpoint(ARMDIDebugInterface *debugInterface, std::uint32_t start,
                                                 std::uint32_t length, std::uint32_t dataValue,
                                                 std::uint32_t dataMask, std::uint32_t count, std::uint32_t flags)
    : ARMRangedBreakpoint(start, length, dataValue, dataMask, count, flags), m_debugInterface(debugInterface)
{
    if (!isPowerOfTwo(length))
        throw DebuggerBreakpointFailure(QString::fromLatin1(BreakpointMessage::InvalidLength));
    std::uint32_t mask = length - 1;
    if (start & mask)
        throw DebuggerBreakpointFailure(QString::fromLatin1(BreakpointMessage::InvalidAddress));
    // An instruction fetch does not decide the low address bits.
    if (flags & BreakpointFlag::Execute)
        mask |= (flags & BreakpointFlag::ARMCode) ? 3 : 1;
    setUpUnit(start, mask);
}

ARMDIHardwareBreakpoint::ARMDIHardwareBreakpoint(ARMDIDebugInterface *debugInterface, std::uint32_t addressValue,
                                                 std::uint32_t addressMask, std::uint32_t dataValue,
                                                 std::uint32_t dataMask, std::uint32_t flags)
    : ARMRangedBreakpoint(addressValue, 1, dataValue, dataMask, 0, flags), m_debugInterface(debugInterface)
{
    setUpUnit(addressValue, addressMask);
}

ARMDIHardwareBreakpoint::~ARMDIHardwareBreakpoint()
{
    // Either end going away undoes the chain, so the partner stops the core by itself again.
    unchain();
    if (m_chainedBy)
        m_chainedBy->unchain();
}

void ARMDIHardwareBreakpoint::setUpUnit(std::uint32_t addressValue, std::uint32_t addressMask)
{
    const unsigned kind = ((flags & BreakpointFlag::Execute) ? 4 : 0) | ((flags & BreakpointFlag::DataRead) ? 2 : 0)
        | ((flags & BreakpointFlag::DataWrite) ? 1 : 0);
    if (kind == 0)
        throw DebuggerBreakpointFailure(QString::fromLatin1(BreakpointMessage::NoAccessKind));
    m_controlValue = controlRows[kind].value;
    m_controlMask = controlRows[kind].mask;
    m_addressValue = addressValue;
    m_addressMask = addressMask;
    m_unit = HardwareUnit(HardwareUnit::Instruction, watchpointUnits);
    if (!m_unit.isValid())
        throw DebuggerBreakpointFailure(QString::fromLatin1(BreakpointMessage::NotEnoughUnits));
}

void ARMDIHardwareBreakpoint::insert(std::uint32_t pc)
{
    if (isAt(pc))
        return;
    m_debugInterface->setWatchpointUnit(m_unit.number(), m_addressValue, m_addressMask, m_dataValue, m_dataMask,
                                        m_controlValue, m_controlMask);
}

void ARMDIHardwareBreakpoint::remove()
{
    m_debugInterface->setWatchpointUnit(m_unit.number(), 0, 0, 0, 0, 0, 0);
}

bool ARMDIHardwareBreakpoint::isAt(std::uint32_t pc)
{
    return (flags & BreakpointFlag::Execute) && ((pc ^ m_start) & ~m_addressMask) == 0 && m_dataMask == 0xFFFFFFFF;
}

void ARMDIHardwareBreakpoint::unchain()
{
    if (!m_partner)
        return;
    m_partner->m_controlValue |= Enable;
    m_partner->m_chainedBy = nullptr;
    m_partner = nullptr;
    m_controlValue &= ~Chain;
    m_controlMask |= Chain;
}

void ARMDIHardwareBreakpoint::chain(ARMBreakpoint *other)
{
    unchain();
    if (!other)
        return;
    auto *partner = dynamic_cast<ARMDIHardwareBreakpoint *>(other);
    if (!partner)
        throw DebuggerBreakpointFailure(QString::fromLatin1(BreakpointMessage::ChainingNeedsHardware));
    m_partner = partner;
    partner->m_chainedBy = this;
    // The partner only arms this unit; it no longer stops the core by itself.
    partner->m_controlValue &= ~Enable;
    m_controlValue |= Chain;
    m_controlMask &= ~Chain;
    if (m_unit.number() == 1)
        m_unit.swap(partner->m_unit);
}
