#include "target/jtag/tests/model/JtagChainModel.h"

JtagTapModel &JtagChainModel::addTap(unsigned irLength, std::uint32_t idcode)
{
    return add(std::make_unique<JtagTapModel>(irLength, idcode));
}

bool JtagChainModel::clock(bool tms, bool tdi)
{
    ++m_clocks;
    const std::size_t n = m_taps.size();
    bool out = tdi;
    if (n) {
        // Every TAP samples its input before any of them shifts: TAP i reads what TAP i+1 drives.
        m_inputs.resize(n);
        m_inputs[n - 1] = tdi;
        for (std::size_t i = 0; i + 1 < n; ++i)
            m_inputs[i] = m_taps[i + 1]->tdo();
        out = m_taps[0]->tdo();
        for (std::size_t i = 0; i < n; ++i) {
            if (m_trst) {
                // TRST holds the TAP; the device behind it goes on.
                m_taps[i]->resetTap();
                m_taps[i]->tick();
            } else
                m_taps[i]->clock(tms, m_inputs[i]);
        }
    }
    switch (m_tdoFault) {
    case TdoFault::StuckLow: return false;
    case TdoFault::StuckHigh: return true;
    case TdoFault::None: break;
    }
    return out;
}

bool JtagChainModel::tdo() const
{
    switch (m_tdoFault) {
    case TdoFault::StuckLow: return false;
    case TdoFault::StuckHigh: return true;
    case TdoFault::None: break;
    }
    return m_taps.empty() ? false : m_taps[0]->tdo();
}

void JtagChainModel::setTrst(bool asserted)
{
    m_trst = asserted;
    if (asserted)
        for (auto &t : m_taps)
            t->resetTap();
}

void JtagChainModel::setSrst(bool asserted)
{
    if (asserted == m_srst)
        return;
    m_srst = asserted;
    if (asserted)
        ++srstAssertions;
    for (auto &t : m_taps)
        t->systemReset(asserted);
}
