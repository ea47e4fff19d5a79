#include "driver/sim/SimulatedPort.h"

#include "target/jtag/tests/model/JtagChainModel.h"

namespace {

// Signals of the dump: name and identifier.
constexpr const char *dumpNames[6] = {"tck", "tms", "tdi", "tdo", "trst", "srst"};
constexpr char dumpIds[6] = {'!', '"', '#', '$', '%', '&'};

} // namespace

SimulatedPort::SimulatedPort(JtagChainModel &chain) : SimulatedPort(chain, Wiring())
{
}

SimulatedPort::SimulatedPort(JtagChainModel &chain, Wiring wiring, std::uint32_t base)
    : m_chain(chain), m_wiring(wiring), m_base(base)
{
}

SimulatedPort::~SimulatedPort()
{
    stopDump();
}

void SimulatedPort::writeData(std::uint8_t value)
{
    ++m_writes;
    if (m_log)
        m_log->push_back(value);
    std::lock_guard<std::recursive_mutex> lock(m_chain.mutex());
    const bool rising = !(m_data & 0x04) && (value & 0x04);
    m_data = value;
    if (m_wiring.trstWired && m_wiring.resetBit != 0x10)
        m_chain.setTrst(!(value & 0x10));
    const bool resetHigh = value & m_wiring.resetBit;
    const bool reset = m_wiring.resetInverted ? resetHigh : !resetHigh;
    if (reset != m_chain.srst())
        m_chain.setSrst(reset);
    if (rising)
        m_tdo = m_chain.clock(value & 0x02, value & 0x08);
    if (m_dump)
        dumpChanges(rising);
}

std::uint8_t SimulatedPort::readStatus()
{
    ++m_reads;
    if (m_dump)
        ++m_time;
    const std::uint8_t status = m_tdo ? 0x78 : 0xF8;
    if (m_log)
        m_log->push_back(0x100 | status);
    return status;
}

bool SimulatedPort::startDump(const std::string &path)
{
    stopDump();
    m_dump = std::fopen(path.c_str(), "w");
    if (!m_dump)
        return false;
    std::fprintf(m_dump, "$timescale 1 us $end\n$scope module wiggler $end\n");
    for (int i = 0; i < 6; ++i)
        std::fprintf(m_dump, "$var wire 1 %c %s $end\n", dumpIds[i], dumpNames[i]);
    std::fprintf(m_dump, "$upscope $end\n$enddefinitions $end\n");
    m_time = 0;
    for (int &d : m_dumped)
        d = -1;
    dumpChanges(false);
    return true;
}

void SimulatedPort::stopDump()
{
    if (!m_dump)
        return;
    std::fprintf(m_dump, "#%llu\n", static_cast<unsigned long long>(m_time + 1));
    std::fclose(m_dump);
    m_dump = nullptr;
}

void SimulatedPort::dumpChanges(bool rising)
{
    // TDO changes after the falling edge: at a rising edge it still shows the bit just shifted out.
    const int levels[6] = {bool(m_data & 0x04), bool(m_data & 0x02), bool(m_data & 0x08), rising ? m_tdo : m_chain.tdo(),
                           bool(m_data & 0x10), m_chain.srst()};
    bool stamped = false;
    for (int i = 0; i < 6; ++i) {
        if (levels[i] == m_dumped[i])
            continue;
        if (!stamped) {
            std::fprintf(m_dump, "#%llu\n", static_cast<unsigned long long>(m_time));
            stamped = true;
        }
        std::fprintf(m_dump, "%d%c\n", levels[i], dumpIds[i]);
        m_dumped[i] = levels[i];
    }
    ++m_time;
}

class SimulatedPorts::Handle : public WendrikPort
{
public:
    Handle(SimulatedPorts &owner, bool exclusive) : m_owner(owner), m_exclusive(exclusive) {}
    ~Handle() override
    {
        if (m_exclusive)
            m_owner.m_exclusive = false;
    }
    void writeData(std::uint8_t value) override { m_owner.m_port.writeData(value); }
    std::uint8_t readData() override { return m_owner.m_port.readData(); }
    std::uint8_t readStatus() override { return m_owner.m_port.readStatus(); }
    std::uint32_t baseAddress() const override { return m_owner.m_port.baseAddress(); }

private:
    SimulatedPorts &m_owner;
    bool m_exclusive;
};

WendrikPortProvider::Claim SimulatedPorts::claim(unsigned index, bool share, std::unique_ptr<WendrikPort> &port)
{
    if (index != 0)
        return Claim::Invalid;
    if (!share) {
        if (m_exclusive)
            return Claim::Busy;
        m_exclusive = true;
    }
    port = std::make_unique<Handle>(*this, !share);
    return Claim::Claimed;
}
