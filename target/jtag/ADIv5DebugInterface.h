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
    virtual void resetAndStop(std::uint32_t delay);
    // When the core is halted: its registers into the current register set, true.
    virtual bool readProcessorState() = 0;
    // The current register set into the core, which then runs or steps.
    virtual void writeProcessorState(bool step) = 0;

private:
    std::uint32_t m_cycleCount = 0;
    std::uint32_t m_caughtFaults = 0;
};
