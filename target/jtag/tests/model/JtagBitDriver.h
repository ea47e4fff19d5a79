#pragma once

#include "target/jtag/tests/model/JtagChainModel.h"

#include <cstdint>
#include <vector>

// Drives a chain bit by bit as a test's adapter would: TAP moves, IR and DR scans of whole chains.
// Scans start and end in Run-Test/Idle.
class JtagBitDriver
{
public:
    explicit JtagBitDriver(JtagChainModel &chain) : m_chain(chain) {}

    void reset()
    {
        for (int i = 0; i < 6; ++i)
            m_chain.clock(true, false);
        m_chain.clock(false, false);
    }
    void idle(unsigned cycles = 1)
    {
        for (unsigned i = 0; i < cycles; ++i)
            m_chain.clock(false, false);
    }
    // Shifts bits (bit 0 first) through the IR or DR path; returns what came out.
    std::vector<bool> scan(bool ir, const std::vector<bool> &in)
    {
        m_chain.clock(true, false);
        if (ir)
            m_chain.clock(true, false);
        m_chain.clock(false, false);
        m_chain.clock(false, false);
        std::vector<bool> out;
        for (std::size_t i = 0; i < in.size(); ++i)
            out.push_back(m_chain.clock(i + 1 == in.size(), in[i]));
        m_chain.clock(true, false);    // Update
        m_chain.clock(false, false);   // Run-Test/Idle
        return out;
    }
    std::uint64_t scanValue(bool ir, std::uint64_t value, unsigned bits)
    {
        std::vector<bool> in;
        for (unsigned i = 0; i < bits; ++i)
            in.push_back((value >> i) & 1);
        const std::vector<bool> out = scan(ir, in);
        std::uint64_t v = 0;
        for (unsigned i = 0; i < bits; ++i)
            v |= std::uint64_t(out[i]) << i;
        return v;
    }

private:
    JtagChainModel &m_chain;
};

inline std::vector<bool> bitsOf(std::uint64_t value, unsigned count)
{
    std::vector<bool> v;
    for (unsigned i = 0; i < count; ++i)
        v.push_back((value >> i) & 1);
    return v;
}
