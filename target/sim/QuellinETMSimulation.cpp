/*
 * Keeps 1024 register words that read back what was last written, with four preset by the
 * constructor; numbers beyond them read as zero and ignore writes.
 */
#include "target/sim/QuellinETMSimulation.h"

namespace {

struct Preset
{
    std::uint32_t number;
    std::uint32_t value;
};

constexpr Preset presets[] = {
    {0x00, 0x00000401}, // control
    {0x01, 0x8FFFFFFF}, // configuration code
    {0x79, 0x4114F240}, // ID
    {0x7A, 0x00388FFC}, // configuration code extension
};

} // namespace

QuellinETMSimulation::QuellinETMSimulation()
{
    // Registers without a preset keep the zero from the member initialiser.
    for (const Preset &p : presets)
        m_registers[p.number] = p.value;
}

std::uint32_t QuellinETMSimulation::readETMRegister(std::uint32_t number)
{
    return number < RegisterCount ? m_registers[number] : 0;
}

void QuellinETMSimulation::writeETMRegister(std::uint32_t number, std::uint32_t value)
{
    if (number < RegisterCount)
        m_registers[number] = value;
}
