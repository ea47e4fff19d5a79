#pragma once

#include "target/TargetMemoryInterface.h"

#include <cstdint>
#include <functional>
#include <vector>

class ARMTargetInterface;

// Target memory reached through a loader program running on the target: erase, program and verify
// happen on the target. The loader kinds (comms channel, RAM mailbox, RPC) supply the eight loader
// operations; this class splits requests around the protected range and measures block sizes.
class ARMChannelMemoryInterface : public TargetMemoryInterface
{
public:
    // Opcodes of the loader command set shared by the comms-channel and RAM-mailbox loaders.
    enum Opcode : std::uint32_t {
        OpWrite = 0, OpRead = 1, OpFill = 2, OpErase = 3, OpEraseAll = 4, OpTerminate = 5,
        OpSetParameter = 7, OpCrc32 = 8, OpCallFunction = 9, OpReleaseAfterBreak = 10
    };
    // The byte count of one command occupies bits 4-31 of its command word.
    static constexpr std::uint32_t MaximumCommandCount = 0xFFFFFF;

    explicit ARMChannelMemoryInterface(ARMTargetInterface &target);
    ~ARMChannelMemoryInterface() override;

    // TargetMemoryInterface
    void writeBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) override;
    void readBytes(std::uint32_t address, std::uint32_t count, std::uint8_t *data) override;
    void fillBytes(std::uint32_t address, std::uint32_t count, std::uint8_t value) override;
    bool verifyBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) override;
    void eraseBytes(std::uint32_t address, std::uint32_t count, std::uint32_t *erasedStart,
                    std::uint32_t *erasedCount) override;
    const MemoryRangeList &memoryRanges() override;

    // The loader operations.
    virtual void init(std::uint32_t entryPoint, bool hasParameter, std::uint32_t parameter) = 0;
    virtual void terminate() = 0;
    virtual void setParameter(std::uint32_t number, std::uint32_t value) = 0;
    virtual void erase(std::uint32_t address, std::uint32_t count, std::uint32_t &erasedStart,
                       std::uint32_t &erasedCount) = 0;
    virtual void write(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) = 0;
    virtual void read(std::uint32_t address, std::uint32_t count, std::uint8_t *data) = 0;
    virtual void fill(std::uint32_t address, std::uint32_t count, std::uint8_t value) = 0;
    // True when the target's CRC-32 of the range equals that of the host bytes.
    virtual bool crc32(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) = 0;

    // The loader's own memory [start, end): bytes of the program that fall there are kept on the
    // host and written by flushProtectedRange once the loader has ended. A pending copy of an
    // earlier range is written first.
    virtual void setProtectedRange(std::uint32_t start, std::uint32_t end);
    virtual void flushProtectedRange();
    std::uint32_t protectedStart() const { return m_protectedStart; }
    std::uint32_t protectedEnd() const { return m_protectedEnd; }
    bool hasProtectedCopy() const { return !m_protectedCopy.empty(); }
    bool protectedDirty() const { return m_protectedDirty; }

    // Measured bytes per second of the last loader write, erase and CRC; 0 until measured.
    std::uint32_t writeBlockSize() const { return m_writeBlockSize; }
    std::uint32_t eraseBlockSize() const { return m_eraseBlockSize; }
    std::uint32_t verifyBlockSize() const { return m_verifyBlockSize; }

    // Throws the message, followed by the text of a loader status from -8 to -1.
    [[noreturn]] static void throwLoaderError(const char *message, int status);

    // The question asked before a loader erases all memory; the IDE installs one that shows a dialog.
    // Without one (console programs) nothing is asked.
    using EraseAllConfirmation = std::function<bool()>;
    static void setEraseAllConfirmation(EraseAllConfirmation confirm);
    // Throws "Erase all cancelled" when the user declines.
    static void confirmEraseAll();

    ARMTargetInterface &target() const { return m_target; }

protected:
    static std::uint32_t commandWord(std::uint32_t opcode, std::uint32_t count) { return count << 4 | opcode; }
    // Bytes four to a word, the first byte in bits 0-7; the last word padded with zeros.
    static std::vector<std::uint32_t> packWords(const std::uint8_t *data, std::uint32_t count);
    static void unpackWords(const std::uint32_t *words, std::uint32_t count, std::uint8_t *data);

    // The reply to one erase command: first word 0 failure, 1 done, above 1 with status and area.
    struct EraseReply
    {
        std::uint32_t first = 0;
        std::uint32_t status = 0;
        std::uint32_t start = 0;
        std::uint32_t size = 0;
    };
    // Erase over commands of at most maximum bytes; command sends one and returns its reply.
    void eraseByCommands(std::uint32_t address, std::uint32_t count, std::uint32_t maximum,
                         std::uint32_t &erasedStart, std::uint32_t &erasedCount,
                         const std::function<EraseReply(std::uint32_t, std::uint32_t)> &command);

    std::uint32_t measuredOr(std::uint32_t measured, std::uint32_t otherwise) const
    {
        return measured ? measured : otherwise;
    }

private:
    void measure(std::uint32_t &blockSize, std::uint64_t bytes, std::int64_t milliseconds);

    ARMTargetInterface &m_target;
    std::vector<std::uint8_t> m_protectedCopy;
    std::uint32_t m_protectedStart = 0;
    std::uint32_t m_protectedEnd = 0;
    bool m_protectedDirty = false;
    std::uint32_t m_writeBlockSize = 0;
    std::uint32_t m_eraseBlockSize = 0;
    std::uint32_t m_verifyBlockSize = 0;
};
