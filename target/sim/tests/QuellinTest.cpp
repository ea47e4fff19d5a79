// The ARM7/ARM9 core around the handlers: reset, exception entry, interrupts, aborts, vector catch,
// the halt word, the debug channel and the trace.

#include "SimulatorTestMemories.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {


TEST(Quellin, ResetState)
{
    RamQuellin q(1, 4);
    // 0xD3 is supervisor mode (0x13) with IRQ and FIQ masked (0x80 and 0x40). The other registers
    // hold a fill pattern, which makes a read before a write easy to notice.
    EXPECT_EQ(q.record.words[16], 0xD3u);
    EXPECT_EQ(q.record.words[15], 0u);
    for (int i = 0; i < 37; ++i)
        if (i != 15 && i != 16) {
            EXPECT_EQ(q.record.words[i], 0xCDCDCDCDu) << i;
        }
    EXPECT_EQ(q.cp15[0], 0x96029201u);
    EXPECT_EQ(RamQuellin(3, 5).cp15[0], 0u);
}

TEST(Quellin, UndefinedInstructionWithVectorCatch)
{
    RamQuellin q;
    q.record.words[15] = 0x1000;
    q.put32(0x1000, 0xE7F000F0);   // undefined on v4T
    // Bit n of the mask stands for the vector at 4 * n, so 2 catches the undefined instruction
    // vector at 4. The catch comes after the exception entry: pc, CPSR and the banked registers
    // already hold the new state when the core stops.
    q.vectorCatchMask = 2;
    q.step();
    EXPECT_FALSE(q.running);
    EXPECT_EQ(q.caughtVector, 2);
    EXPECT_EQ(q.record.words[15], 4u);
    EXPECT_EQ(q.record.words[16], 0x9Bu | 0x40u);
    EXPECT_EQ(q.record.words[35], 0x1004u);   // r14_und
    EXPECT_EQ(q.record.words[36], 0xD3u);     // SPSR_und
}

TEST(Quellin, SoftwareInterruptEntersSupervisor)
{
    RamQuellin q;
    q.record.words[16] = 0x10;
    q.record.words[15] = 0x1000;
    q.put32(0x1000, 0xEF000011);   // swi 0x11
    q.step();
    EXPECT_EQ(q.record.words[15], 8u);
    EXPECT_EQ(q.record.words[16], 0x93u);
    EXPECT_EQ(q.record.words[26], 0x1004u);
    EXPECT_EQ(q.record.words[27], 0x10u);
    EXPECT_EQ(q.instructionCount, 0u);   // the entry ends the instruction before it is counted
}

TEST(Quellin, InterruptsMaskedDroppedThenTaken)
{
    RamQuellin q;
    for (std::uint32_t a = 0x1000; a < 0x1010; a += 4)
        q.put32(a, 0xE1A00000);   // nop
    q.record.words[15] = 0x1000;
    q.record.words[16] = 0x1F | 0x80;
    q.interrupt = 1;
    q.step();
    EXPECT_FALSE(q.irqRequest);
    EXPECT_EQ(q.record.words[15], 0x1004u);
    q.record.words[16] = 0x1F;
    q.interrupt = 1;
    q.step();   // taken before the fetch, then the vector's instruction runs (RAM 0 = andeq)
    // The next instruction is at 0x1004, which gives 0x1008. pc ends at 0x1C because the zero word
    // at the vector 0x18 also ran in this step.
    EXPECT_EQ(q.record.words[32], 0x1008u);   // r14_irq = next + 4
    EXPECT_EQ(q.record.words[33], 0x1Fu);
    EXPECT_EQ(q.record.words[16] & 0x1F, 0x12u);
    EXPECT_EQ(q.record.words[15], 0x1Cu);
}

TEST(Quellin, FIQBeforeIRQ)
{
    RamQuellin q;
    q.record.words[15] = 0x1000;
    q.record.words[16] = 0x1F;
    q.irqRequest = q.fiqRequest = true;
    q.vectorCatchMask = 0xC0;
    q.step();
    EXPECT_EQ(q.caughtVector, 0x80);
    EXPECT_EQ(q.record.words[15], 0x1Cu);
    EXPECT_EQ(q.record.words[16], 0xD1u);
    EXPECT_TRUE(q.irqRequest);
    q.step();   // the IRQ is masked now: dropped
    EXPECT_FALSE(q.irqRequest);
    EXPECT_EQ(q.caughtVector, 0);
}

TEST(Quellin, AbortsAndHaltWord)
{
    RamQuellin q;
    // 0x20000 lies outside the RAM, so the fetch itself aborts and r14 is the address plus 4; the
    // data abort below leaves the instruction's address plus 8.
    q.record.words[15] = 0x20000;
    q.step();
    EXPECT_EQ(q.record.words[15], 0x0Cu);
    EXPECT_EQ(q.record.words[29], 0x20004u);   // r14_abt
    EXPECT_EQ(q.record.words[16], 0x97u | 0x40u);

    RamQuellin d;
    d.record.words[15] = 0x1000;
    d.record.words[1] = 0x90000000;
    d.put32(0x1000, 0xE5910000);   // ldr r0, [r1]
    d.step();
    EXPECT_EQ(d.record.words[15], 0x10u);
    EXPECT_EQ(d.record.words[29], 0x1008u);

    RamQuellin h;
    h.record.words[15] = 0x1000;
    h.put32(0x1000, Quellin::haltWord);
    h.step();
    EXPECT_FALSE(h.running);
    EXPECT_EQ(h.instructionCount, 0u);
    EXPECT_EQ(h.record.words[15], 0x1004u);
}

