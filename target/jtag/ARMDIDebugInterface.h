#pragma once

#include "target/jtag/ARMDebugInterface.h"

#include <cstdint>
#include <initializer_list>

// One EmbeddedICE watchpoint unit: in every mask a set bit is not compared. Control bits: 0x100
// ENABLE, 0x80 RANGE, 0x08 nOPC, 0x01 nRW.
struct WatchpointRecord
{
    std::uint32_t addressValue = 0;
    std::uint32_t addressMask = 0;
    std::uint32_t dataValue = 0;
    std::uint32_t dataMask = 0;
    std::uint32_t controlValue = 0;
    std::uint32_t controlMask = 0;

    bool operator==(const WatchpointRecord &o) const
    {
        return addressValue == o.addressValue && addressMask == o.addressMask && dataValue == o.dataValue
               && dataMask == o.dataMask && controlValue == o.controlValue && controlMask == o.controlMask;
    }
};

// The debug port of ARM7/ARM9 cores with EmbeddedICE logic. It keeps the two watchpoint units in step
// with what the debugger asked for (written at once while running, at the restart while halted),
// enters and leaves debug state, stops with a breakpoint or DBGRQ, single-steps, serves the debug
// comms channel, and reaches memory and coprocessors by executing instructions in debug state (the
// JTAG-level operations a subclass supplies) or, once a debug handler runs on the target, through the
// handler's word protocol over the DCC.
class ARMDIDebugInterface : public ARMDebugInterface
{
public:
    enum ICERegister : unsigned {
        DebugControl = 0, DebugStatus = 1, VectorCatch = 2, DCCControl = 4, DCCData = 5, Unit0 = 8, Unit1 = 16
    };
    static constexpr std::uint32_t Enable = 0x100;
    // The handler's first word after it starts.
    static constexpr std::uint32_t HandlerIdentification = 0x4B445248;

    explicit ARMDIDebugInterface(ARMHardwareTargetInterface *target);

