// The ARM7TDMI model driven bit by bit with the documented debug sequences: debug entry by
// breakpoint, watchpoint and DBGRQ, the PC seen through store multiples, core register access,
// system-speed memory access, return to the program, the DCC and the fault switches.
#include "target/jtag/tests/model/ModelledBoard.h"

#include "target/sim/include/QuellinMemoryInterface.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t armNop = 0xE1A00000u, thumbNop = 0x46C046C0u;

// Scans that start and end in an Update state (or Run-Test/Idle), as a debugger's engine does: a
// chain-1 write or read then spends one cycle in Run-Test/Idle, the core's clock.
class Arm7Driver
{
public:
    explicit Arm7Driver(JtagChainModel &chain) : c(chain) {}

    void resetToIdle()
    {
        for (int i = 0; i < 6; ++i)
            c.clock(true, false);
        c.clock(false, false);
    }
    void idle() { c.clock(false, false); }
    std::vector<bool> scan(bool ir, const std::vector<bool> &in)
    {
        c.clock(true, false);
        if (ir)
            c.clock(true, false);
        c.clock(false, false);
        c.clock(false, false);
        std::vector<bool> out;
        for (std::size_t i = 0; i < in.size(); ++i)
            out.push_back(c.clock(i + 1 == in.size(), in[i]));
        c.clock(true, false);   // Update, TMS still high
        return out;
    }
    void scanIR(std::uint32_t i) { scan(true, bits(i, 4)); }
    void selectChain(unsigned n)
    {
        scanIR(2);
        scan(false, bits(n, 4));
    }
    void intestChain1()
    {
        selectChain(1);
        scanIR(0xC);
    }
    void write33(std::uint32_t w, bool breakpt)
    {
        std::vector<bool> in{breakpt};
        for (int b = 31; b >= 0; --b)
            in.push_back((w >> b) & 1);
        scan(false, in);
        idle();
    }
    std::uint32_t read33(bool *breakpt = nullptr)
    {
        const std::vector<bool> out = scan(false, std::vector<bool>(33, false));
        idle();
        if (breakpt)
            *breakpt = out[0];
        std::uint32_t v = 0;
        for (int k = 1; k <= 32; ++k)
            v |= std::uint32_t(out[k]) << (32 - k);
        return v;
    }
    void writeIce(unsigned r, std::uint32_t v)
    {
        selectChain(2);
        scanIR(0xC);
        std::vector<bool> in = bits(v, 32);
        const std::vector<bool> a = bits(r, 5);
        in.insert(in.end(), a.begin(), a.end());
        in.push_back(true);
        scan(false, in);
    }
    std::uint32_t readIce(unsigned r)
    {
        selectChain(2);
        scanIR(0xC);
        std::vector<bool> in(32, false);
        const std::vector<bool> a = bits(r, 5);
        in.insert(in.end(), a.begin(), a.end());
        in.push_back(false);
        scan(false, in);
        const std::vector<bool> out = scan(false, std::vector<bool>(38, false));
        std::uint32_t v = 0;
        for (unsigned i = 0; i < 32; ++i)
            v |= std::uint32_t(out[i]) << i;
        return v;
    }
    // Register access with chain 1 and INTEST selected.
    std::uint32_t readRegister(unsigned n)
    {
        write33(0xE58F0000u | (n << 12), false);   // STR rn,[pc]
        write33(armNop, false);
        idle();
        const std::uint32_t v = read33();
        write33(armNop, false);
        return v;
    }
    void writeRegister(unsigned n, std::uint32_t v)
    {
        write33(0xE59F0000u | (n << 12), false);   // LDR rn,[pc]
        write33(armNop, false);
        idle();
        write33(v, false);
        idle();
        write33(armNop, false);
    }
    // STMDA r14,{list}: the registers in ascending order.
    std::vector<std::uint32_t> storeMultiple(std::uint32_t list)
    {
        write33(0xE80E0000u | list, false);
        write33(armNop, false);
        idle();
        std::vector<std::uint32_t> v;
        for (unsigned i = 0; i < 16; ++i)
            if (list & (1u << i))
                v.push_back(read33());
        write33(armNop, false);
        return v;
    }
    void systemSpeed(std::uint32_t instruction, bool thumb = false)
    {
        write33(thumb ? thumbNop : armNop, true);
        write33(instruction, false);
        scanIR(4);
        idle();
    }
    // Polls the debug status until DBGACK; false after a generous number of tries.
    bool waitForDebug(unsigned mask = 1)
    {
        for (int i = 0; i < 200; ++i) {
            if ((readIce(1) & mask) == mask)
                return true;
        }
        return false;
    }

