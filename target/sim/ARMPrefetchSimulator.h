#pragma once

#include <cstdint>

// The cores' three-entry instruction queue: sequential fetches read each instruction once more right
// after its predecessor was delivered; any other address refills the queue.
class ARMPrefetchSimulator
{
public:
    virtual ~ARMPrefetchSimulator() = default;

    // False: the memory refused the fetch.
    virtual bool fetchWord(std::uint32_t address, std::uint32_t &word) = 0;
    virtual bool fetchHalfword(std::uint32_t address, std::uint16_t &halfword) = 0;

    // The word (arm) or the zero-extended halfword at address, and whether its fetch succeeded.
    bool fetch(bool arm, std::uint32_t address, std::uint32_t &instruction);

    std::uint32_t entries[3] = {};
    bool valid[3] = {};
    std::uint32_t index = 0;
    std::uint32_t expectedAddress = 0xFFFFFFFFu;
    // Keep only the entry that matters: what the queue delivers is always the word read right after
    // its predecessor was delivered (or, after a branch, read at the branch), so one entry read ahead
    // gives the same instructions with one fetch per step and none wasted on a branch.
    bool oneAhead = false;

private:
    bool fetchOne(bool arm, std::uint32_t address, std::uint32_t &instruction);
};
