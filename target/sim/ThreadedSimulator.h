#pragma once

#include "target/sim/DirectMemory.h"
#include "target/sim/InstructionSetSimulatorMemoryInterface.h"
#include "target/sim/SimulatorRun.h"

#include <QString>

#include <cstdint>
#include <map>
#include <vector>

class ARMInstructionSetSimulatorWithRegisters;
class ARMRegisters;
class QuellinMemoryInterface;

// A simulator core of the simulator target: its data accesses go to the library's direct regions or
// its operations and, once they succeed and while a data breakpoint exists, to the run's hooks. The
// core runs on the caller's thread; the name only says that the target drives it.
class ThreadedSimulator : public InstructionSetSimulatorMemoryInterface
{
public:
    explicit ThreadedSimulator(QuellinMemoryInterface &memory);

    // Data accesses; a refusal throws MemoryError.
    void write8(std::uint32_t address, std::uint32_t value) override;
    void write16(std::uint32_t address, std::uint32_t value) override;
    void write32(std::uint32_t address, std::uint32_t value) override;
    std::uint32_t read8(std::uint32_t address) override;
    std::uint32_t read16(std::uint32_t address) override;
    std::uint32_t read32(std::uint32_t address) override;

    virtual void setRegisters(ARMRegisters *registers) = 0;
    // May throw MemoryError (a Cortex-M3 reads its vector table).
    virtual void reset() = 0;
    // May throw MemoryError from accesses the core makes outside an instruction.
    virtual void step() = 0;
    // Steps until a stop (SimulatorRun.h); may throw MemoryError as step does.
    virtual RunStop run(const RunLimits &limits) = 0;
    // The stop request, the hooks and the execution filter of run.
    RunControl &runControl() { return m_run; }
    // The library's regions (empty: every access calls the library).
    DirectMemory &directMemory() { return m_direct; }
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

    // Why the core last stopped on its own when it met an instruction it does not simulate; empty
    // otherwise. Cleared by takeStopText.
    QString takeStopText();

protected:
    // The library's instruction fetches (not reported to the breakpoints).
    bool fetchWordFromLibrary(std::uint32_t address, std::uint32_t &word);
    bool fetchHalfwordFromLibrary(std::uint32_t address, std::uint16_t &halfword);
    void noteUnsupported(const char *mnemonic, std::uint32_t address, bool thumb);
    bool writeBytesOf(std::uint32_t address, std::uint32_t value, unsigned size);
    bool readBytesOf(std::uint32_t address, std::uint32_t &value, unsigned size);

    QuellinMemoryInterface &m_memory;
    RunControl m_run;
    DirectMemory m_direct;
    bool m_bigEndian = false;
    QString m_stopText;
    // Unaligned halfword and word accesses at their exact address, made of byte accesses
    // (Cortex-M3); otherwise word accesses are aligned down.
    bool m_exactUnaligned = false;
};

// The six data accesses of a core that derives from ThreadedSimulator and a simulator core, both of
// which declare them.
#define THREADED_SIMULATOR_MEMORY_ACCESSES                                                                   \
    void write8(std::uint32_t a, std::uint32_t v) override { ThreadedSimulator::write8(a, v); }              \
    void write16(std::uint32_t a, std::uint32_t v) override { ThreadedSimulator::write16(a, v); }            \
    void write32(std::uint32_t a, std::uint32_t v) override { ThreadedSimulator::write32(a, v); }            \
    std::uint32_t read8(std::uint32_t a) override { return ThreadedSimulator::read8(a); }                    \
    std::uint32_t read16(std::uint32_t a) override { return ThreadedSimulator::read16(a); }                  \
    std::uint32_t read32(std::uint32_t a) override { return ThreadedSimulator::read32(a); }                  \
    bool fetchWord(std::uint32_t a, std::uint32_t &w) override { return fetchWordFromLibrary(a, w); }        \
    bool fetchHalfword(std::uint32_t a, std::uint16_t &h) override { return fetchHalfwordFromLibrary(a, h); } \
    bool findFetchWindow(std::uint32_t a, FetchWindow &w) override                                           \
    {                                                                                                         \
        std::uint8_t *bytes = nullptr;                                                                        \
        if (!m_direct.regionOf(a, w.base, w.size, bytes))                                                     \
            return false;                                                                                     \
        w.bytes = bytes;                                                                                      \
        w.bigEndian = ThreadedSimulator::m_bigEndian;                                                         \
        return true;                                                                                          \
    }
