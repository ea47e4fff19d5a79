#include "target/TargetMemoryInterface.h"

#include "foundation/Numbers.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr std::uint32_t ArrayPiece = 256;
constexpr std::uint32_t VerifyPiece = 1024;
constexpr std::uint32_t StringPiece = 64;

constexpr std::array<std::uint32_t, 256> makeCrcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : (c << 1);
        table[i] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> crcTable = makeCrcTable();

bool overlaps(const MemoryRange &r, std::uint32_t low, std::uint32_t high)
{
    return rangeContains(r, low, low) || rangeContains(r, high, high) || (low <= r.low && r.high <= high);
}

// Arrays of 16- or 32-bit units go through a piece buffer in the target's byte order.
template <typename T>
void putUnit(std::uint8_t *buffer, std::uint32_t index, T value, bool bigEndian)
{
    if constexpr (sizeof(T) == 2)
        putU16(buffer, 2 * index, value, bigEndian);
    else
        putU32(buffer, 4 * index, value, bigEndian);
}

template <typename T>
T getUnit(const std::uint8_t *buffer, std::uint32_t index, bool bigEndian)
{
    if constexpr (sizeof(T) == 2)
        return getU16(buffer, 2 * index, bigEndian);
    else
        return getU32(buffer, 4 * index, bigEndian);
}

template <typename T>
void writeUnits(TargetMemoryInterface &memory, std::uint32_t address, std::uint32_t count, const T *values, bool bigEndian)
{
    std::uint8_t buffer[ArrayPiece];
    constexpr std::uint32_t perPiece = ArrayPiece / sizeof(T);
    while (count > 0) {
        const std::uint32_t n = std::min(count, perPiece);
        for (std::uint32_t i = 0; i < n; ++i)
            putUnit(buffer, i, values[i], bigEndian);
        memory.writeBytes(address, std::uint32_t(sizeof(T)) * n, buffer);
        address += std::uint32_t(sizeof(T)) * n;
        values += n;
        count -= n;
    }
}

template <typename T>
void readUnits(TargetMemoryInterface &memory, std::uint32_t address, std::uint32_t count, T *values, bool bigEndian)
{
    std::uint8_t buffer[ArrayPiece];
    constexpr std::uint32_t perPiece = ArrayPiece / sizeof(T);
    while (count > 0) {
        const std::uint32_t n = std::min(count, perPiece);
        memory.readBytes(address, std::uint32_t(sizeof(T)) * n, buffer);
        for (std::uint32_t i = 0; i < n; ++i)
            values[i] = getUnit<T>(buffer, i, bigEndian);
        address += std::uint32_t(sizeof(T)) * n;
        values += n;
        count -= n;
    }
}

template <typename T>
void fillUnits(TargetMemoryInterface &memory, std::uint32_t address, std::uint32_t count, T value, bool bigEndian)
{
    std::uint8_t buffer[ArrayPiece];
    for (std::uint32_t i = 0; i < ArrayPiece / sizeof(T); ++i)
        putUnit(buffer, i, value, bigEndian);
    std::uint64_t total = std::uint64_t(count) * sizeof(T);
    while (total > 0) {
        const std::uint32_t piece = std::uint32_t(std::min<std::uint64_t>(total, ArrayPiece));
        memory.writeBytes(address, piece, buffer);
        address += piece;
        total -= piece;
    }
}

} // namespace

void addRange(MemoryRangeList &list, std::uint32_t low, std::uint32_t high, std::uint32_t kind, bool merge)
{
    MemoryRange range{std::min(low, high), std::max(low, high), kind};
    if (merge) {
        for (bool changed = true; changed;) {
            changed = false;
            for (auto it = list.begin(); it != list.end(); ++it) {
                if (it->kind == kind && overlaps(*it, range.low, range.high)) {
                    range.low = std::min(range.low, it->low);
                    range.high = std::max(range.high, it->high);
                    list.erase(it);
                    changed = true;
                    break;
                }
            }
        }
        for (bool changed = true; changed;) {
            changed = false;
            for (auto it = list.begin(); it != list.end(); ++it) {
                if (it->kind != kind)
                    continue;
                if (range.high != 0xFFFFFFFF && it->low == range.high + 1) {
                    range.high = it->high;
                } else if (range.low != 0 && it->high == range.low - 1) {
                    range.low = it->low;
                } else {
                    continue;
                }
                list.erase(it);
                changed = true;
                break;
            }
        }
    }
    auto at = std::lower_bound(list.begin(), list.end(), range.low,
                               [](const MemoryRange &r, std::uint32_t l) { return r.low < l; });
    list.insert(at, range);
}

