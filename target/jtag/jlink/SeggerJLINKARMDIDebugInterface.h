#pragma once

#include "target/jtag/ARMDIDebugInterface.h"

class JLinkLibrary;
class SeggerJLINKTargetInterface;

// The ARM7/ARM9 EmbeddedICE debug port over the J-Link library: EmbeddedICE registers, the debug
// comms channel, registers, memory and resets are library calls; instruction and scan chain choices
// are raw scans through the target's scan buffers, after which the TAP is put back where the
// library expects it (scan chain 1, INTEST).
class SeggerJLINKARMDIDebugInterface : public ARMDIDebugInterface
{
public:
    static constexpr unsigned Unknown = ~0u;

    explicit SeggerJLINKARMDIDebugInterface(SeggerJLINKTargetInterface *target);

    void connect(std::uint32_t *idcode) override;
    std::uint32_t idcode() override;
    void setNSRST(bool level) override;
    void runTestIdle() override;
    void writeDCC(std::uint32_t count, const std::uint32_t *words, std::uint32_t timeout, bool noHandshake) override;
    bool dccDataAvailable() override;
    bool waitForDebugState(std::uint32_t timeout) override;

    void writeICERegister(unsigned reg, std::uint32_t value) override;
    std::uint32_t readICERegister(unsigned reg) override;
    void stopAndReset(std::uint32_t delay) override;
    void resetAndStop(std::uint32_t delay) override;
    void resetAndStopAtZero(std::uint32_t delay) override;
    void readScanChainRegister(std::uint32_t address, unsigned addressBits, unsigned chain, std::uint32_t *values,
                               unsigned count) override;
    void writeScanChainRegister(std::uint32_t address, unsigned addressBits, unsigned chain,
                                const std::uint32_t *values, unsigned count) override;
    void resetTAP() override;
    void loadInstructionRegister(unsigned instruction) override;
    void selectScanChain(unsigned chain) override;
    void saveContext() override;
    void restoreContext() override;
    void writeBytesDirect(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) override;
    void readBytesDirect(std::uint32_t address, std::uint32_t count, std::uint8_t *data) override;
    void writeBlockDirect(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) override;
    void readBlockDirect(std::uint32_t address, std::uint32_t count, std::uint8_t *data) override;
    void writeUint16sDirect(std::uint32_t address, std::uint32_t count, const std::uint16_t *values) override;
    void readUint16sDirect(std::uint32_t address, std::uint32_t count, std::uint16_t *values) override;
    void writeUint32sDirect(std::uint32_t address, std::uint32_t count, const std::uint32_t *values) override;
    void readUint32sDirect(std::uint32_t address, std::uint32_t count, std::uint32_t *values) override;
    void fetchDCCWords(std::uint32_t count, std::uint32_t *words, std::uint32_t timeout) override;
    bool isWatchpointCacheInvalid(unsigned) override { return true; }

    unsigned currentInstruction() const { return m_currentInstruction; }
    unsigned currentChain() const { return m_currentChain; }

    // Library register index of each word of the register record.
    static const int registerIndex[37];

private:
    JLinkLibrary &library() const;
    // Scan chain 1 and INTEST, unless the TAP is there already.
    void restoreLibraryState();
    void readMemory(std::uint32_t address, std::uint32_t count, void *data);
    void scanChainRegister(std::uint32_t address, unsigned addressBits, std::uint32_t value, bool write);

    SeggerJLINKTargetInterface *m_target;
    unsigned m_currentInstruction = Unknown;
    unsigned m_currentChain = Unknown;
};
