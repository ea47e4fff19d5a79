#include "target/jtag/tests/model/MpsseModel.h"

#include "target/jtag/tests/model/JtagChainModel.h"

#include <algorithm>
#include <mutex>
#include <thread>

namespace {

// Fixed JTAG pins of the low byte (TCK is bit 0).
constexpr std::uint16_t pinTDI = 0x02, pinTDO = 0x04, pinTMS = 0x08;

// Shift command bits (opcodes below 0x80).
constexpr std::uint8_t bitMode = 0x02, lsbFirst = 0x08, writeTDI = 0x10, readTDO = 0x20, writeTMS = 0x40;

bool isShiftCommand(std::uint8_t op)
{
    if (op & 0x80)
        return false;
    if (op & writeTMS)
        return (op & bitMode) && !(op & writeTDI);
    return op & (writeTDI | readTDO);
}

} // namespace

MpsseModel::MpsseModel(JtagChainModel &chain) : m_chain(chain) {}

void MpsseModel::setResetPins(ResetPin trst, ResetPin srst)
{
    m_trst = trst;
    m_srst = srst;
    updateResetLines();
}

double MpsseModel::tckHertz() const
{
    const double base = (m_chip == Chip::FT2232D || m_divideBy5) ? 6e6 : 30e6;
    return base / (m_divisor + 1.0);
}

void MpsseModel::purge()
{
    m_input.clear();
    m_output.clear();
}

std::size_t MpsseModel::commandLength(std::size_t at) const
{
    const std::uint8_t op = m_input[at];
    const std::size_t left = m_input.size() - at;
    if (isShiftCommand(op)) {
        if (op & bitMode)
            return (op & (writeTDI | writeTMS)) ? 3 : 2;
        if (!(op & writeTDI))
            return 3;
        if (left < 3)
            return SIZE_MAX;   // the length is not in yet
        return 3 + std::size_t(m_input[at + 1] | (m_input[at + 2] << 8)) + 1;
    }
    const bool h = m_chip == Chip::FT2232H;
    switch (op) {
    case 0x80: case 0x82: case 0x86: return 3;
    case 0x81: case 0x83: case 0x84: case 0x85: case 0x87: case 0x88: case 0x89: return 1;
    case 0x8A: case 0x8B: case 0x8C: case 0x8D: case 0x96: case 0x97: return h ? 1 : 0;
    case 0x8E: return h ? 2 : 0;
    case 0x8F: case 0x9E: return h ? 3 : 0;
    default: return 0;
    }
}

void MpsseModel::write(const std::uint8_t *data, std::size_t size)
{
    std::lock_guard<std::recursive_mutex> lock(m_chain.mutex());
    m_bytesWritten += size;
    m_wroteSinceRead = true;
    m_input.insert(m_input.end(), data, data + size);
    std::size_t at = 0;
    while (at < m_input.size()) {
        const std::size_t length = commandLength(at);
        if (length == 0) {
            // The chip answers an unknown command and goes on with the next byte.
            ++m_badCommands;
            answer(0xFA);
            answer(m_input[at]);
            ++at;
            continue;
        }
        if (length == SIZE_MAX || m_input.size() - at < length)
            break;
        execute(m_input.data() + at);
        at += length;
    }
    m_input.erase(m_input.begin(), m_input.begin() + std::ptrdiff_t(at));
}

std::size_t MpsseModel::read(std::uint8_t *data, std::size_t size)
{
    if (m_wroteSinceRead) {
        m_wroteSinceRead = false;
        ++m_roundTrips;
        if (m_latency.count() > 0)
            std::this_thread::sleep_for(m_latency);
    }
    std::lock_guard<std::recursive_mutex> lock(m_chain.mutex());
    const std::size_t n = std::min(size, m_output.size());
    std::copy_n(m_output.begin(), n, data);
    m_output.erase(m_output.begin(), m_output.begin() + std::ptrdiff_t(n));
    m_bytesRead += n;
    return n;
}

void MpsseModel::answer(std::uint8_t byte)
{
    if (m_answerBudget == 0)
        return;
    if (m_answerBudget != SIZE_MAX)
        --m_answerBudget;
    m_output.push_back(byte);
}

bool MpsseModel::clockBit(bool tms, bool tdi)
{
    ++m_tckCycles;
    m_value = std::uint16_t((m_value & ~(pinTMS | pinTDI)) | (tms ? pinTMS : 0) | (tdi ? pinTDI : 0));
    if (m_loopback)
        return tdi;
    return m_chain.clock(tms, tdi);
}

