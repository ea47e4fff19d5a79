/*
 * Exchanges commands with the loader through a mailbox in target RAM. The words of a command are
 * built in m_image and written to the mailbox, the core is resumed, and once it stops again the
 * reply is read from the same address. init must run first: it takes the loader to its first stop
 * and works out where later commands resume. runCommand covers replies of one word, while read,
 * erase and crc32 use the separate steps because they need a longer reply or do host work in
 * between.
 */
#include "target/ARMRAMChannelMemoryInterface.h"

#include "target/ARMTargetInterface.h"

#include "foundation/HException.h"

#include <algorithm>

ARMRAMChannelMemoryInterface::ARMRAMChannelMemoryInterface(std::uint32_t mailboxAddress, std::uint32_t mailboxSize,
                                                           ARMTargetInterface &target)
    : ARMChannelMemoryInterface(target), m_mailboxAddress(mailboxAddress), m_mailboxSize(mailboxSize)
{
    // Compared after rounding down to whole words, as the image holds whole words and a tail of
    // one to three bytes goes unused.
    if ((mailboxSize & ~3u) < MinimumImageSize)
        throw HException("Loader communication buffer too small");
    m_image.assign(mailboxSize / 4, 0);
}

std::unique_ptr<ARMRAMChannelMemoryInterface> ARMRAMChannelMemoryInterface::fromBounds(std::uint32_t start,
                                                                                      std::uint32_t end,
                                                                                      ARMTargetInterface &target)
{
    // Without this test the unsigned difference would wrap, and a start of 0x2000 with an end of
    // 0x1000 would pass the size check as 0xFFFFF000 bytes.
    if (end < start)
        throw HException("Loader communication buffer too small");
    return std::make_unique<ARMRAMChannelMemoryInterface>(start, end - start, target);
}

void ARMRAMChannelMemoryInterface::runLoader(std::uint32_t wordCount)
{
    const ARMTargetInterface::DebugInterfaceType type = target().debugInterfaceType();
    // For these two interface types a watchpoint unit is set up with StopWord ahead of each run,
    // so that it is in place before the core starts.
    if (type == ARMTargetInterface::ARM7DI || type == ARMTargetInterface::ARM7TDI)
        target().setWatchpointUnit(0, 0, 0xFFFFFFFF, StopWord, 0, 0x100, 0xFFFFFFF7);
    // A count of 0 resumes the core and leaves the mailbox alone, as the first run in init needs.
    if (wordCount)
        target().memoryInterface()->writeUint32s(m_mailboxAddress, wordCount, m_image.data());
    // Commands do not move this address, so each one enters the loader at the same point.
    target().goFrom(m_resumeAddress);
}

void ARMRAMChannelMemoryInterface::waitForLoader(int timeout, const char *timeoutText)
{
    if (!target().waitForStop(4, timeout, 0))
        throw HException(timeoutText);
}

std::uint32_t ARMRAMChannelMemoryInterface::runCommand(std::uint32_t wordCount, int timeout, const char *timeoutText)
{
    // The order matters: the reply replaces the command in the mailbox, so a read before the stop
    // could return the command's own word.
    runLoader(wordCount);
    waitForLoader(timeout, timeoutText);
    std::uint32_t first = 0;
    readReply(1, &first);
    return first;
}

void ARMRAMChannelMemoryInterface::readReply(std::uint32_t count, std::uint32_t *words)
{
    target().memoryInterface()->readUint32s(m_mailboxAddress, count, words);
}

void ARMRAMChannelMemoryInterface::init(std::uint32_t entryPoint, bool hasParameter, std::uint32_t parameter)
{
    // The first run starts at the entry point and lasts until the loader stops to show that it is
    // ready.
    m_resumeAddress = entryPoint;
    runLoader(0);
    if (!target().waitForStop(4, 1000, 1))
        throw HException("Loader has not initialized correctly.");
    // Resuming 4 bytes past the stop steps over the place where the loader halted; a stop at
    // 0x20000100 resumes at 0x20000104. This must be set before setParameter, which would
    // otherwise start the loader from its entry point again.
    m_resumeAddress = target().registers()->pc() + 4;
    if (hasParameter)
        setParameter(0, parameter);
}

void ARMRAMChannelMemoryInterface::terminate()
{
    m_image[0] = OpTerminate;
    if (runCommand(1, 10000, "Server terminate operation timed out") != 1)
        throw HException("Server terminate operation failed");
}

void ARMRAMChannelMemoryInterface::setParameter(std::uint32_t number, std::uint32_t value)
{
    m_image[0] = OpSetParameter;
    m_image[1] = number;
    m_image[2] = value;
    if (runCommand(3, 60000, "Set parameter operation timed out") != 1)
        throw HException("Set parameter operation failed");
}

