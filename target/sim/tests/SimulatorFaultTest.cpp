// Mended behaviour of the cores: the media rows per architecture, v7-M unaligned accesses and their
// traps, exception priorities and masks, the step simulator's hand-over to the hardware, and the stop
// message of an unsupported instruction.

#include "SimulatorTestMemories.h"

#include "target/sim/StepSimulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

struct Classified
{
    unsigned architecture;
    std::uint32_t word;
    ARMHandler handler;
};

TEST(SimulatorFaults, MediaRowsNeedV6AndUdfIsUndefined)
{
    class Classifier : public ARMInstructionSetSimulatorWithRegisters
    {
    public:
        explicit Classifier(unsigned a) : ARMInstructionSetSimulatorWithRegisters(nullptr, a, 0) {}
        std::uint32_t psrMask() override { return ~0u; }
        void write8(std::uint32_t, std::uint32_t) override {}
        void write16(std::uint32_t, std::uint32_t) override {}
        void write32(std::uint32_t, std::uint32_t) override {}
        std::uint32_t read8(std::uint32_t) override { return 0; }
        std::uint32_t read16(std::uint32_t) override { return 0; }
        std::uint32_t read32(std::uint32_t) override { return 0; }
    };
    const Classified table[] = {
        {4, 0xE7F000F0, ARMHandler::undefinedARM},             // udf #0
        {4, 0xE7FFFFFF, ARMHandler::undefinedARM},
        {0, 0xE7F000F0, ARMHandler::undefinedARM},
        {4, 0xE780F211, ARMHandler::unsignedSumAbsoluteDifferences},   // usad8 r0, r1, r2
        {4, 0xE7803211, ARMHandler::unsignedSumAbsoluteDifferences},   // usada8 r0, r1, r2, r3
        {4, 0xE6BF0071, ARMHandler::extend},                   // sxth r0, r1
        {3, 0xE6BF0071, ARMHandler::undefinedARM},
        {1, 0xE6BF0071, ARMHandler::undefinedARM},
        {3, 0xE6110F12, ARMHandler::undefinedARM},             // sadd16 r0, r1, r2 before v6
        {3, 0xE6800011, ARMHandler::undefinedARM},             // pkhbt
        {3, 0xE6A00011, ARMHandler::undefinedARM},             // ssat
        {3, 0xE68000B1, ARMHandler::undefinedARM},             // sel
        {3, 0xE6BF0F31, ARMHandler::undefinedARM},             // rev
        {3, 0xE700F211, ARMHandler::undefinedARM},             // smuad
        {3, 0xE780F211, ARMHandler::undefinedARM},             // usad8
        {3, 0xE1910F9F, ARMHandler::undefinedARM},             // ldrex
        {4, 0xE1910F9F, ARMHandler::loadStoreExclusive},
    };
    for (const Classified &c : table) {
        Classifier d(c.architecture);
        ARMDecodedInstruction r;
        d.classifyARM(c.word, r);
        EXPECT_EQ(int(r.handler), int(c.handler)) << std::hex << c.word << " architecture " << c.architecture;
    }
}

// Word accesses reach the memory aligned, as a memory-simulation library gets them.
class AligningCM3 : public RamCM3
{
public:
    void write32(std::uint32_t a, std::uint32_t v) override { put32(a & ~3u, v); }
    std::uint32_t read32(std::uint32_t a) override { return RamCM3::read32(a & ~3u); }
    void load(std::initializer_list<std::uint16_t> code)
    {
        std::uint32_t a = 0x100;
        for (std::uint16_t h : code) {
            put16(a, h);
            a += 2;
        }
    }
};

TEST(SimulatorFaults, CortexM3UnalignedAccessesAtTheExactAddress)
{
    AligningCM3 m;
    // ldr r0, [r1]; str r0, [r1, #4]; ldrh r2, [r1, #2]; strh r2, [r1, #8]; ldr.w r3, [r1, #2]
    m.load({0x6808, 0x6048, 0x884A, 0x810A, 0xF8D1, 0x3002});
    m.record.words[1] = 0x1001;
    for (std::uint32_t i = 0; i < 8; ++i)
        m.ram[0x1000 + i] = std::uint8_t(0x10 + i);
    m.stepInstruction();
    EXPECT_EQ(m.record.words[0], 0x14131211u);
    m.stepInstruction();
    EXPECT_EQ(m.ram[0x1005], 0x11);
    EXPECT_EQ(m.ram[0x1008], 0x14);
    EXPECT_EQ(m.ram[0x1004], 0x14);   // untouched byte below the stored word
    m.stepInstruction();
    EXPECT_EQ(m.record.words[2], 0x1413u);   // the halfword at 0x1003
    m.stepInstruction();
    EXPECT_EQ(m.ram[0x1009], 0x13);
    EXPECT_EQ(m.ram[0x100A], 0x14);
    m.stepInstruction();
    EXPECT_EQ(m.record.words[3], 0x12111413u);
    EXPECT_FALSE(m.handlerMode);
    EXPECT_EQ(m.record.words[15], 0x10Cu);
}

