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

[[noreturn]] inline void notUsed()
{
    throw HException("not used by the breakpoints");
}

// Every operation of the debug port that the breakpoints never call.
template <class Base> class UnusedPortOperations : public Base
{
public:
    UnusedPortOperations() : Base(nullptr) {}
    void connect(std::uint32_t *) override { notUsed(); }
    void trst() override { notUsed(); }
    std::uint32_t idcode() override { notUsed(); }
    void setNSRST(bool) override { notUsed(); }
    void runTestIdle() override { notUsed(); }
    void prepareReset() override { notUsed(); }
    void resetComplete() override { notUsed(); }
    void go() override { notUsed(); }
    void singleStep() override { notUsed(); }
    void stop() override { notUsed(); }
    void pollState(bool &, bool &) override { notUsed(); }
    bool setHardwareBreakpoint(unsigned, std::uint32_t) override { notUsed(); }
    bool clearHardwareBreakpoint(unsigned) override { notUsed(); }
    void writeDCC(std::uint32_t, const std::uint32_t *, std::uint32_t, bool) override { notUsed(); }
    void readDCC(std::uint32_t, std::uint32_t *, std::uint32_t) override { notUsed(); }
    bool dccDataAvailable() override { notUsed(); }
    bool hasVectorCatch() override { notUsed(); }
    void setVectorCatch(std::uint32_t) override { notUsed(); }
    std::uint32_t caughtException() override { notUsed(); }
    bool canDisableInterrupts() override { notUsed(); }
    void setInterruptsEnabled(bool) override { notUsed(); }
    void writeBytes(std::uint32_t, std::uint32_t, const std::uint8_t *) override { notUsed(); }
    void readBytes(std::uint32_t, std::uint32_t, std::uint8_t *) override { notUsed(); }
    void writeBlock(std::uint32_t, std::uint32_t, const std::uint8_t *) override { notUsed(); }
    void readBlock(std::uint32_t, std::uint32_t, std::uint8_t *) override { notUsed(); }
    void writeUint16s(std::uint32_t, std::uint32_t, const std::uint16_t *) override { notUsed(); }
    void readUint16s(std::uint32_t, std::uint32_t, std::uint16_t *) override { notUsed(); }
    void readUint32s(std::uint32_t, std::uint32_t, std::uint32_t *) override { notUsed(); }
    std::uint32_t callFunction(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                               std::uint32_t, std::uint32_t) override
    {
        notUsed();
    }
    bool canAttach() override { notUsed(); }
    bool countsCycles() override { notUsed(); }
    bool waitForDebugState(std::uint32_t) override { notUsed(); }
};

// The JTAG-level operations of the EmbeddedICE port.
class UnusedEmbeddedICEOperations : public UnusedPortOperations<ARMDIDebugInterface>
{
public:
    void writeICERegister(unsigned, std::uint32_t) override { notUsed(); }
    std::uint32_t readICERegister(unsigned) override { notUsed(); }
    void readScanChainRegister(std::uint32_t, unsigned, unsigned, std::uint32_t *, unsigned) override { notUsed(); }
    void writeScanChainRegister(std::uint32_t, unsigned, unsigned, const std::uint32_t *, unsigned) override
    {
        notUsed();
    }
    void resetTAP() override { notUsed(); }
    void loadInstructionRegister(unsigned) override { notUsed(); }
    void selectScanChain(unsigned) override { notUsed(); }
    void saveContext() override { notUsed(); }
    void restoreContext() override { notUsed(); }
    void writeBytesDirect(std::uint32_t, std::uint32_t, const std::uint8_t *) override { notUsed(); }
    void readBytesDirect(std::uint32_t, std::uint32_t, std::uint8_t *) override { notUsed(); }
    void writeBlockDirect(std::uint32_t, std::uint32_t, const std::uint8_t *) override { notUsed(); }
    void readBlockDirect(std::uint32_t, std::uint32_t, std::uint8_t *) override { notUsed(); }
    void writeUint16sDirect(std::uint32_t, std::uint32_t, const std::uint16_t *) override { notUsed(); }
    void readUint16sDirect(std::uint32_t, std::uint32_t, std::uint16_t *) override { notUsed(); }
    void writeUint32sDirect(std::uint32_t, std::uint32_t, const std::uint32_t *) override { notUsed(); }
    void readUint32sDirect(std::uint32_t, std::uint32_t, std::uint32_t *) override { notUsed(); }
    void fetchDCCWords(std::uint32_t, std::uint32_t *, std::uint32_t) override { notUsed(); }
};

class FakeARMDI : public UnusedEmbeddedICEOperations
{
public:
    void writeUint32s(std::uint32_t a, std::uint32_t n, const std::uint32_t *w) override
    {
        for (std::uint32_t i = 0; i < n; ++i)
            log.word(a + 4 * i, w[i]);
    }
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

class FakeXScale : public UnusedPortOperations<ARMXScaleDebugInterface>
{
public:
    void writeUint32s(std::uint32_t a, std::uint32_t n, const std::uint32_t *w) override
    {
        for (std::uint32_t i = 0; i < n; ++i)
            log.word(a + 4 * i, w[i]);
    }
    void writeDebugRegister(int reg, std::uint32_t value) override
    {
        if (log.disconnected)
            throw HException("Cannot set debug register");
        registers << QStringLiteral("%1=%2").arg(reg).arg(hex(value));
    }
    MemoryWriteLog log;
    QStringList registers;
};

class FakeADIv5 : public UnusedPortOperations<ADIv5DebugInterface>
{
public:
    void writeUint32s(std::uint32_t a, std::uint32_t n, const std::uint32_t *w) override
    {
        for (std::uint32_t i = 0; i < n; ++i)
            log.word(a + 4 * i, w[i]);
    }
    void selectAccessPort(unsigned) override { notUsed(); }
    bool readProcessorState() override { notUsed(); }
    void writeProcessorState(bool) override { notUsed(); }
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