void MpsseModel::setPins(bool high, std::uint8_t value, std::uint8_t direction)
{
    const unsigned shift = high ? 8 : 0;
    const std::uint16_t mask = std::uint16_t(0xFF << shift);
    m_value = std::uint16_t((m_value & ~mask) | (value << shift));
    m_direction = std::uint16_t((m_direction & ~mask) | (direction << shift));
    updateResetLines();
}

void MpsseModel::updateResetLines()
{
    auto asserted = [this](const ResetPin &pin) {
        if (!pin.mask || (m_direction & pin.mask) != pin.mask)
            return false;
        const std::uint16_t level = m_value & pin.mask;
        return pin.activeLow ? level == 0 : level == pin.mask;
    };
    m_chain.setTrst(asserted(m_trst));
    m_chain.setSrst(asserted(m_srst));
}

std::uint8_t MpsseModel::readPins(bool high) const
{
    std::uint16_t levels = std::uint16_t((m_value & m_direction) | (m_inputLevels & ~m_direction));
    levels = std::uint16_t((levels & ~pinTDO) | (m_chain.tdo() ? pinTDO : 0));
    return std::uint8_t(high ? levels >> 8 : levels);
}

void MpsseModel::execute(const std::uint8_t *c)
{
    const std::uint8_t op = c[0];
    if (isShiftCommand(op)) {
        const bool lsb = op & lsbFirst;
        bool tms = m_value & pinTMS;
        bool tdi = m_value & pinTDI;
        if (op & writeTMS) {
            // TMS takes bits 0..n-1 of the data byte; TDI holds its bit 7.
            const unsigned n = unsigned(c[1] & 7) + 1;
            tdi = c[2] & 0x80;
            std::uint8_t in = 0;
            for (unsigned i = 0; i < n; ++i) {
                const bool bit = clockBit((c[2] >> i) & 1, tdi);
                in = std::uint8_t((in >> 1) | (bit ? 0x80 : 0));
            }
            if (op & readTDO)
                answer(in);
            return;
        }
        if (op & bitMode) {
            const unsigned n = unsigned(c[1] & 7) + 1;
            const std::uint8_t out = (op & writeTDI) ? c[2] : 0;
            std::uint8_t in = 0;
            for (unsigned i = 0; i < n; ++i) {
                const bool bitOut = (op & writeTDI) ? (lsb ? (out >> i) & 1 : (out >> (7 - i)) & 1) : tdi;
                const bool bit = clockBit(tms, bitOut);
                // LSB first: bits arrive from the top; MSB first: from the bottom.
                in = lsb ? std::uint8_t((in >> 1) | (bit ? 0x80 : 0)) : std::uint8_t((in << 1) | (bit ? 1 : 0));
            }
            if (op & readTDO)
                answer(in);
            return;
        }
        const std::size_t n = std::size_t(c[1] | (c[2] << 8)) + 1;
        for (std::size_t k = 0; k < n; ++k) {
            const std::uint8_t out = (op & writeTDI) ? c[3 + k] : 0;
            std::uint8_t in = 0;
            for (unsigned i = 0; i < 8; ++i) {
                const bool bitOut = (op & writeTDI) ? (lsb ? (out >> i) & 1 : (out >> (7 - i)) & 1) : tdi;
                const bool bit = clockBit(tms, bitOut);
                in = lsb ? std::uint8_t((in >> 1) | (bit ? 0x80 : 0)) : std::uint8_t((in << 1) | (bit ? 1 : 0));
            }
            if (op & readTDO)
                answer(in);
        }
        return;
    }
    switch (op) {
    case 0x80: setPins(false, c[1], c[2]); break;
    case 0x82: setPins(true, c[1], c[2]); break;
    case 0x81: answer(readPins(false)); break;
    case 0x83: answer(readPins(true)); break;
    case 0x84: m_loopback = true; break;
    case 0x85: m_loopback = false; break;
    case 0x86: m_divisor = std::uint16_t(c[1] | (c[2] << 8)); break;
    case 0x8A: m_divideBy5 = false; break;
    case 0x8B: m_divideBy5 = true; break;
    case 0x8E:
        for (unsigned i = 0; i <= c[1]; ++i)
            clockBit(m_value & pinTMS, m_value & pinTDI);
        break;
    case 0x8F:
        for (unsigned i = 0; i < (unsigned(c[1] | (c[2] << 8)) + 1) * 8; ++i)
            clockBit(m_value & pinTMS, m_value & pinTDI);
        break;
    default:
        // Send immediate, GPIO waits, three-phase and adaptive clocking, drive-zero: nothing to model.
        break;
    }
}
