#pragma once
// A target over plain host memory: regions of bytes, a run model the tests script, breakpoints that
// note what is done with them, and a loader channel with sector erase. Used by the tests and the
// download benchmark; not part of the library.

#include "target/ARMChannelMemoryInterface.h"
#include "target/ARMTargetInterface.h"

#include "foundation/HException.h"
#include "foundation/tests/FailureText.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace hosttarget {

// Byte regions; an access outside every region fails as a target would.
class HostMemory
{
public:
    void addRegion(std::uint32_t base, std::uint32_t size, std::uint8_t fill = 0xFF)
    {
        m_regions.push_back({base, std::vector<std::uint8_t>(size, fill)});
    }
    std::uint8_t *at(std::uint32_t address, std::uint32_t count)
    {
        for (Region &r : m_regions)
            if (address >= r.base && std::uint64_t(address) + count <= std::uint64_t(r.base) + r.bytes.size())
                return r.bytes.data() + (address - r.base);
        return nullptr;
    }
    void write(std::uint32_t address, std::uint32_t count, const std::uint8_t *data)
    {
        std::uint8_t *p = at(address, count);
        if (!p)
            throw HException("Memory write operation failed");
        std::memcpy(p, data, count);
    }
    void read(std::uint32_t address, std::uint32_t count, std::uint8_t *data)
    {
        std::uint8_t *p = at(address, count);
        if (!p)
            throw HException("Memory read operation failed");
        std::memcpy(data, p, count);
    }

private:
    struct Region
    {
        std::uint32_t base;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Region> m_regions;
};

class HostMemoryTarget;

// Notes insert, suspend and remove in the target's trace; counts deletions.
class TestBreakpoint : public ARMRangedBreakpoint
{
public:
    TestBreakpoint(HostMemoryTarget *target, std::uint32_t start, std::uint32_t length, std::uint32_t value,
                   std::uint32_t mask, std::uint32_t count, std::uint32_t flags);
    ~TestBreakpoint() override;
    void remove() override;
    void insert(std::uint32_t pc) override;
    void suspend() override;
    bool isAt(std::uint32_t pc) override { return (flags & BreakpointFlag::Execute) && contains(pc); }
    void chain(ARMBreakpoint *) override {}

    HostMemoryTarget *target;
};

class HostMemoryTarget : public ARMTargetInterface
{
public:
    explicit HostMemoryTarget(QObject *parent = nullptr, const QString &name = QStringLiteral("Host Target"))
        : ARMTargetInterface(TargetCapability::HardwareTarget, parent, name)
    {
    }

    HostMemory memory;
    QStringList trace;
    // What "running" does: may change registers and must call stopAt to stop the core.
    std::function<void(HostMemoryTarget &)> onGo;
    int breakpointsAlive = 0;
    int debugAccessDepth = 0;
    bool failBreakpointRemoval = false;
    // A loader channel handed out by createLoaderChannel (tests that exercise the loader).
    std::function<std::unique_ptr<ARMChannelMemoryInterface>()> makeChannel;

    void stopAt(std::uint32_t pc)
    {
        registers()->setCurrentRegister(15, pc);
        state = Stopped;
    }

    // TargetMemoryInterface
    void writeBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) override
    {
        memory.write(address, count, data);
    }
    void readBytes(std::uint32_t address, std::uint32_t count, std::uint8_t *data) override
    {
        memory.read(address, count, data);
    }

    // TargetInterface
    void connect() override { connected = true; trace << QStringLiteral("connect"); }
    void disconnect() override { connected = false; trace << QStringLiteral("disconnect"); }
    void reset(bool stop, bool forLoader) override
    {
        trace << QStringLiteral("reset %1 %2").arg(stop).arg(forLoader);
        registers()->reset();
        executeResetScript(forLoader);
        state = stop ? Stopped : Running;
    }
    void go() override
    {
        trace << QStringLiteral("go");
        state = Running;
        if (onGo)
            onGo(*this);
    }
    void goFrom(std::uint32_t address) override
    {
        registers()->setCurrentRegister(15, address);
        go();
    }
    void step() override {}
    bool waitForStop(int, int timeout, int) override
    {
        QElapsedTimer timer;
        timer.start();
        while (state != Stopped) {
            if (timer.elapsed() >= timeout) {
                trace << QStringLiteral("timeout");
                return false;
            }
            QThread::msleep(1);
        }
        return true;
    }

    // ARMTargetInterface
    bool stop(bool notify) override
    {
        trace << QStringLiteral("stop %1").arg(notify);
        state = Stopped;
        if (notify)
            emit stateChanged(state);
        return true;
    }
    std::unique_ptr<ARMBreakpoint> createBreakpoint(std::uint32_t address, std::uint32_t length, std::uint32_t value,
                                                    std::uint32_t mask, std::uint32_t count, std::uint32_t flags,
                                                    bool) override
    {
        return std::make_unique<TestBreakpoint>(this, address, length, value, mask, count, flags);
    }
    void writeDCC(std::uint32_t count, const std::uint32_t *words, int, bool) override
    {
        dccOut.insert(dccOut.end(), words, words + count);
    }
    void readDCC(std::uint32_t count, std::uint32_t *words, int) override
    {
        for (std::uint32_t i = 0; i < count; ++i) {
            if (dccIn.empty())
                throw HException("Cannot read from the debug comms channel");
            words[i] = dccIn.front();
            dccIn.erase(dccIn.begin());
        }
    }
    bool dccDataAvailable() override { return !dccIn.empty(); }
    TargetState beginDebugAccess() override
    {
        ++debugAccessDepth;
        return state;
    }
    void endDebugAccess(int) override { --debugAccessDepth; }
    void poll() override {}
    bool canDisableInterrupts() override { return false; }
    bool interruptsEnabled() override { return true; }
    void setInterruptsEnabled(bool) override {}
    bool hasVectorCatch() override { return false; }
    std::uint32_t vectorCatch() override { return 0; }
    void setVectorCatch(std::uint32_t) override {}
    std::uint32_t caughtException() override { return 0; }

