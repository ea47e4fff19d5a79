/*
 * Serves target memory over the debug comms channel by exchanging 32-bit words with a server in
 * the running program. Reads and writes are cut into chunks, and each chunk is a complete command
 * that must be confirmed before the next one goes out. A failure part way throws and leaves the
 * earlier chunks done.
 */
#include "debugger/core/DebugChannelMemory.h"

#include "foundation/HException.h"
#include "target/ARMTargetInterface.h"

#include <vector>

namespace {
constexpr std::uint32_t CommandWrite = 0;
constexpr std::uint32_t CommandRead = 1;
constexpr std::uint32_t CommandTerminate = 5;
constexpr std::uint32_t CommandRelease = 10;
constexpr int WordTimeout = 1000;
constexpr int TerminateTimeout = 10000;
} // namespace

DebugChannelMemory::DebugChannelMemory(ARMTargetInterface &target)
    : TargetMemoryInterface(target.isBigEndian(), 4, false), m_target(target)
{
}

void DebugChannelMemory::expectDone(int timeout, const char *failure)
{
    // Starts at 0 so that only a word really received can count as success.
    std::uint32_t answer = 0;
    try {
        m_target.readDCC(1, &answer, timeout);
    } catch (const HException &) {
        // A timeout or channel error is replaced by the caller's text, so both kinds of failure
        // read alike.
        throw HException(failure);
    }
    if (answer != 1)
        throw HException(failure);
}

void DebugChannelMemory::writeBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data)
{
    while (count) {
        const std::uint32_t n = count < ChunkBytes ? count : ChunkBytes;
        // Rounds up to whole words, zeroed because the bytes are ORed in: 10 bytes take 2 + 3
        // words, the first being 10 << 4 | 0 = 160.
        std::vector<std::uint32_t> words(2 + (n + 3) / 4, 0);
        words[0] = n << 4 | CommandWrite;
        words[1] = address;
        // The server packs bytes into words from the low byte up, whatever the target's byte order.
        for (std::uint32_t i = 0; i < n; ++i)
            words[2 + i / 4] |= std::uint32_t(data[i]) << (8 * (i % 4));
        m_target.writeDCC(std::uint32_t(words.size()), words.data(), WordTimeout, false);
        expectDone(WordTimeout, "Memory write operation failed");
        address += n;
        data += n;
        count -= n;
    }
}

void DebugChannelMemory::readBytes(std::uint32_t address, std::uint32_t count, std::uint8_t *data)
{
    while (count) {
        const std::uint32_t n = count < ChunkBytes ? count : ChunkBytes;
        const std::uint32_t command[2] = {n << 4 | CommandRead, address};
        m_target.writeDCC(2, command, WordTimeout, false);
        std::vector<std::uint32_t> words((n + 3) / 4);
        // The data words precede the completion word, so they must be drained first.
        m_target.readDCC(std::uint32_t(words.size()), words.data(), WordTimeout);
        for (std::uint32_t i = 0; i < n; ++i)
            data[i] = std::uint8_t(words[i / 4] >> (8 * (i % 4)));
        expectDone(WordTimeout, "Memory read operation failed");
        address += n;
        data += n;
        count -= n;
    }
}

void DebugChannelMemory::terminate()
{
    const std::uint32_t command = CommandTerminate;
    m_target.writeDCC(1, &command, WordTimeout, false);
    expectDone(TerminateTimeout, "Server terminate operation failed");
}

void DebugChannelMemory::release()
{
    const std::uint32_t command = CommandRelease;
    // Returns without waiting, as no answer follows.
    m_target.writeDCC(1, &command, WordTimeout, false);
}
