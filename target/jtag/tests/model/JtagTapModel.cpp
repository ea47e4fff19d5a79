#include "target/jtag/tests/model/JtagTapModel.h"

namespace {

struct TapTransition
{
    TapState state;
    const char *name;
    TapState onZero;
    TapState onOne;
};

constexpr TapTransition tapTransitions[] = {
    {TapState::TestLogicReset, "Test-Logic-Reset", TapState::RunTestIdle, TapState::TestLogicReset},
    {TapState::RunTestIdle, "Run-Test/Idle", TapState::RunTestIdle, TapState::SelectDRScan},
    {TapState::SelectDRScan, "Select-DR-Scan", TapState::CaptureDR, TapState::SelectIRScan},
    {TapState::CaptureDR, "Capture-DR", TapState::ShiftDR, TapState::Exit1DR},
    {TapState::ShiftDR, "Shift-DR", TapState::ShiftDR, TapState::Exit1DR},
    {TapState::Exit1DR, "Exit1-DR", TapState::PauseDR, TapState::UpdateDR},
    {TapState::PauseDR, "Pause-DR", TapState::PauseDR, TapState::Exit2DR},
    {TapState::Exit2DR, "Exit2-DR", TapState::ShiftDR, TapState::UpdateDR},
    {TapState::UpdateDR, "Update-DR", TapState::RunTestIdle, TapState::SelectDRScan},
    {TapState::SelectIRScan, "Select-IR-Scan", TapState::CaptureIR, TapState::TestLogicReset},
    {TapState::CaptureIR, "Capture-IR", TapState::ShiftIR, TapState::Exit1IR},
    {TapState::ShiftIR, "Shift-IR", TapState::ShiftIR, TapState::Exit1IR},
    {TapState::Exit1IR, "Exit1-IR", TapState::PauseIR, TapState::UpdateIR},
    {TapState::PauseIR, "Pause-IR", TapState::PauseIR, TapState::Exit2IR},
    {TapState::Exit2IR, "Exit2-IR", TapState::ShiftIR, TapState::UpdateIR},
    {TapState::UpdateIR, "Update-IR", TapState::RunTestIdle, TapState::SelectDRScan},
};

} // namespace

const char *tapStateName(TapState state)
{
    return tapTransitions[unsigned(state)].name;
}

TapState nextTapState(TapState state, bool tms)
{
    const TapTransition &t = tapTransitions[unsigned(state)];
    return tms ? t.onOne : t.onZero;
}

void ScanRegister::setBit(unsigned n, bool v)
{
    std::uint64_t &w = n < 64 ? low : high;
    const std::uint64_t mask = std::uint64_t(1) << (n & 63);
    w = v ? (w | mask) : (w & ~mask);
}

std::uint64_t ScanRegister::field(unsigned from, unsigned count) const
{
    std::uint64_t v = 0;
    for (unsigned i = 0; i < count; ++i)
        v |= std::uint64_t(bit(from + i)) << i;
    return v;
}

void ScanRegister::setField(unsigned from, unsigned count, std::uint64_t value)
{
    for (unsigned i = 0; i < count; ++i)
        setBit(from + i, (value >> i) & 1);
}

bool ScanRegister::shift(bool tdi)
{
    const bool out = low & 1;
    low = (low >> 1) | (high << 63);
    high >>= 1;
    setBit(length - 1, tdi);
    return out;
}

JtagTapModel::JtagTapModel(unsigned irLength, std::uint32_t idcode)
    : m_irLength(irLength), m_idcode(idcode), m_instruction(0)
{
    m_ir.length = irLength;
    resetTap();
}

void JtagTapModel::resetTap()
{
    m_state = TapState::TestLogicReset;
    m_instruction = m_idcode ? idcodeInstruction : bypassInstruction();
    testLogicReset();
}

unsigned JtagTapModel::dataRegisterLength(std::uint32_t instruction)
{
    return isIdcode(instruction) ? 32 : 1;
}

void JtagTapModel::captureDR(std::uint32_t instruction, ScanRegister &reg)
{
    if (isIdcode(instruction))
        reg.setField(0, 32, m_idcode);
}

bool JtagTapModel::tdo() const
{
    if (m_state == TapState::ShiftDR)
        return m_dr.bit(0);
    if (m_state == TapState::ShiftIR)
        return m_ir.bit(0);
    return false;
}

bool JtagTapModel::clock(bool tms, bool tdi)
{
    ++clocks;
    bool out = false;
    if (m_state == TapState::ShiftDR)
        out = m_dr.shift(tdi);
    else if (m_state == TapState::ShiftIR)
        out = m_ir.shift(tdi);
    m_state = nextTapState(m_state, tms);
    switch (m_state) {
    case TapState::TestLogicReset:
        m_instruction = m_idcode ? idcodeInstruction : bypassInstruction();
        testLogicReset();
        break;
    case TapState::RunTestIdle:
        ++idleClocks;
        runTestIdle();
        break;
    case TapState::CaptureDR:
        m_dr = ScanRegister();
        m_dr.length = dataRegisterLength(m_instruction);
        captureDR(m_instruction, m_dr);
        break;
    case TapState::UpdateDR:
        updateDR(m_instruction, m_dr);
        break;
    case TapState::CaptureIR:
        m_ir = ScanRegister();
        m_ir.length = m_irLength;
        m_ir.setField(0, m_irLength, irCapture);
        break;
    case TapState::UpdateIR:
        m_instruction = std::uint32_t(m_ir.field(0, m_irLength));
        instructionChanged(m_instruction);
        break;
    default:
        break;
    }
    tick();
    return out;
}
