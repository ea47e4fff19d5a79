#pragma once

#include "debugger/base/ARMETMInterface.h"

#include <cstdint>

// The ETM of the simulator: a register file without behaviour, so the trace windows find the
// registers a real macrocell would identify itself with.
class QuellinETMSimulation : public ARMETMInterface
{
public:
    static constexpr std::uint32_t RegisterCount = 1024;

    QuellinETMSimulation();
    std::uint32_t readETMRegister(std::uint32_t number) override;
    void writeETMRegister(std::uint32_t number, std::uint32_t value) override;

private:
    std::uint32_t m_registers[RegisterCount] = {};
};
