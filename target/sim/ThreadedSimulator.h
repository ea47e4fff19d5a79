#pragma once

#include "target/sim/ARMInstructionSetSimulatorWithRegisters.h"
#include "target/sim/ARMPrefetchSimulator.h"
#include "target/sim/DirectMemory.h"
#include "target/sim/SimulatorRun.h"
#include "target/sim/include/QuellinMemoryInterface.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

class ARMRegisters;
template <class> class BlockEngine;

// The memory of a simulator target's core: data accesses go to the library's direct regions or its
// operations and, once they succeed and while a data breakpoint exists, to the run's hooks;
// instruction fetches go to the regions or the library, unreported.
class SimulatorTargetMemory
{
public:
    explicit SimulatorTargetMemory(QuellinMemoryInterface &memory);

    // Data accesses; a refusal throws MemoryError. Those inside a direct region are made here, the
    // others by the out-of-line forms below.
    void write8(std::uint32_t address, std::uint32_t value)
    {
        if (std::uint8_t *p = m_direct.writable(address, 1)) {
            noteWrite(address, 1);
            *p = std::uint8_t(value);
            m_run.dataAccess(address, value & 0xFF, 1, false);
        } else {
            writeLibrary8(address, value);
        }
    }
    void write16(std::uint32_t address, std::uint32_t value)
    {
        std::uint8_t *p = m_exactUnaligned && (address & 1) ? nullptr : m_direct.writable(address, 2);
        if (!p)
            return writeLibrary16(address, value);
        noteWrite(address, 2);
        DirectMemory::store(p, value, 2, m_bigEndian);
        m_run.dataAccess(address, value & 0xFFFF, 2, false);
    }
    void write32(std::uint32_t address, std::uint32_t value)
    {
        std::uint8_t *p = m_exactUnaligned && (address & 3) ? nullptr : m_direct.writable(address & ~3u, 4);
        if (!p)
            return writeLibrary32(address, value);
        noteWrite(address & ~3u, 4);
        DirectMemory::store(p, value, 4, m_bigEndian);
        m_run.dataAccess(address & ~3u, value, 4, false);
    }
    std::uint32_t read8(std::uint32_t address)
    {
        const std::uint8_t *p = m_direct.readable(address, 1);
        if (!p)
            return readLibrary8(address);
        m_run.dataAccess(address, *p, 1, true);
        return *p;
    }
    std::uint32_t read16(std::uint32_t address)
    {
        const std::uint8_t *p = m_exactUnaligned && (address & 1) ? nullptr : m_direct.readable(address, 2);
        if (!p)
            return readLibrary16(address);
        const std::uint32_t value = DirectMemory::load(p, 2, m_bigEndian);
        m_run.dataAccess(address, value, 2, true);
        return value;
    }
    std::uint32_t read32(std::uint32_t address)
    {
        const std::uint8_t *p = m_exactUnaligned && (address & 3) ? nullptr : m_direct.readable(address & ~3u, 4);
        if (!p)
            return readLibrary32(address);
        const std::uint32_t value = DirectMemory::load(p, 4, m_bigEndian);
        m_run.dataAccess(address & ~3u, value, 4, true);
        return value;
    }
    // An aligned word the library answers (a peripheral above the direct regions).
    std::uint32_t readPeripheral32(std::uint32_t address)
    {
        if (m_direct.readable(address, 4))
            return read32(address);
        std::uint32_t value = 0;
        if (!library().read32(address, &value))
            throw MemoryError{address, false};
        m_run.dataAccess(address, value, 4, true);
        return value;
    }
    // The Cortex-M3 core's ICSR read after each instruction: while the library's answer cannot change
    // (its QuellinSystemControlReads export) the reads are counted here and handed over later.
    std::uint32_t readSystemControl(std::uint32_t address)
    {
        if (m_icsrQuiet && !m_run.dataHooks()) {
            --m_icsrQuiet;
            ++m_icsrMade;
            return m_icsrAnswer;
        }
        return readSystemControlOfLibrary(address);
    }
    // The library, once it has taken the ICSR reads counted here: every call into it goes through this.
    QuellinMemoryInterface &library()
    {
        if (m_icsrMade | m_icsrQuiet)
            settleSystemControlReads();
        m_interruptQuietCount = 0;
        if (m_queue)
            codeMayChange();
        return m_memory;
    }
    // Writes that may reach code, for the core's checked records: its lines of code, its generation
    // and its queue. Each such write (a store into a line of code, any call into the library) moves
    // the generation on, the queue's next word held first.
    void watchCode(std::uint64_t *generation, ARMPrefetchSimulator *queue);
    std::uint64_t *codeLines() const { return m_codeLines.get(); }
    // Before a store of size bytes into a direct region.
    void noteWrite(std::uint32_t address, unsigned size)
    {
        if (m_codeLines && (codeLine(address) | codeLine(address + size - 1)))
            codeWritten(address, size);
    }
    void codeMayChange()
    {
        m_queue->holdNext();
        ++*m_codeGeneration;
    }
    // The ARM7/ARM9 core's interrupt query before each step: answered here while the library says its
    // answer stays 0 (its QuellinInterruptQuiet export) and nothing else called it.
    std::uint32_t queryInterrupt(std::uint32_t executed)
    {
        if (executed - m_interruptQuietFrom < m_interruptQuietCount)
            return 0;
        return queryInterruptOfLibrary(executed);
    }
    void setInterruptQuiet(QuellinInterruptQuietFunction quiet)
    {
        m_interruptQuiet = quiet;
        m_interruptQuietCount = 0;
    }
    void setSystemControlReads(QuellinSystemControlReadsFunction reads)
    {
        settleSystemControlReads();
        m_systemControlReads = reads;
    }
    void writeLibrary8(std::uint32_t address, std::uint32_t value);
    void writeLibrary16(std::uint32_t address, std::uint32_t value);
    void writeLibrary32(std::uint32_t address, std::uint32_t value);
    std::uint32_t readLibrary8(std::uint32_t address);
    std::uint32_t readLibrary16(std::uint32_t address);
    std::uint32_t readLibrary32(std::uint32_t address);
    // Instruction fetches; false: refused.
    bool fetchWord(std::uint32_t address, std::uint32_t &word);
    bool fetchHalfword(std::uint32_t address, std::uint16_t &halfword);
    bool findFetchWindow(std::uint32_t address, ARMPrefetchSimulator::FetchWindow &window) const;

