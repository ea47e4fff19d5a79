#pragma once

#include "target/sim/ARMDecodedInstruction.h"
#include "target/sim/DirectMemory.h"
#include "target/sim/HostCodeMemory.h"
#include "target/sim/SimulatorRun.h"
#include "target/sim/X64Emitter.h"

#include <cstdint>
#include <memory>
#include <vector>

template <class Core> class BlockEngine;
template <class Core> struct BlockOperations;
template <class Core> class BlockCompiler;

// One instruction of a block, decoded once: its handler and operands. Register operands are words of
// the register record as the block's mode sees them.
template <class Core> struct BlockOp
{
    // Runs this instruction and, while nothing ends the block, the ones after it; answers the op after
    // the last one that completed.
    using Handler = const BlockOp *(*)(BlockEngine<Core> &, const BlockOp *, std::uint32_t *);
    Handler run = nullptr;
    Handler body = nullptr;     // of a conditional instruction: run once its condition passed
    std::uint32_t address = 0;
    std::uint32_t imm = 0;      // immediate, offset, constant, address, register list or branch target
    std::uint8_t d = 0, n = 0, m = 0, s = 0;
    std::uint8_t shift = 0;
    std::uint8_t cond = 14;
    std::uint8_t size = 4;
    mutable std::uint8_t region = 0;   // the memory region it reached last
    std::uint32_t next() const { return address + size; }
};

// Straight-line code decoded once, with the bytes it was decoded from (compared with memory again
// whenever code may have been written) and its runs not yet in the execution counts.
template <class Core> struct alignas(64) Block
{
    static constexpr unsigned maxOps = 64;
    // What the link to the next one reads, in one cache line with the counts of the first exits.
    std::uint32_t address = 0;
    std::uint32_t state = ~0u;           // the processor state it was decoded for
    std::uint64_t generation = 0;        // the core's code generation it was last checked at
    unsigned count = 0;                  // 0: no block starts here
    bool dirty = false;                  // on the engine's list of blocks with runs to count
    bool openIfThen = false;             // it ends inside an if-then block (nothing follows it directly)
    std::uint8_t heat = 0;               // its runs until host code is made for it (BlockEngine::warm)
    Block *follows[2] = {};              // the blocks that ran after it last (BlockEngine::nowhere: none)
    // What runs it: its host code, or its first op; and where another block's host code goes on
    // into its host code (null: it has none).
    typename BlockOp<Core>::Handler entry = nullptr;
    const void *chained = nullptr;
    std::uint32_t exits[maxOps] = {};    // runs that ended after op i, not yet counted
    alignas(32) BlockOp<Core> ops[maxOps + 1];   // the last one ends the block
    std::uint32_t itBits[maxOps] = {};   // in an if-then block: the CPSR's IT bits once op i is under way
    std::uint8_t map[16] = {};           // register number to record word
    std::uint32_t keys[maxOps + 16] = {};   // trace and execution-count keys (copied 16 at a time)
    unsigned bytes = 0;
    const std::uint8_t *code = nullptr;  // the bytes in the library's region
    std::uint8_t copy[maxOps * 4] = {};
    ARMDecodedInstruction decoded[maxOps];

    // Whether this block starts at the record's PC in its state, checked since code was last written
    // (it ran before, so it has ops).
    bool startsAt(const std::uint32_t *w, std::uint64_t codeGeneration) const
    {
        if (Core::cortexM)
            return address == (w[15] & ~1u) && generation == codeGeneration;
        return address == w[15] && state == (w[16] & 0x3F) && generation == codeGeneration;
    }
};