// A big-endian memory: halfwords and words most significant byte first, the code too.
class BigEndianCM3 : public AligningCM3
{
public:
    BigEndianCM3()
    {
        setBigEndian(true);
        write32(0, 0x8000);
        write32(4, 0x101);
        reset();
        running = true;
    }
    void write16(std::uint32_t a, std::uint32_t v) override
    {
        at(a, true) = std::uint8_t(v >> 8);
        at(a + 1, true) = std::uint8_t(v);
    }
    void write32(std::uint32_t a, std::uint32_t v) override
    {
        write16(a & ~3u, v >> 16);
        write16((a & ~3u) + 2, v);
    }
    std::uint32_t read16(std::uint32_t a) override { return (std::uint32_t(at(a, false)) << 8) | at(a + 1, false); }
    std::uint32_t read32(std::uint32_t a) override { return (read16(a & ~3u) << 16) | read16((a & ~3u) + 2); }
    void load(std::initializer_list<std::uint16_t> code)
    {
        std::uint32_t a = 0x100;
        for (std::uint16_t h : code) {
            write16(a, h);
            a += 2;
        }
    }
};

TEST(SimulatorFaults, CortexM3UnalignedAccessesOfABigEndianCoreTakeItsByteOrder)
{
    BigEndianCM3 m;
    // ldr r0, [r1]; str r0, [r1, #4]; ldrh r2, [r1, #2]; strh r2, [r1, #8]; ldr.w r3, [r1, #2]
    m.load({0x6808, 0x6048, 0x884A, 0x810A, 0xF8D1, 0x3002});
    m.record.words[1] = 0x1001;
    for (std::uint32_t i = 0; i < 8; ++i)
        m.ram[0x1000 + i] = std::uint8_t(0x10 + i);
    m.stepInstruction();
    EXPECT_EQ(m.record.words[0], 0x11121314u);
    m.stepInstruction();
    const std::uint8_t stored[] = {0x11, 0x12, 0x13, 0x14};
    EXPECT_TRUE(std::equal(std::begin(stored), std::end(stored), m.ram.begin() + 0x1005));
    m.stepInstruction();
    EXPECT_EQ(m.record.words[2], 0x1314u);   // the halfword at 0x1003
    m.stepInstruction();
    EXPECT_EQ(m.ram[0x1009], 0x13);
    EXPECT_EQ(m.ram[0x100A], 0x14);
    m.stepInstruction();
    EXPECT_EQ(m.record.words[3], 0x13141112u);
    EXPECT_FALSE(m.handlerMode);
    EXPECT_EQ(m.record.words[15], 0x10Cu);
}

TEST(SimulatorFaults, CortexM3UnalignedTrapsAndStrictTransfers)
{
    struct Case
    {
        const char *name;
        std::uint16_t first, second;   // second 0: a 16-bit instruction
        bool trapBit;                  // CCR.UNALIGN_TRP
        bool faults;
    };
    const Case cases[] = {
        {"ldr", 0x6808, 0, false, false},
        {"ldr with UNALIGN_TRP", 0x6808, 0, true, true},
        {"strh with UNALIGN_TRP", 0x8008, 0, true, true},
        {"ldrb with UNALIGN_TRP", 0x7808, 0, true, false},
        {"ldmia", 0xC905, 0, false, true},        // ldmia r1!, {r0, r2}
        {"stmia", 0xC105, 0, false, true},
        {"ldrd", 0xE9D1, 0x0200, false, true},    // ldrd r0, r2, [r1]
        {"strd", 0xE9C1, 0x0200, false, true},
        {"ldrex", 0xE851, 0x0F00, false, true},   // ldrex r0, [r1]
        {"push", 0xB401, 0, false, true},         // push {r0} with an odd SP
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AligningCM3 m;
        m.load({c.first, c.second ? c.second : std::uint16_t(0xBF00)});
        m.put32(CM3Simulator::CCR, c.trapBit ? 0x8 : 0);
        m.put32(CM3Simulator::SHCSR, 1u << 18);   // UsageFault enabled
        m.record.words[1] = 0x1001;
        if (c.first == 0xB401)
            m.record.words[13] = m.record.words[17] = 0x7FFE;
        m.stepInstruction();
        if (!c.faults) {
            EXPECT_FALSE(m.handlerMode);
            continue;
        }
        EXPECT_EQ(m.record.words[16] & 0x1FF, 6u);
        EXPECT_EQ(m.read32(CM3Simulator::CFSR), 1u << 24);
        const std::uint32_t stacked = m.read32(m.record.words[13] + 4);
        EXPECT_EQ(stacked, 0x1001u);   // r1 as stacked: no write-back
        const std::uint32_t frame = m.record.words[13];
        EXPECT_EQ(m.read32(frame + 0x18), 0x100u);   // return to the faulting instruction
    }
}

