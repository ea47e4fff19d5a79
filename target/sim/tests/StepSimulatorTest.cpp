// The step simulator against a recording fake of a live target's memory.

#include "SimulatorTestMemories.h"

#include "target/sim/StepSimulator.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

class FakeTargetMemory : public StepSimulatorMemory
{
public:
    std::uint8_t readByte(std::uint32_t a) override
    {
        log.push_back("b" + std::to_string(a));
        return bytes[a];
    }
    std::uint16_t readHalfword(std::uint32_t a) override
    {
        log.push_back("h" + std::to_string(a));
        return std::uint16_t(bytes[a] | (bytes[a + 1] << 8));
    }
    std::uint32_t readWord(std::uint32_t a) override
    {
        log.push_back("w" + std::to_string(a));
        return bytes[a] | (bytes[a + 1] << 8) | (bytes[a + 2] << 16) | (std::uint32_t(bytes[a + 3]) << 24);
    }
    void writeByte(std::uint32_t a, std::uint8_t v) override
    {
        log.push_back("B" + std::to_string(a));
        bytes[a] = v;
    }
    void writeHalfword(std::uint32_t a, std::uint16_t v) override
    {
        log.push_back("H" + std::to_string(a));
        bytes[a] = std::uint8_t(v);
        bytes[a + 1] = std::uint8_t(v >> 8);
    }
    void writeWord(std::uint32_t a, std::uint32_t v) override
    {
        log.push_back("W" + std::to_string(a));
        for (unsigned i = 0; i < 4; ++i)
            bytes[a + i] = std::uint8_t(v >> (8 * i));
    }
    void put32(std::uint32_t a, std::uint32_t v)
    {
        for (unsigned i = 0; i < 4; ++i)
            bytes[a + i] = std::uint8_t(v >> (8 * i));
    }
    void put16(std::uint32_t a, std::uint32_t v)
    {
        bytes[a] = std::uint8_t(v);
        bytes[a + 1] = std::uint8_t(v >> 8);
    }

    std::map<std::uint32_t, std::uint8_t> bytes;
    std::vector<std::string> log;
};

TEST(StepSimulator, ExecutesARMAndThumb2Instructions)
{
    CoreKind arm(false);
    FakeTargetMemory m;
    ARMRegisters r;
    r.words[16] = 0x1F;
    r.words[15] = 0x100;
    r.words[1] = 2;
    r.words[2] = 3;
    m.put32(0x100, 0xE0810002);   // add r0, r1, r2
    EXPECT_TRUE(StepSimulator::simulateStep(&m, &r, 3));
    EXPECT_EQ(r.words[15], 0x104u);
    EXPECT_EQ(r.words[0], 5u);

    r.words[16] = 0x3F;
    r.words[15] = 0x200;
    m.put16(0x200, 0xF241);   // movw r0, #0x1234
    m.put16(0x202, 0x2034);
    m.put16(0x204, 0xF240);
    m.put16(0x206, 0x2034);
    m.log.clear();
    EXPECT_TRUE(StepSimulator::simulateStep(&m, &r, 3));
    EXPECT_EQ(m.log, (std::vector<std::string>{"h512", "h514"}));
    EXPECT_EQ(r.words[15], 0x204u);
    EXPECT_EQ(r.words[0], 0x1234u);
}

TEST(StepSimulator, LeavesToTheHardwareWhatItCannotDo)
{
    CoreKind arm(false);
    const std::uint32_t words[] = {
        0xEE100F10,   // mrc p15, 0, r0, c0, c0
        0xEE000F10,   // mcr
        0xEE000000,   // cdp
        0xEF000000,   // swi
        0xE7F000F0,   // undefined
        0xED900000,   // ldc
        0xE1200070,   // bkpt
        0xF10C0080,   // cpsid i
    };
    for (std::uint32_t word : words) {
        SCOPED_TRACE(word);
        FakeTargetMemory m;
        ARMRegisters r;
        r.words[16] = 0x13;
        r.words[15] = 0x100;
        m.put32(0x100, word);
        EXPECT_FALSE(StepSimulator::simulateStep(&m, &r, 4));
        EXPECT_EQ(r.words[15], 0x100u);
        EXPECT_EQ(r.words[16], 0x13u);
    }
}

TEST(StepSimulator, WordStoresAlignOnARMAndNotOnCortexM)
{
    {
        CoreKind arm(false);
        FakeTargetMemory m;
        ARMRegisters r;
        r.words[16] = 0x1F;
        r.words[15] = 0x100;
        r.words[0] = 0x11223344;
        r.words[1] = 0x302;
        m.put32(0x100, 0xE5810000);   // str r0, [r1]
        m.log.clear();
        EXPECT_TRUE(StepSimulator::simulateStep(&m, &r, 1));
        EXPECT_EQ(m.log.back(), "W768");
    }
    CoreKind m3(true);
    FakeTargetMemory m;
    ARMRegisters r;
    r.words[16] = 0x01000000;
    r.words[15] = 0x100;
    r.words[0] = 0x11223344;
    r.words[1] = 0x302;
    m.put16(0x100, 0x6008);   // str r0, [r1]
    EXPECT_TRUE(StepSimulator::simulateStep(&m, &r, 6));
    EXPECT_EQ(m.bytes[0x302], 0x44);
    EXPECT_EQ(m.bytes[0x305], 0x11);
    // mrs r0, primask and an exception return go to the hardware.
    m.put16(0x102, 0xF3EF);
    m.put16(0x104, 0x8010);
    m.put16(0x106, 0x4770);   // bx lr
    EXPECT_FALSE(StepSimulator::simulateStep(&m, &r, 6));
    EXPECT_EQ(r.words[15], 0x102u);
    r.words[15] = 0x106;
    r.words[14] = 0xFFFFFFF9;
    EXPECT_FALSE(StepSimulator::simulateStep(&m, &r, 6));
    EXPECT_EQ(r.words[15], 0x106u);
}

// The second half of a Thumb-2 pair sees the PC of the pair's first half.
TEST(StepSimulator, Thumb2PairsBranchAndReadLiteralsFromTheFirstHalf)
{
    CoreKind m3(true);
    struct Row
    {
        const char *what;
        std::uint16_t first, second;
        std::uint32_t pc, r0, lr;
    };
    const Row rows[] = {
        {"bl 0x300", 0xF000, 0xF87E, 0x300, 0, 0x205},
        {"ldr.w r0, [pc, #8]", 0xF8DF, 0x0008, 0x204, 0xA5A5A5A5, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        FakeTargetMemory m;
        ARMRegisters r;
        r.words[16] = 0x01000000;
        r.words[15] = 0x200;
        m.put16(0x200, row.first);
        m.put16(0x202, row.second);
        m.put32(0x20C, 0xA5A5A5A5);
        EXPECT_TRUE(StepSimulator::simulateStep(&m, &r, 6));
        EXPECT_EQ(r.words[15], row.pc);
        EXPECT_EQ(r.words[0], row.r0);
        EXPECT_EQ(r.words[14], row.lr);
    }
}

} // namespace
