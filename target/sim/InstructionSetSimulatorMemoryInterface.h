#pragma once

#include <cstdint>

// Thrown by a memory interface that refuses an access; it ends the instruction that made it.
struct MemoryError
{
    std::uint32_t address = 0;
    bool write = false;
};

// Data memory of the simulator. Reads return the value zero-extended; writes store the low 8, 16 or
// 32 bits. Addresses come as computed (unaligned); aligning word accesses is the implementation's.
class InstructionSetSimulatorMemoryInterface
{
public:
    virtual ~InstructionSetSimulatorMemoryInterface() = default;

    virtual void write8(std::uint32_t address, std::uint32_t value) = 0;
    virtual void write16(std::uint32_t address, std::uint32_t value) = 0;
    virtual void write32(std::uint32_t address, std::uint32_t value) = 0;
    virtual std::uint32_t read8(std::uint32_t address) = 0;
    virtual std::uint32_t read16(std::uint32_t address) = 0;
    virtual std::uint32_t read32(std::uint32_t address) = 0;
};