TEST(Quellin, DebugChannel)
{
    RamQuellin q;
    q.record.words[15] = 0x1000;
    q.put32(0x1000, 0xEE100E10);   // mrc p14, 0, r0, c0, c0
    q.put32(0x1004, 0xEE111E10);   // mrc p14, 0, r1, c1, c0
    q.put32(0x1008, 0xEE100E10);
    q.put32(0x100C, 0xEE012E10);   // mcr p14, 0, r2, c1, c0
    q.toTargetFull = true;
    q.toTargetWord = 0x55;
    q.record.words[2] = 0x77;
    // Checked after two steps, because the third instruction reads the status into r0 again. Bit 0
    // says that a word waits for the target; reading that word clears it, so the status goes from
    // 0x10000001 to 0x10000000.
    for (int i = 0; i < 2; ++i)
        q.step();
    EXPECT_EQ(q.record.words[0], 0x10000001u);
    EXPECT_EQ(q.record.words[1], 0x55u);
    q.step();
    EXPECT_EQ(q.record.words[0], 0x10000000u);
    q.step();
    EXPECT_TRUE(q.toHostFull);
    EXPECT_EQ(q.toHostWord, 0x77u);
}

TEST(Quellin, TraceFullWithoutWrapStopsCounting)
{
    RamQuellin q;
    for (std::uint32_t a = 0x1000; a < 0x1010; a += 4)
        q.put32(a, 0xE1A00000);
    q.record.words[15] = 0x1000;
    q.record.words[16] = 0x1F;
    q.traceWrap = false;
    q.traceCapacity = 2;
    for (int i = 0; i < 3; ++i)
        q.step();
    EXPECT_EQ(q.trace, (std::vector<std::uint32_t>{0x1000, 0x1004}));
    // The third instruction runs and counts in instructionCount, but the full trace refuses it,
    // and so it gets no entry in executionCounts.
    EXPECT_EQ(q.executionCounts.count(0x1008), 0u);
    EXPECT_EQ(q.instructionCount, 3u);
}

// The trace against a plain queue, across its moves inside the buffer and a switch of the wrap.
TEST(Quellin, TraceKeepsTheLastEntriesOfItsCapacity)
{
    struct Case
    {
        std::size_t capacity;
        bool wrapFirst, wrapThen;
    };
    // Capacity 5000 fills without wrap, refuses keys 5000 to 14999 and slides from 15000 on.
    // Capacity 256 with wrapThen false is full at the switch and keeps 14744 to 14999 to the end.
    for (const Case c : {Case{1, true, true}, Case{2, false, false}, Case{256, true, true}, Case{256, true, false},
                         Case{5000, false, true}, Case{0, true, true}, Case{0, false, false}}) {
        InstructionTrace trace;
        std::deque<std::uint32_t> expected;
        for (std::uint32_t key = 0; key < 30000; ++key) {
            const bool wrap = key < 15000 ? c.wrapFirst : c.wrapThen;
            if (key == 15000)
                trace.recheck();
            const bool full = expected.size() >= c.capacity;
            const bool takes = wrap ? c.capacity > 0 : !full;
            EXPECT_EQ(trace.record(key, c.capacity, wrap), takes) << c.capacity << " " << key;
            if (takes) {
                expected.push_back(key);
                if (expected.size() > c.capacity)
                    expected.pop_front();
            }
            if (key % 997 == 0 || key == 29999) {
                ASSERT_EQ(trace, std::vector<std::uint32_t>(expected.begin(), expected.end())) << c.capacity << " " << key;
            }
        }
        trace.clear();
        EXPECT_TRUE(trace.empty());
        // Some cases end with a full trace that refuses entries; clear() must end that state too,
        // or this record would fail.
        EXPECT_TRUE(trace.record(7, 3, false));
        EXPECT_EQ(trace, std::vector<std::uint32_t>{7});
    }
}

TEST(Quellin, ThumbPairRecordsFirstHalf)
{
    RamQuellin q(3, 5);
    q.record.words[15] = 0x1000;
    q.record.words[16] = 0x3F;
    q.put16(0x1000, 0xF000);   // bl .+0x104
    q.put16(0x1002, 0xF880);
    q.step();
    q.step();
    // The target is 0x1000 + 4 + 0x100, and the link is the address after the second half with bit
    // 0 set for Thumb. The trace marks Thumb the same way, 0x1001 for 0x1000, and the pair counts
    // as one instruction.
    EXPECT_EQ(q.record.words[15], 0x1104u);
    EXPECT_EQ(q.record.words[14], 0x1005u);
    EXPECT_EQ(q.trace, (std::vector<std::uint32_t>{0x1001}));
    EXPECT_EQ(q.instructionCount, 1u);

    // An IRQ raised between the halves waits for the instruction to complete.
    RamQuellin i(3, 5);
    i.record.words[15] = 0x1000;
    i.record.words[16] = 0x3F;
    i.put16(0x1000, 0xF000);
    i.put16(0x1002, 0xF880);
    i.step();
    i.interrupt = 1;
    i.step();
    EXPECT_EQ(i.record.words[14], 0x1005u);
    EXPECT_EQ(i.record.words[15], 0x1104u);
    i.interrupt = 1;
    i.step();
    EXPECT_EQ(i.record.words[32], 0x1108u);   // r14_irq = next + 4
}

} // namespace
