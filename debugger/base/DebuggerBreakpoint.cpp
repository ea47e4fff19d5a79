#include "debugger/base/DebuggerBreakpoint.h"

#include <cstdio>

bool ARMBreakpoint::matchesDataAccess(std::uint32_t, std::uint32_t, std::uint32_t, bool)
{
    return false;
}

ARMRangedBreakpoint::ARMRangedBreakpoint(std::uint32_t start, std::uint32_t length, std::uint32_t dataValue,
                                         std::uint32_t dataMask, std::uint32_t count_, std::uint32_t flags_)
    : m_start(start), m_length(length), m_dataValue(dataValue), m_dataMask(dataMask)
{
    remaining = count_;
    count = count_;
    flags = flags_;
}

QString ARMRangedBreakpoint::description() const
{
    char text[32];
    if (m_length >= 2)
        std::snprintf(text, sizeof text, "0x%08x-0x%08x", m_start, m_start + m_length - 1);
    else
        std::snprintf(text, sizeof text, "0x%08x", m_start);
    return QString::fromLatin1(text);
}

QString ARMRangedBreakpoint::addressText() const
{
    return QStringLiteral("0x") + QString::number(m_start, 16);
}

bool ARMRangedBreakpoint::contains(std::uint32_t address) const
{
    // 64-bit so that a range ending at the top of memory does not wrap
    return address >= m_start && std::uint64_t(address) < std::uint64_t(m_start) + m_length;
}

bool ARMRangedBreakpoint::rangeMatches(std::uint32_t address) const
{
    return contains(address) != ((flags & BreakpointFlag::Invert) != 0);
}

bool ARMRangedBreakpoint::countDown(std::uint8_t *counted)
{
    if (count == 0)
        return true;
    if (remaining > 1) {
        --remaining;
        if (counted)
            *counted = 1;
        return false;
    }
    remaining = count;
    return true;
}

bool ARMRangedBreakpoint::matchesExecution(std::uint32_t pc, std::uint8_t *counted)
{
    if (!(flags & BreakpointFlag::Execute) || !rangeMatches(pc))
        return false;
    return countDown(counted);
}

bool ARMRangedBreakpoint::matchesDataAccess(std::uint32_t address, std::uint32_t, std::uint32_t, bool isRead)
{
    if (!(flags & (isRead ? BreakpointFlag::DataRead : BreakpointFlag::DataWrite)) || !rangeMatches(address))
        return false;
    return countDown(nullptr);
}

QString ARMRangedBreakpoint::dumpText() const
{
    char text[160];
    std::snprintf(text, sizeof text, "[0x%llx] - %s 0x%x-0x%x\n",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(this)),
                  description().toLatin1().constData(), m_start, m_start + m_length - 1);
    return QString::fromLatin1(text);
}

void ARMRangedBreakpoint::dump() const
{
    std::fputs(dumpText().toLatin1().constData(), stdout);
}
