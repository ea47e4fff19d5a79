#pragma once

#include "foundation/ByteReader.h"

#include <cstdint>
#include <vector>

class DwarfDebuggingInformationEntry;
struct DwarfAttributeValue;

// The location lists of .debug_loc.
class DwarfLocationLists
{
public:
    explicit DwarfLocationLists(bool bigEndian = false) : m_bigEndian(bigEndian) {}

    void setData(const ByteReader &section) { m_section = section; }
    bool isEmpty() const { return m_section.size() == 0; }
    bool isBigEndian() const { return m_bigEndian; }

    // The expression of the list at `offset` whose range holds the unit-relative address. A base-address
    // selection entry (begin 0xffffffff) moves the base of the entries after it; `unitBase` is the
    // unit's base address that it is measured against.
    const std::uint8_t *find(std::uint32_t offset, std::uint32_t address, std::uint32_t &length,
                             std::uint32_t unitBase = 0) const;

private:
    ByteReader m_section;
    bool m_bigEndian;
};

// One part of a composite location (DW_OP_piece): a register number or an address, and its size.
struct DwarfLocationPiece
{
    bool isRegister;
    std::uint32_t value;
    std::uint32_t size;
};

// Stack machine for DWARF location expressions. Memory, registers and the program counter come from
// a subclass.
class DwarfLocationExpressionEvaluator
{
public:
    explicit DwarfLocationExpressionEvaluator(bool bigEndian) : m_bigEndian(bigEndian) {}
    DwarfLocationExpressionEvaluator(const DwarfLocationExpressionEvaluator &) = delete;
    DwarfLocationExpressionEvaluator &operator=(const DwarfLocationExpressionEvaluator &) = delete;
    virtual ~DwarfLocationExpressionEvaluator() = default;

    virtual std::uint32_t readMemorySized(std::uint32_t address, std::uint32_t size);
    virtual std::uint32_t readMemory(std::uint32_t address);
    virtual std::uint32_t stackPointer();
    virtual std::uint32_t programCounter();
    virtual std::uint32_t readRegister(std::uint32_t registerNumber);

    // Runs the expression and gives the top of the stack. False when the expression could not be
    // computed as a single location: an unsupported operation, a composite location (DW_OP_piece; the
    // parts are in pieces()), damaged bytes or a run that does not end.
    bool evaluate(const std::uint8_t *bytes, std::uint32_t length, DwarfDebuggingInformationEntry *scope,
                  bool &isRegister, std::uint32_t &value);

    // The expression for a DW_AT_location-like value: a block, or a location-list offset chosen by
    // programCounter(); null otherwise.
    const std::uint8_t *locationExpression(DwarfDebuggingInformationEntry *entry,
                                           const DwarfAttributeValue &location, std::uint32_t &length);

    void push(std::uint32_t value) { m_stack.push_back(value); }
    std::uint32_t pop();
    std::uint32_t top();
    std::uint32_t pick(std::uint32_t n);
    void step();

    std::size_t stackSize() const { return m_stack.size(); }
    void clearStack() { m_stack.clear(); }
    DwarfDebuggingInformationEntry *scope() const { return m_scope; }
    void setScope(DwarfDebuggingInformationEntry *scope) { m_scope = scope; }
    bool isBigEndian() const { return m_bigEndian; }
    void setBigEndian(bool bigEndian) { m_bigEndian = bigEndian; }
    const std::vector<DwarfLocationPiece> &pieces() const { return m_pieces; }

    // Operations one run may execute; a longer run (a loop of DW_OP_skip) is stopped.
    static constexpr std::uint32_t MaxSteps = 65536;
    static constexpr int MaxNesting = 8;

protected:
    std::uint32_t frameBase();

private:
    void unsupported(const char *message);

    ByteReader m_cursor;
    std::vector<std::uint32_t> m_stack;
    DwarfDebuggingInformationEntry *m_scope = nullptr;
    bool m_isRegister = false;
    bool m_bigEndian;
    bool m_failed = false;
    std::uint32_t m_steps = 0;
    int m_nesting = 0;
    std::vector<DwarfLocationPiece> m_pieces;
};
