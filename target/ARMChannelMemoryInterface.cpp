/*
 * Splits host requests around a protected address range: the parts outside go to the loader
 * operations of the derived class, the part inside is served from a copy on the host.
 * setProtectedRange fills that copy from the target, writes and fills mark it dirty, and
 * flushProtectedRange puts it back through the target's ordinary memory interface. An empty copy
 * means that no range is protected, and requests then pass to the loader whole. Writes, erases and
 * verifies are also timed, which gives the block sizes that derived classes can offer to callers.
 * Command-level helpers for packing words and looping over erase replies are shared from here as
 * well.
 */
#include "target/ARMChannelMemoryInterface.h"

#include "target/ARMTargetInterface.h"

#include "foundation/HException.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstring>

namespace {

// Texts of the loader statuses -8 to -1, indexed by -status - 1.
constexpr const char *statusTexts[] = {
    ": operation timed out",
    ": memory is locked",
    ": operation has not been implemented",
    ": not enough memory to store geometry region information",
    ": no driver installed for memory range",
    ": error reading CFI information",
    ": invalid address range",
    ": invalid parameter",
};

// One function object serves the whole process. As a local static it is constructed on first use,
// so it can be installed from another file's static initialisation.
ARMChannelMemoryInterface::EraseAllConfirmation &eraseAllConfirmation()
{
    static ARMChannelMemoryInterface::EraseAllConfirmation confirm;
    return confirm;
}

// The parts of [address, address + count) before, inside and after the protected range [start, end).
struct Split
{
    std::uint32_t beforeCount = 0;
    std::uint32_t insideAddress = 0;
    std::uint32_t insideCount = 0;
    std::uint32_t afterAddress = 0;
    std::uint32_t afterCount = 0;
};

// A request of 0x100 bytes at 0x100 with the range [0x140, 0x180) gives 0x40 bytes before, 0x40
// inside from 0x140 and 0x80 after from 0x180.
Split split(std::uint32_t address, std::uint32_t count, std::uint32_t start, std::uint32_t end)
{
    Split s;
    std::uint64_t a = address;
    // The end is kept in 64 bits: 0xFFFFFFF0 plus 0x10 gives 0x100000000, where 32 bits would wrap
    // to 0 and spoil the comparisons.
    const std::uint64_t e = std::uint64_t(address) + count;
    if (start > a && start < e) {
        s.beforeCount = std::uint32_t(start - a);
        a = start;
    }
    // This also holds for a request that starts inside the range; beforeCount then stays 0.
    if (a >= start && a < end) {
        const std::uint64_t stop = std::min<std::uint64_t>(e, end);
        s.insideAddress = std::uint32_t(a);
        s.insideCount = std::uint32_t(stop - a);
        a = stop;
    }
    // Whatever is left goes here, so a request that misses the range lands in this part whole,
    // even when it lies below the range.
    s.afterAddress = std::uint32_t(a);
    s.afterCount = std::uint32_t(e - a);
    return s;
}

} // namespace

ARMChannelMemoryInterface::ARMChannelMemoryInterface(ARMTargetInterface &target)
    : TargetMemoryInterface(target.memoryInterface()->isBigEndian(), 4, true), m_target(target)
{
}

ARMChannelMemoryInterface::~ARMChannelMemoryInterface() = default;

void ARMChannelMemoryInterface::throwLoaderError(const char *message, int status)
{
    std::string text(message);
    // Callers cast the loader's unsigned word to int, so 0xFFFFFFFE arrives as -2 and picks index
    // 1, the locked-memory text. Any other status leaves the message without an addition.
    if (status >= -8 && status <= -1)
        text += statusTexts[-status - 1];
    throw HException(text);
}

// Affects all loader interfaces at once; an empty function turns the question off again.
void ARMChannelMemoryInterface::setEraseAllConfirmation(EraseAllConfirmation confirm)
{
    eraseAllConfirmation() = std::move(confirm);
}

void ARMChannelMemoryInterface::confirmEraseAll()
{
    const EraseAllConfirmation &confirm = eraseAllConfirmation();
    if (confirm && !confirm())
        throw HException("Erase all cancelled");
}