TEST(SimulatorFaults, CortexM3PrioritiesHoldOffAndEscalate)
{
    // An IRQ of priority 0x80 is active; SysTick at 0xC0 stays pending until the handler returns.
    AligningCM3 m;
    m.load({0xBF00, 0xBF00, 0xBF00});
    m.write8(CM3Simulator::NVIC_IPR, 0x80);
    m.write8(CM3Simulator::SHPR1 + 11, 0xC0);   // SysTick (15)
    m.put16(0x2100, 0xBF00);                     // IRQ 0 handler: nop; bx lr
    m.put16(0x2102, 0x4770);
    m.put16(0x20F0, 0xBF00);                     // SysTick handler
    m.pendingException = 16;
    m.put32(CM3Simulator::ICSR, 1u << 26);
    m.step();
    EXPECT_EQ(m.record.words[15], 0x2102u);
    EXPECT_EQ(m.record.words[16] & 0x1FF, 16u);
    EXPECT_EQ(m.read32(CM3Simulator::ICSR), 1u << 26);
    m.step();   // bx lr back to thread mode, then SysTick
    EXPECT_EQ(m.record.words[16] & 0x1FF, 15u);
    EXPECT_EQ(m.read32(m.record.words[13] + 0x18), 0x100u);
    EXPECT_TRUE(m.activeExceptions == std::vector<std::uint32_t>{15});

    // A higher priority one preempts.
    AligningCM3 p;
    p.load({0xBF00, 0xBF00});
    p.write8(CM3Simulator::NVIC_IPR, 0x80);
    p.write8(CM3Simulator::SHPR1 + 11, 0x40);
    p.put16(0x2100, 0xBF00);
    p.put16(0x2102, 0xBF00);
    p.pendingException = 16;
    p.step();
    p.put32(CM3Simulator::ICSR, 1u << 26);
    p.step();
    EXPECT_EQ(p.record.words[16] & 0x1FF, 15u);
    EXPECT_EQ(p.record.words[14], 0xFFFFFFF1u);

    // PRIMASK holds an interrupt until MSR PRIMASK clears it; an SVC under PRIMASK is a HardFault.
    AligningCM3 s;
    // movs r0, #0; msr primask, r0; nop; nop
    s.load({0x2000, 0xF380, 0x8810, 0xBF00, 0xBF00});
    s.record.words[19] = 1;
    s.pendingException = 17;
    s.stepInstruction();
    EXPECT_EQ(s.pendingException, 17u);
    s.stepInstruction();   // msr primask, r0
    EXPECT_EQ(s.record.words[19] & 1, 0u);
    s.stepInstruction();   // interrupt 1 taken before the nop
    EXPECT_EQ(s.record.words[16] & 0x1FF, 17u);
    EXPECT_EQ(s.read32(s.record.words[13] + 0x18), 0x106u);

    AligningCM3 h;
    h.load({0xDF00});
    h.record.words[19] = 1;   // PRIMASK
    h.step();
    EXPECT_EQ(h.record.words[16] & 0x1FF, 3u);
    EXPECT_EQ(h.record.words[15], 0x2030u);
}

