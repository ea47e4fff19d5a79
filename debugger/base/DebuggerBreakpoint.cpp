#include "debugger/base/DebuggerBreakpoint.h"

#include <cstdio>

namespace {

// The value sizes a data condition is about: the length of the watched range, a word at most.
std::uint32_t valueSize(std::uint32_t length)
{
    return length >= 4 ? 4 : length >= 2 ? 2 : 1;
}

} // namespace

bool ARMBreakpoint::matchesDataAccess(std::uint32_t, std::uint32_t, std::uint32_t, bool)
{
    return false;
}

ARMRangedBreakpoint::ARMRangedBreakpoint(std::uint32_t start, std::uint32_t length, std::uint32_t dataValue,
                                         std::uint32_t dataMask, std::uint32_t count_, std::uint32_t flags_)
    : m_start(start), m_length(length), m_dataValue(dataValue), m_dataMask(dataMask), m_watchedSize(valueSize(length))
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

bool ARMRangedBreakpoint::dataMatches(std::uint32_t value, std::uint32_t size) const
{
    // A byte or halfword access is compared in its own width, so that a char or short of -1 matches
    // the sign-extended value the dialog gives for it.
    const std::uint32_t width = size >= 4 || size == 0 ? 0xFFFFFFFFu : (1u << (8 * size)) - 1;
    return ((value ^ m_dataValue) & ~m_dataMask & width) == 0;
}

void ARMRangedBreakpoint::setDataCondition(std::uint32_t value, std::uint32_t mask, std::uint32_t watchedLength)
{
    m_dataValue = value;
    m_dataMask = mask;
    m_watchedSize = valueSize(watchedLength);
}

bool ARMRangedBreakpoint::matchesDataAccess(std::uint32_t address, std::uint32_t value, std::uint32_t size,
                                            bool isRead)
{
    if (!(flags & (isRead ? BreakpointFlag::DataRead : BreakpointFlag::DataWrite)) || !rangeMatches(address))
        return false;
    // An access whose value fails the condition does not count towards the ignore count either.
    if (!dataMatches(value, size))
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
