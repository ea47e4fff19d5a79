#pragma once

#include "target/ARMChannelMemoryInterface.h"

#include <memory>

class ARMCommsChannelMemoryInterface;
class ElfDwarfFile;

// A loader built on the target-side programming library: the host calls the library's functions
// in the loader by their symbol addresses and moves data through the buffer that the loader
// announces at start-up. Calls run through the target's executeFunction with the core stopped
// between them, or, when the loader offers a comms-channel server, through its call command.
class ARM_DORRAT_RPC_MemoryInterface : public ARMChannelMemoryInterface
{
public:
    // The value the loader reports in its last start-up and exit word.
    static constexpr std::uint32_t LoaderTag = 0x52504C44;

    ARM_DORRAT_RPC_MemoryInterface(ElfDwarfFile &image, ARMTargetInterface &target);
    ~ARM_DORRAT_RPC_MemoryInterface() override;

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
    void flush() override;

    std::uint32_t maximumWriteBytesSize() const override { return 5120; }
    std::uint32_t maximumProgramSize() const override { return measuredOr(writeBlockSize(), 2048); }
    std::uint32_t maximumReadBlockSize() const override { return 5120; }
    std::uint32_t maximumReadBytesSize() const override { return 5120; }
    std::uint32_t maximumFillSize() const override { return 5120; }
    std::uint32_t maximumEraseSize() const override { return measuredOr(eraseBlockSize(), 10240); }
    std::uint32_t maximumVerifySize() const override { return measuredOr(verifyBlockSize(), 65536); }

    bool isDCCMode() const { return m_dcc != nullptr; }
    bool isRunning() const { return m_running; }
    std::uint32_t bufferAddress() const { return m_bufferAddress; }
    std::uint32_t bufferSize() const { return m_bufferSize; }

private:
    enum Function { Crc32, Erase, EraseAll, Write, Read, Fill, Unlock, UnlockAll, Flush, FunctionCount };

    std::uint32_t call(std::uint32_t function, std::uint32_t a0 = 0, std::uint32_t a1 = 0, std::uint32_t a2 = 0,
                       std::uint32_t a3 = 0, int timeout = 10000);
    std::uint32_t need(Function function, const char *name) const;
    TargetMemoryInterface &transfer() const;
    void checkLoaderStatus(std::uint32_t status, std::uint32_t message);
    void programStopOnFetch(std::uint32_t word);
    void startStopped();
    void startDCC();

    std::unique_ptr<ARMCommsChannelMemoryInterface> m_dcc;
    std::uint32_t m_functions[FunctionCount] = {};
    std::uint32_t m_exitFunction = 0;
    std::uint32_t m_bufferAddress = 0;
    std::uint32_t m_bufferSize = 0;
    std::uint32_t m_stackAddress = 0;
    std::uint32_t m_returnAddress = 0;
    bool m_running = false;
    bool m_unflushed = false;
};
