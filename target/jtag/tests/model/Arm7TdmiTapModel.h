#pragma once

#include "target/jtag/tests/model/JtagTapModel.h"
#include "target/jtag/tests/model/ModelRam.h"

#include "target/sim/Quellin.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QuellinMemoryInterface;

// An ARM7TDMI TAP before the simulator's ARM7 core over a board's memory. Instructions EXTEST 0,
// SCAN_N 2, RESTART 4, INTEST 0xC, IDCODE 0xE, BYPASS 0xF (others act as BYPASS); scan chain 0
// (105 cells, not modelled), 1 (BREAKPT and the data bus, D31 first) and 2 (EmbeddedICE: 32 data
// bits, 5 address bits, read/write). EmbeddedICE: debug control and status, vector catch, DCC
// control and data, two watchpoint units (unit 1's match feeds unit 0's RANGE input).
//
// The core runs one instruction per TCK cycle until a breakpoint, a watchpoint, DBGRQ or a vector
// catch puts it in debug state. There it takes one core clock per TCK cycle spent in Run-Test/Idle
// with INTEST and chain 1 selected, fetching the words scanned into chain 1 through the ARM7
// three-stage pipeline (a store drives its data for the next capture, a load samples the next
// update), so the PC values debuggers compute hold as on the hardware. RESTART in Run-Test/Idle
// runs the instruction that follows one scanned with BREAKPT set at system speed; a branch there
// leaves debug state, any other instruction returns to it.
//
// As an ARM926EJ-S (variant ARM9) the core is a v5TE one, SCAN_N has 5 bits and chain 1 has 67
// cells: the data bus D0 first, three control bits (the last one SYSSPEED), then the instruction
// bus from bit 31 down. Instruction and data buses are separate: a debug-speed cycle that moves data
// or executes a load or store still counts a fetch address, and RESTART runs the instruction before
// the one scanned with SYSSPEED.
class Arm7TdmiTapModel : public JtagTapModel
{
public:
    static constexpr std::uint32_t defaultIdcode = 0x3F0F0F0Fu;
    static constexpr std::uint32_t arm926Idcode = 0x07926F0Fu;
    enum class Entry { Breakpoint, Watchpoint, DebugRequest, VectorCatch, SystemSpeed };
    enum class Variant { ARM7TDMI, ARM9 };

    explicit Arm7TdmiTapModel(QuellinMemoryInterface &memory, std::uint32_t idcode = defaultIdcode,
                              Variant variant = Variant::ARM7TDMI);
    bool isARM9() const { return m_variant == Variant::ARM9; }
    ~Arm7TdmiTapModel() override;

    Quellin &core();
    ARMRegisters &registers();
    QuellinMemoryInterface &board() { return m_board; }
    bool inDebugState() const { return m_debug; }
    Entry lastEntry() const { return m_lastEntry; }
    // The address execution resumes at after the last debug entry (the PC a debugger reports).
    std::uint32_t entryAddress() const { return m_entryAddress; }
    // The core's registers as they were at the last entry into debug state (a debugger then uses
    // r0 and others for its own accesses and restores them on leaving).
    const ARMRegisters &entryRegisters() const { return m_entryRegisters; }
    // Entries into debug state so far, system-speed returns not counted.
    unsigned debugEntries = 0;
    std::uint32_t iceRegister(unsigned n) const { return m_ice[n & 31]; }
    unsigned selectedChain() const { return m_chain; }
    // Resets the core (as SRST released does).
    void resetCore();

    // Fault switches: a core that never enters debug state (DBGRQ, breakpoints and catches do
    // nothing), and one that stalls in a system-speed access instead of returning to debug state.
    bool neverHalts = false;
    bool neverReturnsToDebug = false;
    // Vector catch register present (ARM9-style catch on the vector fetch).
    bool hasVectorCatch = true;
    // RAM answered in front of the board (unmapped until map is called).
    ModelRam extraRam;
    // TCK cycles per instruction while the core runs (a slower core costs the tests less time).
    unsigned clocksPerInstruction = 1;
    // The next lateReturns system-speed accesses take lateReturnClocks TCK cycles before the core
    // is back in debug state (a slow memory: the debug status shows it away meanwhile).
    unsigned lateReturns = 0;
    unsigned lateReturnClocks = 0;
    // When set, told of every debug entry and exit and of every instruction run in debug state.
    std::function<void(const char *line)> trace;

    void tick() override;
    void systemReset(bool asserted) override;

protected:
    unsigned dataRegisterLength(std::uint32_t instruction) override;
    void captureDR(std::uint32_t instruction, ScanRegister &reg) override;
    void updateDR(std::uint32_t instruction, const ScanRegister &reg) override;
    void runTestIdle() override;
    void instructionChanged(std::uint32_t) override { m_restartDone = false; }

private:
    class Core;
    struct Slot
    {
        std::uint32_t word = 0;
        std::uint32_t address = 0;
        bool breakpt = false;
    };
    struct Executing
    {
        Slot slot;
        unsigned reads = 0, writes = 0;
        unsigned cycle = 0;
    };

    std::uint32_t readIce(unsigned n) const;
    void writeIce(unsigned n, std::uint32_t value);
    bool unitMatches(unsigned unit, std::uint32_t address, std::uint32_t data, std::uint32_t busSignals, bool range) const;
    // Whether the watchpoint units trigger on a bus cycle (fetch or data).
    bool triggers(std::uint32_t address, std::uint32_t data, bool write, unsigned size, bool fetch) const;
    void enterDebug(Entry why, std::uint32_t resume);
    void coreClock();
    void fetchCycle();
    // A cycle without a fetch: on ARM9 the fetch address still moves on.
    void dataCycle();
    // Runs an instruction at debug speed; true when it wrote the PC (the pipeline is then flushed).
    bool execute(Executing &e);
    void classify(Executing &e) const;
    void restart();
    void flush(std::uint32_t address);
    bool thumb() const;

    QuellinMemoryInterface &m_board;
    Variant m_variant;
    std::unique_ptr<Core> m_core;
    std::uint32_t m_ice[32] = {};
    unsigned m_chain = 0;
    unsigned m_readAddress = 0;
    bool m_debug = false;
    bool m_stalled = false;
    unsigned m_returnIn = 0;
    std::uint32_t m_returnTo = 0;
    bool m_inReset = false;
    bool m_restartDone = false;
    unsigned m_clockCount = 0;
    bool m_debugRequest = false;
    Entry m_lastEntry = Entry::DebugRequest;
    std::uint32_t m_entryAddress = 0;
    ARMRegisters m_entryRegisters;
    bool m_entryThumb = false;
    bool m_captureBreakpt = false;
    // The debug-state pipeline: the words fetched and not yet executing, the instruction in
    // execute, the data bus as scanned in and as driven by a store.
    std::deque<Slot> m_pipe;
    std::unique_ptr<Executing> m_current;
    std::uint32_t m_fetchAddress = 0;
    std::uint32_t m_busIn = 0;
    std::uint32_t m_instructionIn = 0;
    bool m_breakptIn = false;
    bool m_driving = false;
    std::uint32_t m_busOut = 0;
    std::vector<std::uint32_t> m_loaded;
    std::vector<std::uint32_t> m_stored;
};