    static std::vector<bool> bits(std::uint64_t v, unsigned n)
    {
        std::vector<bool> b;
        for (unsigned i = 0; i < n; ++i)
            b.push_back((v >> i) & 1);
        return b;
    }

private:
    JtagChainModel &c;
};

// The ARM7TDMI alone on a chain, with a loop in flash: mov r0,#0; mov r1,#0x40000000; 1: add
// r0,r0,#1; str r0,[r1]; b 1b.
struct Arm7Fixture : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(board.ok()) << board.error().toStdString();
        tap = &chain.add(std::make_unique<Arm7TdmiTapModel>(board.memory()));
        const std::uint32_t program[] = {0xE3A00000, 0xE3A01101, 0xE2800001, 0xE5810000, 0xEAFFFFFC};
        for (std::uint32_t i = 0; i < 5; ++i)
            ModelledBoard::put32(board.memory(), 4 * i, program[i]);
        tap->resetCore();
        d.resetToIdle();
    }
    Arm7TdmiTapModel &arm7() { return *tap; }
    std::uint32_t *regs() { return tap->registers().words; }
    // A watchpoint unit: address value and mask, data value and mask, control value and mask.
    void setUnit(unsigned unit, std::array<std::uint32_t, 6> r)
    {
        for (unsigned k = 0; k < 6; ++k)
            d.writeIce(8 + 8 * unit + k, r[k]);
    }
    void breakAt(std::uint32_t address) { setUnit(0, {address, 0, 0, 0xFFFFFFFF, 0x100, 0xF7}); }
    void run(unsigned cycles)
    {
        for (unsigned i = 0; i < cycles; ++i)
            d.idle();
    }

    BoardLibrary board{BoardLibrary::pathIn(QStringLiteral(JTAGMODEL_TARGETS_DIR), QStringLiteral("Generic_ARM7TDMI"))};
    JtagChainModel chain;
    Arm7TdmiTapModel *tap = nullptr;
    Arm7Driver d{chain};
};

} // namespace

TEST_F(Arm7Fixture, BreakpointEntryGivesThePcPlus0x18ThroughStoreMultipleAndRegistersReadAndWrite)
{
    breakAt(0x0C);
    ASSERT_TRUE(d.waitForDebug());
    EXPECT_EQ(int(arm7().lastEntry()), int(Arm7TdmiTapModel::Entry::Breakpoint));
    EXPECT_EQ(arm7().entryAddress(), 0x0Cu);
    const std::uint32_t r0 = regs()[0];
    d.intestChain1();
    const std::vector<std::uint32_t> v = d.storeMultiple(0x80FF);
    ASSERT_EQ(v.size(), 9u);
    EXPECT_EQ(v[0], r0);
    EXPECT_EQ(v[1], 0x40000000u);
    EXPECT_EQ(v[8] - 0x18, 0x0Cu);
    d.writeRegister(5, 0x12345678);
    EXPECT_EQ(regs()[5], 0x12345678u);
    EXPECT_EQ(d.readRegister(5), 0x12345678u);
    EXPECT_EQ(d.readRegister(1), 0x40000000u);
    // MRS r0,CPSR then read r0: Supervisor mode after reset, IRQ and FIQ masked.
    d.write33(0xE10F0000, false);
    d.write33(armNop, false);
    d.idle();
    EXPECT_EQ(d.readRegister(0) & 0xFF, 0xD3u);
}

TEST_F(Arm7Fixture, EveryDebugSpeedInstructionMovesTheStoredPcOneWordOn)
{
    breakAt(0x08);
    ASSERT_TRUE(d.waitForDebug());
    d.intestChain1();
    bool breakpt = true;
    d.read33(&breakpt);   // one core clock: a fetch
    EXPECT_FALSE(breakpt);   // entered by a breakpoint
    const std::vector<std::uint32_t> v = d.storeMultiple(0x8000);
    EXPECT_EQ(v.at(0) - 0x18, 0x08u + 4);
}

