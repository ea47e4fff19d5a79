// The simulator target's run entry runs straight-line code as blocks of decoded ops. Random programs
// (with their stores into code, faults, interrupts, SysTick exceptions, breakpoints and a full trace)
// leave the same registers, memory, trace, execution counts and stops as the same program run step by
// step (a data hook on forces every step through the core's own step).

#include "SimulatorTestMemories.h"

#include "target/sim/ARMThreadedSimulator.h"
#include "target/sim/CM3ThreadedSimulator.h"
#include "target/sim/HostCodeMemory.h"
#include "target/sim/include/QuellinMemoryInterface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <iomanip>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

namespace {

// RAM at 0 (code, vectors and data), SRAM at 0x20000000 and a read-only region at 0x08000000, all
// handed to the core as direct regions; a counter at 0x40000000 and, for the Cortex-M3, the system
// control space behind the library's calls. ARM7: an IRQ request every `interval` instructions, told
// through the interrupt-quiet export. Cortex-M3: SysTick pending after every `interval` ICSR reads,
// told through the system-control-reads export.
class RandomBoard final : public ByteLibrary
{
public:
    static constexpr std::uint32_t ramSize = 0x20000, sramBase = 0x20000000, sramSize = 0x10000;
    static constexpr std::uint32_t romBase = 0x08000000, romSize = 0x1000;
    static constexpr std::uint32_t icsr = 0xE000ED04, pendSTSet = 1u << 26;

    explicit RandomBoard(std::uint32_t interval) : m_interval(interval) {}

    bool write32(uint32_t a, uint32_t v) override
    {
        if (a == icsr) {
            m_pending = v & pendSTSet;
            return true;
        }
        return put(a, v, 4);
    }
    bool read32(uint32_t a, uint32_t *v) override
    {
        if (a == icsr) {
            readICSR();
            *v = m_pending ? pendSTSet : 0;
            return true;
        }
        return get(a, *v, 4);
    }
    uint32_t queryInterrupt(uint32_t executed) override { return executed % m_interval == m_interval - 1 ? 1 : 0; }

    static uint32_t interruptQuiet(QuellinMemoryInterface *memory, uint32_t executed)
    {
        const std::uint32_t interval = static_cast<RandomBoard *>(memory)->m_interval;
        return interval - 1 - executed % interval;
    }
    static uint32_t systemControlReads(QuellinMemoryInterface *memory, uint32_t made, uint32_t *answer)
    {
        auto *board = static_cast<RandomBoard *>(memory);
        for (std::uint32_t i = 0; i < made; ++i)
            board->readICSR();
        *answer = board->m_pending ? pendSTSet : 0;
        if (board->m_pending)
            return 1000000;
        return board->m_interval - 1 - board->m_reads % board->m_interval;
    }

    std::uint8_t *byte(std::uint32_t a) override
    {
        if (a < ramSize)
            return ram + a;
        if (a - sramBase < sramSize)
            return sram + (a - sramBase);
        if (a - romBase < romSize)
            return rom + (a - romBase);
        if (a - 0xE000E000u < sizeof scs)
            return scs + (a - 0xE000E000u);
        return nullptr;
    }
    // A counter at 0x40000000; the read-only region refuses stores.
    bool put(std::uint32_t a, std::uint32_t v, unsigned n) override
    {
        if (a - 0x40000000u < 16) {
            m_counter += v;
            return true;
        }
        if (a + n - 1 - romBase < romSize || a - romBase < romSize)
            return false;
        return ByteLibrary::put(a, v, n);
    }
    bool get(std::uint32_t a, std::uint32_t &v, unsigned n) override
    {
        if (a - 0x40000000u < 16) {
            v = ++m_counter;
            return true;
        }
        return ByteLibrary::get(a, v, n);
    }
    void readICSR()
    {
        if (++m_reads % m_interval == 0)
            m_pending = true;
    }
    std::vector<QuellinDirectRegion> regions()
    {
        return {{0, ramSize, ram, QUELLIN_REGION_PROGRAM_WRITES},
                {sramBase, sramSize, sram, QUELLIN_REGION_PROGRAM_WRITES},
                {romBase, romSize, rom, 0}};
    }

