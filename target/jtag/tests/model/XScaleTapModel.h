#pragma once

#include "target/jtag/tests/model/JtagTapModel.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <utility>

// The JTAG side of an XScale: a 7-bit (or 5-bit) instruction register with SELDCSR 0x09 (36 bits:
// 0, hold reset, external debug break, DCSR, 0), LDIC 0x07 (33 bits: a command scan, then eight
// word scans with even parity per line loaded), DBGTX 0x10 (36 bits: valid flag, two bits, the
// word, one bit) and DBGRX 0x02 (35 bits: busy flag out; in: 0, a flag, the word, valid), IDCODE
// 0x7E (0x1E with 5 bits). The core side is the handler's: it takes received words and puts words
// to transmit; handler runs on every TCK cycle.
class XScaleTapModel : public JtagTapModel
{
public:
    static constexpr std::uint32_t defaultIdcode = 0x69052013u;
    XScaleTapModel(unsigned irLength = 7, std::uint32_t idcode = defaultIdcode);

    // DCSR as the core keeps it (method of entry in bits 2-4 set by the core side).
    std::uint32_t dcsr = 0;
    bool holdReset = false;
    bool externalBreak = false;
    // Mini instruction cache lines by line address (address / 32).
    std::map<std::uint32_t, std::array<std::uint32_t, 8>> cacheLines;
    unsigned parityErrors = 0;
    unsigned cacheCommands = 0;
    unsigned dcsrWrites = 0;

    // The handler's end of the two registers.
    bool takeReceived(std::uint32_t &word, bool *flag = nullptr);
    bool receiveFull() const { return !m_received.empty(); }
    // The flag bit the waiting received word came with.
    bool receivedFlag() const { return !m_received.empty() && m_received.front().second; }
    void transmit(std::uint32_t word) { m_transmit.push_back(word); }
    std::size_t transmitPending() const { return m_transmit.size(); }
    // Words delivered by DBGRX scans and the flag bit (bit 1) of each, in order.
    std::deque<std::uint32_t> receivedLog;
    std::deque<bool> receivedFlags;
    unsigned rxScans = 0, txScans = 0;
    std::function<void(XScaleTapModel &)> handler;
    // System reset line, and whether the core is running (out of reset, hold reset released).
    bool inSystemReset() const { return m_srst; }
    bool coreRunning() const { return !m_srst && !holdReset; }

    void tick() override;
    void systemReset(bool asserted) override { m_srst = asserted; }

protected:
    unsigned dataRegisterLength(std::uint32_t instruction) override;
    void captureDR(std::uint32_t instruction, ScanRegister &reg) override;
    void updateDR(std::uint32_t instruction, const ScanRegister &reg) override;

private:
    std::deque<std::pair<std::uint32_t, bool>> m_received;
    std::deque<std::uint32_t> m_transmit;
    bool m_txCaptured = false;
    int m_lineWord = -1;   // next word of the line being loaded, -1: a command comes next
    std::uint32_t m_line = 0;
    bool m_srst = false;
};
