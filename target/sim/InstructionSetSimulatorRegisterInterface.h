#pragma once

#include <cstdint>

// Registers, status registers and flags as the simulator's instruction handlers see them.
// currentMode selects the register of the processor's current mode instead of the raw record entry.
class InstructionSetSimulatorRegisterInterface
{
public:
    virtual ~InstructionSetSimulatorRegisterInterface() = default;

    virtual std::uint32_t readRegister(std::uint32_t n, bool currentMode) = 0;
    virtual void writeRegister(std::uint32_t n, std::uint32_t value, bool currentMode) = 0;
    virtual std::uint32_t readCPSR() = 0;
    virtual void writeCPSR(std::uint32_t value) = 0;
    virtual void restoreCPSR() = 0;
    virtual void alignPC() = 0;
    virtual std::uint32_t mode() = 0;
    virtual std::uint32_t readSPSR(std::uint32_t mode) = 0;
    virtual void writeSPSR(std::uint32_t mode, std::uint32_t value) = 0;
    virtual bool flagN() = 0;
    virtual bool flagZ() = 0;
    virtual bool flagC() = 0;
    virtual bool flagV() = 0;
    virtual bool isThumb() = 0;
    virtual bool flagQ() = 0;
    virtual void setNZ(std::uint32_t result) = 0;
    virtual void setN(std::uint32_t condition) = 0;
    virtual void setZ(std::uint32_t condition) = 0;
    virtual void setC(std::uint32_t condition) = 0;
    virtual void setV(std::uint32_t condition) = 0;
    virtual void setThumb(std::uint32_t condition) = 0;
    virtual void setQ(std::uint32_t condition) = 0;
    // r15 as stored: where the next fetch goes.
    virtual std::uint32_t nextInstructionAddress() = 0;
    virtual std::uint32_t currentInstructionAddress() = 0;
};
