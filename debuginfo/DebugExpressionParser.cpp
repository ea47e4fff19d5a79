#include "debuginfo/DebugExpressionParser.h"

#include "debuginfo/MemoryBlock.h"
#include "debuginfo/VarInfo.h"
#include "foundation/Numbers.h"

#include <algorithm>
#include <cstring>

DebugExpressionParser::DebugExpressionParser(ExpressionTokenizer *tokenizer, bool bigEndian, int addressSize)
    : ExpressionParser(tokenizer), m_bigEndian(bigEndian), m_addressSize(addressSize)
{
}

DebugExpressionParser::~DebugExpressionParser() = default;

MemoryBlockInterface &DebugExpressionParser::current() const
{
    if (m_blocks.empty())
        throw ParserException("no memory block");
    return *m_blocks.back();
}

double DebugExpressionParser::readFloat(int size)
{
    if (size == 8) {
        std::uint64_t bits = current().readValue(8);
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    std::uint32_t bits = static_cast<std::uint32_t>(current().readValue(4));
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

void DebugExpressionParser::writeFloat(double value, int size)
{
    if (size == 8) {
        std::uint64_t bits;
        std::memcpy(&bits, &value, 8);
        current().writeValue(bits, 8);
        return;
    }
    float f = static_cast<float>(value);
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    current().writeValue(bits, 4);
}

int DebugExpressionParser::registerSize(int)
{
    return m_addressSize;
}

int DebugExpressionParser::nextRegister(int number)
{
    return number + 1;
}

void DebugExpressionParser::readMemoryOfKind(int kind, std::uint32_t address, std::uint32_t count,
                                             std::uint8_t *destination)
{
    switch (kind) {
    case 0: readMemory0(address, count, destination); break;
    case 1: readMemory1(address, count, destination); break;
    case 2: readMemory2(address, count, destination); break;
    default: readMemory3(address, count, destination); break;
    }
}

void DebugExpressionParser::writeMemoryOfKind(int kind, std::uint32_t address, std::uint32_t count,
                                              const std::uint8_t *source)
{
    switch (kind) {
    case 0: writeMemory0(address, count, source); break;
    case 1: writeMemory1(address, count, source); break;
    case 2: writeMemory2(address, count, source); break;
    default: writeMemory3(address, count, source); break;
    }
}

void DebugExpressionParser::pushMemoryBlock(const DebugMarkerType &variable, bool lazy)
{
    std::unique_ptr<MemoryBlockInterface> block;
    const std::uint32_t address = variable.address();
    switch (variable.kind) {
    case DebugMarkerType::Memory0:
    case DebugMarkerType::Memory1:
    case DebugMarkerType::Memory2:
    case DebugMarkerType::Memory3:
        if (lazy || variable.size > LargestCopiedBlock) {
            block = std::make_unique<LazyMemoryBlock>(this, variable.kind, address, m_bigEndian);
        } else {
            auto copy = std::make_unique<MemoryBlock>(variable.size, 0, m_bigEndian);
            readMemoryOfKind(variable.kind, address, variable.size, copy->data());
            block = std::move(copy);
        }
        break;
    case DebugMarkerType::Register: {
        // Registers hold small objects: what lies beyond the largest copied block reads as zeros.
        std::uint64_t total = std::min<std::uint64_t>(std::uint64_t(variable.size) + variable.offset, LargestCopiedBlock);
        auto copy = std::make_unique<MemoryBlock>(static_cast<std::uint32_t>(total), variable.offset, m_bigEndian);
        int reg = static_cast<int>(variable.location);
        std::uint32_t chunk = static_cast<std::uint32_t>(registerSize(reg));
        if (chunk == 0)
            chunk = static_cast<std::uint32_t>(total);
        std::uint32_t position = 0, remaining = static_cast<std::uint32_t>(total);
        while (remaining > 0) {
            std::uint64_t value = readRegisterValue(reg);
            if (remaining <= chunk) {
                putUInt(copy->data(), position, value, static_cast<int>(remaining), m_bigEndian);
                break;
            }
            putUInt(copy->data(), position, value, static_cast<int>(chunk), m_bigEndian);
            position += chunk;
            remaining -= chunk;
            reg = nextRegister(reg);
        }
        block = std::move(copy);
        break;
    }
    case DebugMarkerType::Constant: {
        // A constant has at most 8 bytes of value; a larger object reads zeros beyond the block.
        auto copy = std::make_unique<MemoryBlock>(std::min(variable.size, LargestCopiedBlock), 0, m_bigEndian);
        std::memset(copy->data(), 0, copy->size());
        if (variable.size >= 1 && variable.size <= 8)
            putUInt(copy->data(), 0, variable.location, static_cast<int>(variable.size), m_bigEndian);
        else if (variable.size > 8)
            putUInt(copy->data(), 0, variable.location, 8, m_bigEndian);
        block = std::move(copy);
        break;
    }
    default:
        return;
    }
    m_blocks.push_back(std::move(block));
}

void DebugExpressionParser::popMemoryBlock()
{
    if (!m_blocks.empty())
        m_blocks.pop_back();
}

void DebugExpressionParser::writeBack(const DebugMarkerType &variable)
{
    MemoryBlockInterface &block = current();
    block.rewind();
    auto *copy = dynamic_cast<MemoryBlock *>(&block);
    if (!copy)
        return;
    switch (variable.kind) {
    case DebugMarkerType::Memory0:
    case DebugMarkerType::Memory1:
    case DebugMarkerType::Memory2:
    case DebugMarkerType::Memory3:
        writeMemoryOfKind(variable.kind, variable.address(), copy->size(), copy->data());
        break;
    case DebugMarkerType::Register: {
        block.skip(static_cast<std::int32_t>(variable.offset));
        int reg = static_cast<int>(variable.location);
        std::uint32_t chunk = static_cast<std::uint32_t>(registerSize(reg));
        std::uint32_t total = copy->size();
        if (chunk == 0)
            chunk = total;
        std::uint32_t position = 0, remaining = total;
        while (remaining > 0) {
            std::uint32_t n = remaining <= chunk ? remaining : chunk;
            int bytes = static_cast<int>(n > 8 ? 8 : n);
            writeRegisterValue(reg, getUInt(copy->data(), position, bytes, m_bigEndian));
            if (remaining <= chunk)
                break;
            position += chunk;
            remaining -= chunk;
            reg = nextRegister(reg);
        }
        break;
    }
    case DebugMarkerType::Constant:
        throw ParserException("can't update a constant");
    default:
        break;
    }
}

MemoryBlockInterface *DebugExpressionParser::currentMemoryBlock() const
{
    return m_blocks.empty() ? nullptr : m_blocks.back().get();
}

std::uint64_t DebugExpressionParser::readCurrentValue(int n)
{
    return current().readValue(n);
}

void DebugExpressionParser::writeCurrentValue(std::uint64_t value, int n)
{
    current().writeValue(value, n);
}