std::vector<std::uint32_t> ARMChannelMemoryInterface::packWords(const std::uint8_t *data, std::uint32_t count)
{
    // The sum is made in 64 bits so that a count close to the 32-bit limit cannot wrap to a tiny
    // vector. The bytes 11 22 33 44 55 (hex) become 0x44332211 and 0x00000055, whatever the host's
    // byte order.
    std::vector<std::uint32_t> words((std::uint64_t(count) + 3) / 4, 0);
    for (std::uint32_t i = 0; i < count; ++i)
        words[i / 4] |= std::uint32_t(data[i]) << (8 * (i % 4));
    return words;
}

// The caller must supply (count + 3) / 4 words; the unused high bytes of the last one are ignored.
void ARMChannelMemoryInterface::unpackWords(const std::uint32_t *words, std::uint32_t count, std::uint8_t *data)
{
    for (std::uint32_t i = 0; i < count; ++i)
        data[i] = std::uint8_t(words[i / 4] >> (8 * (i % 4)));
}

void ARMChannelMemoryInterface::measure(std::uint32_t &blockSize, std::uint64_t bytes, std::int64_t milliseconds)
{
    // A transfer shorter than the timer's resolution says nothing about speed, so the earlier
    // value is kept and a division by zero avoided.
    if (milliseconds <= 0)
        return;
    // 10240 bytes in 100 ms give 102400 per second. The result is capped to 32 bits and rounded
    // down to whole words, so a rate below 4 becomes 0, which measuredOr treats as not measured.
    const std::uint64_t perSecond = bytes * 1000 / std::uint64_t(milliseconds);
    blockSize = std::uint32_t(std::min<std::uint64_t>(perSecond, 0xFFFFFFFC)) & ~3u;
}

void ARMChannelMemoryInterface::writeBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data)
{
    QElapsedTimer timer;
    timer.start();
    if (m_protectedCopy.empty()) {
        write(address, count, data);
        measure(m_writeBlockSize, count, timer.elapsed());
        return;
    }
    if (count == 0)
        return;
    const Split s = split(address, count, m_protectedStart, m_protectedEnd);
    if (s.beforeCount)
        write(address, s.beforeCount, data);
    // These bytes stay on the host because sending them would overwrite the loader while it is in
    // use.
    if (s.insideCount) {
        std::memcpy(m_protectedCopy.data() + (s.insideAddress - m_protectedStart), data + s.beforeCount,
                    s.insideCount);
        m_protectedDirty = true;
    }
    // The offset equals beforeCount plus insideCount, which keeps the data pointer in step with
    // the address.
    if (s.afterCount)
        write(s.afterAddress, s.afterCount, data + (s.afterAddress - address));
    measure(m_writeBlockSize, s.afterCount, timer.elapsed());
}

// Bytes inside the range come from the copy, so a read sees earlier writes there even before they
// are flushed.
void ARMChannelMemoryInterface::readBytes(std::uint32_t address, std::uint32_t count, std::uint8_t *data)
{
    if (m_protectedCopy.empty()) {
        read(address, count, data);
        return;
    }
    if (count == 0)
        return;
    const Split s = split(address, count, m_protectedStart, m_protectedEnd);
    if (s.beforeCount)
        read(address, s.beforeCount, data);
    if (s.insideCount)
        std::memcpy(data + s.beforeCount, m_protectedCopy.data() + (s.insideAddress - m_protectedStart),
                    s.insideCount);
    if (s.afterCount)
        read(s.afterAddress, s.afterCount, data + (s.afterAddress - address));
}

void ARMChannelMemoryInterface::fillBytes(std::uint32_t address, std::uint32_t count, std::uint8_t value)
{
    if (m_protectedCopy.empty()) {
        fill(address, count, value);
        return;
    }
    if (count == 0)
        return;
    const Split s = split(address, count, m_protectedStart, m_protectedEnd);
    if (s.beforeCount)
        fill(address, s.beforeCount, value);
    if (s.insideCount) {
        std::memset(m_protectedCopy.data() + (s.insideAddress - m_protectedStart), value, s.insideCount);
        m_protectedDirty = true;
    }
    if (s.afterCount)
        fill(s.afterAddress, s.afterCount, value);
}

