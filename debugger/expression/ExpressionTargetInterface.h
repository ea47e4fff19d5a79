#pragma once

#include <cstdint>

// Target memory as the debugger's evaluator reaches it. A false answer means the bytes could not be
// read or written (unmapped memory, a target failure).
class ExpressionTargetInterface
{
public:
    virtual ~ExpressionTargetInterface() = default;
    virtual bool readMemory(std::uint32_t address, std::uint32_t count, std::uint8_t *destination) = 0;
    virtual bool writeMemory(std::uint32_t address, std::uint32_t count, const std::uint8_t *source) = 0;
};
