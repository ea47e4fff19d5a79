// Memory blocks: a copied block and a lazy one over a recording memory, in either byte order.

#include "debuginfo/DebugExpressionParser.h"
#include "debuginfo/ExpressionTokenizer.h"
#include "debuginfo/MemoryBlock.h"
#include "debuginfo/VarInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Target memory of bytes by address, logging every access.
class RecordingParser : public DebugExpressionParser
{
public:
    // The tokenizer is static because the base class constructor runs before any non-static member
    // is initialized, and it is handed the tokenizer's address.
    RecordingParser() : DebugExpressionParser(&tokenizer, false, 4) {}
    static inline ExpressionTokenizer tokenizer;

    // Addresses are logged in decimal, so 0x1000 appears as 4096. Reading an address that was
    // never set yields 0, because the map creates the missing entry.
    void readMemory3(std::uint32_t a, std::uint32_t n, std::uint8_t *d) override
    {
        log.push_back("read " + std::to_string(a) + " " + std::to_string(n));
        for (std::uint32_t i = 0; i < n; ++i)
            d[i] = memory[a + i];
    }
    void writeMemory3(std::uint32_t a, std::uint32_t n, const std::uint8_t *s) override
    {
        log.push_back("write " + std::to_string(a) + " " + std::to_string(n));
        for (std::uint32_t i = 0; i < n; ++i)
            memory[a + i] = s[i];
    }
    // The other memory kinds share the same map and log, so the log does not tell which kind was
    // accessed.
    void readMemory2(std::uint32_t a, std::uint32_t n, std::uint8_t *d) override { readMemory3(a, n, d); }
    void writeMemory2(std::uint32_t a, std::uint32_t n, const std::uint8_t *s) override { writeMemory3(a, n, s); }
    void readMemory1(std::uint32_t a, std::uint32_t n, std::uint8_t *d) override { readMemory3(a, n, d); }
    void writeMemory1(std::uint32_t a, std::uint32_t n, const std::uint8_t *s) override { writeMemory3(a, n, s); }
    void readMemory0(std::uint32_t a, std::uint32_t n, std::uint8_t *d) override { readMemory3(a, n, d); }
    void writeMemory0(std::uint32_t a, std::uint32_t n, const std::uint8_t *s) override { writeMemory3(a, n, s); }
    std::uint64_t readRegisterValue(int n) override { return registers[n]; }
    void writeRegisterValue(int n, std::uint64_t v) override { registers[n] = v; }

    // Name lookup finds nothing, and cast and assign hand back the value they are given: these
    // tests drive the memory functions directly and parse no expression.
    MarkerType *lookupScopedIdentifier(const QStringList &) override { return nullptr; }
    MarkerType *lookupIdentifier(const char *) override { return nullptr; }
    MarkerType *lookupRegister(const char *) override { return nullptr; }
    bool isTypeName(const char *) override { return false; }
    ExpressionType cast(BaseType *, const ExpressionType &v) override { return v; }
    ExpressionType scopedMember(MarkerType *, const QStringList &) override { return {}; }
    ExpressionType member(MarkerType *, const char *) override { return {}; }
    ExpressionType index(MarkerType *, int) override { return {}; }
    ExpressionType assign(MarkerType *, const ExpressionType &v) override { return v; }
    ExpressionType valueOf(MarkerType *) override { return {}; }

    std::map<std::uint32_t, std::uint8_t> memory;
    std::map<int, std::uint64_t> registers;
    std::vector<std::string> log;
};

// Takes size before offset so that offset can default to 0; the VarInfo constructor expects them
// the other way round.
VarInfo record(std::int32_t kind, std::uint32_t location, std::uint32_t size, std::uint32_t offset = 0)
{
    return VarInfo(nullptr, kind, location, nullptr, offset, size, 0, 0, true, 4);
}

TEST(MemoryBlock, ValuesInEitherByteOrder)
{
    for (bool big : {false, true}) {
        MemoryBlock b(4, 0, big);
        const std::uint8_t bytes[] = {0x78, 0x56, 0x34, 0x12};
        std::memcpy(b.data(), bytes, 4);
        // The bytes 78 56 34 12 are the same in both runs; only the order in which they are
        // combined differs.
        EXPECT_EQ(b.readValue(4), big ? 0x78563412u : 0x12345678u);
        EXPECT_EQ(b.position(), 4u);
        // The read has moved the position to the end of the block, so a write without this step
        // would find no room.
        b.rewind();
        b.writeValue(0xa1b2, 2);
        EXPECT_EQ(b.data()[0], big ? 0xa1 : 0xb2);
        // Past the end: zeros read, nothing written, no fault.
        b.seek(3);
        // One byte is left at position 3 and it holds 0x12, so a result of 0 shows that a read
        // which does not fit is dropped whole, not done in part.
        EXPECT_EQ(b.readValue(4), 0u);
        b.writeValue(1, 8);
    }
}

TEST(MemoryBlock, StringsAndBitFields)
{
    MemoryBlock b(8, 0, false);
    std::memcpy(b.data(), "abcdefgh", 8);
    char out[9] = {};
    b.readString(8, out);
    // The length includes the terminator: of eight characters without a zero byte, seven are
    // copied and the eighth place ends the string.
    EXPECT_STREQ(out, "abcdefg");
    EXPECT_EQ(b.position(), 0u);
    // Copied by length, since the text has a zero byte inside at which the next read must stop.
    std::memcpy(b.data(), "ab\0xxxxx", 8);
    b.readString(8, out);
    EXPECT_STREQ(out, "ab");

    MemoryBlock unit(4, 0, false);
    std::memset(unit.data(), 0, 4);
    unit.data()[0] = 15;
    EXPECT_EQ(unit.readBits(0, 4, 28, 4), 15u); // DWARF bit offset 28 of 4 bytes: the lowest bits
    unit.writeBits(5, 0, 4, 0, 3);              // the top three bits
    // Bit offsets count from the top of the unit, so the shift is 32 - 0 - 3 = 29. The value 5
    // becomes 0xA0000000, whose highest byte is the last one in little-endian order. The low byte
    // keeps its 15.
    EXPECT_EQ(unit.data()[3], 0xa0);
    EXPECT_EQ(unit.data()[0], 15);
}