    std::uint8_t ram[ramSize] = {};
    std::uint8_t sram[sramSize] = {};
    std::uint8_t rom[romSize] = {};
    std::uint8_t scs[0x1000] = {};

private:
    std::uint32_t m_interval;
    std::uint32_t m_counter = 0;
    std::uint32_t m_reads = 0;
    bool m_pending = false;
};

// Stops at its addresses, and takes every data access without stopping.
class StopAt final : public SimulatorHooks
{
public:
    bool executionStop(std::uint32_t pc) override
    {
        for (std::uint32_t a : addresses)
            if (pc == a)
                return true;
        return false;
    }
    bool dataAccess(std::uint32_t, std::uint32_t, std::uint32_t, bool) override { return false; }

    std::vector<std::uint32_t> addresses;
};

enum class Kind { ARM, ARMThumb, CortexM3 };

// Instructions of the kinds compiled code is made of, with operands that reach memory, and random
// words for everything else.
class Program
{
public:
    Program(std::mt19937 &random, Kind kind) : r(random), m_kind(kind) {}

    std::uint32_t bits(unsigned n) { return n >= 32 ? std::uint32_t(r()) : std::uint32_t(r()) & ((1u << n) - 1); }
    bool chance(unsigned percent) { return bits(7) % 100 < percent; }
    // Registers: r0-r3 values, r4-r7 pointers (low registers for Thumb), r8-r12 values.
    std::uint32_t low() { return bits(3); }
    std::uint32_t pointer() { return 4 + bits(2); }
    std::uint32_t any() { return chance(5) ? 15 : bits(4) == 15 ? 14 : bits(4); }