bool ARMChannelMemoryInterface::verifyBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data)
{
    QElapsedTimer timer;
    timer.start();
    if (m_protectedCopy.empty()) {
        const bool same = crc32(address, count, data);
        measure(m_verifyBlockSize, count, timer.elapsed());
        return same;
    }
    if (count == 0)
        return true;
    const Split s = split(address, count, m_protectedStart, m_protectedEnd);
    if (s.beforeCount && !crc32(address, s.beforeCount, data))
        return false;
    // The target does not hold pending bytes yet, so this part is compared with the copy and not
    // by a target CRC.
    if (s.insideCount
        && std::memcmp(m_protectedCopy.data() + (s.insideAddress - m_protectedStart), data + s.beforeCount,
                       s.insideCount) != 0)
        return false;
    if (!s.afterCount)
        return true;
    // Restarted so that the measured time covers just the bytes passed to measure.
    timer.restart();
    const bool same = crc32(s.afterAddress, s.afterCount, data + (s.afterAddress - address));
    measure(m_verifyBlockSize, s.afterCount, timer.elapsed());
    return same;
}

void ARMChannelMemoryInterface::eraseBytes(std::uint32_t address, std::uint32_t count, std::uint32_t *erasedStart,
                                           std::uint32_t *erasedCount)
{
    QElapsedTimer timer;
    timer.start();
    // Preset to the request, then passed by reference so that the loader can report a different
    // area. The erase goes to the loader unsplit and leaves the host copy as it is.
    std::uint32_t start = address;
    std::uint32_t size = count;
    erase(address, count, start, size);
    measure(m_eraseBlockSize, count, timer.elapsed());
    if (erasedStart)
        *erasedStart = start;
    if (erasedCount)
        *erasedCount = size;
}

const MemoryRangeList &ARMChannelMemoryInterface::memoryRanges()
{
    return m_target.memoryInterface()->memoryRanges();
}

void ARMChannelMemoryInterface::setProtectedRange(std::uint32_t start, std::uint32_t end)
{
    // Must come before the bounds change, since the flush writes the old copy to the old start
    // address.
    flushProtectedRange();
    m_protectedCopy.clear();
    m_protectedStart = start;
    m_protectedEnd = end;
    m_protectedDirty = false;
    // An empty or reversed range leaves the copy empty, which switches the splitting off.
    if (end <= start)
        return;
    m_protectedCopy.resize(end - start);
    // A flush writes the full range, so the copy starts with the target's present contents; bytes
    // that the program never sets are then written back unchanged.
    m_target.memoryInterface()->readBlock(start, end - start, m_protectedCopy.data());
}

void ARMChannelMemoryInterface::flushProtectedRange()
{
    if (m_protectedCopy.empty() || !m_protectedDirty)
        return;
    m_target.memoryInterface()->writeBlock(m_protectedStart, std::uint32_t(m_protectedCopy.size()),
                                           m_protectedCopy.data());
    // Cleared after the write, so an exception from it leaves the copy pending. The copy itself
    // remains, and requests are still split until another range is set.
    m_protectedDirty = false;
}

void ARMChannelMemoryInterface::eraseByCommands(
    std::uint32_t address, std::uint32_t count, std::uint32_t maximum, std::uint32_t &erasedStart,
    std::uint32_t &erasedCount, const std::function<EraseReply(std::uint32_t, std::uint32_t)> &command)
{
    // Both results are set before the loop, so a count of 0 reports an empty area and sends no
    // command.
    erasedStart = address;
    erasedCount = 0;
    bool extended = false;
    std::uint32_t remaining = count;
    while (remaining > 0) {
        const std::uint32_t step = std::min(remaining, maximum);
        const EraseReply reply = command(address, step);
        if (reply.first == 0)
            throw HException("Memory erase operation failed");
        std::uint32_t advance = step;
        if (reply.first == 1) {
            erasedCount += step;
        } else {
            if (reply.status != 1)
                throwLoaderError("Memory erase operation failed", int(reply.status));
            if (!extended)
                erasedStart = reply.start;
            extended = true;
            erasedCount += reply.size;
            // The loader may erase more than was asked, and the loop skips what is already done.
            // For 0x3000 bytes at 0x1000, a reply of start 0 and size 0x2000 ends at 0x2000, so
            // the next command starts there with 0x2000 bytes remaining.
            const std::uint64_t end = std::uint64_t(reply.start) + reply.size;
            // an area that does not reach past the address would never end the loop
            if (end > address)
                advance = std::uint32_t(std::min<std::uint64_t>(end - address, remaining));
        }
        address += advance;
        remaining -= advance;
    }
}
