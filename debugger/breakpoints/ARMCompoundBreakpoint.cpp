#include "debugger/breakpoints/ARMCompoundBreakpoint.h"

#include <QStringList>

#include <exception>

void ARMCompoundBreakpoint::append(std::unique_ptr<ARMBreakpoint> member)
{
    m_members.push_back(std::move(member));
}

QString ARMCompoundBreakpoint::description() const
{
    QStringList texts;
    for (const auto &m : m_members)
        texts << m->description();
    return texts.join(QStringLiteral(", "));
}

QString ARMCompoundBreakpoint::addressText() const
{
    QStringList texts;
    for (const auto &m : m_members)
        texts << m->addressText();
    return texts.join(QStringLiteral(", "));
}

template <class Operation>
void ARMCompoundBreakpoint::forEachMember(Operation operation)
{
    std::exception_ptr failure;
    for (auto &m : m_members) {
        try {
            operation(*m);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

void ARMCompoundBreakpoint::remove()
{
    forEachMember([](ARMBreakpoint &m) { m.remove(); });
}

void ARMCompoundBreakpoint::insert(std::uint32_t pc)
{
    forEachMember([pc](ARMBreakpoint &m) { m.insert(pc); });
}

void ARMCompoundBreakpoint::suspend()
{
    forEachMember([](ARMBreakpoint &m) { m.suspend(); });
}

bool ARMCompoundBreakpoint::matchesExecution(std::uint32_t pc, std::uint8_t *counted)
{
    bool any = false;
    for (auto &m : m_members)
        any = m->matchesExecution(pc, counted) || any;
    return any;
}

bool ARMCompoundBreakpoint::isAt(std::uint32_t pc)
{
    for (auto &m : m_members)
        if (m->isAt(pc))
            return true;
    return false;
}

void ARMCompoundBreakpoint::chain(ARMBreakpoint *other)
{
    for (auto &m : m_members)
        m->chain(other);
}

bool ARMCompoundBreakpoint::contains(std::uint32_t address) const
{
    for (const auto &m : m_members)
        if (m->contains(address))
            return true;
    return false;
}

void ARMCompoundBreakpoint::dump() const
{
    for (const auto &m : m_members)
        m->dump();
}