// Byte-addressed target memory in either byte order.
class FakeTarget : public StepSimulatorMemory
{
public:
    explicit FakeTarget(bool bigEndian = false) : big(bigEndian) {}
    bool isBigEndian() const override { return big; }
    std::uint8_t readByte(std::uint32_t a) override { return bytes[a]; }
    std::uint16_t readHalfword(std::uint32_t a) override
    {
        return big ? std::uint16_t((bytes[a] << 8) | bytes[a + 1]) : std::uint16_t(bytes[a] | (bytes[a + 1] << 8));
    }
    std::uint32_t readWord(std::uint32_t a) override
    {
        const std::uint32_t low = readHalfword(a + (big ? 2 : 0)), high = readHalfword(a + (big ? 0 : 2));
        return low | (high << 16);
    }
    void writeByte(std::uint32_t a, std::uint8_t v) override
    {
        ++writes;
        bytes[a] = v;
    }
    void writeHalfword(std::uint32_t a, std::uint16_t v) override
    {
        writeByte(a, std::uint8_t(big ? v >> 8 : v));
        writeByte(a + 1, std::uint8_t(big ? v : v >> 8));
    }
    void writeWord(std::uint32_t a, std::uint32_t v) override
    {
        writeHalfword(a + (big ? 2 : 0), v & 0xFFFF);
        writeHalfword(a + (big ? 0 : 2), v >> 16);
    }
    void put16(std::uint32_t a, std::uint32_t v)
    {
        bytes[a] = std::uint8_t(big ? v >> 8 : v);
        bytes[a + 1] = std::uint8_t(big ? v : v >> 8);
    }
    void put32(std::uint32_t a, std::uint32_t v)
    {
        put16(a + (big ? 2 : 0), v & 0xFFFF);
        put16(a + (big ? 0 : 2), v >> 16);
    }
    bool big;
    std::map<std::uint32_t, std::uint8_t> bytes;
    unsigned writes = 0;
};

struct CoreKind
{
    explicit CoreKind(bool cortexM) : saved(notCortexM) { notCortexM = !cortexM; }
    ~CoreKind() { notCortexM = saved; }
    bool saved;
};

TEST(SimulatorFaults, StepSimulatorLeavesCoprocessorTransfersAndTrapsToTheHardware)
{
    {
        CoreKind arm(false);
        const std::uint32_t words[] = {
            0xEDA05102,   // stc p1, c5, [r0, #8]!
            0xECB05102,   // ldc p1, c5, [r0], #8
            0xEF000010,   // swi 0x10
            0xE7F000F0,   // udf
        };
        for (std::uint32_t word : words) {
            SCOPED_TRACE(word);
            for (unsigned architecture : {1u, 3u, 4u}) {
                FakeTarget m;
                ARMRegisters r;
                r.words[16] = 0x13;
                r.words[15] = 0x100;
                r.words[0] = 0x4000;
                m.put32(0x100, word);
                EXPECT_FALSE(StepSimulator::simulateStep(&m, &r, architecture));
                EXPECT_EQ(r.words[15], 0x100u);
                EXPECT_EQ(r.words[0], 0x4000u);
                EXPECT_EQ(m.writes, 0u);
            }
        }
    }
    CoreKind m3(true);
    struct Case
    {
        std::uint16_t first, second;
        bool trapBit;
        bool simulated;
    };
    const Case cases[] = {
        {0x6808, 0xBF00, false, true},    // ldr r0, [r1] at an odd address
        {0x6808, 0xBF00, true, false},    // ... with UNALIGN_TRP
        {0xC905, 0xBF00, false, false},   // ldmia r1!, {r0, r2}
        {0xE9D1, 0x0200, false, false},   // ldrd r0, r2, [r1]
        {0xE851, 0x0F00, false, false},   // ldrex r0, [r1]
        {0xDF00, 0xBF00, false, false},   // svc 0
        {0xEC91, 0x5100, false, false},   // ldc p1, c5, [r1]
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first);
        FakeTarget m;
        ARMRegisters r;
        r.words[16] = 0x01000000;
        r.words[15] = 0x100;
        r.words[1] = 0x1001;
        m.put32(0x1000, 0x44332211);
        m.put32(0x1004, 0x88776655);
        m.put16(0x100, c.first);
        m.put16(0x102, c.second);
        m.put32(0xE000ED14, c.trapBit ? 8 : 0);
        EXPECT_EQ(StepSimulator::simulateStep(&m, &r, 6), c.simulated);
        EXPECT_EQ(r.words[1], 0x1001u);
        if (c.simulated) {
            EXPECT_EQ(r.words[0], 0x55443322u);
        } else {
            EXPECT_EQ(r.words[15], 0x100u);
        }
    }
}