// The run entry of a simulator target's core (Core: the final class): straight-line code runs as blocks
// of decoded ops with the run's checks between blocks, everything else by the core's own step. A block
// runs only where it leaves what the steps would: no data hooks, no breakpoint inside it, room in the
// trace, the board library's answers to interrupt and ICSR queries known to stay the same, the
// instruction queue holding nothing read before a write. An instruction a block's op does not take
// (an access outside the direct regions, into code, unaligned; an instruction without an op) runs
// through the core's handlers as its step would.
template <class Core> class BlockEngine
{
public:
    explicit BlockEngine(Core &core) : m_core(core) {}
    BlockEngine(const BlockEngine &) = delete;
    BlockEngine &operator=(const BlockEngine &) = delete;

    RunStop run(const RunLimits &limits);
    // Forgets every block, its runs counted and traced first.
    void flush();
    // Steps run as blocks so far.
    std::uint64_t steps() const { return m_steps; }
    // Host code for hot blocks where the host has a generator (on by default); off, every block runs
    // as its ops.
    void setHostCode(bool on);
    // Blocks given host code so far.
    std::uint64_t hostCodeBlocks() const { return m_hostCodeBlocks; }

private:
    friend struct BlockOperations<Core>;
    friend class BlockCompiler<Core>;
    using Op = BlockOp<Core>;
    using Ops = BlockOperations<Core>;
    static constexpr unsigned slotCount = 4096;
    static constexpr unsigned chainSteps = 2048;

    struct Region
    {
        std::uint32_t base = 0;
        std::uint32_t size = 0;   // at least 4
        std::uint8_t *bytes = nullptr;
        bool writes = false;
    };

    void prepare();
    unsigned runBlock(std::uint64_t most);
    Block<Core> *blockAt(const std::uint32_t *w);
    Block<Core> *find(std::uint32_t pc, std::uint32_t state);
    // What a block's follows hold where no block followed it: a block that starts at no PC.
    static Block<Core> *nowhere()
    {
        static Block<Core> none = [] {
            Block<Core> b;
            b.address = 1;
            return b;
        }();
        return &none;
    }
    bool quiet(unsigned steps);
    void build(Block<Core> &b, std::uint32_t pc, std::uint32_t state);
    bool recheck(Block<Core> &b);
    void markLines(const Block<Core> &b);
    __attribute__((noinline)) bool interruptsQuiet(unsigned steps);
    __attribute__((noinline)) bool systemControlQuiet(unsigned steps);
    void takeQuietReads(std::uint32_t reads);
    void countRuns(Block<Core> &b);
    void traceLog();
    void settle();
    // A block's run before it runs: the one that makes it hot gets its host code.
    __attribute__((noinline)) void warm(Block<Core> &b);
    void forgetHostCode();
    static constexpr std::uint8_t hostCodeAfter = 2;      // runs
    static constexpr std::uint8_t settledHeat = 0xFF;    // made, or never to be

    // Whether [a, a + n) lies inside the region op reached last (a writable one for a store); p: where.
    template <unsigned N, bool Write>
    __attribute__((always_inline)) bool reaches(std::uint32_t a, const Op *op, std::uint8_t *&p) const
    {
        const Region &r = m_regions[op->region];
        const std::uint32_t offset = a - r.base;
        p = r.bytes + offset;
        return offset < r.size - (N - 1) && (!Write || r.writes);
    }
    // The same in any region; op keeps the one found.
    __attribute__((noinline)) std::uint8_t *search(std::uint32_t a, std::uint32_t n, bool write, const Op *op);
    // Whether a store at a may reach code the core has decoded.
    bool holdsCode(std::uint32_t a) const;

    Core &m_core;
    std::vector<std::unique_ptr<Block<Core>>> m_slots;
    std::vector<Block<Core> *> m_dirty;
    Region m_regions[DirectMemory::maxRegions];
    unsigned m_regionCount = 0;
    unsigned m_regionVersion = ~0u;
    unsigned m_filterVersion = ~0u;
    bool m_swap = false;   // the board's byte order is not the host's (blocks are decoded in it)
    std::uint64_t m_steps = 0;

    // Of the chain of blocks under way, for host code that goes on to the next block itself: only
    // while the trace takes its keys later and the counts are on (m_chaining), up to the budget of
    // steps, into blocks checked at the code generation the chain began with.
    bool m_chaining = false;
    std::uint32_t m_budget = 0;
    std::uint64_t m_chainGeneration = 0;

    bool m_hostCodeOn = HostCodeMemory::supported;
    HostCodeMemory m_hostCode;
    x64::Emitter m_emitter;
    std::uint64_t m_hostCodeBlocks = 0;

    // The blocks run since the trace last took their keys (settle), while it wraps with a capacity.
    struct Ran
    {
        const Block<Core> *block;
        unsigned done;
    };
    static constexpr unsigned logSize = 4096;
    Ran m_log[logSize];
    unsigned m_logged = 0;

    // The block under way.
    Block<Core> *m_block = nullptr;
    const Op *m_current = nullptr;     // the op that left for the core's handlers last
    std::uint32_t m_before = 0;        // the steps of the blocks before it since runBlock began
    std::uint32_t m_taken = 0;         // Cortex-M3: the ICSR reads of those steps handed to the library
    bool m_left = false;               // an instruction in the core's handlers ended the block

    // The flags while blocks run, apart from the record's PSR word: N and Z of m_nz (its top bit, and
    // whether it is 0), C and V (0 or 1). Into the word before the core's handlers and after the blocks.
    std::uint32_t m_nz = 0;
    std::uint32_t m_carry = 0;
    std::uint32_t m_overflow = 0;
    // Takes the flags from the PSR word; false where the ops cannot keep them (N and Z both set, bits
    // outside the core's PSR, which the ops would clear).
    bool unpackFlags(const std::uint32_t *w)
    {
        const std::uint32_t p = w[16];
        if ((p & ~Core::psrBits) || (p >> 30) == 3)
            return false;
        m_nz = (p & 0x80000000u) | (((p >> 30) & 1) ^ 1);
        m_carry = (p >> 29) & 1;
        m_overflow = (p >> 28) & 1;
        return true;
    }
    void packFlags(std::uint32_t *w) const
    {
        w[16] = (w[16] & 0x0FFFFFFFu) | (m_nz & 0x80000000u) | (std::uint32_t(m_nz == 0) << 30) | (m_carry << 29)
            | (m_overflow << 28);
    }
    unsigned m_stack = 13;             // Cortex-M3: the record's word of the stack pointer in use
};