TEST_F(Arm7Fixture, DebugRequestStopsAfterAnInstructionAndTheStoredPcIsOneInstructionBack)
{
    run(50);
    d.writeIce(0, 2);   // DBGRQ
    ASSERT_TRUE(d.waitForDebug());
    d.writeIce(0, 0);
    EXPECT_EQ(int(arm7().lastEntry()), int(Arm7TdmiTapModel::Entry::DebugRequest));
    const std::uint32_t next = arm7().entryAddress();
    d.intestChain1();
    const std::vector<std::uint32_t> v = d.storeMultiple(0x80FF);
    // The value less 0x18 is the last executed instruction; the debugger adds 4.
    EXPECT_EQ(v[8] - 0x18 + 4, next);
}

TEST_F(Arm7Fixture, ADebugRequestPulseOfOneCycleStopsASlowCore)
{
    // One instruction per 1000 cycles: the request is gone long before the core looks.
    arm7().clocksPerInstruction = 1000;
    d.writeIce(0, 2);
    d.writeIce(0, 0);
    EXPECT_FALSE(arm7().inDebugState());
    run(1000);
    EXPECT_TRUE(arm7().inDebugState());
    EXPECT_EQ(int(arm7().lastEntry()), int(Arm7TdmiTapModel::Entry::DebugRequest));
}

TEST_F(Arm7Fixture, SystemSpeedAccessesReachMemoryAndReturnToDebugState)
{
    breakAt(0x08);
    ASSERT_TRUE(d.waitForDebug());
    d.writeIce(8 + 4, 0);   // unit 0 off
    ModelledBoard::put32(board.memory(), 0x40000100, 0xA1B2C3D4);
    d.intestChain1();
    d.writeRegister(0, 0x40000100);
    d.systemSpeed(0xE5900000);   // LDR r0,[r0]
    EXPECT_EQ(d.readIce(1) & 9, 9u);
    d.intestChain1();
    bool breakpt = false;
    d.read33(&breakpt);
    EXPECT_TRUE(breakpt);   // back in debug state after a system-speed access
    EXPECT_EQ(d.readRegister(0), 0xA1B2C3D4u);
    // STR r1,[r0] at system speed.
    d.writeRegister(0, 0x40000104);
    d.writeRegister(1, 0x55AA55AA);
    d.systemSpeed(0xE5801000);
    EXPECT_EQ(d.readIce(1) & 9, 9u);
    std::uint32_t m = 0;
    ASSERT_TRUE(board.memory().read32(0x40000104, &m));
    EXPECT_EQ(m, 0x55AA55AAu);
    // A refused address: the core takes the data abort and still returns to debug state.
    d.intestChain1();
    d.writeRegister(0, 0x90000000);
    d.systemSpeed(0xE5900000);
    EXPECT_EQ(d.readIce(1) & 9, 9u);
    EXPECT_EQ(regs()[16] & 0x1F, ARMMode::Abort);
}

TEST_F(Arm7Fixture, BlockTransfersMoveRegistersThroughLoadAndStoreMultipleAtSystemSpeed)
{
    breakAt(0x08);
    ASSERT_TRUE(d.waitForDebug());
    d.writeIce(8 + 4, 0);
    d.intestChain1();
    // Four words in through LDMIA r0,{r1-r4} at debug speed, out with STMIA r0!,{r1-r4}.
    d.writeRegister(0, 0x40000300);
    d.write33(0xE890001E, false);
    d.write33(armNop, false);
    d.idle();
    for (std::uint32_t v : {0x10u, 0x20u, 0x30u, 0x40u})
        d.write33(v, false);
    d.write33(armNop, false);
    d.idle();
    d.systemSpeed(0xE8A0001E);
    ASSERT_EQ(d.readIce(1) & 9, 9u);
    for (std::uint32_t i = 0; i < 4; ++i) {
        std::uint32_t m = 0;
        ASSERT_TRUE(board.memory().read32(0x40000300 + 4 * i, &m));
        EXPECT_EQ(m, 0x10u * (i + 1));
    }
    // Back with LDMIA r0!,{r1-r4} from the start, then read r0-r4.
    d.intestChain1();
    d.writeRegister(0, 0x40000300);
    d.systemSpeed(0xE8B0001E);
    ASSERT_EQ(d.readIce(1) & 9, 9u);
    d.intestChain1();
    EXPECT_EQ(d.storeMultiple(0x1F), (std::vector<std::uint32_t>{0x40000310, 0x10, 0x20, 0x30, 0x40}));
}

