#include "foundation/ByteReader.h"

#include <gtest/gtest.h>

TEST(ByteReader, ReadsBothByteOrders)
{
    const std::uint8_t bytes[] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
    ByteReader little(bytes, sizeof bytes);
    EXPECT_EQ(little.u16(), 0x3412u);
    EXPECT_EQ(little.u32(), 0xBC9A7856u);
    ByteReader big(bytes, sizeof bytes, ByteOrder::Big);
    EXPECT_EQ(big.u32(), 0x12345678u);
    EXPECT_EQ(big.unsignedOfSize(3), 0x9ABCDEu);
    EXPECT_EQ(big.s8(), std::int8_t(0xF0));
    EXPECT_TRUE(big.atEnd());
    ByteReader whole(bytes, sizeof bytes, ByteOrder::Big);
    EXPECT_EQ(whole.u64(), 0x123456789ABCDEF0ull);
    ByteReader sign(bytes + 4, 2);
    EXPECT_EQ(sign.signedOfSize(2), std::int16_t(0xBC9A));
    EXPECT_EQ(sign.unsignedOfSize(9), 0u);
    EXPECT_FALSE(sign.ok());
}

TEST(ByteReader, OverrunIsStickyAndDoesNotMove)
{
    const std::uint8_t bytes[] = {1, 2, 3};
    ByteReader r(bytes, sizeof bytes);
    EXPECT_EQ(r.u16(), 0x0201u);
    EXPECT_EQ(r.u16(), 0u);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.errorOffset(), 2u);
    EXPECT_EQ(r.offset(), 2u);
    // Later reads fail as well, even those that would fit.
    EXPECT_EQ(r.u8(), 0u);
    EXPECT_EQ(r.bytes(1), nullptr);
    EXPECT_TRUE(r.cstring().empty());
    r.clearError();
    EXPECT_EQ(r.u8(), 3u);
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(r.seek(3));
    EXPECT_FALSE(r.seek(4));
    EXPECT_FALSE(r.ok());
}

TEST(ByteReader, Leb128)
{
    struct Case
    {
        std::vector<std::uint8_t> bytes;
        std::uint64_t unsignedValue;
        std::int64_t signedValue;
    };
    const std::vector<Case> cases = {
        {{0x02}, 2, 2},
        {{0x7f}, 127, -1},
        {{0x80, 0x01}, 128, 128},
        {{0xe5, 0x8e, 0x26}, 624485, 624485},
        {{0xc0, 0xbb, 0x78}, 1973696, -123456},
        {{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01}, ~0ull, -1},
    };
    for (const Case &c : cases) {
        ByteReader u(c.bytes);
        EXPECT_EQ(u.uleb128(), c.unsignedValue);
        EXPECT_TRUE(u.ok() && u.atEnd());
        ByteReader s(c.bytes);
        EXPECT_EQ(s.sleb128(), c.signedValue);
        EXPECT_TRUE(s.ok() && s.atEnd());
    }
    const std::vector<std::uint8_t> unterminated = {0x80, 0x80};
    ByteReader cut(unterminated);
    EXPECT_EQ(cut.uleb128(), 0u);
    EXPECT_FALSE(cut.ok());
    const std::vector<std::uint8_t> tooLong(11, 0x80);
    ByteReader longer(tooLong);
    longer.sleb128();
    EXPECT_FALSE(longer.ok());
    EXPECT_STREQ(longer.errorText(), "LEB128 number too long");
}

TEST(ByteReader, StringsAndSubRanges)
{
    const char text[] = "ab\0cd";
    ByteReader r(text, 5);
    EXPECT_EQ(r.cstring(), "ab");
    std::string_view at;
    EXPECT_TRUE(r.cstringAt(0, at));
    EXPECT_EQ(at, "ab");
    EXPECT_FALSE(r.cstringAt(3, at));
    EXPECT_FALSE(r.cstringAt(9, at));
    EXPECT_TRUE(r.cstring().empty());
    EXPECT_FALSE(r.ok());

    const std::uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
    ByteReader whole(bytes, sizeof bytes, ByteOrder::Big);
    ByteReader part = whole.sub(2, 3);
    EXPECT_TRUE(part.bigEndian());
    EXPECT_EQ(part.size(), 3u);
    EXPECT_EQ(part.u16(), 0x0304u);
    EXPECT_FALSE(whole.sub(4, 3).ok());
    EXPECT_FALSE(whole.sub(std::size_t(-1), 2).ok());
    EXPECT_TRUE(whole.ok());
    ByteReader first = whole.take(2);
    EXPECT_EQ(first.u16(), 0x0102u);
    EXPECT_EQ(whole.offset(), 2u);
    EXPECT_FALSE(whole.take(5).ok());
    EXPECT_FALSE(whole.ok());

    ByteReader aligned(bytes, sizeof bytes);
    aligned.u8();
    EXPECT_TRUE(aligned.align(4));
    EXPECT_EQ(aligned.offset(), 4u);
    std::uint8_t out[4] = {9, 9, 9, 9};
    EXPECT_FALSE(aligned.copy(out, 4));
    EXPECT_EQ(out[0], 0);
}