void addRange(MemoryRangeList &list, std::uint32_t low, std::uint32_t high, bool merge)
{
    addRange(list, low, high, MemoryRange::ReadWrite, merge);
}

bool rangeContains(const MemoryRange &range, std::uint32_t first, std::uint32_t last)
{
    return range.low <= first && first <= range.high && range.low <= last && last <= range.high;
}

const MemoryRange *findRange(const MemoryRangeList &list, std::uint32_t first, std::uint32_t last)
{
    for (const MemoryRange &r : list)
        if (rangeContains(r, first, last))
            return &r;
    return nullptr;
}

const MemoryRange *findRange(const MemoryRangeList &list, std::uint32_t address)
{
    return findRange(list, address, address);
}

std::uint32_t crc32(const std::uint8_t *data, std::uint32_t length)
{
    if (length == 0)
        return 0;
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::uint32_t i = 0; i < length; ++i)
        crc = (crc << 8) ^ crcTable[((crc >> 24) ^ data[i]) & 0xFF];
    return ~crc;
}

TargetMemoryInterface::TargetMemoryInterface(bool bigEndian, std::uint32_t wordSize, bool erasable)
    : m_bigEndian(bigEndian), m_wordSize(wordSize), m_erasable(erasable)
{
}

TargetMemoryInterface::~TargetMemoryInterface() = default;

QString TargetMemoryInterface::readString(std::uint32_t address, std::uint32_t maximumLength)
{
    QString text;
    std::uint8_t buffer[StringPiece];
    while (maximumLength > 0) {
        const std::uint32_t piece = std::min(maximumLength, StringPiece);
        readBytes(address, piece, buffer);
        for (std::uint32_t i = 0; i < piece; ++i) {
            if (buffer[i] == 0)
                return text;
            text += QChar(QLatin1Char(char(buffer[i])));
        }
        address += piece;
        maximumLength -= piece;
    }
    return text;
}

void TargetMemoryInterface::programBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data, bool)
{
    writeBlock(address, count, data);
}

void TargetMemoryInterface::writeBlock(std::uint32_t address, std::uint32_t count, const std::uint8_t *data)
{
    writeBytes(address, count, data);
}

void TargetMemoryInterface::readBlock(std::uint32_t address, std::uint32_t count, std::uint8_t *data)
{
    readBytes(address, count, data);
}

void TargetMemoryInterface::fillBytes(std::uint32_t address, std::uint32_t count, std::uint8_t value)
{
    std::uint8_t buffer[ArrayPiece];
    std::memset(buffer, value, sizeof buffer);
    while (count > 0) {
        const std::uint32_t piece = std::min(count, ArrayPiece);
        writeBytes(address, piece, buffer);
        address += piece;
        count -= piece;
    }
}

bool TargetMemoryInterface::verifyBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data)
{
    std::uint8_t buffer[VerifyPiece];
    while (count > 0) {
        const std::uint32_t piece = std::min(count, VerifyPiece);
        readBlock(address, piece, buffer);
        if (std::memcmp(buffer, data, piece) != 0)
            return false;
        address += piece;
        data += piece;
        count -= piece;
    }
    return true;
}

void TargetMemoryInterface::beginErase() {}

void TargetMemoryInterface::endErase() {}

void TargetMemoryInterface::eraseBytes(std::uint32_t address, std::uint32_t count, std::uint32_t *erasedStart,
                                       std::uint32_t *erasedCount)
{
    if (erasedStart)
        *erasedStart = address;
    if (erasedCount)
        *erasedCount = count;
}

void TargetMemoryInterface::eraseAll() {}

bool TargetMemoryInterface::isErasable() const
{
    return m_erasable;
}

void TargetMemoryInterface::writeUint16s(std::uint32_t address, std::uint32_t count, const std::uint16_t *values)
{
    writeUnits(*this, address, count, values, m_bigEndian);
}