void ARMRAMChannelMemoryInterface::write(std::uint32_t address, std::uint32_t count, const std::uint8_t *data)
{
    // The command word and the address take 8 bytes of the image, so an image of 4096 bytes
    // carries 4088 bytes of data per command.
    const std::uint32_t maximum = std::uint32_t(m_image.size() * 4 - 8);
    while (count > 0) {
        const std::uint32_t step = std::min(count, std::min(maximum, MaximumCommandCount));
        m_image[0] = commandWord(OpWrite, step);
        m_image[1] = address;
        // The step is at most the space behind the two header words, so the packed words,
        // including a padded last one, fit in the image.
        const std::vector<std::uint32_t> words = packWords(data, step);
        std::copy(words.begin(), words.end(), m_image.begin() + 2);
        const std::uint32_t status = runCommand(2 + std::uint32_t(words.size()), 5000,
                                                "Memory write operation timed out");
        if (status != 1)
            throwLoaderError("Memory write operation failed", int(status));
        address += step;
        data += step;
        count -= step;
    }
}

void ARMRAMChannelMemoryInterface::read(std::uint32_t address, std::uint32_t count, std::uint8_t *data)
{
    // The reply overwrites the command and needs just one extra word, for the status, so an image
    // of 4096 bytes returns 4092 bytes per command.
    const std::uint32_t maximum = std::uint32_t(m_image.size() * 4 - 4);
    std::vector<std::uint32_t> reply;
    while (count > 0) {
        const std::uint32_t step = std::min(count, std::min(maximum, MaximumCommandCount));
        m_image[0] = commandWord(OpRead, step);
        m_image[1] = address;
        runLoader(2);
        waitForLoader(5000, "Memory read operation timed out");
        // The status follows the data, rounded up to whole words: 5 bytes take two words, and the
        // status is reply[2].
        const std::uint32_t dataWords = (step + 3) / 4;
        reply.resize(dataWords + 1);
        readReply(dataWords + 1, reply.data());
        // Checked before unpacking, so a failed step leaves its part of the caller's buffer
        // unchanged.
        if (reply[dataWords] != 1)
            throw HException("Memory read operation failed");
        unpackWords(reply.data(), step, data);
        address += step;
        data += step;
        count -= step;
    }
}

void ARMRAMChannelMemoryInterface::fill(std::uint32_t address, std::uint32_t count, std::uint8_t value)
{
    while (count > 0) {
        // Three words are all that pass through the mailbox, so the step is bound by the command's
        // count field and not by the mailbox size.
        const std::uint32_t step = std::min(count, MaximumCommandCount);
        m_image[0] = commandWord(OpFill, step);
        m_image[1] = address;
        m_image[2] = value;
        const std::uint32_t status = runCommand(3, 60000, "Memory set operation timed out");
        if (status != 1)
            throwLoaderError("Memory set operation failed", int(status));
        address += step;
        count -= step;
    }
}

void ARMRAMChannelMemoryInterface::erase(std::uint32_t address, std::uint32_t count, std::uint32_t &erasedStart,
                                         std::uint32_t &erasedCount)
{
    eraseByCommands(address, count, MaximumCommandCount, erasedStart, erasedCount,
                    [this](std::uint32_t at, std::uint32_t step) {
                        m_image[0] = commandWord(OpErase, step);
                        m_image[1] = at;
                        runLoader(2);
                        waitForLoader(15000, "Memory erase operation timed out");
                        std::uint32_t words[4];
                        // Four words are read whatever the first one says. When it is 0 or 1 the
                        // others may be leftovers, and eraseByCommands does not look at them.
                        readReply(4, words);
                        return EraseReply{words[0], words[1], words[2], words[3]};
                    });
}

bool ARMRAMChannelMemoryInterface::crc32(std::uint32_t address, std::uint32_t count, const std::uint8_t *data)
{
    while (count > 0) {
        const std::uint32_t step = std::min(count, MaximumCommandCount);
        m_image[0] = commandWord(OpCrc32, step);
        m_image[1] = address;
        runLoader(2);
        // Computed between start and wait, so the host works while the loader calculates its own
        // value over the same bytes.
        const std::uint32_t expected = ::crc32(data, step);
        waitForLoader(5000, "Memory verify operation timed out");
        std::uint32_t reply = 0;
        readReply(1, &reply);
        // The first step that differs ends the check, with the loader already stopped and ready
        // for another command.
        if (reply != expected)
            return false;
        address += step;
        data += step;
        count -= step;
    }
    return true;
}

void ARMRAMChannelMemoryInterface::eraseAll()
{
    // Comes before the command is built or the core resumed, so declining leaves the loader
    // waiting where it was.
    confirmEraseAll();
    m_image[0] = OpEraseAll;
    // The time limit comes from the target interface, unlike the fixed limits of the other
    // commands.
    const std::uint32_t status =
        runCommand(1, int(target().loaderEraseAllTimeout()), "Erase all memory operation timed out");
    if (status != 1)
        throwLoaderError("Memory erase all operation failed", int(status));
}