// Unaligned loads and stores at the hardware's boundary in the target's byte order, with the v7-M
// decoder (architecture 6) and without it.
TEST(SimulatorFaults, StepSimulatorAssemblesUnalignedAccessesInTheTargetsByteOrder)
{
    CoreKind m3(true);
    struct Case
    {
        std::uint16_t instruction;
        bool bigEndian;
        std::uint32_t r0;                  // after the step
        std::vector<std::uint8_t> bytes;   // at 0x1000 after the step
    };
    const std::vector<std::uint8_t> before = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17};
    const Case cases[] = {
        {0x6808, true, 0x11121314, before},          // ldr r0, [r1]
        {0x6808, false, 0x14131211, before},
        {0x8808, true, 0x1112, before},              // ldrh r0, [r1]
        {0x8808, false, 0x1211, before},
        {0x6008, true, 0xA1B2C3D4, {0x10, 0xA1, 0xB2, 0xC3, 0xD4, 0x15, 0x16, 0x17}},   // str r0, [r1]
        {0x6008, false, 0xA1B2C3D4, {0x10, 0xD4, 0xC3, 0xB2, 0xA1, 0x15, 0x16, 0x17}},
        {0x8008, true, 0xA1B2C3D4, {0x10, 0xC3, 0xD4, 0x13, 0x14, 0x15, 0x16, 0x17}},   // strh r0, [r1]
        {0x8008, false, 0xA1B2C3D4, {0x10, 0xD4, 0xC3, 0x13, 0x14, 0x15, 0x16, 0x17}},
    };
    for (const Case &c : cases) {
        for (unsigned architecture : {6u, 4u}) {
            SCOPED_TRACE(std::to_string(c.instruction) + (c.bigEndian ? " big" : " little") + " architecture "
                         + std::to_string(architecture));
            FakeTarget m(c.bigEndian);
            ARMRegisters r;
            r.words[16] = 0x01000000;
            r.words[15] = 0x100;
            r.words[0] = 0xA1B2C3D4;
            r.words[1] = 0x1001;
            for (std::uint32_t i = 0; i < 8; ++i)
                m.bytes[0x1000 + i] = before[i];
            m.put16(0x100, c.instruction);
            m.put16(0x102, 0xBF00);
            m.put32(0xE000ED14, 0);
            ASSERT_TRUE(StepSimulator::simulateStep(&m, &r, architecture));
            EXPECT_EQ(r.words[0], c.r0);
            for (std::uint32_t i = 0; i < 8; ++i)
                EXPECT_EQ(m.bytes[0x1000 + i], c.bytes[i]) << i;
        }
    }
}

TEST(SimulatorFaults, StoreMultipleWithTheBaseInTheListWritesBack)
{
    // stmdb sp!, {sp, lr} (libgcc's 64-bit division); stmia r0!, {r0, r1}; ldmia r2!, {r1, r2}
    RamQuellin q(1, 3);
    q.put32(0, 0xE92D6000);
    q.put32(4, 0xE8A00003);
    q.put32(8, 0xE8B20006);
    q.record.words[16] = 0x1F;
    q.record.words[13] = 0x8000;
    q.record.words[14] = 0x1234;
    q.record.words[0] = 0x100;
    q.record.words[1] = 0x77;
    q.record.words[2] = 0x200;
    q.put32(0x200, 0xAA);
    q.put32(0x204, 0xBB);
    q.step();
    EXPECT_EQ(q.record.words[13], 0x7FF8u);
    EXPECT_EQ(q.read32(0x7FF8), 0x8000u);   // the base as it was
    EXPECT_EQ(q.read32(0x7FFC), 0x1234u);
    q.step();
    EXPECT_EQ(q.record.words[0], 0x108u);
    EXPECT_EQ(q.read32(0x100), 0x100u);
    EXPECT_EQ(q.read32(0x104), 0x77u);
    q.step();
    EXPECT_EQ(q.record.words[1], 0xAAu);
    EXPECT_EQ(q.record.words[2], 0xBBu);   // the loaded value, not the write-back
}

TEST(SimulatorFaults, UnsupportedInstructionStopsWithItsNameAndAddress)
{
    RamQuellin q(3, 7);
    q.put32(0, 0xE1A00000);   // nop
    q.put32(4, 0xF5D0F000);   // pld [r0]
    q.step();
    EXPECT_TRUE(q.unsupportedMessage.empty());
    q.step();
    EXPECT_FALSE(q.running);
    EXPECT_EQ(q.unsupportedMessage, "Unsupported instruction \"pld\" at 0x00000004");
    EXPECT_EQ(q.record.words[15], 8u);
    q.reset();
    EXPECT_TRUE(q.unsupportedMessage.empty());

    RamCM3 m;
    m.put16(0x100, 0xBF30);   // wfi
    m.step();
    EXPECT_FALSE(m.running);
    EXPECT_EQ(m.unsupportedMessage, "Unsupported instruction \"wfi\" at 0x00000100");
}

} // namespace
