#pragma once

#include <cstdint>

// The sixteen states of the IEEE 1149.1 TAP controller.
enum class TapState : std::uint8_t {
    TestLogicReset,
    RunTestIdle,
    SelectDRScan,
    CaptureDR,
    ShiftDR,
    Exit1DR,
    PauseDR,
    Exit2DR,
    UpdateDR,
    SelectIRScan,
    CaptureIR,
    ShiftIR,
    Exit1IR,
    PauseIR,
    Exit2IR,
    UpdateIR,
};

const char *tapStateName(TapState state);
// The state after one TCK rising edge with the given TMS level.
TapState nextTapState(TapState state, bool tms);

// A shift register of up to 128 cells; cell 0 is nearest TDO, a shift moves every cell one place
// toward TDO and puts TDI into the last cell.
struct ScanRegister
{
    std::uint64_t low = 0, high = 0;
    unsigned length = 1;

    bool bit(unsigned n) const { return n < 64 ? (low >> n) & 1 : (high >> (n - 64)) & 1; }
    void setBit(unsigned n, bool v);
    // Bits from..from+count-1 as a value, from bit 0 up (count at most 64).
    std::uint64_t field(unsigned from, unsigned count) const;
    void setField(unsigned from, unsigned count, std::uint64_t value);
    bool shift(bool tdi);
};

// One TAP of a chain: the state machine, the instruction register and a data register chosen by the
// current instruction. Devices derive and say what their data registers hold.
class JtagTapModel
{
public:
    JtagTapModel(unsigned irLength, std::uint32_t idcode);
    virtual ~JtagTapModel() = default;

    // One TCK cycle: returns what this TAP drives on TDO at the rising edge (the bit leaving the
    // register when shifting), then moves with TMS and shifts TDI in.
    bool clock(bool tms, bool tdi);
    // What TDO shows between edges.
    bool tdo() const;
    // TRST, or power-on.
    void resetTap();

    TapState state() const { return m_state; }
    unsigned irLength() const { return m_irLength; }
    std::uint32_t instruction() const { return m_instruction; }
    std::uint32_t idcode() const { return m_idcode; }
    // The IDCODE the device reports (0 leaves it without one, so IDCODE selects BYPASS).
    void setIdcode(std::uint32_t idcode) { m_idcode = idcode; }
    std::uint32_t bypassInstruction() const { return (1u << m_irLength) - 1; }
    // The value Capture-IR loads (IEEE: the two low bits 01).
    std::uint32_t irCapture = 1;
    // Instruction of IDCODE (all ones is BYPASS).
    std::uint32_t idcodeInstruction = 0xE;

    // Core clocks seen in Run-Test/Idle, TCK cycles seen.
    std::uint64_t idleClocks = 0;
    std::uint64_t clocks = 0;

    // Called on every TCK cycle after the state moved (devices with a running core step it here).
    virtual void tick() {}
    // System reset line.
    virtual void systemReset(bool asserted) { (void)asserted; }

protected:
    // Length of the data register the instruction selects (the default: IDCODE or BYPASS).
    virtual unsigned dataRegisterLength(std::uint32_t instruction);
    // Capture-DR: fill the register (its length already set).
    virtual void captureDR(std::uint32_t instruction, ScanRegister &reg);
    // Update-DR with what was shifted in.
    virtual void updateDR(std::uint32_t instruction, const ScanRegister &reg) { (void)instruction, (void)reg; }
    // Update-IR with the new instruction, and every TCK cycle in Run-Test/Idle.
    virtual void instructionChanged(std::uint32_t instruction) { (void)instruction; }
    virtual void runTestIdle() {}
    virtual void testLogicReset() {}

    bool isIdcode(std::uint32_t instruction) const { return instruction == idcodeInstruction && m_idcode != 0; }

private:
    TapState m_state = TapState::TestLogicReset;
    unsigned m_irLength;
    std::uint32_t m_idcode;
    std::uint32_t m_instruction;
    ScanRegister m_ir;
    ScanRegister m_dr;
};
