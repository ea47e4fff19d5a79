#pragma once

#include "target/jtag/tests/model/JtagTapModel.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// A board's scan chain: TAPs daisy-chained from TDI to TDO, driven one TCK cycle at a time, with the
// reset lines and fault switches. TAP 0 is nearest TDO (its IDCODE leaves first), the last added
// nearest TDI, as a debugger lists them.
class JtagChainModel
{
public:
    enum class TdoFault { None, StuckLow, StuckHigh };

    JtagChainModel() = default;
    JtagChainModel(const JtagChainModel &) = delete;
    JtagChainModel &operator=(const JtagChainModel &) = delete;

    // Appends a TAP on the TDI side; returns it.
    template <typename Tap> Tap &add(std::unique_ptr<Tap> tap)
    {
        Tap &t = *tap;
        m_taps.push_back(std::move(tap));
        return t;
    }
    // A plain TAP with an IDCODE (0: none, BYPASS after reset) and an IR length.
    JtagTapModel &addTap(unsigned irLength, std::uint32_t idcode);

    std::size_t tapCount() const { return m_taps.size(); }
    JtagTapModel &tap(std::size_t index) { return *m_taps.at(index); }

    // One TCK cycle; returns TDO as sampled at its rising edge.
    bool clock(bool tms, bool tdi);
    // TDO between edges.
    bool tdo() const;
    // Asserted TRST holds every TAP in Test-Logic-Reset; SRST resets the cores.
    void setTrst(bool asserted);
    void setSrst(bool asserted);
    bool trst() const { return m_trst; }
    bool srst() const { return m_srst; }
    // Times SRST went from released to asserted.
    unsigned srstAssertions = 0;

    void setTdoFault(TdoFault fault) { m_tdoFault = fault; }
    std::uint64_t clocks() const { return m_clocks; }

    // Held by whoever drives the chain from another thread (the bit-bang server) and by a test that
    // looks at the cores meanwhile.
    std::recursive_mutex &mutex() { return m_mutex; }

private:
    std::vector<std::unique_ptr<JtagTapModel>> m_taps;
    TdoFault m_tdoFault = TdoFault::None;
    bool m_trst = false;
    bool m_srst = false;
    std::uint64_t m_clocks = 0;
    std::vector<std::uint8_t> m_inputs;
    std::recursive_mutex m_mutex;
};
