#pragma once

#include "debuginfo/ExpressionType.h"

#include <cstdint>

class DwarfDebuggingInformationEntry;
class DwarfExpressionEvaluator;

// Where a C object lives (target memory, registers from a register number on, or a constant), with its
// offset, size and bit field. Owns nothing.
class DebugMarkerType : public MarkerType
{
public:
    enum Kind : std::int32_t { Memory0 = 0, Memory1 = 1, Memory2 = 2, Memory3 = 3, Register = 4, Constant = 5 };

    QString locationText() const override;
    bool equals(const MarkerType *other) const override;
    bool lessThan(const MarkerType *other) const override;
    bool registerLess(std::int64_t a, std::int64_t b) const override;

    bool isBitField() const { return bitOffset != 0 || bitSize != 0; }
    bool isMemory() const { return kind >= Memory0 && kind <= Memory3; }
    // The location's low 32 bits plus the offset.
    std::uint32_t address() const { return static_cast<std::uint32_t>(location) + offset; }

    std::int32_t kind = Memory3;
    bool littleEndian = true;
    std::uint32_t addressSize = 4;
    std::uint64_t location = 0;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::uint32_t bitOffset = 0;
    std::uint32_t bitSize = 0;
};

// An evaluated variable with its DWARF type (none reads as the evaluator's default type) and the
// evaluator that made it, which reads and names it.
class VarInfo : public DebugMarkerType
{
public:
    VarInfo(DwarfExpressionEvaluator *owner, std::int32_t kind, std::uint32_t location,
            DwarfDebuggingInformationEntry *type, std::uint32_t offset, std::uint32_t size, std::uint32_t bitOffset,
            std::uint32_t bitSize, bool littleEndian, std::uint32_t addressSize);
    // A register location of no type and size 0; a cast gives it both.
    VarInfo(DwarfExpressionEvaluator *owner, int registerNumber, std::uint32_t bitOffset, bool littleEndian,
            std::uint32_t addressSize);
    VarInfo(const VarInfo &other) = default;
    VarInfo(const VarInfo &other, std::int32_t offsetDelta);
    VarInfo &operator=(const VarInfo &other) = default;

    ExpressionType value() override;
    void setRegisterName(const QString &text) override;
    QString registerName(std::int64_t number) const override;

    DwarfDebuggingInformationEntry *type = nullptr;
    DwarfExpressionEvaluator *owner = nullptr;
};
