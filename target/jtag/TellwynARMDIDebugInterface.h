#pragma once

#include "target/jtag/ARMDIDebugInterface.h"

struct JTAGEngine;

// The ARM7/ARM9 EmbeddedICE debug port over the JTAG engine function table of its target.
class TellwynARMDIDebugInterface : public ARMDIDebugInterface
{
public:
    TellwynARMDIDebugInterface(ARMHardwareTargetInterface *target, JTAGEngine *engine);

    void connect(std::uint32_t *idcode) override;
    std::uint32_t idcode() override;
    void setNSRST(bool level) override;
    void runTestIdle() override;
    void writeDCC(std::uint32_t count, const std::uint32_t *words, std::uint32_t timeout, bool noHandshake) override;
    bool dccDataAvailable() override;
    bool waitForDebugState(std::uint32_t timeout) override;

    void writeICERegister(unsigned reg, std::uint32_t value) override;
    std::uint32_t readICERegister(unsigned reg) override;
    void readScanChainRegister(std::uint32_t address, unsigned addressBits, unsigned chain, std::uint32_t *values,
                               unsigned count) override;
    void writeScanChainRegister(std::uint32_t address, unsigned addressBits, unsigned chain,
                                const std::uint32_t *values, unsigned count) override;
    void setHalted(bool h) override;
    void resetTAP() override;
    void loadInstructionRegister(unsigned instruction) override;
    void selectScanChain(unsigned chain) override;
    void saveContext() override;
    void restoreContext() override;
    void writeBytesDirect(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) override;
    void readBytesDirect(std::uint32_t address, std::uint32_t count, std::uint8_t *data) override;
    void writeBlockDirect(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) override;
    void readBlockDirect(std::uint32_t address, std::uint32_t count, std::uint8_t *data) override;
    bool verifyBytesDirect(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) override;
    void writeUint16sDirect(std::uint32_t address, std::uint32_t count, const std::uint16_t *values) override;
    void readUint16sDirect(std::uint32_t address, std::uint32_t count, std::uint16_t *values) override;
    void writeUint32sDirect(std::uint32_t address, std::uint32_t count, const std::uint32_t *values) override;
    void readUint32sDirect(std::uint32_t address, std::uint32_t count, std::uint32_t *values) override;
    void fetchDCCWords(std::uint32_t count, std::uint32_t *words, std::uint32_t timeout) override;

private:
    // Moves words through transfer (which answers how many it moved) until all are moved; throws
    // timedOut once none moved for timeout ms, or, with no limit (0xFFFFFFFF), on a stop request.
    template <class Word, class Transfer>
    void moveDCCWords(std::uint32_t count, Word *words, std::uint32_t timeout, const char *timedOut,
                      Transfer transfer);

    JTAGEngine *m_engine;
};
