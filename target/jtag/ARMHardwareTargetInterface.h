#pragma once

#include "target/ARMTargetInterface.h"

#include <cstdint>
#include <memory>

class ARMDebugInterface;

// The base of every target reached over JTAG. It owns the debug interface, made on connect for the
// debug interface type and closed on disconnect, and maps the ARM target's operations onto it:
// memory (checked against the no-access ranges), reset, run and stop, polling, breakpoints of the
// core's kind, the debug comms channel, vector catch, coprocessors and function calls. It identifies
// the device by its IDCODE through bin/devices.xml and adds the JTAG script methods.
class ARMHardwareTargetInterface : public ARMTargetInterface
{
    Q_OBJECT
    Q_PROPERTY(uint stopTimeout READ stopTimeout WRITE setStopTimeout)
    Q_PROPERTY(uint memoryAccessTimeout READ memoryAccessTimeout WRITE setMemoryAccessTimeout)
    Q_PROPERTY(EndianPropertyType endianProperty READ endianProperty WRITE setEndianProperty)
    Q_PROPERTY(bool identifyTargetOnConnect READ identifyTargetOnConnect WRITE setIdentifyTargetOnConnect)

public:
    enum EndianPropertyType { Little = 0, Big = 1 };
    Q_ENUM(EndianPropertyType)

    ARMHardwareTargetInterface(QObject *parent, const QString &name);
    ~ARMHardwareTargetInterface() override;