TEST_F(Arm7Fixture, BranchBackAtSystemSpeedRestartsTheProgramAtTheWrittenPc)
{
    breakAt(0x08);
    ASSERT_TRUE(d.waitForDebug());
    d.writeIce(8 + 4, 0);
    d.intestChain1();
    d.writeRegister(0, 100);
    d.writeRegister(15, 0x08);
    d.systemSpeed(0xEAFFFFFC);   // B back four words
    EXPECT_FALSE(arm7().inDebugState());
    run(10);
    EXPECT_GT(regs()[0], 100u);
    std::uint32_t m = 0;
    ASSERT_TRUE(board.memory().read32(0x40000000, &m));
    EXPECT_GT(m, 100u);
}

TEST_F(Arm7Fixture, WatchpointOnAStoreStopsAfterItWithBreakptHigh)
{
    // Unit 1: data write to 0x40000000 (nRW and nOPC compared).
    setUnit(1, {0x40000000, 0, 0, 0xFFFFFFFF, 0x109, 0xF6});
    ASSERT_TRUE(d.waitForDebug());
    EXPECT_EQ(int(arm7().lastEntry()), int(Arm7TdmiTapModel::Entry::Watchpoint));
    EXPECT_EQ(arm7().entryAddress(), 0x10u);
    d.intestChain1();
    bool breakpt = false;
    d.read33(&breakpt);
    EXPECT_TRUE(breakpt);
}

TEST_F(Arm7Fixture, RangeTrickStepsOneInstruction)
{
    breakAt(0x08);
    ASSERT_TRUE(d.waitForDebug());
    // Unit 1 matches the fetch at 0x08 (not enabled), unit 0 any cycle outside it.
    setUnit(1, {0x08, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0xFFFFFFF7});
    setUnit(0, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x100, 0xFFFFFF7F});
    const std::uint32_t r0 = regs()[0];
    d.intestChain1();
    d.writeRegister(15, 0x08);
    d.systemSpeed(0xEAFFFFFC);
    ASSERT_TRUE(d.waitForDebug());
    EXPECT_EQ(arm7().entryAddress(), 0x0Cu);
    EXPECT_EQ(arm7().entryRegisters().words[0], r0 + 1);
}

TEST_F(Arm7Fixture, ThumbEntryReadsThePcThroughR0AndReturnsToArmState)
{
    // Thumb loop at 0x100: adds r0,#1; b 0x100. Entered through the registers.
    ModelledBoard::put16(board.memory(), 0x100, 0x3001);
    ModelledBoard::put16(board.memory(), 0x102, 0xE7FD);
    regs()[15] = 0x100;
    regs()[16] = 0xD3 | 0x20;
    breakAt(0x102);
    ASSERT_TRUE(d.waitForDebug(0x11));   // DBGACK and TBIT
    const std::uint32_t r0 = regs()[0];
    d.intestChain1();
    d.write33(0x60006000, false);   // STR r0,[r0]
    d.write33(thumbNop, false);
    d.idle();
    EXPECT_EQ(d.read33(), r0);
    d.write33(0x46784678, false);   // MOV r0,pc
    d.write33(thumbNop, false);
    d.write33(0x60006000, false);
    d.write33(thumbNop, false);
    d.idle();
    const std::uint32_t pc = d.read33();
    EXPECT_EQ(pc - 0x10, 0x102u);
    if (!(pc & 2)) {
        d.write33(thumbNop, false);
    }
    d.write33(0x47784778, false);   // BX pc
    d.write33(armNop, false);
    d.idle();
    EXPECT_FALSE(regs()[16] & 0x20);
    EXPECT_EQ(d.storeMultiple(0x2).at(0), regs()[1]);
    // Back to Thumb at 0x102 with r0 restored: BX to the PC less 0xE, r0 loaded through the Thumb
    // LDR r0,[pc], then the Thumb branch to the next halfword at system speed.
    d.writeIce(8 + 4, 0);
    d.intestChain1();
    d.writeRegister(0, (0x102 - 0xE) | 1);
    d.write33(0xE12FFF10, false);   // BX r0
    d.write33(thumbNop, false);
    d.idle();
    d.write33(0x48004800, false);
    d.write33(thumbNop, false);
    d.idle();
    d.write33(r0 + 1000, false);
    d.idle();
    d.write33(thumbNop, false);
    d.systemSpeed(0xE000E000, true);
    EXPECT_FALSE(arm7().inDebugState());
    EXPECT_TRUE(regs()[16] & 0x20);
    // The core ran on from 0x102 in the same cycle: the loop's branch.
    EXPECT_TRUE(regs()[15] == 0x100 || regs()[15] == 0x102) << regs()[15];
    run(4);
    EXPECT_GT(regs()[0], r0 + 1000);
}

