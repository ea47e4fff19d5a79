#include "target/jtag/tests/model/XScaleTapModel.h"

namespace {

constexpr std::uint32_t irDbgrx = 0x02, irLdic = 0x07, irSeldcsr = 0x09, irDbgtx = 0x10;

bool evenParity(std::uint32_t word, bool parity)
{
    unsigned ones = parity ? 1 : 0;
    for (; word; word &= word - 1)
        ++ones;
    return ones % 2 == 0;
}

} // namespace

XScaleTapModel::XScaleTapModel(unsigned irLength, std::uint32_t idcode) : JtagTapModel(irLength, idcode)
{
    idcodeInstruction = irLength == 7 ? 0x7E : 0x1E;
}

bool XScaleTapModel::takeReceived(std::uint32_t &word, bool *flag)
{
    if (m_received.empty())
        return false;
    word = m_received.front().first;
    if (flag)
        *flag = m_received.front().second;
    m_received.pop_front();
    return true;
}

void XScaleTapModel::tick()
{
    if (handler)
        handler(*this);
}

unsigned XScaleTapModel::dataRegisterLength(std::uint32_t instruction)
{
    switch (instruction) {
    case irSeldcsr: return 36;
    case irLdic: return 33;
    case irDbgtx: return 36;
    case irDbgrx: return 35;
    default: return JtagTapModel::dataRegisterLength(instruction);
    }
}

void XScaleTapModel::captureDR(std::uint32_t instruction, ScanRegister &reg)
{
    switch (instruction) {
    case irSeldcsr:
        reg.setField(0, 36, std::uint64_t(dcsr) << 3);
        return;
    case irLdic:
        reg.setField(0, 33, 0);
        return;
    case irDbgtx:
        m_txCaptured = !m_transmit.empty();
        reg.setField(0, 36, m_txCaptured ? (std::uint64_t(m_transmit.front()) << 3) | 1 : 0);
        return;
    case irDbgrx:
        reg.setField(0, 35, m_received.empty() ? 0 : 1);
        return;
    default:
        JtagTapModel::captureDR(instruction, reg);
    }
}

void XScaleTapModel::updateDR(std::uint32_t instruction, const ScanRegister &reg)
{
    switch (instruction) {
    case irSeldcsr:
        holdReset = reg.bit(1);
        externalBreak = reg.bit(2);
        // the method of entry (bits 2-4) is the core's
        dcsr = (std::uint32_t(reg.field(3, 32)) & ~0x1Cu) | (dcsr & 0x1Cu);
        ++dcsrWrites;
        return;
    case irLdic:
        if (m_lineWord < 0) {
            ++cacheCommands;
            const unsigned command = unsigned(reg.field(0, 3));
            m_line = std::uint32_t(reg.field(6, 27));
            if (command == 3) {
                m_lineWord = 0;
                cacheLines[m_line] = {};
            } else if (command == 0) {
                cacheLines.erase(m_line);
            }
            return;
        }
        if (!evenParity(std::uint32_t(reg.field(0, 32)), reg.bit(32)))
            ++parityErrors;
        cacheLines[m_line][std::size_t(m_lineWord)] = std::uint32_t(reg.field(0, 32));
        if (++m_lineWord == 8)
            m_lineWord = -1;
        return;
    case irDbgtx:
        ++txScans;
        if (m_txCaptured)
            m_transmit.pop_front();
        m_txCaptured = false;
        return;
    case irDbgrx:
        ++rxScans;
        // a word arriving while the handler has not taken the last one is lost
        if (reg.bit(34) && m_received.empty()) {
            const std::uint32_t word = std::uint32_t(reg.field(2, 32));
            m_received.push_back({word, reg.bit(1)});
            receivedLog.push_back(word);
            receivedFlags.push_back(reg.bit(1));
        }
        return;
    default:
        return;
    }
}
