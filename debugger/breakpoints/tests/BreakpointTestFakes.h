#pragma once
// Debug ports that record what the breakpoints write and a target memory of plain bytes.

#include "foundation/HException.h"
#include "target/TargetMemoryInterface.h"
#include "target/jtag/ADIv5DebugInterface.h"
#include "target/jtag/ARMDIDebugInterface.h"
#include "target/jtag/ARMXScaleDebugInterface.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace fakes {

inline QString hex(std::uint32_t v)
{
    return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0'));
}

// Memory writes of the ADIv5 family: "address=value" per word.
struct MemoryWriteLog
{
    QStringList writes;
    bool disconnected = false;

    void word(std::uint32_t address, std::uint32_t value)
    {
        if (disconnected)
            throw HException("Error writing to memory");
        writes << hex(address) + QLatin1Char('=') + hex(value);
    }
};

class FakeARMDI : public ARMDIDebugInterface
{
public:
    void write32(std::uint32_t a, std::uint32_t n, const std::uint32_t *w) override
    {
        for (std::uint32_t i = 0; i < n; ++i)
            log.word(a + 4 * i, w[i]);
    }
    void writeSingle32(std::uint32_t a, std::uint32_t v) override { log.word(a, v); }
    bool setWatchpointUnit(int unit, std::uint32_t av, std::uint32_t am, std::uint32_t dv, std::uint32_t dm,
                           std::uint32_t cv, std::uint32_t cm) override
    {
        if (log.disconnected)
            throw HException("Target not connected");
        if (unit != 0 && unit != 1)
            return false;
        units << QStringLiteral("%1: %2 %3 %4 %5 %6 %7")
                     .arg(unit).arg(hex(av), hex(am), hex(dv), hex(dm), hex(cv), hex(cm));
        return true;
    }
    MemoryWriteLog log;
    QStringList units;
};

class FakeXScale : public ARMXScaleDebugInterface
{
public:
    void write32(std::uint32_t a, std::uint32_t n, const std::uint32_t *w) override
    {
        for (std::uint32_t i = 0; i < n; ++i)
            log.word(a + 4 * i, w[i]);
    }
    void writeSingle32(std::uint32_t a, std::uint32_t v) override { log.word(a, v); }
    void writeDebugRegister(int reg, std::uint32_t value) override
    {
        if (log.disconnected)
            throw HException("Cannot set debug register");
        registers << QStringLiteral("%1=%2").arg(reg).arg(hex(value));
    }
    MemoryWriteLog log;
    QStringList registers;
};

class FakeADIv5 : public ADIv5DebugInterface
{
public:
    void write32(std::uint32_t a, std::uint32_t n, const std::uint32_t *w) override
    {
        for (std::uint32_t i = 0; i < n; ++i)
            log.word(a + 4 * i, w[i]);
    }
    void writeSingle32(std::uint32_t a, std::uint32_t v) override { log.word(a, v); }
    MemoryWriteLog log;
};

// Bytes from base on; every byte access is noted ("w address value").
class ByteMemory : public TargetMemoryInterface
{
public:
    explicit ByteMemory(std::uint32_t base = 0x1000, std::uint32_t size = 0x100, bool bigEndian = false)
        : TargetMemoryInterface(bigEndian, 4, false), base(base), bytes(size, 0)
    {
    }
    void writeBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) override
    {
        check(address, count);
        for (std::uint32_t i = 0; i < count; ++i) {
            bytes[address - base + i] = data[i];
            writes << QStringLiteral("w %1 %2").arg(address + i, 0, 16).arg(data[i], 2, 16, QLatin1Char('0'));
        }
    }
    void readBytes(std::uint32_t address, std::uint32_t count, std::uint8_t *data) override
    {
        check(address, count);
        for (std::uint32_t i = 0; i < count; ++i)
            data[i] = bytes[address - base + i];
    }
    // Sets bytes as the program would (a download), without noting them.
    void put(std::uint32_t address, std::vector<std::uint8_t> values)
    {
        for (std::size_t i = 0; i < values.size(); ++i)
            bytes[address - base + i] = values[i];
    }
    std::vector<std::uint8_t> at(std::uint32_t address, std::uint32_t count) const
    {
        return {bytes.begin() + (address - base), bytes.begin() + (address - base + count)};
    }

    std::uint32_t base;
    std::vector<std::uint8_t> bytes;
    QStringList writes;

private:
    void check(std::uint32_t address, std::uint32_t count) const
    {
        if (address < base || std::uint64_t(address) + count > std::uint64_t(base) + bytes.size())
            throw HException("Memory read operation failed");
    }
};

} // namespace fakes
