#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// One described memory range: [low, high] with its access kind.
struct MemoryRange
{
    enum Kind : std::uint32_t { ReadWrite = 0, ReadOnly = 1, NoAccess = 2 };

    std::uint32_t low = 0;
    std::uint32_t high = 0; // inclusive
    std::uint32_t kind = ReadWrite;
};

// Sorted by low; after merging inserts no two ranges of the same kind overlap or touch.
using MemoryRangeList = std::vector<MemoryRange>;

// Inserts [low, high] (in either order) of the kind; with merge, same-kind ranges that overlap or
// touch it are folded into it first.
void addRange(MemoryRangeList &list, std::uint32_t low, std::uint32_t high, std::uint32_t kind, bool merge);
void addRange(MemoryRangeList &list, std::uint32_t low, std::uint32_t high, bool merge);
// The first range in list order holding both addresses; null when none does.
const MemoryRange *findRange(const MemoryRangeList &list, std::uint32_t first, std::uint32_t last);
const MemoryRange *findRange(const MemoryRangeList &list, std::uint32_t address);
bool rangeContains(const MemoryRange &range, std::uint32_t first, std::uint32_t last);

// CRC-32 with the BZIP2 parameters (polynomial 0x04C11DB7, MSB first, initial 0xFFFFFFFF, result
// complemented); the loaders and debug ports compute the same on the target.
std::uint32_t crc32(const std::uint8_t *data, std::uint32_t length);

// The memory of one target in its byte order. A subclass supplies writeBytes and readBytes; every
// other operation has a default built on them that a subclass may do better. Failures are
// HException from the byte operations; a default that fails part-way leaves what it wrote.
class TargetMemoryInterface
{
public:
    TargetMemoryInterface(bool bigEndian, std::uint32_t wordSize, bool erasable);
    virtual ~TargetMemoryInterface();
    TargetMemoryInterface(const TargetMemoryInterface &) = delete;
    TargetMemoryInterface &operator=(const TargetMemoryInterface &) = delete;

    virtual void writeBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) = 0;
    virtual void readBytes(std::uint32_t address, std::uint32_t count, std::uint8_t *data) = 0;
    // Up to maximumLength Latin-1 characters before a zero byte.
    virtual QString readString(std::uint32_t address, std::uint32_t maximumLength);
    // One piece of a download; last is true for the piece that completes the pass.
    virtual void programBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data, bool last);
    virtual void writeBlock(std::uint32_t address, std::uint32_t count, const std::uint8_t *data);
    virtual void readBlock(std::uint32_t address, std::uint32_t count, std::uint8_t *data);
    virtual void fillBytes(std::uint32_t address, std::uint32_t count, std::uint8_t value);
    virtual bool verifyBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data);
    virtual void beginErase();
    virtual void endErase();
    // Erases at least [address, address + count); tells what it erased through the two pointers.
    virtual void eraseBytes(std::uint32_t address, std::uint32_t count, std::uint32_t *erasedStart,
                            std::uint32_t *erasedCount);
    virtual void eraseAll();
    virtual bool isErasable() const;
    virtual void writeUint16s(std::uint32_t address, std::uint32_t count, const std::uint16_t *values);
    virtual void readUint16s(std::uint32_t address, std::uint32_t count, std::uint16_t *values);
    virtual void fillUint16s(std::uint32_t address, std::uint32_t count, std::uint16_t value);
    virtual void writeUint32s(std::uint32_t address, std::uint32_t count, const std::uint32_t *values);
    virtual void readUint32s(std::uint32_t address, std::uint32_t count, std::uint32_t *values);
    virtual void fillUint32s(std::uint32_t address, std::uint32_t count, std::uint32_t value);
    virtual void writeByte(std::uint32_t address, std::uint8_t value);
    virtual std::uint8_t readByte(std::uint32_t address);
    virtual void writeUint16(std::uint32_t address, std::uint16_t value);
    virtual std::uint16_t readUint16(std::uint32_t address);
    virtual void writeUint32(std::uint32_t address, std::uint32_t value);
    virtual std::uint32_t readUint32(std::uint32_t address);
    virtual void writeWord(std::uint32_t address, std::uint64_t value);
    virtual std::uint64_t readWord(std::uint32_t address);
    // size 1 to 8 bytes.
    virtual void writeValue(std::uint32_t address, int size, std::uint64_t value);
    virtual std::uint64_t readValue(std::uint32_t address, int size);
    virtual bool isBigEndian() const;
    // True when [address, address + length) lies in the one range that holds address.
    virtual bool isInMemoryMap(std::uint32_t address, std::uint32_t length);
    virtual const MemoryRangeList &memoryRanges();
    // Pushes buffered writes to the target.
    virtual void flush();
    virtual std::uint32_t maximumWriteBytesSize() const;
    virtual std::uint32_t maximumProgramSize() const;
    virtual std::uint32_t maximumReadBlockSize() const;
    virtual std::uint32_t maximumReadBytesSize() const;
    virtual std::uint32_t maximumFillSize() const;
    virtual std::uint32_t maximumEraseSize() const;
    virtual std::uint32_t maximumVerifySize() const;

    std::uint32_t wordSize() const { return m_wordSize; }
    void setBigEndian(bool bigEndian) { m_bigEndian = bigEndian; }

protected:
    bool m_bigEndian;
    std::uint32_t m_wordSize;
    MemoryRangeList m_ranges;
    bool m_erasable;
};
