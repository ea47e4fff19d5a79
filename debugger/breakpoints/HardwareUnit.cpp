#include "debugger/breakpoints/HardwareUnit.h"

#include <utility>

namespace {

std::uint32_t masks[2] = {0, 0};
std::uint32_t generation = 1;

} // namespace

HardwareUnit::HardwareUnit(Kind kind, int count) : m_kind(kind)
{
    for (int u = 0; u < count && u < 32; ++u) {
        if (!(masks[kind] & (1u << u))) {
            masks[kind] |= 1u << u;
            m_unit = u;
            m_generation = generation;
            return;
        }
    }
}

HardwareUnit::HardwareUnit(HardwareUnit &&other) noexcept
    : m_kind(other.m_kind), m_unit(other.m_unit), m_generation(other.m_generation)
{
    other.m_unit = -1;
}

HardwareUnit &HardwareUnit::operator=(HardwareUnit &&other) noexcept
{
    if (this != &other) {
        release();
        m_kind = other.m_kind;
        m_unit = other.m_unit;
        m_generation = other.m_generation;
        other.m_unit = -1;
    }
    return *this;
}

void HardwareUnit::release()
{
    if (m_unit >= 0 && m_generation == generation)
        masks[m_kind] &= ~(1u << m_unit);
    m_unit = -1;
}

void HardwareUnit::swap(HardwareUnit &other) noexcept
{
    std::swap(m_kind, other.m_kind);
    std::swap(m_unit, other.m_unit);
    std::swap(m_generation, other.m_generation);
}

void HardwareUnit::resetAll()
{
    masks[Instruction] = 0;
    masks[Data] = 0;
    ++generation;
}

std::uint32_t HardwareUnit::mask(Kind kind)
{
    return masks[kind];
}
