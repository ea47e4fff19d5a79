#pragma once

#include "target/ARMChannelMemoryInterface.h"

// The loader command set over the ARM debug comms channel: the loader waits for command words in
// its DCC receive register and answers through its transmit register while the core runs.
class ARMCommsChannelMemoryInterface : public ARMChannelMemoryInterface
{
public:
    // fast: the data words of writes go without the per-word handshake.
    ARMCommsChannelMemoryInterface(ARMTargetInterface &target, bool fast);

    void init(std::uint32_t entryPoint, bool hasParameter, std::uint32_t parameter) override;
    void terminate() override;
    void setParameter(std::uint32_t number, std::uint32_t value) override;
    void erase(std::uint32_t address, std::uint32_t count, std::uint32_t &erasedStart,
               std::uint32_t &erasedCount) override;
    void write(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) override;
    void read(std::uint32_t address, std::uint32_t count, std::uint8_t *data) override;
    void fill(std::uint32_t address, std::uint32_t count, std::uint8_t value) override;
    bool crc32(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) override;
    void eraseAll() override;

    // Calls a function of the loader with four arguments and returns its result.
    std::uint32_t callFunction(std::uint32_t function, std::uint32_t a0, std::uint32_t a1, std::uint32_t a2,
                               std::uint32_t a3, int timeout);
    // Lets a loader continue that stopped at a debug break.
    void releaseAfterBreak();

    std::uint32_t maximumWriteBytesSize() const override { return 10240; }
    std::uint32_t maximumProgramSize() const override { return 10240; }
    std::uint32_t maximumReadBlockSize() const override { return 10240; }
    std::uint32_t maximumReadBytesSize() const override { return 10240; }
    std::uint32_t maximumFillSize() const override { return 10240; }
    std::uint32_t maximumEraseSize() const override { return measuredOr(eraseBlockSize(), 10240); }
    std::uint32_t maximumVerifySize() const override { return measuredOr(verifyBlockSize(), 65536); }

    bool isFast() const { return m_fast; }

private:
    void send(std::initializer_list<std::uint32_t> words, int timeout);
    std::uint32_t receive(int timeout);

    bool m_fast;
};