    std::uint32_t arm()
    {
        const std::uint32_t cond = chance(70) ? 0xE : bits(4) == 0xF ? 0xE : bits(4);
        const std::uint32_t c = cond << 28;
        switch (bits(4)) {
        case 0: case 1: case 2: case 3: // data processing, immediate or shifted register
            return c | (bits(1) << 25) | (bits(4) << 21) | (bits(1) << 20) | (any() << 16) | (any() << 12)
                | (bits(1) ? bits(12) : (bits(8) << 4 | bits(4)) & 0xF7F);
        case 4: // data processing, register-shifted register
            return c | (bits(4) << 21) | (bits(1) << 20) | (bits(4) << 16) | (bits(4) << 12) | (bits(4) << 8)
                | (bits(2) << 5) | 0x10 | bits(4);
        case 5: case 6: // word and byte transfers
            return c | 0x04000000 | (bits(1) << 25) | (bits(5) << 20) | (pointer() << 16) | (any() << 12)
                | (bits(1) ? bits(8) : (bits(5) << 7 | bits(2) << 5 | low()));
        case 7: // halfword and signed transfers
            return c | (bits(1) << 24) | (bits(1) << 23) | (1u << 22) | (bits(1) << 21) | (bits(1) << 20)
                | (pointer() << 16) | (bits(3) << 12) | (bits(4) << 8) | 0x90 | ((1 + bits(1) + bits(1)) << 5)
                | bits(4);
        case 8: // block transfers
            return c | 0x08000000 | (bits(4) << 21) | (bits(1) << 20) | ((chance(50) ? 13 : pointer()) << 16)
                | (bits(16) & (chance(20) ? 0xFFFF : 0x7FFF));
        case 9: case 10: // branches near by
            return c | 0x0A000000 | (bits(1) << 24) | (std::uint32_t(int(bits(5)) - 16) & 0xFFFFFF);
        case 11: // bx / blx
            return c | 0x012FFF10 | (bits(1) << 5) | (chance(50) ? 14 : bits(4));
        case 12: // multiplies
            return c | (bits(2) << 20) | (bits(4) << 16) | (bits(4) << 12) | (bits(4) << 8) | 0x90 | bits(4);
        default:
            return bits(32);
        }
    }
    std::vector<std::uint16_t> thumb()
    {
        switch (bits(4)) {
        case 0: case 1: // shifts, add/subtract, immediate operations
            return {std::uint16_t(bits(13))};
        case 2: // data processing and high registers
            return {std::uint16_t(0x4000 | bits(10))};
        case 3: // transfers with a register or immediate offset from a pointer
            return {std::uint16_t(((0x5000 | bits(12)) & ~0x38u) | (pointer() << 3))};
        case 4:
            return {std::uint16_t(((0x6000 | bits(13)) & ~0x38u) | (pointer() << 3))};
        case 5: // sp-relative, adr, push/pop, adjust sp
            return {std::uint16_t(0x9000 | bits(12))};
        case 6:
            return {std::uint16_t(0xB000 | bits(12))};
        case 7: // conditional branches near by
            return {std::uint16_t(0xD000 | (bits(4) % 14) << 8 | (bits(4) | (bits(1) ? 0xF0 : 0)))};
        case 8: // if-then blocks (Cortex-M3)
            if (m_kind == Kind::CortexM3)
                return {std::uint16_t(0xBF00 | (bits(4) % 14) << 4 | (1 + bits(3) * 2 + (bits(1) ? 8 : 0)) % 16)};
            return {std::uint16_t(0xE000 | (bits(4) | (bits(1) ? 0x7F0 : 0)))};
        case 9: // 32-bit: bl near by, data processing, transfers
            if (m_kind != Kind::CortexM3)
                return {0xF000, std::uint16_t(0xF800 | bits(4))};
            switch (bits(2)) {
            case 0: return {0xF000, std::uint16_t(0xF800 | bits(4))};
            case 1: return {std::uint16_t(0xF000 | bits(11)), std::uint16_t(bits(15))};
            case 2: return {std::uint16_t(0xF8C0 | bits(5) << 4 | pointer()), std::uint16_t(bits(16))};
            default: return {std::uint16_t(0xEA00 | bits(9)), std::uint16_t(bits(15))};
            }
        default: {
            const std::uint16_t h = std::uint16_t(bits(16));
            if (ARMInstructionSetDecoder::isThumb32FirstHalf(h))
                return {h, std::uint16_t(bits(16))};
            return {h};
        }
        }
    }

private:
    std::mt19937 &r;
    Kind m_kind;
};

struct RandomRun
{
    RandomRun(Kind kind, std::uint32_t interval, bool bigEndian = false)
        : kind(kind), board(interval),
          core(kind == Kind::CortexM3 ? std::unique_ptr<ThreadedSimulator>(new CM3ThreadedSimulator(board, &record))
                                      : std::unique_ptr<ThreadedSimulator>(new ARMThreadedSimulator(board, &record, 2, 3)))
    {
        board.bigEndian = bigEndian;
        core->setBigEndian(bigEndian);
        const std::vector<QuellinDirectRegion> list = board.regions();
        EXPECT_EQ(core->directMemory().setRegions(list.data(), int(list.size())), "");
        if (kind == Kind::CortexM3)
            core->setSystemControlReads(&RandomBoard::systemControlReads);
        else
            core->setInterruptQuiet(&RandomBoard::interruptQuiet);
    }
    Kind kind;
    RandomBoard board;
    ARMRegisters record;
    std::unique_ptr<ThreadedSimulator> core;
};

std::string stateOf(RandomRun &run)
{
    std::ostringstream s;
    s << registerText(run.record);
    ARMInstructionSetSimulatorWithRegisters &c = run.core->core();
    s << "\nexecuted " << std::dec << c.instructionCount << " running " << run.core->isRunning() << " caught "
      << run.core->caughtException() << "\ntrace";
    for (std::uint32_t key : c.trace)
        s << ' ' << std::hex << key;
    s << "\ncounts";
    for (const auto &[key, count] : c.executionCounts)
        s << ' ' << std::hex << key << ':' << std::dec << count;
    return s.str();
}

// A random program from seed, and the same registers, on both runs.
void load(std::uint32_t seed, Kind kind, RandomRun &a, RandomRun &b)
{
    std::mt19937 random(seed);
    Program program(random, kind);
    // (address, value, size) in the board's byte order
    struct Piece
    {
        std::uint32_t address, value;
        unsigned size;
    };
    std::vector<Piece> code;
    for (std::uint32_t a = 0; a + 4 <= 0x2000;) {
        if (kind == Kind::ARM) {
            code.push_back({a, program.arm(), 4});
            a += 4;
        } else {
            for (std::uint16_t h : program.thumb())
                if (a + 2 <= 0x2000) {
                    code.push_back({a, h, 2});
                    a += 2;
                }
        }
    }
    if (kind == Kind::CortexM3) {
        // The stack; the faults' handlers go on after the halfword that faulted, PendSV and SysTick
        // return at once.
        code.push_back({0, RandomBoard::sramBase + 0x8000, 4});
        code.push_back({4, 0x1001, 4});
        for (std::uint32_t i = 2; i < 16; ++i)
            code.push_back({4 * i, i >= 14 ? 0x3F01u : 0x3F11u, 4});
        // bx lr; ldr r0, [sp, #24]; adds r0, #2; str r0, [sp, #24]; bx lr
        const std::uint16_t handlers[] = {0x4770, 0, 0, 0, 0, 0, 0, 0, 0x9806, 0x3002, 0x9006, 0x4770};
        for (std::uint32_t i = 0; i < sizeof handlers / 2; ++i)
            code.push_back({0x3F00 + 2 * i, handlers[i], 2});
    }
    for (RandomRun *run : {&a, &b}) {
        for (const Piece &p : code)
            run->board.put(p.address, p.value, p.size);
        run->core->reset();
        run->core->setRunning(true);
    }
    std::mt19937 values(seed ^ 0x5A5A5A5Au);
    std::uint32_t words[13];
    for (int i = 0; i < 13; ++i) {
        const std::uint32_t v = std::uint32_t(values());
        // r4-r7: pointers into SRAM, into the code itself, into the read-only region or at the counter
        // behind the library's calls, some unaligned, some past a region's end
        static constexpr std::uint32_t bases[8] = {RandomBoard::sramBase, 0x1000, RandomBoard::sramBase, 0x1000,
                                                   RandomBoard::sramBase, 0x1000, RandomBoard::romBase, 0x40000000};
        const std::uint32_t base = bases[v & 7];
        const std::uint32_t span = base == 0x40000000 ? 0xC : base == RandomBoard::romBase ? 0xFFC : base == 0x1000 ? 0x1FFC : 0xFFFC;
        if (i >= 4 && i <= 7)
            words[i] = base + ((v >> 3) & span) + (v & 0x100 ? 0 : (v >> 9) & 3);
        else
            words[i] = v % 3 == 0 ? v & 0xFF : v;
    }
    const std::uint32_t flags = (values() & 0xF) << 28;
    for (RandomRun *run : {&a, &b}) {
        std::uint32_t *w = run->record.words;
        for (int i = 0; i < 13; ++i)
            w[i] = words[i];
        w[13] = RandomBoard::sramBase + 0x8000;
        w[14] = 0x1001;
        w[15] = 0x1000;
        if (kind == Kind::ARM)
            w[16] = 0x1F;                 // System mode, interrupts enabled
        else if (kind == Kind::ARMThumb)
            w[16] = 0x3F;
        else
            w[16] = 0x01000000u | flags;
        if (kind == Kind::CortexM3)
            w[ARMRegisterNumber::SpMain] = w[13];
    }
}

// Why the run stopped; -1: a refused access outside an instruction left it.
int runOnce(RandomRun &run, const RunLimits &limits)
{
    try {
        return int(run.core->run(limits));
    } catch (const MemoryError &) {
        return -1;
    }
}

// The offset of the first byte that differs, -1 for none.
long firstDifference(const std::uint8_t *a, const std::uint8_t *b, std::size_t n)
{
    if (std::memcmp(a, b, n) == 0)
        return -1;
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return long(i);
    return -1;
}

void compareRandomPrograms(Kind kind, unsigned programs, unsigned steps, bool bigEndian = false)
{
    std::uint64_t inBlocks = 0, inHostCode = 0;
    for (unsigned seed = 1; seed <= programs; ++seed) {
        // Interrupts or SysTick every few hundred steps, none in every other program.
        const std::uint32_t interval = seed % 2 ? 50 + (seed * 13) % 1500 : 100000000;
        RandomRun a(kind, interval, bigEndian), b(kind, interval, bigEndian);
        load(seed, kind, a, b);
        std::mt19937 random(seed * 7919u);
        // Some runs with a breakpoint from the start, all with one set after a while (code has run as
        // blocks by then), some with a trace that fills up.
        const std::uint32_t at = 0x1000 + 2 * (random() % 0x800), later = 0x1000 + 2 * (random() % 0x100);
        StopAt stops;
        if (random() % 2)
            stops.addresses.push_back(at);
        for (RandomRun *run : {&a, &b}) {
            run->core->runControl().setHooks(&stops);
            run->core->runControl().executionFilter().addRange(at, 1);
            if (seed % 5 == 0) {
                run->core->core().traceWrap = false;
                run->core->core().traceCapacity = 300;
            }
        }
        b.core->runControl().setDataHooks(true);
        unsigned done = 0;
        bool added = false;
        while (done < steps && a.core->isRunning()) {
            if (done >= steps / 3 && !added) {
                added = true;
                stops.addresses.push_back(later);
                for (RandomRun *run : {&a, &b})
                    run->core->runControl().executionFilter().addRange(later, 1);
            }
            RunLimits limits;
            limits.steps = 1 + random() % 200;
            const int whyA = runOnce(a, limits), whyB = runOnce(b, limits);
            ASSERT_EQ(whyA, whyB) << "seed " << seed << " after " << done << " steps";
            ASSERT_EQ(stateOf(a), stateOf(b)) << "seed " << seed << " after " << done << " steps";
            ASSERT_EQ(firstDifference(a.board.ram, b.board.ram, sizeof a.board.ram), -1) << "seed " << seed;
            ASSERT_EQ(firstDifference(a.board.sram, b.board.sram, sizeof a.board.sram), -1) << "seed " << seed;
            if (whyA == int(RunStop::Breakpoint))
                for (RandomRun *run : {&a, &b})
                    run->core->setRunning(true);
            // A random program deep in nested faults says nothing more (and costs each step dearly).
            if (whyA < 0 || (kind == Kind::CortexM3 && static_cast<CM3ThreadedSimulator &>(*a.core).activeExceptions.size() > 3))
                break;
            done += unsigned(limits.steps);
        }
        inBlocks += a.core->stepsInBlocks();
        inHostCode += a.core->blocksInHostCode();
    }
    EXPECT_GT(inBlocks, programs * 100u) << "too few steps ran as blocks to say anything";
    // Where the host has a generator, the hot blocks of a board in its byte order run as host code.
    if (HostCodeMemory::supported && !bigEndian) {
        EXPECT_GT(inHostCode, programs) << "too few blocks ran as host code to say anything";
    }
}

} // namespace

