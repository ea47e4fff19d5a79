#pragma once

#include "target/jtag/tests/model/JtagTapModel.h"

#include <cstdint>
#include <functional>

// The system bus a MEM-AP reaches: size 1, 2 or 4; false for a bus error.
struct MemApBus
{
    std::function<bool(std::uint32_t address, unsigned size, std::uint32_t &value)> read;
    std::function<bool(std::uint32_t address, unsigned size, std::uint32_t value)> write;
};

// An ADIv5 JTAG-DP (IR ABORT 8, DPACC 0xA, APACC 0xB, IDCODE 0xE) with one AHB MEM-AP as AP 0:
// 35-bit DPACC/APACC scans answer OK (2) or WAIT (1) in their first three bits and give the result
// of the previous read; CTRL/STAT with power-up handshakes and sticky flags (written 1 to clear),
// SELECT, RDBUFF; CSW, TAR (auto-increment within 4 KiB, or a smaller block), DRW, BD0-3, CFG, BASE
// and IDR. A scan that answers WAIT is not performed: with ORUNDETECT it sets STICKYORUN, and while a
// sticky flag is set no AP access is made.
class AdiV5DapModel : public JtagTapModel
{
public:
    static constexpr std::uint32_t defaultIdcode = 0x3BA00477u;

    explicit AdiV5DapModel(MemApBus bus, std::uint32_t idcode = defaultIdcode);

    // Fault switches: the next n DPACC/APACC scans answer WAIT, or all of them do; every AP access
    // keeps the DP busy for n more scans; a sticky error set now.
    void answerWait(unsigned scans) { m_waitScans = scans; }
    void setWaitForever(bool on) { m_waitForever = on; }
    void setApLatency(unsigned scans) { m_apLatency = scans; }
    // Every AP access keeps the AP busy for this many TCK cycles after its Update-DR (a slow bus).
    void setApClocks(unsigned clocks) { m_apClocks = clocks; }
    // The auto-increment wraps inside blocks of this many bytes (ADIv5 guarantees 1 KiB).
    void setTarWrap(std::uint32_t bytes) { m_tarWrap = bytes; }
    void raiseStickyError() { m_ctrlStat |= stickyErr; }

    std::uint32_t ctrlStat() const;
    std::uint32_t select() const { return m_select; }
    std::uint32_t csw() const { return m_csw; }
    std::uint32_t tar() const { return m_tar; }
    // Counters for tests: WAIT answers given, AP accesses made, aborts seen.
    unsigned waitsAnswered = 0;
    unsigned apAccesses = 0;
    unsigned aborts = 0;

    static constexpr std::uint32_t stickyOrun = 1u << 1, stickyCmp = 1u << 4, stickyErr = 1u << 5;

    void tick() override
    {
        if (m_busyClocks)
            --m_busyClocks;
    }

protected:
    unsigned dataRegisterLength(std::uint32_t instruction) override;
    void captureDR(std::uint32_t instruction, ScanRegister &reg) override;
    void updateDR(std::uint32_t instruction, const ScanRegister &reg) override;

private:
    std::uint32_t dpRead(unsigned address);
    void dpWrite(unsigned address, std::uint32_t value);
    std::uint32_t apRead(unsigned address);
    void apWrite(unsigned address, std::uint32_t value);
    void advanceTar();

    MemApBus m_bus;
    unsigned m_waitScans = 0;
    bool m_waitForever = false;
    unsigned m_apLatency = 0;
    unsigned m_busy = 0;
    unsigned m_apClocks = 0;
    unsigned m_busyClocks = 0;
    std::uint32_t m_tarWrap = 0x1000;
    bool m_scanWaited = false;
    std::uint32_t m_result = 0;
    std::uint32_t m_lastApResult = 0;
    std::uint32_t m_ctrlStat = 0;
    std::uint32_t m_select = 0;
    std::uint32_t m_csw = 0x03000042u;
    std::uint32_t m_tar = 0;
};
