#pragma once

// A bit-level TAP chain behind the four wire primitives of a JTAG engine: it follows the TAP state
// machine, records every cycle and every completed scan, and answers IDCODE and BYPASS.

#include "target/jtag/JTAGEngine.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct WireDevice
{
    unsigned irLength = 4;
    std::uint32_t idcode = 0;
    std::uint32_t instruction = 0xE; // IDCODE after reset
};

struct WireScan
{
    bool ir = false;
    std::string bits; // shifted in, first bit first
    bool operator==(const WireScan &o) const { return ir == o.ir && bits == o.bits; }
};

class WireRecorder : public JTAGAdapterData
{
public:
    enum State {
        Reset, Idle, SelectDR, CaptureDR, ShiftDR, Exit1DR, PauseDR, Exit2DR, UpdateDR,
        SelectIR, CaptureIR, ShiftIR, Exit1IR, PauseIR, Exit2IR, UpdateIR
    };

    std::vector<WireDevice> devices; // devices[0] nearest TDO
    State state = Reset;
    int tdi = 0, tms = 0, tdo = 0;
    std::string cycles; // one "TMS TDI" pair per cycle, as two characters
    std::vector<WireScan> scans;

    // Fills the engine's primitives with this recorder (the engine owns it).
    static WireRecorder *attach(JTAGEngine *engine, std::vector<WireDevice> devices)
    {
        auto *r = new WireRecorder;
        r->devices = std::move(devices);
        engine->adapter.reset(r);
        engine->setTDI = [](JTAGEngine *e, int level) { self(e)->tdi = level != 0; };
        engine->setTMS = [](JTAGEngine *e, int level) { self(e)->tms = level != 0; };
        engine->clock = [](JTAGEngine *e) { self(e)->cycle(); };
        engine->readTDO = [](JTAGEngine *e) { return self(e)->tdo; };
        return r;
    }
    static WireRecorder *self(JTAGEngine *e) { return e->adapterData<WireRecorder>(); }

    void cycle()
    {
        cycles += char('0' + tms);
        cycles += char('0' + tdi);
        if (state == ShiftDR || state == ShiftIR) {
            tdo = m_shift.empty() ? tdi : m_shift.front();
            if (!m_shift.empty())
                m_shift.pop_front();
            m_shift.push_back(tdi);
            m_scan.bits += char('0' + tdi);
        }
        const State next = nextState(state, tms);
        if (next == CaptureDR || next == CaptureIR)
            capture(next == CaptureIR);
        if (next == UpdateDR || next == UpdateIR)
            update(next == UpdateIR);
        if (next == Reset)
            for (WireDevice &d : devices)
                d.instruction = 0xE;
        state = next;
    }

    std::string irScanText(size_t index = 0) const
    {
        size_t seen = 0;
        for (const WireScan &s : scans)
            if (s.ir && seen++ == index)
                return s.bits;
        return {};
    }

private:
    std::deque<int> m_shift;
    WireScan m_scan;

    static State nextState(State s, int tms)
    {
        static const State table[16][2] = {
            {Idle, Reset}, {Idle, SelectDR}, {CaptureDR, SelectIR}, {ShiftDR, Exit1DR},
            {ShiftDR, Exit1DR}, {PauseDR, UpdateDR}, {PauseDR, Exit2DR}, {ShiftDR, UpdateDR},
            {Idle, SelectDR}, {CaptureIR, Reset}, {ShiftIR, Exit1IR}, {ShiftIR, Exit1IR},
            {PauseIR, UpdateIR}, {PauseIR, Exit2IR}, {ShiftIR, UpdateIR}, {Idle, SelectDR}};
        return table[s][tms ? 1 : 0];
    }
    unsigned drLength(const WireDevice &d) const
    {
        const std::uint32_t bypass = (1u << d.irLength) - 1;
        return d.instruction == 0xE && d.instruction != bypass ? 32 : 1;
    }
    void capture(bool ir)
    {
        m_shift.clear();
        m_scan = WireScan{ir, {}};
        for (const WireDevice &d : devices) {
            if (ir) {
                for (unsigned b = 0; b < d.irLength; ++b)
                    m_shift.push_back(b == 0 ? 1 : 0);
            } else if (drLength(d) == 32) {
                for (int b = 0; b < 32; ++b)
                    m_shift.push_back((d.idcode >> b) & 1);
            } else {
                m_shift.push_back(0);
            }
        }
    }
    void update(bool ir)
    {
        scans.push_back(m_scan);
        if (!ir)
            return;
        size_t p = 0;
        for (WireDevice &d : devices) {
            d.instruction = 0;
            for (unsigned b = 0; b < d.irLength && p < m_shift.size(); ++b, ++p)
                d.instruction |= std::uint32_t(m_shift[p]) << b;
        }
    }
};
