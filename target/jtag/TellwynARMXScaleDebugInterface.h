#pragma once

#include "target/jtag/ARMXScaleDebugInterface.h"

#include <QString>

#include <cstdint>

struct JTAGEngine;

// The XScale debug port over the JTAG engine function table of its target. A debug handler, loaded
// into the mini instruction cache while the core is held in reset, serves every request over DBGRX
// and DBGTX; the DCSR stays in halt mode with the reset trap set.
class TellwynARMXScaleDebugInterface : public ARMXScaleDebugInterface
{
public:
    static constexpr std::uint32_t defaultHandlerAddress = 0xFEFFFC20;
    static constexpr std::uint32_t maximumHandlerBytes = 2048;

    TellwynARMXScaleDebugInterface(ARMHardwareTargetInterface *target, JTAGEngine *engine);

    void connect(std::uint32_t *idcode) override;
    void trst() override;
    std::uint32_t idcode() override;
    void setNSRST(bool level) override;
    void runTestIdle() override;
    void prepareReset() override;
    void resetComplete() override {}
    void attach() override {}
    void go() override;
    void singleStep() override;
    void stop() override;
    void pollState(bool &stopped, bool &dccDataAvailable) override;
    int stopReason() override;
    bool setHardwareBreakpoint(unsigned unit, std::uint32_t address) override;
    bool clearHardwareBreakpoint(unsigned unit) override;
    void writeDCC(std::uint32_t count, const std::uint32_t *words, std::uint32_t timeout, bool noHandshake) override;
    void readDCC(std::uint32_t count, std::uint32_t *words, std::uint32_t timeout) override;
    bool dccDataAvailable() override { return false; }
    bool hasVectorCatch() override { return true; }
    void setVectorCatch(std::uint32_t mask) override;
    std::uint32_t caughtException() override { return m_caughtVector; }
    bool canDisableInterrupts() override { return false; }
    void setInterruptsEnabled(bool) override {}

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
    bool canAttach() override { return false; }
    bool countsCycles() override { return false; }
    bool waitForDebugState(std::uint32_t timeout) override;

    void writeDebugRegister(int reg, std::uint32_t value) override;

    // The handler's register state: read (false when the core runs) and written back (the core runs).
    bool readRegisterState();
    void writeRegisterState();

    // The handler file and its load address text: the project's settings, else the installation's
    // handler at the default address.
    virtual QString debugHandlerFile() const;
    virtual QString debugHandlerLoadAddressText() const;
    // The 32-byte line loaded at address 0 by the last reset.
    const std::uint32_t *vectorLine() const { return m_vectorLine; }

    std::uint32_t resetDelay = 10;
    std::uint32_t postResetDelay = 400;
    std::uint32_t postResetCycles = 2030;
    std::uint32_t postLoadCycles = 15;

private:
    std::uint32_t normalDCSR() const;
    void sendHeader(std::initializer_list<std::uint32_t> words, const char *cannotSend);
    void receiveReply(std::uint32_t count, std::uint32_t *words, std::uint32_t timeout, const char *timedOut);
    void expectWriteReply(std::uint32_t expected, const char *timedOut, const char *failed);
    std::uint32_t readDCSR();

    JTAGEngine *m_engine;
    std::uint32_t m_vectorLine[8] = {};
    std::uint32_t m_caughtVector = 0;
};
