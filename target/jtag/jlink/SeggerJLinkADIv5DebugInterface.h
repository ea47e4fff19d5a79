#pragma once

#include "target/jtag/ADIv5DebugInterface.h"

class JLinkLibrary;
class SeggerJLINKTargetInterface;

// The Cortex-M3 debug port over the J-Link library: memory and core registers are library calls, run
// control goes through the debug registers in memory and the library's halt, go and step.
class SeggerJLinkADIv5DebugInterface : public ADIv5DebugInterface
{
public:
    static constexpr std::uint32_t SWDIdcode = 0x0BA00000;

    explicit SeggerJLinkADIv5DebugInterface(SeggerJLINKTargetInterface *target);

    void connect(std::uint32_t *idcode) override;
    void trst() override;
    std::uint32_t idcode() override;
    void setNSRST(bool level) override;
    void runTestIdle() override;
    void stop() override;
    void writeBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) override;
    void readBytes(std::uint32_t address, std::uint32_t count, std::uint8_t *data) override;
    void writeBlock(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) override;
    void readBlock(std::uint32_t address, std::uint32_t count, std::uint8_t *data) override;
    void writeUint16s(std::uint32_t address, std::uint32_t count, const std::uint16_t *values) override;
    void readUint16s(std::uint32_t address, std::uint32_t count, std::uint16_t *values) override;
    void writeUint32s(std::uint32_t address, std::uint32_t count, const std::uint32_t *values) override;
    void readUint32s(std::uint32_t address, std::uint32_t count, std::uint32_t *values) override;
    void selectAccessPort(unsigned instruction) override;
    bool readProcessorState() override;
    void writeProcessorState(bool step) override;
    void resetAndStopAtVector(std::uint32_t delay) override;
    void resetAndStop(std::uint32_t delay) override;

private:
    JLinkLibrary &library() const;
    void readCoreRegisters();
    void enableHaltingDebug();

    SeggerJLINKTargetInterface *m_target;
};
