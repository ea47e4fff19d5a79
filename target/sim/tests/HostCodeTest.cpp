// The host code of hot blocks leaves what the blocks' ops leave. Each program below loops over the
// corners where the generated code works on its own (flags of additions, subtractions and shifts,
// conditions, accesses at the edges of the direct regions and between them, exits in the middle of a
// block, a store into code it was made from) and runs on two cores, one with host code and one whose
// blocks run as their ops; after every run of a random number of steps both have the same registers,
// flags, memory, trace, execution counts and stop.

#include "SimulatorTestMemories.h"
#include "ToolChain.h"

#include "target/sim/ARMThreadedSimulator.h"
#include "target/sim/CM3ThreadedSimulator.h"
#include "target/sim/HostCodeMemory.h"
#include "target/sim/include/QuellinMemoryInterface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// (a namespace of its own: the test programs' sources are compiled in batches)
namespace hostcode {

// RAM at 0 (vectors, code at 0x1000), SRAM at 0x20000000 and a read-only region at 0x08000000, all
// direct regions; a counter at 0x40000000 behind the library's calls. No interrupts, and an ICSR that
// stays 0.
class EdgeBoard final : public ByteLibrary
{
public:
    // The edges follow from these sizes: the last word of SRAM is 0x20000000 + 0x1000 - 4 =
    // 0x20000FFC and that of the read-only region 0x080000FC, which the load and store programs
    // below use as literal addresses. Changing a size here means changing those programs too.
    static constexpr std::uint32_t ramSize = 0x4000, sramBase = 0x20000000, sramSize = 0x1000;
    static constexpr std::uint32_t romBase = 0x08000000, romSize = 0x100, counter = 0x40000000;

    // Byte i is the low eight bits of i * 7, exclusive-ored with 0x5A, so rom[0] is 0x5A and
    // rom[1] is 0x5D. As 7 is odd, no two of the 256 bytes are equal, and a load from a wrong
    // offset gives a different value.
    EdgeBoard()
    {
        for (std::uint32_t i = 0; i < romSize; ++i)
            rom[i] = std::uint8_t(0x5A ^ (i * 7));
    }
    // The answer is the same at each call, so it does not matter that the two cores may ask at
    // different steps or a different number of times. The same holds for the function below.
    static uint32_t interruptQuiet(QuellinMemoryInterface *, uint32_t) { return 100000000; }
    static uint32_t systemControlReads(QuellinMemoryInterface *, uint32_t, uint32_t *answer)
    {
        *answer = 0;
        // The 0 stored in the answer has to agree with get(), which also reads 0 in the page at
        // 0xE000E000; otherwise a value would depend on the path by which the core reads it.
        return 100000000;
    }
    std::uint8_t *byte(std::uint32_t a) override
    {
        // The unsigned subtractions below test both ends of a region with one compare: for
        // 0x1FFFFFFF, a - sramBase wraps to 0xFFFFFFFF and fails.
        if (a < ramSize)
            return ram + a;
        if (a - sramBase < sramSize)
            return sram + (a - sramBase);
        if (a - romBase < romSize)
            return rom + (a - romBase);
        // The counter and the system control page have no bytes behind them, so put() and get()
        // have to answer for them before they call the base class.
        return nullptr;
    }
    bool put(std::uint32_t a, std::uint32_t v, unsigned n) override
    {
        // An address anywhere in the 16 bytes reaches the one counter, and a store adds to it
        // whatever its width. A store made twice therefore leaves another value than a store made
        // once.
        if (a - counter < 16) {
            m_counter += v;
            return true;
        }
        // Stores to the system control page succeed and are dropped, which is what keeps its reads
        // at 0.
        if (a - 0xE000E000u < 0x1000)
            return true;
        // Both the first and the last byte are tested, so a store that only runs into the region
        // is refused too: four bytes at 0x07FFFFFE end at 0x08000001, offset 1. The refusal must
        // come before the base class is called, because byte() gives out writable pointers into
        // rom as well.
        if (a - romBase < romSize || a + n - 1 - romBase < romSize)
            return false;
        return ByteLibrary::put(a, v, n);
    }
    bool get(std::uint32_t a, std::uint32_t &v, unsigned n) override
    {
        if (a - counter < 16) {
            // A load changes the counter before it returns it, so the number and order of the
            // accesses show: a store of 5 to a fresh board followed by two loads gives 6 and 7.
            v = ++m_counter;
            return true;
        }
        if (a - 0xE000E000u < 0x1000) {
            v = 0;
            return true;
        }
        return ByteLibrary::get(a, v, n);
    }
    // The list points into this object's arrays, so the board must stay where it is and outlive
    // the core that was given the list. The read-only region goes without the flag for program
    // writes, in line with put(), which refuses them.
    std::vector<QuellinDirectRegion> regions()
    {
        return {{0, ramSize, ram, QUELLIN_REGION_PROGRAM_WRITES},
                {sramBase, sramSize, sram, QUELLIN_REGION_PROGRAM_WRITES},
                {romBase, romSize, rom, 0}};
    }

