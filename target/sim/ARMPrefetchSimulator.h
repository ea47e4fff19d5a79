#pragma once

#include <cstdint>
#include <cstring>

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
    bool fetch(bool arm, std::uint32_t address, std::uint32_t &instruction)
    {
        if (lazyAhead) {
            deliveredHeld = address == expectedAddress && held;
            bool ok;
            if (deliveredHeld) {
                instruction = heldWord;
                ok = heldOk;
            } else {
                held = true;   // a read through the memory holds nothing more
                ok = fetchAhead(arm, address, instruction);
            }
            held = false;
            expectedAddress = address + (arm ? 4 : 2);
            expectedArm = arm;
            return ok;
        }
        if (!oneAhead)
            return fetchQueued(arm, address, instruction);
        const std::uint32_t step = arm ? 4 : 2;
        const bool ok = address == expectedAddress ? valid[0] : fetchAhead(arm, address, entries[0]);
        instruction = entries[0];
        expectedAddress = address + step;
        valid[0] = fetchAhead(arm, expectedAddress, entries[0]);
        return ok;
    }

    // Host bytes that instruction fetches may read in place (board byte order); size 0: none.
    struct FetchWindow
    {
        const std::uint8_t *bytes = nullptr;
        std::uint32_t base = 0;
        std::uint32_t size = 0;
        bool bigEndian = false;
    };
    // The window holding address, if the memory has one; false: fetch through fetchWord and
    // fetchHalfword.
    virtual bool findFetchWindow(std::uint32_t address, FetchWindow &window)
    {
        (void)address, (void)window;
        return false;
    }

    std::uint32_t entries[3] = {};
    bool valid[3] = {};
    std::uint32_t index = 0;
    std::uint32_t expectedAddress = 0xFFFFFFFFu;
    // The queue's visible behaviour without reading ahead: the next instruction is read when it is
    // delivered, unless something may write it first (a store, a call into the memory), which calls
    // holdNext before the write. Same instructions as oneAhead.
    bool lazyAhead = false;
    bool held = false;
    bool heldOk = false;
    bool expectedArm = false;
    bool deliveredHeld = false;   // the last fetch delivered the held word
    std::uint32_t heldWord = 0;
    // Before a write that may reach the next instruction: its word as the queue read it ahead.
    void holdNext()
    {
        if (held || expectedAddress == 0xFFFFFFFFu)
            return;
        held = true;
        std::uint32_t word = 0;
        heldOk = fetchAhead(expectedArm, expectedAddress, word);
        heldWord = word;
    }
    // The instruction after the one at address (size bytes) delivered without a fetch.
    void deliveredUnfetched(std::uint32_t address, std::uint32_t size, bool arm)
    {
        expectedAddress = address + size;
        expectedArm = arm;
    }
    // Keep only the entry that matters: what the queue delivers is always the word read right after
    // its predecessor was delivered (or, after a branch, read at the branch), so one entry read ahead
    // gives the same instructions with one fetch per step and none wasted on a branch.
    bool oneAhead = false;

private:
    bool fetchQueued(bool arm, std::uint32_t address, std::uint32_t &instruction);
    bool fetchOne(bool arm, std::uint32_t address, std::uint32_t &instruction);
    bool fetchAhead(bool arm, std::uint32_t address, std::uint32_t &instruction)
    {
        address &= arm ? ~3u : ~1u;
        const std::uint32_t offset = address - m_window.base;
        if (offset < m_wordOffsets) {
            const std::uint8_t *p = m_window.bytes + offset;
            // Swapped when the board's byte order is not the host's.
            const bool swap = m_window.bigEndian == (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
            if (arm) {
                std::uint32_t v;
                std::memcpy(&v, p, 4);
                instruction = swap ? __builtin_bswap32(v) : v;
            } else {
                std::uint16_t v;
                std::memcpy(&v, p, 2);
                instruction = swap ? std::uint32_t(__builtin_bswap16(v)) : v;
            }
            return true;
        }
        return fetchOutside(arm, address, instruction);
    }
    bool fetchOutside(bool arm, std::uint32_t address, std::uint32_t &instruction);
    FetchWindow m_window;
    // How many offsets of the window have a whole word from them (0: no window); a halfword in the
    // last bytes is fetched outside it.
    std::uint32_t m_wordOffsets = 0;
};