TEST_F(Arm7Fixture, VectorCatchStopsAtTheVectorOfTheException)
{
    ModelledBoard::put32(board.memory(), 0x40000200, 0xEF000000);   // swi 0
    d.writeIce(2, 1u << 2);
    regs()[15] = 0x40000200;
    ASSERT_TRUE(d.waitForDebug());
    EXPECT_EQ(int(arm7().lastEntry()), int(Arm7TdmiTapModel::Entry::VectorCatch));
    EXPECT_EQ(arm7().entryAddress(), 0x08u);
    EXPECT_EQ(regs()[16] & 0x1F, ARMMode::SVC);
    EXPECT_EQ(d.readIce(2), 4u);
}

namespace {

struct ModeSlots
{
    std::uint32_t mode;
    unsigned first;   // context word of its first banked register
    std::uint32_t list;
    unsigned count;
    int spsr;         // context word of its SPSR, -1 for User
};

// The visiting order: User, Supervisor, FIQ, IRQ, Abort, Undefined.
constexpr ModeSlots modeSlots[] = {
    {0x10, 8, 0x7F00, 7, -1}, {0x13, 25, 0x6000, 2, 27}, {0x11, 17, 0x7F00, 7, 24},
    {0x12, 31, 0x6000, 2, 33}, {0x17, 28, 0x6000, 2, 30}, {0x1B, 34, 0x6000, 2, 36},
};

void switchMode(Arm7Driver &d, std::uint32_t psr, bool all)
{
    d.writeRegister(0, psr);
    d.write33(all ? 0xE12FF000 : 0xE121F000, false);   // MSR CPSR_fsxc / CPSR_c, r0
    d.write33(armNop, false);
    d.idle();
    d.idle();
    d.idle();
}

// The 37-word context of an ARM-state core, mode by mode.
std::array<std::uint32_t, 37> saveContext(Arm7Driver &d)
{
    std::array<std::uint32_t, 37> ctx{};
    const std::vector<std::uint32_t> low = d.storeMultiple(0x80FF);
    for (unsigned i = 0; i < 8; ++i)
        ctx[i] = low[i];
    ctx[15] = low[8] - 0x18;
    d.write33(0xE10F0000, false);   // MRS r0,CPSR
    d.write33(armNop, false);
    d.idle();
    const std::uint32_t cpsr = d.readRegister(0);
    ctx[16] = cpsr;
    const std::uint32_t m = (cpsr & 0x1F) == 0x1F ? 0x10 : cpsr & 0x1F;
    unsigned start = 0;
    for (unsigned i = 0; i < 6; ++i)
        if (modeSlots[i].mode == m)
            start = i;
    for (unsigned k = 1; k <= 6; ++k) {
        const ModeSlots &x = modeSlots[(start + k) % 6];
        switchMode(d, x.mode == m ? cpsr : (cpsr & ~0x1Fu) | x.mode, false);
        const std::vector<std::uint32_t> banked = d.storeMultiple(x.list);
        for (unsigned i = 0; i < x.count; ++i)
            ctx[x.first + i] = banked[i];
        if (x.spsr >= 0) {
            d.write33(0xE14F0000, false);   // MRS r0,SPSR
            d.write33(armNop, false);
            d.idle();
            ctx[unsigned(x.spsr)] = d.readRegister(0);
        }
    }
    return ctx;
}

} // namespace

