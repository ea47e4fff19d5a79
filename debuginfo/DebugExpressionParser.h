#pragma once

#include "debuginfo/ExpressionParser.h"
#include "debuginfo/MemoryBlockInterface.h"

#include <cstdint>
#include <memory>
#include <vector>

class DebugMarkerType;

// The parser with what the debugger's evaluator needs: the stack of memory blocks through which a
// variable's bytes are read and written, the target's byte order and address size, and the target's
// memory (four address-space kinds) and registers.
class DebugExpressionParser : public ExpressionParser
{
public:
    DebugExpressionParser(ExpressionTokenizer *tokenizer, bool bigEndian, int addressSize);
    ~DebugExpressionParser() override;

    virtual double readFloat(int size);
    virtual void writeFloat(double value, int size);

    virtual void readMemory3(std::uint32_t address, std::uint32_t count, std::uint8_t *destination) = 0;
    virtual void writeMemory3(std::uint32_t address, std::uint32_t count, const std::uint8_t *source) = 0;
    virtual void readMemory2(std::uint32_t address, std::uint32_t count, std::uint8_t *destination) = 0;
    virtual void writeMemory2(std::uint32_t address, std::uint32_t count, const std::uint8_t *source) = 0;
    virtual void readMemory1(std::uint32_t address, std::uint32_t count, std::uint8_t *destination) = 0;
    virtual void writeMemory1(std::uint32_t address, std::uint32_t count, const std::uint8_t *source) = 0;
    virtual void readMemory0(std::uint32_t address, std::uint32_t count, std::uint8_t *destination) = 0;
    virtual void writeMemory0(std::uint32_t address, std::uint32_t count, const std::uint8_t *source) = 0;

    virtual std::uint64_t readRegisterValue(int number) = 0;
    virtual int registerSize(int number);
    virtual void writeRegisterValue(int number, std::uint64_t value) = 0;
    virtual int nextRegister(int number);

    // The memory pair of a location kind 0 to 3.
    void readMemoryOfKind(int kind, std::uint32_t address, std::uint32_t count, std::uint8_t *destination);
    void writeMemoryOfKind(int kind, std::uint32_t address, std::uint32_t count, const std::uint8_t *source);

    void pushMemoryBlock(const DebugMarkerType &variable, bool lazy);
    void popMemoryBlock();
    void writeBack(const DebugMarkerType &variable);
    MemoryBlockInterface *currentMemoryBlock() const;
    std::uint64_t readCurrentValue(int n);
    void writeCurrentValue(std::uint64_t value, int n);

    bool isBigEndian() const { return m_bigEndian; }
    int addressSize() const { return m_addressSize; }

    // Blocks above this size are read lazily, never copied whole.
    static constexpr std::uint32_t LargestCopiedBlock = 1024;

protected:
    void setParserByteOrder(bool bigEndian) { m_bigEndian = bigEndian; }
    std::size_t memoryBlockDepth() const { return m_blocks.size(); }

private:
    MemoryBlockInterface &current() const;

    std::vector<std::unique_ptr<MemoryBlockInterface>> m_blocks; // the last one is the current block
    bool m_bigEndian;
    int m_addressSize;
};

// Pushes the block of a variable and pops it again on every path.
class MemoryBlockScope
{
public:
    MemoryBlockScope(DebugExpressionParser *parser, const DebugMarkerType &variable, bool lazy) : m_parser(parser)
    {
        MemoryBlockInterface *before = parser->currentMemoryBlock();
        parser->pushMemoryBlock(variable, lazy);
        m_pushed = parser->currentMemoryBlock() != before;
    }
    ~MemoryBlockScope()
    {
        if (m_pushed)
            m_parser->popMemoryBlock();
    }
    MemoryBlockScope(const MemoryBlockScope &) = delete;
    MemoryBlockScope &operator=(const MemoryBlockScope &) = delete;

private:
    DebugExpressionParser *m_parser;
    bool m_pushed;
};