TEST(BlockRun, RandomARMProgramsLeaveWhatTheirStepsLeave)
{
    compareRandomPrograms(Kind::ARM, 60, 3000);
}

TEST(BlockRun, RandomARMThumbProgramsLeaveWhatTheirStepsLeave)
{
    compareRandomPrograms(Kind::ARMThumb, 60, 3000);
}

TEST(BlockRun, RandomCortexM3ProgramsLeaveWhatTheirStepsLeave)
{
    compareRandomPrograms(Kind::CortexM3, 100, 3000);
}

TEST(BlockRun, RandomProgramsOnABigEndianBoardLeaveWhatTheirStepsLeave)
{
    compareRandomPrograms(Kind::ARM, 30, 3000, true);
    compareRandomPrograms(Kind::CortexM3, 40, 3000, true);
}

TEST(BlockRun, ABreakpointSetOnceALoopRanAsBlocksStopsAtIt)
{
    // 0x1000: adds r0, #1; b 0x1040 and 0x1040: b 0x1000 (Thumb, then ARM) run as blocks, the one at
    // 0x1040 going on to the one at 0x1000 directly; then a breakpoint at 0x1000, set between two runs.
    const struct
    {
        Kind kind;
        std::vector<std::uint8_t> head, back;
    } cases[] = {
        {Kind::CortexM3, {0x01, 0x30, 0x1D, 0xE0}, {0xDE, 0xE7}},
        {Kind::ARM, {0x01, 0x00, 0x80, 0xE2, 0x0D, 0x00, 0x00, 0xEA}, {0xEE, 0xFF, 0xFF, 0xEA}},
    };
    for (const auto &c : cases) {
        RandomRun run(c.kind, 100000000), unused(c.kind, 100000000);
        load(1, c.kind, run, unused);
        std::memcpy(run.board.ram + 0x1000, c.head.data(), c.head.size());
        std::memcpy(run.board.ram + 0x1040, c.back.data(), c.back.size());
        StopAt stops;
        run.core->runControl().setHooks(&stops);
        RunLimits limits;
        limits.steps = 1000;
        EXPECT_EQ(run.core->run(limits), RunStop::StepCount);
        EXPECT_GT(run.core->stepsInBlocks(), 900u);
        const std::uint32_t counted = run.record.words[0];
        stops.addresses.push_back(0x1000);
        run.core->runControl().executionFilter().addRange(0x1000, 1);
        EXPECT_EQ(run.core->run(limits), RunStop::Breakpoint);
        EXPECT_EQ(run.record.words[15], 0x1000u);
        EXPECT_EQ(run.record.words[0], counted);
    }
}