TEST_F(Arm7Fixture, SavedContextEqualsTheCoreAndARestoredOneComesBack)
{
    breakAt(0x0C);
    ASSERT_TRUE(d.waitForDebug());
    d.writeIce(8 + 4, 0);
    const ARMRegisters entry = arm7().entryRegisters();
    d.intestChain1();
    std::array<std::uint32_t, 37> ctx = saveContext(d);
    for (unsigned i = 0; i < 37; ++i)
        EXPECT_EQ(ctx[i], entry.words[i]) << "word " << i;
    // Restore with new values in every mode, then restart at the saved PC.
    for (const ModeSlots &x : modeSlots) {
        ctx[x.first] = 0x1000 + x.mode;
        if (x.spsr >= 0)
            ctx[unsigned(x.spsr)] = 0x10 | 0xC0;
    }
    ctx[2] = 0xAAAA5555;
    for (unsigned k = 1; k <= 6; ++k) {
        const ModeSlots &x = modeSlots[k % 6];   // every mode, User last
        switchMode(d, (ctx[16] & ~0x1Fu) | x.mode, true);
        d.write33(0xE8900000u | x.list, false);   // LDMIA r0,{list}
        d.write33(armNop, false);
        d.idle();
        for (unsigned i = 0; i < x.count; ++i)
            d.write33(ctx[x.first + i], false);
        d.write33(armNop, false);
        d.idle();
        if (x.spsr >= 0) {
            d.writeRegister(0, ctx[unsigned(x.spsr)]);
            d.write33(0xE16FF000, false);   // MSR SPSR_fsxc,r0
            d.write33(armNop, false);
            d.idle();
            d.idle();
            d.idle();
        }
    }
    switchMode(d, ctx[16], true);
    d.write33(0xE89000FF, false);   // LDMIA r0,{r0-r7}
    d.write33(armNop, false);
    d.idle();
    for (unsigned i = 0; i < 8; ++i)
        d.write33(ctx[i], false);
    d.write33(armNop, false);
    d.idle();
    d.writeRegister(15, ctx[15]);
    d.systemSpeed(0xEAFFFFFC);
    EXPECT_FALSE(arm7().inDebugState());
    const std::uint32_t *w = arm7().registers().words;
    EXPECT_EQ(w[2], 0xAAAA5555u);
    for (const ModeSlots &x : modeSlots) {
        EXPECT_EQ(w[x.first], 0x1000 + x.mode) << std::hex << x.mode;
        if (x.spsr >= 0) {
            EXPECT_EQ(w[unsigned(x.spsr)], 0xD0u) << std::hex << x.mode;
        }
    }
    EXPECT_EQ(w[16] & 0x1F, entry.words[16] & 0x1F);
    EXPECT_EQ(w[1], 0x40000000u);
}

TEST_F(Arm7Fixture, DebugCommsChannelBothWays)
{
    // Waits for the host's word (control bit 0), reads it and writes it back, then b .
    const std::uint32_t program[] = {0xEE103E10, 0xE3130001, 0x0AFFFFFC, 0xEE112E10, 0xEE012E10, 0xEAFFFFFE};
    for (std::uint32_t i = 0; i < 6; ++i)
        ModelledBoard::put32(board.memory(), 0x200 + 4 * i, program[i]);
    regs()[15] = 0x200;
    EXPECT_EQ(d.readIce(4) & 3, 0u);
    d.writeIce(5, 0xFEEDC0DE);
    run(10);
    EXPECT_EQ(d.readIce(4) & 3, 2u);   // taken, and the target's word waits
    EXPECT_EQ(d.readIce(5), 0xFEEDC0DEu);
    EXPECT_EQ(d.readIce(4) & 3, 0u);
}

TEST_F(Arm7Fixture, FaultSwitchesCoreNeverHaltsAndNeverReturnsFromSystemSpeed)
{
    arm7().neverHalts = true;
    d.writeIce(0, 2);
    EXPECT_FALSE(d.waitForDebug());
    arm7().neverHalts = false;
    ASSERT_TRUE(d.waitForDebug());
    d.writeIce(0, 0);
    arm7().neverReturnsToDebug = true;
    d.intestChain1();
    d.writeRegister(0, 0x40000000);
    d.systemSpeed(0xE5900000);
    EXPECT_EQ(d.readIce(1) & 9, 0u);
    EXPECT_FALSE(arm7().inDebugState());
}
