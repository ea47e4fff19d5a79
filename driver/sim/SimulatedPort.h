#pragma once

#include "driver/WendrikPort.h"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

class JtagChainModel;

// A parallel port whose data pins drive a modelled scan chain as a Wiggler cable does: TMS 0x02,
// TCK 0x04 (a rising edge clocks the chain), TDI 0x08, nTRST 0x10 (low asserts); TDO comes back
// inverted in status bit 0x80. The system-reset line is data bit 0x01 (0x10 for the 14-pin cable),
// asserting when high through the cable's inverter unless told otherwise. Counts every access and
// can write the pins as a value change dump, one time step per access.
class SimulatedPort
{
public:
    struct Wiring
    {
        std::uint8_t resetBit = 0x01;
        bool resetInverted = true;
        bool trstWired = true;
    };

    explicit SimulatedPort(JtagChainModel &chain);
    SimulatedPort(JtagChainModel &chain, Wiring wiring, std::uint32_t base = 0x378);
    ~SimulatedPort();

    void writeData(std::uint8_t value);
    std::uint8_t readData() const { return m_data; }
    std::uint8_t readStatus();
    std::uint32_t baseAddress() const { return m_base; }

    bool startDump(const std::string &path);
    void stopDump();
    // While set, every access is noted in log: a write as its value, a status read as 0x100 plus
    // the value read.
    void logAccesses(std::vector<std::uint16_t> *log) { m_log = log; }

    std::uint64_t writes() const { return m_writes; }
    std::uint64_t reads() const { return m_reads; }
    void resetCounts() { m_writes = m_reads = 0; }
    JtagChainModel &chain() { return m_chain; }

private:
    void dumpChanges(bool rising);

    JtagChainModel &m_chain;
    Wiring m_wiring;
    std::uint32_t m_base;
    std::uint8_t m_data = 0;
    bool m_tdo = false;
    std::uint64_t m_writes = 0, m_reads = 0;
    std::FILE *m_dump = nullptr;
    std::vector<std::uint16_t> *m_log = nullptr;
    std::uint64_t m_time = 0;
    int m_dumped[6] = {-1, -1, -1, -1, -1, -1};
};

// Parport 0 is the simulated port: one exclusive claim at a time, shared claims always.
class SimulatedPorts : public WendrikPortProvider
{
public:
    explicit SimulatedPorts(SimulatedPort &port) : m_port(port) {}
    Claim claim(unsigned index, bool share, std::unique_ptr<WendrikPort> &port) override;
    bool claimed() const { return m_exclusive; }
    SimulatedPort &port() { return m_port; }

private:
    class Handle;
    SimulatedPort &m_port;
    bool m_exclusive = false;
};