    // TargetInterface
    void connect() override;
    void disconnect() override;
    bool supportsConnectionCheck() const override;
    bool isConnectionLost() override;
    std::uint32_t executionCount() override;
    std::uint32_t capabilities() const override;
    void reset(bool stop, bool forLoader) override;
    void go() override;
    void goFrom(std::uint32_t address) override;
    void attach() override;
    void step() override {}
    bool waitForStop(int mode, int timeout, int flag) override;
    void bindToProject(ProjectElement *project, const QString &configuration) override;
    void defineScriptMethods(ESContext *context) override;
    void call(ESContext *context, ESObject *callee, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;

    // ARMTargetInterface
    bool stop(bool notify) override;
    std::unique_ptr<ARMBreakpoint> createBreakpoint(std::uint32_t address, std::uint32_t length,
                                                    std::uint32_t dataValue, std::uint32_t dataMask,
                                                    std::uint32_t count, std::uint32_t flags,
                                                    bool hardware) override;
    void writeDCC(std::uint32_t count, const std::uint32_t *words, int timeout, bool noHandshake) override;
    void readDCC(std::uint32_t count, std::uint32_t *words, int timeout) override;
    bool dccDataAvailable() override;
    bool setWatchpointUnit(int unit, std::uint32_t addressValue, std::uint32_t addressMask, std::uint32_t dataValue,
                           std::uint32_t dataMask, std::uint32_t controlValue, std::uint32_t controlMask) override;
    TargetState beginDebugAccess() override;
    void endDebugAccess(int flags) override;
    // Runs body between beginDebugAccess and endDebugAccess (0), ending the access when body throws.
    template <class Body> void withDebugAccess(Body body)
    {
        beginDebugAccess();
        try {
            body();
        } catch (...) {
            try {
                endDebugAccess(0);
            } catch (...) {
            }
            throw;
        }
        endDebugAccess(0);
    }
    std::uint32_t executeFunction(std::uint32_t address, std::uint32_t r0, std::uint32_t r1, std::uint32_t r2,
                                  std::uint32_t r3, std::uint32_t sp, int timeout) override;
    void poll() override;
    bool canDisableInterrupts() override;
    bool interruptsEnabled() override { return m_interruptsEnabled; }
    void setInterruptsEnabled(bool enabled) override;
    bool hasVectorCatch() override;
    std::uint32_t vectorCatch() override { return m_vectorCatchMask; }
    void setVectorCatch(std::uint32_t mask) override;
    std::uint32_t caughtException() override;
    bool executeMRRC(int coprocessor, int opcode, int crm, std::uint32_t &first, std::uint32_t &second) override;
    bool executeMRC(int coprocessor, int opcode1, int opcode2, int crn, int crm, std::uint32_t &value) override;
    bool executeMCRR(int coprocessor, int opcode, int crm, std::uint32_t first, std::uint32_t second) override;
    bool executeMCR(int coprocessor, int opcode1, int opcode2, int crn, int crm, std::uint32_t value) override;

    // TargetMemoryInterface, through the debug interface; nothing is touched inside a no-access range.
    void writeBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) override;
    void readBytes(std::uint32_t address, std::uint32_t count, std::uint8_t *data) override;
    void writeBlock(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) override;
    void readBlock(std::uint32_t address, std::uint32_t count, std::uint8_t *data) override;
    bool verifyBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) override;
    void writeUint16s(std::uint32_t address, std::uint32_t count, const std::uint16_t *values) override;
    void readUint16s(std::uint32_t address, std::uint32_t count, std::uint16_t *values) override;
    void writeUint32s(std::uint32_t address, std::uint32_t count, const std::uint32_t *values) override;
    void readUint32s(std::uint32_t address, std::uint32_t count, std::uint32_t *values) override;
    void writeWord(std::uint32_t address, std::uint64_t value) override;
    std::uint64_t readWord(std::uint32_t address) override;

    // JTAG level, supplied by the adapter families.
    virtual void selectDevice(std::uint32_t postIR, std::uint32_t preIR, std::uint32_t postDR,
                              std::uint32_t preDR) = 0;
    virtual void packScanChain(std::uint32_t value, std::uint32_t from, std::uint32_t to) = 0;
    virtual std::uint32_t unpackScanChain(std::uint32_t from, std::uint32_t to) = 0;
    virtual void fillScanChain(std::uint32_t bit, std::uint32_t from, std::uint32_t to) = 0;
    virtual void scanIR(std::uint32_t bitCount, std::uint32_t scanCount) = 0;
    virtual void scanDR(std::uint32_t bitCount, std::uint32_t scanCount) = 0;
    virtual bool fastMemoryAccessesEnabled() const { return false; }
    virtual void identifyTarget();
    virtual void closeDebugInterface();
    virtual std::unique_ptr<ARMDebugInterface> createDebugInterface(int type) = 0;
    virtual void setMaximumJTAGFrequency(std::uint32_t hertz);

    // Ends a DCC wait without limit at its next round.
    void requestStop();

    ARMDebugInterface *debugInterface() const { return m_debugInterface.get(); }
    uint stopTimeout() const { return m_stopTimeout; }
    void setStopTimeout(uint timeout) { m_stopTimeout = timeout; }
    uint memoryAccessTimeout() const { return m_memoryAccessTimeout; }
    void setMemoryAccessTimeout(uint timeout) { m_memoryAccessTimeout = timeout; }
    EndianPropertyType endianProperty() const { return m_bigEndian ? Big : Little; }
    void setEndianProperty(EndianPropertyType e) { m_bigEndian = e == Big; }
    bool identifyTargetOnConnect() const { return m_identifyTargetOnConnect; }
    void setIdentifyTargetOnConnect(bool on) { m_identifyTargetOnConnect = on; }
    // The four padding settings of the bound project (post IR, pre IR, post DR, pre DR).
    void projectPadding(std::uint32_t padding[4]) const;

protected:
    // The debug interface or "Target not connected".
    ARMDebugInterface &port() const;

private:
    bool isNoAccess(std::uint32_t address, std::uint64_t length);
    void stepOverBreakpoint();
    bool callJTAGScriptMethod(ESContext *context, int method, int argumentCount, ESValue *arguments);

    std::unique_ptr<ARMDebugInterface> m_debugInterface;
    std::uint32_t m_vectorCatchMask = 0;
    bool m_identifyTargetOnConnect = true;
    bool m_interruptsEnabled = true;
    uint m_stopTimeout = 500;
    uint m_memoryAccessTimeout = 1000;
    int m_debugAccessCount = 0;
    bool m_wasStopped = false;
};