TEST(MemoryBlock, LazyBlockReadsAndWritesAtEachAccess)
{
    RecordingParser p;
    // Each byte holds the low byte of its own address, so a value read shows where it came from.
    for (std::uint32_t a = 0x1000; a < 0x1010; ++a)
        p.memory[a] = static_cast<std::uint8_t>(a);
    LazyMemoryBlock b(&p, 3, 0x1000, false);
    b.skip(4);
    // Skipping makes no access; only this read does, of two bytes at 0x1004 (4100). They hold 04
    // and 05, low byte first.
    EXPECT_EQ(b.readValue(2), 0x0504u);
    EXPECT_EQ(b.position(), 6u);
    EXPECT_EQ(p.log, (std::vector<std::string>{"read 4100 2"}));
    p.log.clear();
    b.writeBits(0, 0, 1, 0, 1); // read-modify-write of one storage unit, the position stays
    EXPECT_EQ(p.log, (std::vector<std::string>{"read 4102 1", "write 4102 1"}));
    // The offset is relative to position 6, hence address 0x1006. The top bit of 0x06 was already
    // clear, so the value stays the same, yet the unit is still written.
    EXPECT_EQ(p.memory[0x1006], 0x06);
    EXPECT_EQ(b.position(), 6u);
}

TEST(MemoryBlock, BlocksOfVariables)
{
    RecordingParser p;
    p.memory[0x2000] = 0x11;
    // Large objects are never copied whole.
    p.pushMemoryBlock(record(DebugMarkerType::Memory3, 0x2000, 1200), false);
    EXPECT_NE(dynamic_cast<LazyMemoryBlock *>(p.currentMemoryBlock()), nullptr);
    // Pushing a lazy block touches no memory; the target is read only when a value is asked for.
    EXPECT_TRUE(p.log.empty());
    p.popMemoryBlock();
    p.pushMemoryBlock(record(DebugMarkerType::Memory3, 0x2000, 1024), false);
    EXPECT_NE(dynamic_cast<MemoryBlock *>(p.currentMemoryBlock()), nullptr);
    // At 1024 bytes the object is still copied, in one read when it is pushed.
    EXPECT_EQ(p.log, (std::vector<std::string>{"read 8192 1024"}));
    p.popMemoryBlock();
    p.popMemoryBlock(); // an empty stack is left alone
    EXPECT_EQ(p.currentMemoryBlock(), nullptr);

    // A 64-bit value in two 4-byte registers, written back into both.
    p.registers[2] = 0x11111111;
    p.registers[3] = 0x22222222;
    // Eight bytes starting at register 2 extend into register 3, with the lower-numbered register
    // holding the low half.
    VarInfo pair = record(DebugMarkerType::Register, 2, 8);
    p.pushMemoryBlock(pair, false);
    EXPECT_EQ(p.readCurrentValue(8), 0x2222222211111111u);
    // Reading moved the position past all eight bytes; without the rewind the new value would not
    // fit and would be lost.
    p.currentMemoryBlock()->rewind();
    p.writeCurrentValue(0x4444444433333333u, 8);
    // Splits the block's bytes over the registers again, the low four into register 2 and the high
    // four into register 3.
    p.writeBack(pair);
    EXPECT_EQ(p.registers[2], 0x33333333u);
    EXPECT_EQ(p.registers[3], 0x44444444u);
    p.popMemoryBlock();

    // For a constant, the location field is the value itself and not an address.
    VarInfo constant = record(DebugMarkerType::Constant, 0x1234, 2);
    p.pushMemoryBlock(constant, false);
    EXPECT_EQ(p.readCurrentValue(2), 0x1234u);
    try {
        p.writeBack(constant);
        // A non-fatal failure, so the block is still popped below.
        ADD_FAILURE() << "a constant was written back";
    } catch (const ParserException &e) {
        EXPECT_EQ(e.message(), "can't update a constant");
    }
    p.popMemoryBlock();
}

TEST(VarInfo, LocationTextsAndOrder)
{
    VarInfo m = record(DebugMarkerType::Memory3, 0x1000, 4, 8);
    EXPECT_EQ(m.locationText(), "0x00001008");
    VarInfo a = record(DebugMarkerType::Memory3, 0x1000, 4);
    VarInfo b = record(DebugMarkerType::Memory3, 0x1000, 8);
    EXPECT_FALSE(a.lessThan(&b));
    EXPECT_FALSE(b.lessThan(&a));
    // The two differ only in size, which the order ignores but equality does not. Neither being
    // less than the other thus does not mean that they are equal.
    EXPECT_FALSE(a.equals(&b));
    VarInfo c = record(DebugMarkerType::Memory3, 0x1000, 4, 4);
    EXPECT_TRUE(a.lessThan(&c));
    // Location 1 is far below 0x1000, so this passes only if the kind is compared before the
    // location.
    VarInfo r = record(DebugMarkerType::Register, 1, 4);
    EXPECT_TRUE(a.lessThan(&r)); // kind 3 before kind 4
    VarInfo copy(m, 4);
    // The second argument is added to the copied offset: 8 + 4 = 12.
    EXPECT_EQ(copy.offset, 12u);
}

} // namespace