    std::uint8_t ram[ramSize] = {};
    std::uint8_t sram[sramSize] = {};
    std::uint8_t rom[romSize] = {};

private:
    // It is not compared itself; it reaches the comparison through the registers that the programs
    // load it into.
    std::uint32_t m_counter = 0;
};

// One board with its registers and core. The order of the members matters: the core is built from
// the board and the record, so they must exist before it and be destroyed after it.
struct Side
{
    Side(bool cortexM, bool hostCode)
        : core(cortexM ? std::unique_ptr<ThreadedSimulator>(new CM3ThreadedSimulator(board, &record))
                       : std::unique_ptr<ThreadedSimulator>(new ARMThreadedSimulator(board, &record, 2, 3)))
    {
        const std::vector<QuellinDirectRegion> list = board.regions();
        EXPECT_EQ(core->directMemory().setRegions(list.data(), int(list.size())), "");
        // Each kind of core gets its own callback, the Cortex-M one for system control reads and
        // the ARM one for quiet interrupts.
        if (cortexM)
            core->setSystemControlReads(&EdgeBoard::systemControlReads);
        else
            core->setInterruptQuiet(&EdgeBoard::interruptQuiet);
        // Two sides built for the same case differ in this setting alone, so a difference in their
        // results comes from the host code.
        core->setHostCode(hostCode);
    }
    EdgeBoard board;
    ARMRegisters record;
    std::unique_ptr<ThreadedSimulator> core;
};

// Everything but memory goes into one text, so that a single comparison covers it and a failure
// prints both states in full. Memory is compared apart, by offset.
std::string stateOf(Side &s)
{
    std::ostringstream o;
    o << registerText(s.record);
    ARMInstructionSetSimulatorWithRegisters &c = s.core->core();
    o << "\nexecuted " << std::dec << c.instructionCount << " running " << s.core->isRunning() << "\ntrace";
    for (std::uint32_t key : c.trace)
        o << ' ' << std::hex << key;
    o << "\ncounts";
    // The number base sticks to a stream, so each entry sets it anew for the key and for the
    // count.
    for (const auto &[key, count] : c.executionCounts)
        o << ' ' << std::hex << key << ':' << std::dec << count;
    return o.str();
}

// The offset of the first byte that differs, -1 for none.
long firstDifference(const std::uint8_t *a, const std::uint8_t *b, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return long(i);
    return -1;
}

struct Case
{
    // Its length is part of the random seed in runBeside(), so a new name can change the run
    // lengths of a case.
    const char *name;
    bool cortexM;
    // The source may rely on this address: the jump table of one ARM program computes its entries
    // as 0x1000 plus the distance from start.
    const char *program;   // at 0x1000; loops for ever
};

// Values at the edges of the additions' carries and overflows in r0-r12.
constexpr std::uint32_t startValues[13] = {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 1,          0, 0x80000001u, 0xFFFFFFFEu,
                                           0x40000000u, 3,           0x1F,        0x20, 0x21, 0xFFFF8000u};

std::vector<std::uint8_t> assemble(const Case &c)
{
    const std::string prologue = c.cortexM ? ".syntax unified\n.thumb\n" : ".syntax unified\n.arm\n";
    const std::vector<std::string> options =
        c.cortexM ? std::vector<std::string>{"-mcpu=cortex-m3", "-mthumb"} : std::vector<std::string>{"-mcpu=arm7tdmi"};
    std::map<std::size_t, std::string> refused;
    std::string error;
    std::vector<std::uint8_t> bytes = assembleSlots({c.program}, prologue, options, 0x800, &refused, &error);
    // These checks do not leave the function, since the fatal ones of GoogleTest work only in
    // functions that return void. The caller stops on an empty result instead.
    EXPECT_EQ(error, "") << c.name;
    EXPECT_TRUE(refused.empty()) << c.name << ": " << (refused.empty() ? "" : refused.begin()->second);
    return bytes;
}

// Puts a side into its start state. Vectors and code go in before the reset, as a Cortex-M core
// takes its stack pointer and start address from the table, and the registers are set after it so
// that the reset does not replace them.
void load(Side &s, const std::vector<std::uint8_t> &code, bool cortexM, std::uint32_t flags)
{
    EdgeBoard &b = s.board;
    if (cortexM) {
        // The stack, and every exception's handler a branch to itself at 0x3F00.
        b.put(0, EdgeBoard::sramBase + 0x800, 4);
        // Bit 0 of a Cortex-M vector selects Thumb state: 0x1001 starts at 0x1000, and 0x3F01
        // below leads to 0x3F00.
        b.put(4, 0x1001, 4);
        for (std::uint32_t i = 2; i < 48; ++i)
            b.put(4 * i, 0x3F01, 4);
        b.put(0x3F00, 0xE7FE, 2);
    } else {
        // The word is an ARM branch to itself, so a core that takes an exception stays at its
        // vector, 0x10 for a data abort, and its state at the entry remains to be compared.
        for (std::uint32_t v = 0; v < 8; ++v)
            b.put(4 * v, 0xEAFFFFFE, 4);
    }
    // The copy ends at 0x3000 at the latest, below the handler at 0x3F00 and within ram.
    std::memcpy(b.ram + 0x1000, code.data(), std::min<std::size_t>(code.size(), 0x2000));
    s.core->reset();
    s.core->setRunning(true);
    std::uint32_t *w = s.record.words;
    for (int i = 0; i < 13; ++i)
        w[i] = startValues[i];
    w[13] = EdgeBoard::sramBase + 0x800;
    w[14] = 0;
    w[15] = 0x1000;
    // The four flag bits land in bits 31 to 28 as N, Z, C and V. With 0xB, a Cortex-M core starts
    // with 0xB1000000 (Thumb bit set) and an ARM core with 0xB000001F (system mode).
    w[16] = (cortexM ? 0x01000000u : 0x1Fu) | (flags << 28);
    if (cortexM)
        w[ARMRegisterNumber::SpMain] = w[13];
}

// Runs a case on two fresh sides per set of flags, in step, and compares them after each run. The
// first difference ends the function, so the message names the earliest run that shows it.
void runBeside(const Case &c)
{
    const std::vector<std::uint8_t> code = assemble(c);
    ASSERT_FALSE(code.empty()) << c.name;
    // No flags, Z and C, and N, C and V at the start.
    for (std::uint32_t flags : {0x0u, 0x6u, 0xBu}) {
        // New sides for each set of flags keep code rewritten by the program, the counter and
        // earlier counts out of the next round.
        Side host(c.cortexM, true), ops(c.cortexM, false);
        load(host, code, c.cortexM, flags);
        load(ops, code, c.cortexM, flags);
        // The seed depends on the case and the flags alone, so a failure comes back with the same
        // run lengths. Flags 6 and the name "ARM" give 6 * 31 + 3 = 189.
        std::mt19937 random(flags * 31 + unsigned(std::strlen(c.name)));
        // Counts the steps asked for. Testing one core for running is enough, since the compared
        // state includes that of the other.
        for (unsigned done = 0, turn = 0; done < 3000 && host.core->isRunning(); ++turn) {
            RunLimits limits;
            // Every third turn, the first included, runs 200 to 599 steps, and the others 1 to 40.
            // Short limits can fall inside a block, where a core must stop at the exact
            // instruction.
            limits.steps = turn % 3 ? 1 + random() % 40 : 200 + random() % 400;
            const RunStop a = host.core->run(limits), b = ops.core->run(limits);
            ASSERT_EQ(int(a), int(b)) << c.name << " flags " << flags << " after " << done;
            ASSERT_EQ(stateOf(host), stateOf(ops)) << c.name << " flags " << flags << " after " << done;
            // In ram the offset reported is the address itself; in sram it counts from 0x20000000.
            ASSERT_EQ(firstDifference(host.board.ram, ops.board.ram, EdgeBoard::ramSize), -1) << c.name;
            ASSERT_EQ(firstDifference(host.board.sram, ops.board.sram, EdgeBoard::sramSize), -1) << c.name;
            done += unsigned(limits.steps);
        }
        // Equal states would prove little if neither core had run blocks, so these checks make
        // sure that one side used host code, where it is supported, and the other did not.
        EXPECT_GT(host.core->stepsInBlocks(), 1000u) << c.name;
        EXPECT_EQ(ops.core->blocksInHostCode(), 0u) << c.name;
        if (HostCodeMemory::supported) {
            EXPECT_GT(host.core->blocksInHostCode(), 0u) << c.name;
        }
    }
}

// Most programs gather results in high registers, so a wrong flag lasts until the comparison, and
// change their operands at the end of a pass. In the first, 0x80000000 + 0x7FFFFFFF gives
// 0xFFFFFFFF with N alone set, so only addmi counts. Register shift amounts grow by 7 modulo 64
// and so take every value from 0 to 63 in 64 passes, 0 and 32 included. The ARM program that
// rewrites itself swaps add r8, r8, #1 and #2 ahead of the store's own path: the first pass must
// already add 2, the second 1.
const Case cases[] = {
    {"ARM additions and subtractions, their carries and overflows, counted by conditions", false, R"(
start:
    adds r0, r1, r2
    addcs r8, r8, #1
    addvs r9, r9, #1
    addmi r10, r10, #1
    addeq r11, r11, #1
    subs r3, r1, r2
    addcs r8, r8, #2
    addvs r9, r9, #2
    addmi r10, r10, #2
    addeq r11, r11, #2
    adcs r4, r4, r1
    addhi r8, r8, #4
    addls r9, r9, #4
    sbcs r5, r5, r2
    addge r10, r10, #4
    addlt r11, r11, #4
    rsbs r6, r2, r1
    addgt r8, r8, #8
    addle r9, r9, #8
    rscs r7, r1, r6
    addcc r10, r10, #8
    addpl r11, r11, #8
    cmn r1, r2
    addvc r8, r8, #16
    addne r9, r9, #16
    cmp r2, r7
    adc r12, r12, #0
    mov r0, r1
    mov r1, r2, ror #7
    add r2, r0, r2, lsl #3
    eor r1, r1, r2, lsr #1
    b start
)"},
    {"ARM shifts by immediates and registers, their carries read by adc", false, R"(
start:
    movs r0, r1, lsl #1
    adc r8, r8, #0
    movs r0, r1, lsr #32
    adc r8, r8, #0
    movs r0, r2, asr #32
    adc r8, r8, #0
    movs r0, r1, ror #5
    adc r9, r9, r0
    movs r0, r2, rrx
    adc r9, r9, #0
    movs r0, r1, lsl r11
    adc r10, r10, r0
    movs r0, r2, lsr r11
    adc r10, r10, #0
    movs r0, r1, asr r11
    adc r10, r10, r0
    movs r0, r2, ror r11
    adc r10, r10, #0
    ands r0, r1, #0x80000000
    adc r12, r12, r0
    tst r2, #0xF000000F
    adc r12, r12, #0
    teq r1, r2, lsl #4
    adcmi r12, r12, #1
    orrs r0, r1, r2, asr #3
    bics r0, r0, r1, lsl r11
    adc r12, r12, r0
    add r11, r11, #7
    and r11, r11, #0x3F
    eor r1, r1, r2, ror #3
    add r2, r2, r1, lsr #5
    b start
)"},
    {"ARM branches on every condition after compares, tests and additions", false, R"(
start:
    cmp r0, r1
    bhi 1f
    add r8, r8, #1
1:  cmp r1, r2
    bls 1f
    add r8, r8, #2
1:  cmp r2, r3
    bge 1f
    add r9, r9, #1
1:  cmp r3, r5
    blt 1f
    add r9, r9, #2
1:  cmp r5, r6
    bgt 1f
    add r10, r10, #1
1:  cmp r6, r7
    ble 1f
    add r10, r10, #2
1:  cmn r1, r2
    bhi 1f
    add r11, r11, #1
1:  tst r1, r2
    bcs 1f
    add r11, r11, #2
1:  subs r12, r12, #1
    bvs 1f
    add r8, r8, #4
1:  teq r0, r12
    bmi 1f
    add r9, r9, #4
1:  movs r4, r12, lsr #1
    bcc 1f
    add r10, r10, #4
1:  add r0, r0, r12, ror #3
    add r1, r1, r0, lsl #1
    eor r2, r2, r1
    sub r3, r3, r2, asr #2
    add r5, r5, #0x10000000
    sub r6, r6, r5
    rsb r7, r7, r6
    b start
)"},
    {"ARM loads and stores at the edges of the regions, between them and into the library", false, R"(
start:
    ldr r4, =0x20000FFC
    ldr r5, =0x080000FC
    ldr r6, =0x40000000
    str r0, [r4]
    strh r1, [r4, #2]
    strb r2, [r4, #3]
    ldr r7, [r4]
    ldrsh r8, [r4, #2]
    ldrsb r9, [r4, #3]
    ldrb r10, [r4, #-0xFFC]
    str r7, [r4, #-0xFFC]
    ldr r11, [r5]
    ldrh r12, [r5, #2]
    ldr r3, [r5, #-0xFC]
    add r0, r0, r11
    ldr r1, [r6]
    str r1, [r6]
    eor r4, r4, r12, lsl #2
    and r4, r4, #0x00000FF0
    orr r4, r4, #0x20000000
    tst r12, #1
    moveq r4, #0x2000
    str r0, [r4, #4]!
    ldr r2, [r4], #-4
    ldmia r4, {r8, r9}
    stmdb r4!, {r0, r1, r2}
    ldmia r4!, {r10, r11, r12}
    add r0, r0, r10
    add r1, r1, r12, ror #5
    b start
.ltorg
)"},
    {"ARM exits in the middle of a block: taken branches, a call and its return, a jump through a table", false, R"(
start:
    subs r0, r0, #1
    moveq r0, #5
    beq 2f
    add r8, r8, r0
    tst r0, #1
    bne 3f
    add r9, r9, #1
    bl 4f
    add r10, r10, r0
    and r2, r0, #3
    ldr pc, [pc, r2, lsl #2]
    b start
    .word 0x1000 + 5f - start, 0x1004 + 5f - start, 0x1008 + 5f - start, 0x100C + 5f - start
5:  add r11, r11, #1
    add r11, r11, #2
    add r11, r11, #3
    b start
2:  add r12, r12, #1
    b start
3:  add r12, r12, #2
    b start
4:  push {r4, lr}
    add r3, r3, r0
    pop {r4, pc}
)"},
    {"ARM code written by the loop it is in", false, R"(
start:
    adr r7, site
    ldr r6, =0xE2888001
    ldr r5, =0xE2888002
    ldr r4, [r7]
    cmp r4, r6
    moveq r4, r5
    movne r4, r6
    str r4, [r7]
    add r9, r9, #1
    add r10, r10, r9
site:
    add r8, r8, #1
    add r11, r11, r8
    b start
.ltorg
)"},
    {"Thumb-2 additions, subtractions and their flags, counted in if-then blocks", true, R"(
start:
    adds r0, r1, r2
    it cs
    addcs r8, #1
    it vs
    addvs r9, #1
    ite mi
    addmi r10, #1
    addpl r11, #1
    subs r3, r1, r2
    itt hi
    addhi r8, #2
    addhi r9, #2
    adcs r4, r1
    itee ge
    addge r10, #2
    addlt r11, #2
    addlt r12, #1
    sbcs r5, r2
    ittt gt
    addgt r8, #4
    addgt r9, #4
    addgt r10, #4
    rsbs r6, r2, #0
    adc r12, r12, #0
    adds.w r7, r1, r6, lsl #3
    it le
    addle r11, #4
    subs.w r7, r7, #0x1000
    adc r12, r12, #0
    cmn.w r1, r2
    it eq
    moveq r8, #0
    cmp r2, r7
    adc r12, r12, #0
    mov r0, r1
    ror r1, r2, #7
    add.w r2, r0, r2, lsl #3
    eor.w r1, r1, r2, lsr #1
    b start
)"},
    {"Thumb-2 shifts by immediates and registers and the carries they leave", true, R"(
start:
    lsls r0, r1, #1
    adc r8, r8, #0
    lsrs r0, r1, #31
    adc r8, r8, #0
    asrs r0, r2, #32
    adc r8, r8, #0
    movs r0, r1
    lsls r0, r3
    adc r9, r9, r0
    movs r0, r2
    lsrs r0, r3
    adc r9, r9, #0
    movs r0, r1
    asrs r0, r3
    adc r10, r10, r0
    movs r0, r2
    rors r0, r3
    adc r10, r10, #0
    rrxs r0, r1
    adc r10, r10, #0
    lsls.w r0, r2, r3
    adc r11, r11, #0
    ands r0, r1, #0x80000000
    adc r12, r12, r0
    tst.w r2, #0xFF00FF00
    adc r12, r12, #0
    tst.w r1, #0x3FC00
    adc r12, r12, #0
    bics r0, r1
    adc r12, r12, r0
    adds r3, #7
    and r3, r3, #0x3F
    eor.w r1, r1, r2, ror #3
    add.w r2, r2, r1, lsr #5
    b start
)"},
    {"Thumb-2 loads and stores at the edges of the regions, unaligned, between them and into the library", true, R"(
start:
    ldr r4, =0x20000FFC
    ldr r5, =0x080000FC
    ldr r6, =0x40000000
    str r0, [r4]
    strh r1, [r4, #2]
    strb r2, [r4, #3]
    ldr r7, [r4]
    ldrsh.w r8, [r4, #2]
    ldrsb.w r9, [r4, #3]
    ldr r10, [r4, #-8]
    ldr r11, [r5]
    ldrh r12, [r5, #2]
    ldr r3, [r5, #1]
    add r0, r11
    ldr r1, [r6]
    str r1, [r6]
    ldr r3, [r4, #-3]
    str r3, [r4, #-5]
    eor.w r4, r4, r12, lsl #2
    and r4, r4, #0x00000FF0
    orr r4, r4, #0x20000000
    tst r12, #1
    it eq
    moveq r4, #0x2000
    str r0, [r4, #4]!
    ldr r2, [r4], #-4
    ldm r4, {r0, r1}
    push {r0, r1, r2}
    pop {r2, r3, r7}
    add r0, r7
    cbz r2, 1f
    add r1, r1, r2, ror #5
1:  cbnz r3, 2f
    adds r1, #1
2:  b start
.ltorg
)"},
    {"Thumb-2 exits in the middle of a block: branches, calls and returns, a table branch", true, R"(
start:
    subs r0, #1
    it eq
    moveq r0, #5
    beq 2f
    add r8, r0
    tst r0, #1
    bne 3f
    adds r9, #1
    bl 4f
    add r10, r0
    and r2, r0, #3
    tbb [pc, r2]
0:  .byte (5f - 0b) / 2, (6f - 0b) / 2, (7f - 0b) / 2, (5f - 0b) / 2
5:  adds r11, #1
6:  adds r11, #2
7:  adds r11, #3
    b start
2:  adds r7, #1
    b start
3:  adds r7, #2
    b start
4:  push {r4, lr}
    add r3, r0
    pop {r4, pc}
)"},
    {"Thumb-2 code written by the loop it is in", true, R"(
start:
    adr r7, site
    ldrb r4, [r7]
    cmp r4, #1
    ite eq
    moveq r4, #2
    movne r4, #1
    strb r4, [r7]
    adds r1, #1
    add r2, r1
.align 2
site:
    adds r0, #1
    add r3, r0
    b start
.ltorg
)"},
};

} // namespace hostcode


TEST(HostCode, TheCornersOfTheGeneratedCodeLeaveWhatTheBlocksOpsLeave)
{
    // A fatal failure leaves only runBeside(), so the remaining cases still run.
    for (const hostcode::Case &c : hostcode::cases)
        hostcode::runBeside(c);
}

// r0 starts at 0xFFFFFFFF, so fifteen subtractions leave 0x0FFFFFFF with carry set and the
// sixteenth borrows. Carry is then clear and the store to 0x08000010 is made, which put() refuses.
// That takes about 80 steps, within the first run of at least 200. The frame a Cortex-M core
// stacks lies in SRAM, so the memory comparison covers it.
TEST(HostCode, AFaultInHostCodeEntersTheExceptionAsTheOpsDo)
{
    // A loop that stores into the read-only region once its counter runs out.
    const hostcode::Case faults[] = {
        {"ARM", false, R"(
start:
    ldr r4, =0x08000010
    subs r0, r0, #0x10000000
    add r8, r8, #1
    strcc r1, [r4]
    b start
.ltorg
)"},
        {"Thumb-2", true, R"(
start:
    ldr r4, =0x08000010
    subs.w r0, r0, #0x10000000
    add r8, #1
    it cc
    strcc r1, [r4]
    b start
.ltorg
)"},
    };
    for (const hostcode::Case &c : faults)
        hostcode::runBeside(c);
}
