#pragma once

#include "target/jtag/ADIv5DebugInterface.h"

struct JTAGEngine;

// The ADIv5 Cortex-M3 debug port over the JTAG engine function table of its target (JTAG-DP and
// MEM-AP entries).
class TellwynADIv5DebugInterface : public ADIv5DebugInterface
{
public:
    TellwynADIv5DebugInterface(ARMHardwareTargetInterface *target, JTAGEngine *engine);

    void connect(std::uint32_t *idcode) override;
    void trst() override;
    std::uint32_t idcode() override;
    void setNSRST(bool level) override;
    void runTestIdle() override;
    void writeBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) override;
    void readBytes(std::uint32_t address, std::uint32_t count, std::uint8_t *data) override;
    void writeUint16s(std::uint32_t address, std::uint32_t count, const std::uint16_t *values) override;
    void readUint16s(std::uint32_t address, std::uint32_t count, std::uint16_t *values) override;
    void writeUint32s(std::uint32_t address, std::uint32_t count, const std::uint32_t *values) override;
    void readUint32s(std::uint32_t address, std::uint32_t count, std::uint32_t *values) override;
    void selectAccessPort(unsigned instruction) override;
    bool readProcessorState() override;
    void writeProcessorState(bool step) override;

private:
    void powerUp();
    template <class T, class Transfer> void write(std::uint32_t address, std::uint32_t count, const T *values,
                                                  Transfer transfer);
    template <class T, class Transfer> void read(std::uint32_t address, std::uint32_t count, T *values,
                                                 Transfer transfer);

    JTAGEngine *m_engine;
};
