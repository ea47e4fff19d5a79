#pragma once

#include <QString>

#include <cstdint>

// The flag word of an ARM breakpoint.
namespace BreakpointFlag {
constexpr std::uint32_t Invert = 0x01;    // matches addresses outside the range
constexpr std::uint32_t Internal = 0x02;  // set by the debugger or target for its own purposes
constexpr std::uint32_t Execute = 0x04;
constexpr std::uint32_t DataRead = 0x08;
constexpr std::uint32_t DataWrite = 0x10;
constexpr std::uint32_t ARMCode = 0x20;   // the code at the address is ARM (clear: Thumb)
}

// What breakpoint creation and planting throw.
class DebuggerBreakpointFailure
{
public:
    explicit DebuggerBreakpointFailure(const QString &message) : m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A breakpoint as the debugger front end and the breakpoints window hold it.
class DebuggerBreakpoint
{
public:
    virtual ~DebuggerBreakpoint() = default;
    virtual std::uint32_t remainingCount() const = 0;
    virtual QString description() const = 0;
    virtual QString addressText() const = 0;
    virtual std::uint32_t length() const = 0;
};

// A breakpoint an ARM target can plant, suspend and test for hits.
class ARMBreakpoint : public DebuggerBreakpoint
{
public:
    std::uint32_t remainingCount() const override { return remaining; }

    // Takes the breakpoint out of the target for good.
    virtual void remove() = 0;
    // Plants it before the target resumes, except where it would stop the core at once at pc.
    virtual void insert(std::uint32_t pc) = 0;
    // Takes it out of target memory while stopped (hardware kinds do nothing).
    virtual void suspend() = 0;
    virtual bool matchesDataAccess(std::uint32_t address, std::uint32_t value, std::uint32_t size, bool isRead);
    virtual bool matchesExecution(std::uint32_t pc, std::uint8_t *counted) = 0;
    virtual bool isAt(std::uint32_t pc) = 0;
    virtual void chain(ARMBreakpoint *other) = 0;
    virtual bool contains(std::uint32_t address) const = 0;
    virtual void dump() const = 0;
    // True for the hardware watchpoint kinds that a stop on a data access without a reason reports.
    virtual bool isHardwareDataBreakpoint() const { return false; }

    bool isInternal() const { return (flags & BreakpointFlag::Internal) != 0; }

    std::uint32_t remaining = 0;
    std::uint32_t count = 0;
    std::uint32_t flags = 0;
};

// A breakpoint over an address range with a data condition and an ignore count: the base of every
// concrete kind.
class ARMRangedBreakpoint : public ARMBreakpoint
{
public:
    ARMRangedBreakpoint(std::uint32_t start, std::uint32_t length, std::uint32_t dataValue,
                        std::uint32_t dataMask, std::uint32_t count, std::uint32_t flags);

    QString description() const override;
    QString addressText() const override;
    std::uint32_t length() const override { return m_length; }
    bool matchesDataAccess(std::uint32_t address, std::uint32_t value, std::uint32_t size, bool isRead) override;
    bool matchesExecution(std::uint32_t pc, std::uint8_t *counted) override;
    bool contains(std::uint32_t address) const override;
    void dump() const override;
    // The dump line without printing it.
    QString dumpText() const;

    std::uint32_t start() const { return m_start; }
    std::uint32_t dataValue() const { return m_dataValue; }
    std::uint32_t dataMask() const { return m_dataMask; }
    // A mask of all ones compares nothing.
    bool hasDataCondition() const { return m_dataMask != 0xFFFFFFFF; }
    // Whether a value of size bytes (1, 2 or 4) passes the data condition: the bits of the access that
    // the mask does not set equal the data value's.
    bool dataMatches(std::uint32_t value, std::uint32_t size) const;
    // The bytes (1, 2 or 4) at the start whose value the condition is about.
    std::uint32_t watchedSize() const { return m_watchedSize; }
    // For the kinds whose hardware compares no data: the condition and the watched size, tested when
    // their unit stops the core (ARMBreakpointSet::collectHardwareHits).
    void setDataCondition(std::uint32_t value, std::uint32_t mask, std::uint32_t watchedLength);

protected:
    bool rangeMatches(std::uint32_t address) const;
    // The ignore count: true when this match is the one that fires.
    bool countDown(std::uint8_t *counted);

    std::uint32_t m_start;
    std::uint32_t m_length;
    std::uint32_t m_dataValue;
    std::uint32_t m_dataMask;
    std::uint32_t m_watchedSize;
};
