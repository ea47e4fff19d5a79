#pragma once

#include "target/jtag/ARMDebugInterface.h"

#include <cstdint>

// The debug port of Cortex-M3 cores behind an ADIv5 debug port. Run control, breakpoints (FPB),
// watchpoints (DWT), vector catch, the cycle counter and reset go through the core's memory-mapped
// debug registers with the port's 32-bit memory operations; a subclass moves the core registers as a
// block and supplies the memory operations.
class ADIv5DebugInterface : public ARMDebugInterface
{
public:
    static constexpr std::uint32_t DHCSR = 0xE000EDF0;
    static constexpr std::uint32_t DEMCR = 0xE000EDFC;
    static constexpr std::uint32_t DFSR = 0xE000ED30;
    static constexpr std::uint32_t CFSR = 0xE000ED28;
    static constexpr std::uint32_t AIRCR = 0xE000ED0C;
    static constexpr std::uint32_t FP_CTRL = 0xE0002000;
    static constexpr std::uint32_t FP_COMP0 = 0xE0002008;
    static constexpr std::uint32_t DWT_CTRL = 0xE0001000;
    static constexpr std::uint32_t DWT_CYCCNT = 0xE0001004;

    explicit ADIv5DebugInterface(ARMHardwareTargetInterface *target);

    bool supportsConnectionCheck() override { return true; }
    bool isConnectionLost() override;
    void prepareReset() override { trst(); }
    void resetComplete() override;
    // resetAndStopAtVector: nSRST pulsed and VECTRESET, each with VC_CORERESET set.
    void resetWithoutScript() override;
    void go() override;
    void singleStep() override;
    void stop() override;
    void attach() override;
    void pollState(bool &stopped, bool &dccDataAvailable) override;
    int stopReason() override;
    bool setHardwareBreakpoint(unsigned unit, std::uint32_t address) override;
    bool clearHardwareBreakpoint(unsigned unit) override;
    void writeDCC(std::uint32_t, const std::uint32_t *, std::uint32_t, bool) override {}
    void readDCC(std::uint32_t, std::uint32_t *, std::uint32_t) override {}
    bool dccDataAvailable() override { return false; }
    bool hasVectorCatch() override { return true; }
    void setVectorCatch(std::uint32_t mask) override;
    std::uint32_t caughtException() override { return m_caughtFaults; }
    bool canDisableInterrupts() override { return false; }
    void setInterruptsEnabled(bool) override {}
    void writeBlock(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) override;
    void readBlock(std::uint32_t address, std::uint32_t count, std::uint8_t *data) override;
    std::uint32_t callFunction(std::uint32_t address, std::uint32_t r0, std::uint32_t r1, std::uint32_t r2,
                               std::uint32_t r3, std::uint32_t sp, std::uint32_t timeout) override;
    bool call(ESContext *context, ESObject *callee, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;
    bool canAttach() override { return true; }
    bool countsCycles() override { return true; }
    std::uint32_t cycleCount() override { return m_cycleCount; }
    bool waitForDebugState(std::uint32_t timeout) override;

    // 0xA DPACC, 0xB APACC.
    virtual void selectAccessPort(unsigned instruction) = 0;
    // DEMCR = VC_CORERESET, then resetAndStop.
    virtual void resetAndStopAtVector(std::uint32_t delay);
    // nSRST pulsed, the core halted, then VECTRESET with VC_CORERESET: the core must report the
    // reset (S_RESET_ST) and halt at its reset vector, else "Cannot halt target after software reset".
    virtual void resetAndStop(std::uint32_t delay);
    // When the core is halted: its registers into the current register set, true.
    virtual bool readProcessorState() = 0;
    // The current register set into the core, which then runs or steps.
    virtual void writeProcessorState(bool step) = 0;

protected:
    static constexpr std::uint32_t S_REGRDY = 1u << 16, S_HALT = 1u << 17, S_LOCKUP = 1u << 19,
                                   S_RESET_ST = 1u << 25;
    // Every DHCSR value read: S_RESET_ST, which reading clears, is kept for the reset's check.
    void noteDhcsr(std::uint32_t dhcsr)
    {
        if (dhcsr & S_RESET_ST)
            m_resetSeen = true;
    }
    // A core found in lockup (it makes no progress): halted there, its next stop reports it as a
    // HardFault caught (the fault no handler could take).
    void noteLockup() { m_lockedUp = true; }
    // Core registers move in Debug state only: halts the core first unless DHCSR shows it halted,
    // "Cannot stop processor" when it does not halt within the stop timeout.
    void haltForRegisterTransfer();

private:
    bool waitForResetHalt(std::uint32_t timeout);

    std::uint32_t m_cycleCount = 0;
    std::uint32_t m_caughtFaults = 0;
    bool m_resetSeen = false;
    bool m_lockedUp = false;
};
