#include "target/jtag/tests/model/AdiV5DapModel.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::uint32_t irAbort = 0x8, irDpacc = 0xA, irApacc = 0xB;
constexpr std::uint32_t ackOk = 2, ackWait = 1;
constexpr std::uint32_t powerRequests = (1u << 30) | (1u << 28) | (1u << 26);
constexpr std::uint32_t cswWritable = 0xFF000F37u;
constexpr std::uint32_t cswDeviceEnabled = 1u << 6;
constexpr std::uint32_t apIdr = 0x24770011u, apBase = 0xE00FF003u;

} // namespace

AdiV5DapModel::AdiV5DapModel(MemApBus bus, std::uint32_t idcode) : JtagTapModel(4, idcode), m_bus(std::move(bus))
{
}

unsigned AdiV5DapModel::dataRegisterLength(std::uint32_t instruction)
{
    if (instruction == irAbort || instruction == irDpacc || instruction == irApacc)
        return 35;
    return JtagTapModel::dataRegisterLength(instruction);
}

std::uint32_t AdiV5DapModel::ctrlStat() const
{
    // Each power-up and reset request is acknowledged in the bit above it.
    return m_ctrlStat | ((m_ctrlStat & powerRequests) << 1);
}

void AdiV5DapModel::captureDR(std::uint32_t instruction, ScanRegister &reg)
{
    if (instruction != irDpacc && instruction != irApacc) {
        JtagTapModel::captureDR(instruction, reg);
        return;
    }
    m_scanWaited = m_waitForever || m_waitScans > 0 || m_busy > 0 || m_busyClocks > 0;
    if (m_scanWaited) {
        if (m_waitScans)
            --m_waitScans;
        if (m_busy)
            --m_busy;
        ++waitsAnswered;
        reg.setField(0, 3, ackWait);
        return;
    }
    reg.setField(0, 3, ackOk);
    reg.setField(3, 32, m_result);
}

void AdiV5DapModel::updateDR(std::uint32_t instruction, const ScanRegister &reg)
{
    const std::uint32_t data = std::uint32_t(reg.field(3, 32));
    if (instruction == irAbort) {
        if (data & 1) {
            ++aborts;
            m_busy = 0;
            m_busyClocks = 0;
            m_waitScans = 0;
        }
        // The SWD clear bits, harmless on JTAG.
        if (data & 0x4)
            m_ctrlStat &= ~stickyErr;
        if (data & 0x2)
            m_ctrlStat &= ~stickyCmp;
        if (data & 0x10)
            m_ctrlStat &= ~stickyOrun;
        return;
    }
    if (instruction != irDpacc && instruction != irApacc)
        return;
    if (m_scanWaited) {
        if (m_ctrlStat & 1)
            m_ctrlStat |= stickyOrun;
        return;
    }
    const bool read = reg.bit(0);
    const unsigned address = unsigned(reg.field(1, 2)) << 2;
    if (instruction == irDpacc) {
        if (read)
            m_result = dpRead(address);
        else
            dpWrite(address, data);
        return;
    }
    // With a sticky flag set the AP is not accessed.
    if (m_ctrlStat & (stickyErr | stickyOrun)) {
        m_result = 0;
        return;
    }
    const unsigned apAddress = (m_select & 0xF0) | address;
    ++apAccesses;
    if (read) {
        m_result = m_lastApResult = apRead(apAddress);
    } else {
        apWrite(apAddress, data);
    }
    m_busy = m_apLatency;
    m_busyClocks = m_apClocks;
}

std::uint32_t AdiV5DapModel::dpRead(unsigned address)
{
    switch (address) {
    case 0x4: return ctrlStat();
    case 0x8: return m_select;
    case 0xC: return m_lastApResult;
    default: return 0;
    }
}

void AdiV5DapModel::dpWrite(unsigned address, std::uint32_t value)
{
    if (address == 0x4) {
        const std::uint32_t clear = value & (stickyErr | stickyCmp | stickyOrun);
        m_ctrlStat = (m_ctrlStat & ~clear & (stickyErr | stickyCmp | stickyOrun)) | (value & 0x54FFFF0Du);
    } else if (address == 0x8) {
        m_select = value;
    }
}

void AdiV5DapModel::advanceTar()
{
    if (((m_csw >> 4) & 3) == 1) {
        const std::uint32_t step = 1u << (m_csw & 7);
        const std::uint32_t block = m_tarWrap - 1;
        m_tar = (m_tar & ~block) | ((m_tar + step) & block);
    }
}

std::uint32_t AdiV5DapModel::apRead(unsigned address)
{
    if (m_select >> 24)
        return 0;   // only AP 0 exists
    const unsigned size = 1u << std::min<unsigned>(m_csw & 7, 2);
    std::uint32_t v = 0;
    switch (address) {
    case 0x00: return m_csw | cswDeviceEnabled;
    case 0x04: return m_tar;
    case 0x0C: {
        const std::uint32_t a = m_tar;
        if (!m_bus.read(a, size, v))
            m_ctrlStat |= stickyErr;
        advanceTar();
        return size == 4 ? v : v << (8 * (a & (size == 2 ? 2 : 3)));
    }
    case 0x10: case 0x14: case 0x18: case 0x1C:
        if (!m_bus.read((m_tar & ~0xFu) | (address & 0xC), 4, v))
            m_ctrlStat |= stickyErr;
        return v;
    case 0xF4: return 0;
    case 0xF8: return apBase;
    case 0xFC: return apIdr;
    default: return 0;
    }
}

void AdiV5DapModel::apWrite(unsigned address, std::uint32_t value)
{
    if (m_select >> 24)
        return;
    const unsigned size = 1u << std::min<unsigned>(m_csw & 7, 2);
    switch (address) {
    case 0x00: {
        std::uint32_t v = value & cswWritable;
        if (((v >> 4) & 3) == 2)
            v = (v & ~0x30u) | 0x10u;   // no packed transfers: single increment
        m_csw = v;
        break;
    }
    case 0x04: m_tar = value; break;
    case 0x0C: {
        const std::uint32_t a = m_tar;
        const std::uint32_t lane = size == 4 ? value : value >> (8 * (a & (size == 2 ? 2 : 3)));
        if (!m_bus.write(a, size, lane))
            m_ctrlStat |= stickyErr;
        advanceTar();
        break;
    }
    case 0x10: case 0x14: case 0x18: case 0x1C:
        if (!m_bus.write((m_tar & ~0xFu) | (address & 0xC), 4, value))
            m_ctrlStat |= stickyErr;
        break;
    default: break;
    }
}
