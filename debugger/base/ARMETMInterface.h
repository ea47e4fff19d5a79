#pragma once

#include <cstdint>

// The Embedded Trace Macrocell registers of a target, by register number.
class ARMETMInterface
{
public:
    virtual ~ARMETMInterface() = default;
    virtual std::uint32_t readETMRegister(std::uint32_t number) = 0;
    virtual void writeETMRegister(std::uint32_t number, std::uint32_t value) = 0;
};