    QuellinMemoryInterface &m_memory;
    RunControl m_run;
    DirectMemory m_direct;
    bool m_bigEndian = false;
    // Unaligned halfword and word accesses at their exact address, made of byte accesses
    // (Cortex-M3); otherwise word accesses are aligned down.
    bool m_exactUnaligned = false;

private:
    template <class> friend class BlockEngine;
    template <class> friend struct BlockOperations;
    std::uint32_t readSystemControlOfLibrary(std::uint32_t address);
    std::uint32_t queryInterruptOfLibrary(std::uint32_t executed);
    struct FreeLines
    {
        void operator()(std::uint64_t *lines) const { std::free(lines); }
    };
    std::unique_ptr<std::uint64_t, FreeLines> m_codeLines;
    std::uint64_t *m_codeGeneration = nullptr;
    ARMPrefetchSimulator *m_queue = nullptr;
    bool codeLine(std::uint32_t address) const
    {
        constexpr unsigned shift = ARMInstructionSetSimulatorWithRegisters::codeLineShift;
        return (m_codeLines.get()[address >> (shift + 6)] >> ((address >> shift) & 63)) & 1;
    }
    void codeWritten(std::uint32_t address, unsigned size);
    QuellinInterruptQuietFunction m_interruptQuiet = nullptr;
    std::uint32_t m_interruptQuietFrom = 0;
    std::uint32_t m_interruptQuietCount = 0;
    void settleSystemControlReads();
    QuellinSystemControlReadsFunction m_systemControlReads = nullptr;
    std::uint32_t m_icsrMade = 0;   // reads answered here that the library has not taken
    std::uint32_t m_icsrQuiet = 0;  // further reads that answer m_icsrAnswer
    std::uint32_t m_icsrAnswer = 0;

    bool writeBytesOf(std::uint32_t address, std::uint32_t value, unsigned size);
    bool readBytesOf(std::uint32_t address, std::uint32_t &value, unsigned size);
};

// The control of a simulator target's core, whatever the core: reset, step, the run entry and the
// rest the target needs. The core runs on the caller's thread; the name only says that the target
// drives it. The memory is a member, reached by the core through ThreadedCore.
class ThreadedSimulator
{
public:
    explicit ThreadedSimulator(QuellinMemoryInterface &memory);
    virtual ~ThreadedSimulator() = default;

    virtual void setRegisters(ARMRegisters *registers) = 0;
    // May throw MemoryError (a Cortex-M3 reads its vector table).
    virtual void reset() = 0;
    // May throw MemoryError from accesses the core makes outside an instruction.
    virtual void step() = 0;
    // Steps until a stop (SimulatorRun.h); may throw MemoryError as step does.
    virtual RunStop run(const RunLimits &limits) = 0;
    // The stop request, the hooks and the execution filter of run.
    RunControl &runControl() { return m_targetMemory.m_run; }
    // The library's regions (empty: every access calls the library).
    DirectMemory &directMemory() { return m_targetMemory.m_direct; }
    // The data byte order, of the core and of the direct regions.
    void setBigEndian(bool bigEndian);
    virtual void setRunning(bool running) = 0;
    virtual bool isRunning() = 0;
    virtual void setInterruptsEnabled(bool enabled) = 0;
    virtual bool interruptsEnabled() = 0;
    virtual void setVectorCatch(std::uint32_t mask) = 0;
    virtual std::uint32_t vectorCatch() = 0;
    virtual std::uint32_t caughtException() = 0;