TEST(BlockRun, LoopsClosingOnTheirBlocksStartLeaveWhatTheirStepsLeave)
{
    // At 0x1000, each going back to 0x1000 at its end: a counted loop (subs, bne), one that compares
    // (cmp, blt), one that goes back unconditionally and leaves by a beq, a counted loop whose body is
    // a load, a store and a test (ands, bne), one whose adds sets the carry that the next adds's RRX
    // reads, and one through a table of addresses after its jump. Runs that end mid-turn or after many, a breakpoint in
    // the loop set after a while, and flags at the start that blocks cannot keep (N and Z both set),
    // beside the same program run step by step.
    const struct
    {
        Kind kind;
        std::vector<std::uint32_t> code;   // words (ARM) or halfwords (Thumb)
        std::uint32_t inLoop;              // the breakpoint's address
    } cases[] = {
        {Kind::CortexM3, {0x2064, 0x3103, 0x3801, 0xD1FC, 0xE7FA}, 0x1004},
        {Kind::CortexM3, {0x2000, 0x3001, 0x2864, 0xDBFC, 0xE7FA}, 0x1004},
        {Kind::CortexM3, {0x2000, 0x3001, 0x2864, 0xD000, 0xE7FB, 0xE7F9}, 0x1006},
        // movs r0, #25; loop: ldr r1, [r4]; adds r1, #1; str r1, [r4]; ands r2, r1, #3 (wide);
        // subs r0, #1; bne loop
        {Kind::CortexM3, {0x2019, 0x6821, 0x3101, 0x6021, 0xF011, 0x0203, 0x3801, 0xD1F8, 0xE7F6}, 0x1008},
        {Kind::ARM, {0xE3A00064, 0xE2811003, 0xE2500001, 0x1AFFFFFC, 0xEAFFFFFA}, 0x1008},
        {Kind::ARM, {0xE3A00000, 0xE2800001, 0xE3500064, 0xBAFFFFFC, 0xEAFFFFFA}, 0x1008},
        {Kind::ARM, {0xE3A00000, 0xE2800001, 0xE3500064, 0x0A000000, 0xEAFFFFFB, 0xEAFFFFF9}, 0x1008},
        // movs r0, #25; loop: adds r3, r3, r3; adds.w r1, r1, r2, rrx (the carry of the adds before it);
        // subs r0, #1; bne loop
        {Kind::CortexM3, {0x2019, 0x18DB, 0xEB11, 0x0132, 0x3801, 0xD1FA, 0xE7F8}, 0x1004},
        {Kind::ARM, {0xE3A00019, 0xE0933003, 0xE0911062, 0xE2500001, 0x1AFFFFFB, 0xEAFFFFF9}, 0x1008},
        // mov r0, #25; loop: ldr r1, [r4]; add r1, r1, #1; str r1, [r4]; ands r2, r1, #3; subs r0, r0, #1;
        // bne loop
        {Kind::ARM, {0xE3A00019, 0xE5941000, 0xE2811001, 0xE5841000, 0xE2112003, 0xE2500001, 0x1AFFFFF9, 0xEAFFFFF7},
         0x1010},
        // mov r0, #0; loop: and r2, r0, #3; add r0, r0, #1; ldr pc, [pc, r2, lsl #2]; b .; the table of
        // four cases, each adding to r1 and falling into the next; cmp r0, #100; blt loop
        {Kind::ARM, {0xE3A00000, 0xE2002003, 0xE2800001, 0xE79FF102, 0xEAFFFFFE, 0x1024, 0x1028, 0x102C, 0x1030,
                     0xE2811001, 0xE2811002, 0xE2811003, 0xE3500064, 0xBAFFFFF2, 0xEAFFFFF0},
         0x1028},
    };
    unsigned seed = 0;
    for (const auto &c : cases) {
        for (std::uint32_t flags : {0x0u, 0xCu}) {
            ++seed;
            RandomRun a(c.kind, 100000000), b(c.kind, 100000000);
            load(seed, c.kind, a, b);
            const unsigned size = c.kind == Kind::ARM ? 4 : 2;
            for (RandomRun *run : {&a, &b}) {
                for (std::size_t i = 0; i < c.code.size(); ++i)
                    run->board.put(0x1000 + std::uint32_t(i * size), c.code[i], size);
                run->record.words[4] = RandomBoard::sramBase + 0x100;
                run->record.words[16] = (run->record.words[16] & 0x0FFFFFFFu) | (flags << 28);
            }
            StopAt stops;
            for (RandomRun *run : {&a, &b})
                run->core->runControl().setHooks(&stops);
            b.core->runControl().setDataHooks(true);
            std::mt19937 random(seed);
            for (unsigned done = 0, turn = 0; done < 4000; ++turn) {
                if (turn == 3) {
                    stops.addresses.push_back(c.inLoop);
                    for (RandomRun *run : {&a, &b})
                        run->core->runControl().executionFilter().addRange(c.inLoop, 1);
                }
                RunLimits limits;
                limits.steps = turn % 2 ? 1 + random() % 60 : 100 + random() % 400;
                const int whyA = runOnce(a, limits), whyB = runOnce(b, limits);
                ASSERT_EQ(whyA, whyB) << seed << " after " << done;
                ASSERT_EQ(stateOf(a), stateOf(b)) << seed << " after " << done;
                ASSERT_EQ(firstDifference(a.board.sram, b.board.sram, sizeof a.board.sram), -1) << seed;
                if (whyA == int(RunStop::Breakpoint))
                    for (RandomRun *run : {&a, &b})
                        run->core->setRunning(true);
                done += unsigned(limits.steps);
            }
            EXPECT_GT(a.core->stepsInBlocks(), 300u) << seed;
        }
    }
}

