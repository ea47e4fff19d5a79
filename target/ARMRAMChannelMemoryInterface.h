#pragma once

#include "target/ARMChannelMemoryInterface.h"

#include <vector>

// The loader command set through a mailbox in target RAM: the loader stops after each command, the
// host writes the next one into the mailbox, lets the loader continue from where it stopped and reads
// the answer from the same mailbox once it has stopped again.
class ARMRAMChannelMemoryInterface : public ARMChannelMemoryInterface
{
public:
    // The mailbox must hold at least an erase reply (four words), else "Loader communication buffer
    // too small".
    ARMRAMChannelMemoryInterface(std::uint32_t mailboxAddress, std::uint32_t mailboxSize, ARMTargetInterface &target);
    // The mailbox [start, end) of a loader's "__comm_buffer_start__" and "__comm_buffer_end__"; an end
    // below the start is too small a buffer too.
    static std::unique_ptr<ARMRAMChannelMemoryInterface> fromBounds(std::uint32_t start, std::uint32_t end,
                                                                    ARMTargetInterface &target);

    static constexpr std::uint32_t MinimumImageSize = 16;
    // The word the loader reaches to mark the end of a command.
    static constexpr std::uint32_t StopWord = 0xDFFFDFFF;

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

    // Writes the first wordCount words of the host image to the mailbox and lets the loader run.
    virtual void runLoader(std::uint32_t wordCount);

    std::uint32_t maximumWriteBytesSize() const override { return 5120; }
    std::uint32_t maximumProgramSize() const override { return 5120; }
    std::uint32_t maximumReadBlockSize() const override { return 5120; }
    std::uint32_t maximumReadBytesSize() const override { return 5120; }
    std::uint32_t maximumFillSize() const override { return 5120; }
    std::uint32_t maximumEraseSize() const override { return 10240; }
    std::uint32_t maximumVerifySize() const override { return 65536; }

    std::uint32_t mailboxAddress() const { return m_mailboxAddress; }
    std::uint32_t mailboxSize() const { return m_mailboxSize; }
    std::uint32_t resumeAddress() const { return m_resumeAddress; }

private:
    // A loader that does not stop in time fails with timeoutText.
    void waitForLoader(int timeout, const char *timeoutText);
    // runLoader, the wait, then the first reply word.
    std::uint32_t runCommand(std::uint32_t wordCount, int timeout, const char *timeoutText);
    void readReply(std::uint32_t count, std::uint32_t *words);

    std::uint32_t m_mailboxAddress;
    std::uint32_t m_mailboxSize;
    std::vector<std::uint32_t> m_image;
    std::uint32_t m_resumeAddress = 0;
};
