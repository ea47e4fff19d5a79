#include "target/sim/ARMPrefetchSimulator.h"

bool ARMPrefetchSimulator::fetchOne(bool arm, std::uint32_t address, std::uint32_t &instruction)
{
    if (arm)
        return fetchWord(address, instruction);
    std::uint16_t h = 0;
    bool ok = fetchHalfword(address, h);
    instruction = h;
    return ok;
}

bool ARMPrefetchSimulator::fetchOutside(bool arm, std::uint32_t address, std::uint32_t &instruction)
{
    FetchWindow w;
    if (findFetchWindow(address, w)) {
        m_window = w;
        m_wordOffsets = w.size >= 4 ? w.size - 3 : 0;
        if (address - w.base < m_wordOffsets)
            return fetchAhead(arm, address, instruction);
    }
    return fetchOne(arm, address, instruction);
}

bool ARMPrefetchSimulator::fetchQueued(bool arm, std::uint32_t address, std::uint32_t &instruction)
{
    const std::uint32_t step = arm ? 4 : 2;
    if (address != expectedAddress) {
        for (unsigned i = 0; i < 3; ++i)
            valid[i] = fetchOne(arm, address + step * i, entries[i]);
        index = 0;
    }
    instruction = entries[index];
    const bool ok = valid[index];
    index = index == 2 ? 0 : index + 1;
    expectedAddress = address + step;
    if (arm) {
        valid[index] = fetchWord(expectedAddress, entries[index]);
    } else {
        std::uint16_t h = 0;
        valid[index] = fetchHalfword(expectedAddress, h);
        entries[index] = h;
    }
    return ok;
}