    // What the target needs beyond the slots above.
    virtual bool isARM() const = 0;
    virtual void raiseInterrupt(int number) = 0;
    // The debug channel (ARM core only; the Cortex-M3 core answers false and takes nothing).
    virtual bool toTargetFull() { return false; }
    virtual void putToTarget(std::uint32_t) {}
    virtual bool toHostFull() { return false; }
    virtual std::uint32_t takeToHost() { return 0; }
    virtual bool readCP15(std::uint32_t, std::uint32_t, std::uint32_t &) { return false; }
    // The bookkeeping both cores share: instruction count, trace, execution counts.
    virtual ARMInstructionSetSimulatorWithRegisters &core() = 0;
    // The board library for calls from outside the core (the debugger's accesses, reset).
    QuellinMemoryInterface &library() { return m_targetMemory.library(); }
    void setSystemControlReads(QuellinSystemControlReadsFunction reads) { m_targetMemory.setSystemControlReads(reads); }
    void setInterruptQuiet(QuellinInterruptQuietFunction quiet) { m_targetMemory.setInterruptQuiet(quiet); }

    // How many steps the run entry has run as blocks of decoded code.
    virtual std::uint64_t stepsInBlocks() const { return 0; }
    // Host code for the hot blocks (on where the host has a generator), and how many got it.
    virtual void setHostCode(bool on) = 0;
    virtual std::uint64_t blocksInHostCode() const = 0;

    // Why the core last stopped on its own when it met an instruction it does not simulate; empty
    // otherwise. Cleared by takeStopText.
    QString takeStopText();

protected:
    template <class> friend class BlockEngine;
    template <class> friend struct BlockOperations;
    void noteUnsupported(const char *mnemonic, std::uint32_t address, bool thumb);

    SimulatorTargetMemory m_targetMemory;
    QString m_stopText;
};

// A core of the simulator target: the simulator core Core with its memory and fetches routed to
// the target's memory.
template <class Core> class ThreadedCore : public Core, public ThreadedSimulator
{
public:
    template <class... CoreArguments>
    ThreadedCore(QuellinMemoryInterface &memory, CoreArguments... arguments)
        : Core(arguments...), ThreadedSimulator(memory)
    {
        // The queue's visible behaviour without a read ahead; records run unfetched until code may
        // have been written.
        this->oneAhead = true;
        this->lazyAhead = true;
        m_targetMemory.watchCode(&this->codeGeneration, this);
        this->codeLines = m_targetMemory.codeLines();
    }
    static constexpr bool checkedRecords = true;
    // The queue's fetch; an instruction it held from before a write is not checked against memory.
    bool fetch(bool arm, std::uint32_t address, std::uint32_t &instruction)
    {
        const bool ok = Core::fetch(arm, address, instruction);
        this->heldFetch = this->deliveredHeld;
        return ok;
    }

    void write8(std::uint32_t a, std::uint32_t v) override { m_targetMemory.write8(a, v); }
    void write16(std::uint32_t a, std::uint32_t v) override { m_targetMemory.write16(a, v); }
    void write32(std::uint32_t a, std::uint32_t v) override { m_targetMemory.write32(a, v); }
    std::uint32_t read8(std::uint32_t a) override { return m_targetMemory.read8(a); }
    std::uint32_t read16(std::uint32_t a) override { return m_targetMemory.read16(a); }
    std::uint32_t read32(std::uint32_t a) override { return m_targetMemory.read32(a); }
    bool fetchWord(std::uint32_t a, std::uint32_t &w) override { return m_targetMemory.fetchWord(a, w); }
    bool fetchHalfword(std::uint32_t a, std::uint16_t &h) override { return m_targetMemory.fetchHalfword(a, h); }
    bool findFetchWindow(std::uint32_t a, ARMPrefetchSimulator::FetchWindow &w) override
    {
        return m_targetMemory.findFetchWindow(a, w);
    }

    void setRegisters(ARMRegisters *record) override
    {
        Core::setRegisters(record);
        ++this->codeGeneration;
    }
    void reset() override
    {
        ++this->codeGeneration;
        Core::reset();
        this->held = false;
    }
    void step() override { Core::step(); }
    RunStop run(const RunLimits &limits) override
    {
        return m_targetMemory.m_run.run(static_cast<Core &>(*this), [this] { Core::step(); }, limits);
    }
    // The run of a final class Leaf, stepping through Leaf's own handlers and operations.
    template <class Leaf> RunStop runAs(Leaf &leaf, const RunLimits &limits)
    {
        return m_targetMemory.m_run.run(leaf, [&leaf] { leaf.runStepAs(leaf); }, limits);
    }
    void setRunning(bool run) override { Core::running = run; }
    bool isRunning() override { return Core::running; }
    ARMInstructionSetSimulatorWithRegisters &core() override { return *this; }
};