void TargetMemoryInterface::readUint16s(std::uint32_t address, std::uint32_t count, std::uint16_t *values)
{
    readUnits(*this, address, count, values, m_bigEndian);
}

void TargetMemoryInterface::fillUint16s(std::uint32_t address, std::uint32_t count, std::uint16_t value)
{
    fillUnits(*this, address, count, value, m_bigEndian);
}

void TargetMemoryInterface::writeUint32s(std::uint32_t address, std::uint32_t count, const std::uint32_t *values)
{
    writeUnits(*this, address, count, values, m_bigEndian);
}

void TargetMemoryInterface::readUint32s(std::uint32_t address, std::uint32_t count, std::uint32_t *values)
{
    readUnits(*this, address, count, values, m_bigEndian);
}

void TargetMemoryInterface::fillUint32s(std::uint32_t address, std::uint32_t count, std::uint32_t value)
{
    fillUnits(*this, address, count, value, m_bigEndian);
}

void TargetMemoryInterface::writeByte(std::uint32_t address, std::uint8_t value)
{
    writeBytes(address, 1, &value);
}

std::uint8_t TargetMemoryInterface::readByte(std::uint32_t address)
{
    std::uint8_t value = 0;
    readBytes(address, 1, &value);
    return value;
}

void TargetMemoryInterface::writeUint16(std::uint32_t address, std::uint16_t value)
{
    writeUint16s(address, 1, &value);
}

std::uint16_t TargetMemoryInterface::readUint16(std::uint32_t address)
{
    std::uint16_t value = 0;
    readUint16s(address, 1, &value);
    return value;
}

void TargetMemoryInterface::writeUint32(std::uint32_t address, std::uint32_t value)
{
    writeUint32s(address, 1, &value);
}

std::uint32_t TargetMemoryInterface::readUint32(std::uint32_t address)
{
    std::uint32_t value = 0;
    readUint32s(address, 1, &value);
    return value;
}

void TargetMemoryInterface::writeWord(std::uint32_t address, std::uint64_t value)
{
    writeValue(address, int(m_wordSize), value);
}

std::uint64_t TargetMemoryInterface::readWord(std::uint32_t address)
{
    return readValue(address, int(m_wordSize));
}

void TargetMemoryInterface::writeValue(std::uint32_t address, int size, std::uint64_t value)
{
    if (size < 1 || size > 8)
        return;
    std::uint8_t buffer[8];
    putUInt(buffer, 0, value, size, m_bigEndian);
    writeBytes(address, std::uint32_t(size), buffer);
}

std::uint64_t TargetMemoryInterface::readValue(std::uint32_t address, int size)
{
    if (size < 1 || size > 8)
        return 0;
    std::uint8_t buffer[8];
    readBytes(address, std::uint32_t(size), buffer);
    return getUInt(buffer, 0, size, m_bigEndian);
}

bool TargetMemoryInterface::isBigEndian() const
{
    return m_bigEndian;
}

bool TargetMemoryInterface::isInMemoryMap(std::uint32_t address, std::uint32_t length)
{
    const MemoryRange *range = findRange(memoryRanges(), address);
    if (!range)
        return false;
    const std::uint32_t last = address + (length ? length - 1 : 0);
    return rangeContains(*range, last, last) && last >= address;
}

const MemoryRangeList &TargetMemoryInterface::memoryRanges()
{
    return m_ranges;
}

void TargetMemoryInterface::flush() {}

std::uint32_t TargetMemoryInterface::maximumWriteBytesSize() const { return 0xFFFFFFFF; }
std::uint32_t TargetMemoryInterface::maximumProgramSize() const { return 0xFFFFFFFF; }
std::uint32_t TargetMemoryInterface::maximumReadBlockSize() const { return 0xFFFFFFFF; }
std::uint32_t TargetMemoryInterface::maximumReadBytesSize() const { return 0xFFFFFFFF; }
std::uint32_t TargetMemoryInterface::maximumFillSize() const { return 0xFFFFFFFF; }
std::uint32_t TargetMemoryInterface::maximumEraseSize() const { return 0xFFFFFFFF; }
std::uint32_t TargetMemoryInterface::maximumVerifySize() const { return 0xFFFFFFFF; }