    void connect(std::uint32_t *idcode) override;
    void trst() override;
    void prepareReset() override;
    void resetComplete() override {}
    // nSRST pulsed with a breakpoint on the fetch at address 0 (resetAndStopAtZero).
    void resetWithoutScript() override;
    void go() override;
    void singleStep() override;
    void stop() override;
    void attach() override;
    void pollState(bool &stopped, bool &dccDataAvailable) override;
    int stopReason() override;
    bool setHardwareBreakpoint(unsigned unit, std::uint32_t address) override;
    bool clearHardwareBreakpoint(unsigned unit) override;
    void readDCC(std::uint32_t count, std::uint32_t *words, std::uint32_t timeout) override;
    bool hasVectorCatch() override;
    void setVectorCatch(std::uint32_t mask) override;
    std::uint32_t caughtException() override { return m_caughtVector; }
    bool canDisableInterrupts() override { return true; }
    void setInterruptsEnabled(bool enabled) override;
    void writeBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) override;
    void readBytes(std::uint32_t address, std::uint32_t count, std::uint8_t *data) override;
    void writeBlock(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) override;
    void readBlock(std::uint32_t address, std::uint32_t count, std::uint8_t *data) override;
    bool verifyBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) override;
    void writeUint16s(std::uint32_t address, std::uint32_t count, const std::uint16_t *values) override;
    void readUint16s(std::uint32_t address, std::uint32_t count, std::uint16_t *values) override;
    void writeUint32s(std::uint32_t address, std::uint32_t count, const std::uint32_t *values) override;
    void readUint32s(std::uint32_t address, std::uint32_t count, std::uint32_t *values) override;
    std::uint32_t callFunction(std::uint32_t address, std::uint32_t r0, std::uint32_t r1, std::uint32_t r2,
                               std::uint32_t r3, std::uint32_t sp, std::uint32_t timeout) override;
    bool call(ESContext *context, ESObject *callee, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;
    bool canAttach() override { return true; }
    bool countsCycles() override { return false; }
    bool executeMRRC(int coprocessor, int opcode, int crm, std::uint32_t values[2]) override;
    bool executeMRC(int coprocessor, int opcode1, int opcode2, int crn, int crm, std::uint32_t &value) override;
    bool executeMCRR(int coprocessor, int opcode, int crm, std::uint32_t first, std::uint32_t second) override;
    bool executeMCR(int coprocessor, int opcode1, int opcode2, int crn, int crm, std::uint32_t value) override;

    // JTAG level.
    virtual void writeICERegister(unsigned reg, std::uint32_t value) = 0;
    virtual std::uint32_t readICERegister(unsigned reg) = 0;
    virtual void stopAndReset(std::uint32_t delay);
    virtual void resetAndStop(std::uint32_t delay);
    virtual void resetAndStopAtZero(std::uint32_t delay);
    virtual void readScanChainRegister(std::uint32_t address, unsigned addressBits, unsigned chain,
                                       std::uint32_t *values, unsigned count) = 0;
    virtual void writeScanChainRegister(std::uint32_t address, unsigned addressBits, unsigned chain,
                                        const std::uint32_t *values, unsigned count) = 0;
    virtual void setHalted(bool h) { halted = h; }
    virtual void resetTAP() = 0;
    virtual void loadInstructionRegister(unsigned instruction) = 0;
    virtual void selectScanChain(unsigned chain) = 0;
    // All core registers into, and back from, the target's current register set.
    virtual void saveContext() = 0;
    virtual void restoreContext() = 0;
    virtual void writeBytesDirect(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) = 0;
    virtual void readBytesDirect(std::uint32_t address, std::uint32_t count, std::uint8_t *data) = 0;
    virtual void writeBlockDirect(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) = 0;
    virtual void readBlockDirect(std::uint32_t address, std::uint32_t count, std::uint8_t *data) = 0;
    virtual bool verifyBytesDirect(std::uint32_t address, std::uint32_t count, const std::uint8_t *data);
    virtual void writeUint16sDirect(std::uint32_t address, std::uint32_t count, const std::uint16_t *values) = 0;
    virtual void readUint16sDirect(std::uint32_t address, std::uint32_t count, std::uint16_t *values) = 0;
    virtual void writeUint32sDirect(std::uint32_t address, std::uint32_t count, const std::uint32_t *values) = 0;
    virtual void readUint32sDirect(std::uint32_t address, std::uint32_t count, std::uint32_t *values) = 0;
    virtual void fetchDCCWords(std::uint32_t count, std::uint32_t *words, std::uint32_t timeout) = 0;
    virtual bool isWatchpointCacheInvalid(unsigned unit) { return unit < 2 && m_cacheInvalid[unit]; }

    // Stores the request of unit 0 or 1 and writes it at once unless halted; false for other units.
    virtual bool setWatchpointUnit(int unit, std::uint32_t addressValue, std::uint32_t addressMask,
                                   std::uint32_t dataValue, std::uint32_t dataMask, std::uint32_t controlValue,
                                   std::uint32_t controlMask);
    // Loads the project's debug handler and lets it serve memory, coprocessor and call requests.
    void downloadDebugHandler();

    bool handlerRunning() const { return m_handlerRunning; }
    const WatchpointRecord &unitCache(unsigned unit) const { return m_cache[unit]; }
    const WatchpointRecord &unitRequest(unsigned unit) const { return m_request[unit]; }

protected:
    int debugInterfaceType() const;
    // Reads of debug status bit 0 found the core stopped: save its context and take it over.
    void enterDebugState();
    void restart();
    void writeUnit(unsigned unit, const WatchpointRecord &r, bool compareWithCache);

private:
    void requestUnit(unsigned unit, const WatchpointRecord &r);
    void disableEnabledUnits();
    void startHandler();
    void sendHandler(std::initializer_list<std::uint32_t> words);
    std::uint32_t handlerReadReply();
    void handlerRead(unsigned command, std::uint32_t address, std::uint32_t count, std::uint32_t unitSize,
                     std::uint8_t *bytes);
    void handlerWrite(unsigned command, std::uint32_t address, std::uint32_t count, std::uint32_t unitSize,
                      const std::uint8_t *bytes);
    bool coprocessorRegisterNumber(int opcode1, int opcode2, int crn, int &number) const;
    bool directCoprocessorAccess(bool write, int coprocessor, int opcode1, int opcode2, int crn, int crm,
                                 std::uint32_t &value);

    std::uint32_t m_caughtVector = 0;
    bool m_handlerRunning = false;
    std::uint32_t m_handlerAddress = 0;
    bool m_interruptsEnabled = true;
    WatchpointRecord m_cache[2];
    WatchpointRecord m_request[2];
    bool m_cacheInvalid[2] = {true, true};
    std::uint32_t m_pendingDCCWord = 0;
    bool m_pendingDCCWordTaken = true;
    bool m_pendingDCCWordDeliverable = true;
};
