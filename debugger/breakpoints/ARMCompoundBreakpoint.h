#pragma once

#include "debugger/base/DebuggerBreakpoint.h"

#include <memory>
#include <vector>

// One breakpoint for a source line that compiles to several code addresses: a member breakpoint
// per address, owned by the compound. Every operation goes to every member.
class ARMCompoundBreakpoint : public ARMBreakpoint
{
public:
    // Adds a member at the end.
    void append(std::unique_ptr<ARMBreakpoint> member);
    int memberCount() const { return int(m_members.size()); }
    ARMBreakpoint *member(int i) const { return m_members[std::size_t(i)].get(); }

    std::uint32_t remainingCount() const override { return 0; }
    QString description() const override;
    QString addressText() const override;
    std::uint32_t length() const override { return 0; }

    // A member that fails does not keep the others from being taken out or planted; the first
    // failure is thrown afterwards.
    void remove() override;
    void insert(std::uint32_t pc) override;
    void suspend() override;
    bool matchesDataAccess(std::uint32_t, std::uint32_t, std::uint32_t, bool) override { return false; }
    // Asks every member, so that each counts down.
    bool matchesExecution(std::uint32_t pc, std::uint8_t *counted) override;
    bool isAt(std::uint32_t pc) override;
    void chain(ARMBreakpoint *other) override;
    bool contains(std::uint32_t address) const override;
    void dump() const override;

private:
    template <class Operation>
    void forEachMember(Operation operation);

    std::vector<std::unique_ptr<ARMBreakpoint>> m_members;
};
