#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class JtagChainModel;

// Channel A of an FT2232 in MPSSE mode wired to a scan chain: TCK ADBUS0, TDI ADBUS1, TDO ADBUS2
// (input), TMS ADBUS3. Host-to-adapter command bytes go in through write, the adapter's answers
// come out through read. Commands split over several writes wait for their remaining bytes. An
// unknown command answers 0xFA and the command byte, as the chip does.
class MpsseModel
{
public:
    enum class Chip { FT2232D, FT2232H };
    // A reset line on a GPIO pin (mask over ADBUS 0-7 and ACBUS 8-15) and the level that asserts it.
    struct ResetPin
    {
        std::uint16_t mask = 0;
        bool activeLow = true;
    };

    explicit MpsseModel(JtagChainModel &chain);

    void write(const std::uint8_t *data, std::size_t size);
    // Up to size answer bytes; returns how many were copied.
    std::size_t read(std::uint8_t *data, std::size_t size);
    // Answer bytes waiting to be read.
    std::size_t pending() const { return m_output.size(); }
    // Drops buffered commands and answers (the link's purge).
    void purge();

    void setChip(Chip chip) { m_chip = chip; }
    void setResetPins(ResetPin trst, ResetPin srst);
    // Levels read from the GPIO pins that are inputs (TDO always comes from the chain).
    void setInputLevels(std::uint16_t levels) { m_inputLevels = levels; }

    // Time-out tests: each read that starts a round trip (follows a write) waits this long first;
    // after budget more answer bytes the adapter answers nothing more.
    void setLatency(std::chrono::milliseconds latency) { m_latency = latency; }
    void setAnswerBudget(std::size_t bytes) { m_answerBudget = bytes; }

    // Pins and clock as last set.
    std::uint16_t pinValues() const { return m_value; }
    std::uint16_t pinDirections() const { return m_direction; }
    std::uint16_t divisor() const { return m_divisor; }
    // TCK frequency for the divisor: 6 MHz / (divisor + 1) on the D chip; on the H chip 30 MHz or,
    // with divide-by-5, 6 MHz over (divisor + 1).
    double tckHertz() const;
    bool loopback() const { return m_loopback; }

    // Counters: TCK cycles, bytes each way, round trips (reads that follow new commands), the
    // unknown commands answered.
    std::uint64_t tckCycles() const { return m_tckCycles; }
    std::uint64_t bytesWritten() const { return m_bytesWritten; }
    std::uint64_t bytesRead() const { return m_bytesRead; }
    std::uint64_t roundTrips() const { return m_roundTrips; }
    std::uint64_t badCommands() const { return m_badCommands; }

private:
    // Bytes the command at the front needs in all (0: unknown command).
    std::size_t commandLength(std::size_t at) const;
    void execute(const std::uint8_t *c);
    bool clockBit(bool tms, bool tdi);
    void answer(std::uint8_t byte);
    void setPins(bool high, std::uint8_t value, std::uint8_t direction);
    void updateResetLines();
    std::uint8_t readPins(bool high) const;

    JtagChainModel &m_chain;
    Chip m_chip = Chip::FT2232D;
    std::vector<std::uint8_t> m_input;
    std::deque<std::uint8_t> m_output;
    std::uint16_t m_value = 0;
    std::uint16_t m_direction = 0;
    std::uint16_t m_inputLevels = 0;
    std::uint16_t m_divisor = 0;
    bool m_divideBy5 = true;
    bool m_loopback = false;
    ResetPin m_trst, m_srst;
    std::chrono::milliseconds m_latency{0};
    std::size_t m_answerBudget = SIZE_MAX;
    bool m_wroteSinceRead = false;
    std::uint64_t m_tckCycles = 0, m_bytesWritten = 0, m_bytesRead = 0, m_roundTrips = 0, m_badCommands = 0;
};