TEST(BlockRun, TraceAndCountsSwitchedOnDuringARunEqualTheEndOfARunWithThemOnFromTheStart)
{
    for (Kind kind : {Kind::ARM, Kind::CortexM3}) {
        for (unsigned seed = 1; seed <= 20; ++seed) {
            RandomRun on(kind, 100000000), off(kind, 100000000);
            load(seed, kind, on, off);
            ARMInstructionSetSimulatorWithRegisters &late = off.core->core(), &early = on.core->core();
            late.traceEnabled = late.countingEnabled = false;
            RunLimits limits;
            limits.steps = 500;
            EXPECT_EQ(runOnce(on, limits), runOnce(off, limits)) << seed;
            const std::map<std::uint32_t, std::uint32_t> before = early.executionCounts.map();
            const std::uint32_t executed = early.instructionCount;
            late.traceEnabled = late.countingEnabled = true;
            limits.steps = 1500;
            EXPECT_EQ(runOnce(on, limits), runOnce(off, limits)) << seed;
            std::map<std::uint32_t, std::uint32_t> since = early.executionCounts.map();
            for (const auto &[key, count] : before)
                if ((since[key] -= count) == 0)
                    since.erase(key);
            EXPECT_EQ(late.executionCounts.map(), since) << seed;
            const std::vector<std::uint32_t> all = early.trace, tail = late.trace;
            ASSERT_EQ(tail.size(), std::min<std::size_t>(256, early.instructionCount - executed)) << seed;
            EXPECT_TRUE(std::equal(tail.begin(), tail.end(), all.end() - std::ptrdiff_t(tail.size()))) << seed;
        }
    }
}