    std::unique_ptr<ARMChannelMemoryInterface> createLoaderChannel(const QString &type, ElfDwarfFile &image) override
    {
        trace << QStringLiteral("channel %1").arg(type);
        if (makeChannel)
            return makeChannel();
        return ARMTargetInterface::createLoaderChannel(type, image);
    }

    std::vector<std::uint32_t> dccOut;
    std::vector<std::uint32_t> dccIn;
};

inline TestBreakpoint::TestBreakpoint(HostMemoryTarget *t, std::uint32_t start, std::uint32_t length,
                                      std::uint32_t value, std::uint32_t mask, std::uint32_t count,
                                      std::uint32_t flags)
    : ARMRangedBreakpoint(start, length, value, mask, count, flags), target(t)
{
    ++target->breakpointsAlive;
    target->trace << QStringLiteral("create 0x%1").arg(start, 0, 16);
}

inline TestBreakpoint::~TestBreakpoint()
{
    --target->breakpointsAlive;
}

inline void TestBreakpoint::remove()
{
    target->trace << QStringLiteral("remove 0x%1").arg(m_start, 0, 16);
    if (target->failBreakpointRemoval)
        throw HException("breakpoint removal failed");
}

inline void TestBreakpoint::insert(std::uint32_t) {}
inline void TestBreakpoint::suspend() {}

// An erasable loader memory over the target's host memory: erases whole sectors and notes every
// call, so tests see how download splits its work.
class SectorChannel : public ARMChannelMemoryInterface
{
public:
    SectorChannel(HostMemoryTarget &target, std::uint32_t sectorSize)
        : ARMChannelMemoryInterface(target), target(target), sectorSize(sectorSize)
    {
    }
    void setParameter(std::uint32_t, std::uint32_t) override {}
    void erase(std::uint32_t address, std::uint32_t count, std::uint32_t &start, std::uint32_t &erased) override
    {
        eraseBytes(address, count, &start, &erased);
    }
    void write(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) override
    {
        target.memory.write(address, count, data);
    }
    void read(std::uint32_t address, std::uint32_t count, std::uint8_t *data) override
    {
        target.memory.read(address, count, data);
    }
    void fill(std::uint32_t address, std::uint32_t count, std::uint8_t value) override
    {
        std::vector<std::uint8_t> bytes(count, value);
        target.memory.write(address, count, bytes.data());
    }
    bool crc32(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) override
    {
        std::vector<std::uint8_t> bytes(count);
        target.memory.read(address, count, bytes.data());
        return std::equal(bytes.begin(), bytes.end(), data);
    }
    void init(std::uint32_t entry, bool hasParameter, std::uint32_t parameter) override
    {
        calls << QStringLiteral("init 0x%1 %2 %3").arg(entry, 0, 16).arg(hasParameter).arg(parameter);
    }
    void terminate() override { calls << QStringLiteral("terminate"); }
    void flushProtectedRange() override { calls << QStringLiteral("flush"); }
    void writeBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) override
    {
        target.memory.write(address, count, data);
    }
    void readBytes(std::uint32_t address, std::uint32_t count, std::uint8_t *data) override
    {
        target.memory.read(address, count, data);
    }
    void programBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data, bool last) override
    {
        calls << QStringLiteral("program 0x%1 %2%3").arg(address, 0, 16).arg(count).arg(last ? " last" : "");
        writeBytes(address, count, data);
    }
    void fillBytes(std::uint32_t address, std::uint32_t count, std::uint8_t value) override
    {
        calls << QStringLiteral("fill 0x%1 %2").arg(address, 0, 16).arg(count);
        ARMChannelMemoryInterface::fillBytes(address, count, value);
    }
    void beginErase() override { calls << QStringLiteral("beginErase"); }
    void endErase() override { calls << QStringLiteral("endErase"); }
    void eraseAll() override { calls << QStringLiteral("eraseAll"); }
    void eraseBytes(std::uint32_t address, std::uint32_t count, std::uint32_t *start, std::uint32_t *erased) override
    {
        const std::uint32_t first = address / sectorSize * sectorSize;
        const std::uint32_t end = (address + count + sectorSize - 1) / sectorSize * sectorSize;
        calls << QStringLiteral("erase 0x%1 %2").arg(address, 0, 16).arg(count);
        std::vector<std::uint8_t> ff(end - first, 0xFF);
        target.memory.write(first, end - first, ff.data());
        *start = first;
        *erased = end - first;
    }
    std::uint32_t maximumProgramSize() const override { return programLimit; }
    std::uint32_t maximumEraseSize() const override { return eraseLimit; }
    std::uint32_t maximumFillSize() const override { return fillLimit; }
    std::uint32_t maximumVerifySize() const override { return verifyLimit; }

    HostMemoryTarget &target;
    std::uint32_t sectorSize;
    std::uint32_t programLimit = 0xFFFFFFFF;
    std::uint32_t eraseLimit = 0xFFFFFFFF;
    std::uint32_t fillLimit = 0xFFFFFFFF;
    std::uint32_t verifyLimit = 0xFFFFFFFF;
    QStringList calls;
};

} // namespace hosttarget

