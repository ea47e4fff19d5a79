#pragma once

#include <atomic>
#include <cstdint>

class ARMHardwareTargetInterface;
class ARMRegisters;
class ESContext;
class ESObject;
class ESValue;

// Script methods of the hardware targets ("ARM7JTAGTargetInterface.prototype." + name), numbered on
// from the ARM target's methods. The debug interface serves some, the target the others.
namespace JTAGScriptMethod {
enum : int {
    LoaderPeekBytes = 28, LoaderPokeBytes, LoaderMemsetBytes, LoaderEraseBytes, LoaderEraseAll,
    SetICEBreakerBreakpoint, SetICEBreakerRegister, GetICEBreakerRegister, WaitForDebugState, SetNSRST,
    BeginDebugAccess, EndDebugAccess, Trst, Idcode, SetDBGRQ, RunTestIdle, StopAndReset, ResetAndStop,
    ResetAndStopAtZero, Stop, DownloadDebugHandler, SelectDevice, PackScanChain, UnpackScanChain, ScanIR,
    ScanDR, SetMaximumJTAGFrequency, SetDebugInterfaceProperty, ExecuteMCR, ExecuteMRC,
    End
};
}

// The debug port through which a hardware target controls an ARM core: run control, memory in five
// widths, the debug comms channel, hardware breakpoints, vector catch, coprocessor registers and
// function calls. The target owns it from connect to disconnect; it borrows the target. Failures are
// HException with the texts of each family; timeouts are milliseconds.
class ARMDebugInterface
{
public:
    explicit ARMDebugInterface(ARMHardwareTargetInterface *target);
    virtual ~ARMDebugInterface();
    ARMDebugInterface(const ARMDebugInterface &) = delete;
    ARMDebugInterface &operator=(const ARMDebugInterface &) = delete;

    virtual bool supportsConnectionCheck();
    virtual bool isConnectionLost();
    // With a pointer, reads the IDCODE into it and checks that the debug logic answers.
    virtual void connect(std::uint32_t *idcode) = 0;
    virtual void disconnect();
    virtual void trst() = 0;
    virtual std::uint32_t idcode() = 0;
    // false asserts the system reset, true releases it.
    virtual void setNSRST(bool level) = 0;
    virtual void runTestIdle() = 0;
    virtual void prepareReset() = 0;
    virtual void resetComplete() = 0;
    // The reset of a target whose project gives no reset script: the core (and, through nSRST, the
    // board) reset as the port has a way to, and stopped at its reset vector. Nothing by default.
    virtual void resetWithoutScript() {}
    // nSRST held and waited after by that reset, in milliseconds.
    static constexpr std::uint32_t defaultResetDelay = 10;
    virtual void go() = 0;
    virtual void singleStep() = 0;
    virtual void stop() = 0;
    virtual void attach();
    virtual void pollState(bool &stopped, bool &dccDataAvailable) = 0;
    // After a stop: 0 breakpoint or stop request, 1 data watchpoint, 2 vector catch.
    virtual int stopReason();
    virtual bool setHardwareBreakpoint(unsigned unit, std::uint32_t address) = 0;
    virtual bool clearHardwareBreakpoint(unsigned unit) = 0;
    // timeout 0xFFFFFFFF waits until the words moved or a stop request came.
    virtual void writeDCC(std::uint32_t count, const std::uint32_t *words, std::uint32_t timeout,
                          bool noHandshake) = 0;
    virtual void readDCC(std::uint32_t count, std::uint32_t *words, std::uint32_t timeout) = 0;
    virtual bool dccDataAvailable() = 0;
    virtual bool hasVectorCatch() = 0;
    virtual void setVectorCatch(std::uint32_t mask) = 0;
    virtual std::uint32_t caughtException() = 0;
    virtual bool canDisableInterrupts() = 0;
    virtual void setInterruptsEnabled(bool enabled) = 0;

    virtual void writeBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) = 0;
    virtual void readBytes(std::uint32_t address, std::uint32_t count, std::uint8_t *data) = 0;
    virtual void writeBlock(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) = 0;
    virtual void readBlock(std::uint32_t address, std::uint32_t count, std::uint8_t *data) = 0;
    // Reads back through readBlock in pieces of 16384 bytes.
    virtual bool verifyBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data);
    virtual void writeUint16s(std::uint32_t address, std::uint32_t count, const std::uint16_t *values) = 0;
    virtual void readUint16s(std::uint32_t address, std::uint32_t count, std::uint16_t *values) = 0;
    virtual void writeUint32s(std::uint32_t address, std::uint32_t count, const std::uint32_t *values) = 0;
    virtual void readUint32s(std::uint32_t address, std::uint32_t count, std::uint32_t *values) = 0;
    virtual void writeUint32(std::uint32_t address, std::uint32_t value);
    virtual std::uint32_t readUint32(std::uint32_t address);
    virtual void writeWord(std::uint32_t address, std::uint32_t value);
    virtual std::uint32_t readWord(std::uint32_t address);

    // Runs the function at address with r0-r3 and sp in the current register set and returns its
    // r0. On a time-out the core is stopped, the borrowed breakpoint resource and the register set
    // are as before, and "Debug function call timed out" is thrown.
    virtual std::uint32_t callFunction(std::uint32_t address, std::uint32_t r0, std::uint32_t r1, std::uint32_t r2,
                                       std::uint32_t r3, std::uint32_t sp, std::uint32_t timeout) = 0;
    // The debug port's share of the target's script methods; true when it served the method (the
    // result in arguments[0]).
    virtual bool call(ESContext *context, ESObject *callee, ESObject *thisObject, int argumentCount,
                      ESValue *arguments);
    virtual bool canAttach() = 0;
    virtual bool countsCycles() = 0;
    virtual std::uint32_t cycleCount();
    // Polls until the core is in debug state (true) or more than timeout ms passed (false).
    virtual bool waitForDebugState(std::uint32_t timeout) = 0;
    virtual bool executeMRRC(int coprocessor, int opcode, int crm, std::uint32_t values[2]);
    virtual bool executeMRC(int coprocessor, int opcode1, int opcode2, int crn, int crm, std::uint32_t &value);
    virtual bool executeMCRR(int coprocessor, int opcode, int crm, std::uint32_t first, std::uint32_t second);
    virtual bool executeMCR(int coprocessor, int opcode1, int opcode2, int crn, int crm, std::uint32_t value);

    // Ends a wait without limit (a DCC transfer with timeout 0xFFFFFFFF) at its next round; safe to
    // call from a signal handler. The wait that ends clears it.
    void requestStop() { m_stopRequested = true; }
    bool isHalted() const { return halted; }
    ARMHardwareTargetInterface *hardwareTarget() const { return target; }

protected:
    // True once after requestStop.
    bool takeStopRequest() { return m_stopRequested.exchange(false); }
    // The target's current register set.
    ARMRegisters &registers() const;
    // Holds nSRST low for delay ms, waits delay ms more after its release, then resets the TAP (trst).
    void pulseResetThenTrst(std::uint32_t delay);

    ARMHardwareTargetInterface *target;
    bool halted = false;

private:
    std::atomic<bool> m_stopRequested{false};
};
