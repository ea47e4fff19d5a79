#pragma once

#include <cstdint>

// Bit helpers of the simulator's handlers.
namespace armsim {

inline std::uint32_t signExtend(std::uint32_t value, unsigned bits)
{
    const std::uint32_t m = 1u << (bits - 1);
    value &= bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
    return (value ^ m) - m;
}

inline std::uint32_t rotateRight(std::uint32_t v, unsigned n)
{
    n &= 31;
    return n ? (v >> n) | (v << (32 - n)) : v;
}

inline bool bit(std::uint32_t v, unsigned n)
{
    return (v >> n) & 1u;
}

// Where byte i of a value of size bytes lies in the value, in the core's byte order.
inline unsigned byteShift(unsigned i, unsigned size, bool bigEndian)
{
    return 8 * (bigEndian ? size - 1 - i : i);
}

inline unsigned popCount(std::uint32_t v)
{
    unsigned c = 0;
    for (; v; v &= v - 1)
        ++c;
    return c;
}

} // namespace armsim
