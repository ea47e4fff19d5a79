// The memory interface defaults: byte order, chunking, strings, verify; range lists; the CRC.
#include "target/TargetMemoryInterface.h"

#include "foundation/HException.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <vector>
#include "tools/testsupport/MissingTool.h"

namespace {

// 4 KB of memory at 0x1000 that notes the size of every byte operation.
class RecordingMemory : public TargetMemoryInterface
{
public:
    // The store starts zeroed, so bytes a test never wrote read as 0.
    explicit RecordingMemory(bool bigEndian) : TargetMemoryInterface(bigEndian, 4, false), bytes(4096, 0) {}
    void writeBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) override
    {
        // Noted before the range check, so a refused operation is in the list too. The check
        // throws before the copy, which leaves the store unchanged in that case.
        writes.push_back(count);
        check(address, count);
        std::copy(data, data + count, bytes.begin() + (address - 0x1000));
    }
    void readBytes(std::uint32_t address, std::uint32_t count, std::uint8_t *data) override
    {
        reads.push_back(count);
        check(address, count);
        std::copy(bytes.begin() + (address - 0x1000), bytes.begin() + (address - 0x1000 + count), data);
    }
    void check(std::uint32_t address, std::uint32_t count)
    {
        // The end may equal 0x2000: 0x100 bytes at 0x1F00 pass, one more fails.
        if (address < 0x1000 || address + count > 0x2000)
            throw HException("Memory access failed");
    }
    // Opens the base class's range list to the tests, which need to set up a memory map by hand.
    MemoryRangeList &ranges() { return m_ranges; }
    // Copies straight from the store, so looking at the result adds no entry to reads. There is no
    // range check here; the caller must stay within 0x1000 to 0x1FFF.
    std::vector<std::uint8_t> at(std::uint32_t address, std::uint32_t n) const
    {
        return std::vector<std::uint8_t>(bytes.begin() + (address - 0x1000), bytes.begin() + (address - 0x1000 + n));
    }

    std::vector<std::uint8_t> bytes;
    std::vector<std::uint32_t> writes, reads;
};

using Bytes = std::vector<std::uint8_t>;

// Runs the same calls in both byte orders. Reading a value back would succeed even if both
// directions used the wrong order, so the raw bytes are compared as well.
TEST(TargetMemoryInterface, FillsAndArraysFollowTheByteOrder)
{
    for (bool big : {false, true}) {
        SCOPED_TRACE(big);
        // A fresh memory for each order, so that no bytes from the first pass can satisfy the
        // second.
        RecordingMemory m(big);
        m.fillUint32s(0x1000, 3, 0x11223344);
        const Bytes le32 = {0x44, 0x33, 0x22, 0x11, 0x44, 0x33, 0x22, 0x11, 0x44, 0x33, 0x22, 0x11};
        const Bytes be32 = {0x11, 0x22, 0x33, 0x44, 0x11, 0x22, 0x33, 0x44, 0x11, 0x22, 0x33, 0x44};
        EXPECT_EQ(m.at(0x1000, 12), big ? be32 : le32);
        m.fillUint16s(0x1100, 2, 0xA1B2);
        EXPECT_EQ(m.at(0x1100, 4), big ? (Bytes{0xA1, 0xB2, 0xA1, 0xB2}) : (Bytes{0xB2, 0xA1, 0xB2, 0xA1}));

        const std::uint32_t words[2] = {0x01020304, 0xA0B0C0D0};
        m.writeUint32s(0x1200, 2, words);
        std::uint32_t back[2] = {};
        m.readUint32s(0x1200, 2, back);
        EXPECT_EQ(back[0], words[0]);
        EXPECT_EQ(back[1], words[1]);
        EXPECT_EQ(m.at(0x1200, 1)[0], big ? 0x01 : 0x04);
        m.writeUint16(0x1300, 0xBEEF);
        EXPECT_EQ(m.readUint16(0x1300), 0xBEEF);
        EXPECT_EQ(m.at(0x1300, 1)[0], big ? 0xBE : 0xEF);
        // The upper half is cut off and only 0x55667788 is stored, because the constructor passed
        // a word size of 4.
        m.writeWord(0x1310, 0x1122334455667788ull); // four bytes: the word size
        EXPECT_EQ(m.readWord(0x1310), 0x55667788u);
        // An odd width has no matching integer type, so it goes byte by byte: AB CD EF in
        // big-endian order, EF CD AB in little-endian.
        m.writeValue(0x1320, 3, 0xABCDEF);
        EXPECT_EQ(m.readValue(0x1320, 3), 0xABCDEFu);
        EXPECT_EQ(m.at(0x1320, 1)[0], big ? 0xAB : 0xEF);
        m.writeByte(0x1330, 0x5A);
        EXPECT_EQ(m.readByte(0x1330), 0x5A);
        EXPECT_EQ(m.isBigEndian(), big);
    }
}

// The piece sizes are part of what is tested. Changing a buffer size in the defaults changes these
// lists even when the bytes moved are the same.
TEST(TargetMemoryInterface, DefaultsSplitTheirWorkIntoFixedPieces)
{
    RecordingMemory m(false);
    m.fillBytes(0x1000, 600, 0x5A);
    // 600 bytes are two full pieces of 256 and a rest of 88.
    EXPECT_EQ(m.writes, (std::vector<std::uint32_t>{256, 256, 88}));
    EXPECT_EQ(m.at(0x1000 + 599, 1)[0], 0x5A);

    m.writes.clear();
    std::vector<std::uint32_t> values(100, 7);
    // 100 values of 4 bytes are 400 bytes: one piece of 256, then 144. The halfword read below
    // also moves 400 bytes and splits the same way.
    m.writeUint32s(0x1000, 100, values.data()); // 64 units a piece
    EXPECT_EQ(m.writes, (std::vector<std::uint32_t>{256, 144}));
    m.reads.clear();
    std::vector<std::uint16_t> halves(200);
    m.readUint16s(0x1000, 200, halves.data()); // 128 units a piece
    EXPECT_EQ(m.reads, (std::vector<std::uint32_t>{256, 144}));

    m.writes.clear();
    m.fillUint32s(0x1000, 100, 1);
    EXPECT_EQ(m.writes, (std::vector<std::uint32_t>{256, 144}));
    m.writes.clear();
    // A count of zero must not reach writeBytes at all, not even as an empty write, and the null
    // data pointer is then never used.
    m.fillBytes(0x1000, 0, 1);
    m.writeUint16s(0x1000, 0, nullptr);
    EXPECT_TRUE(m.writes.empty());
}

// The three reads of 1024, 1024 and 952 bytes add up to the full 3000.
TEST(TargetMemoryInterface, VerifyReadsKilobytePiecesAndStopsAtTheFirstDifference)
{
    RecordingMemory m(false);
    Bytes data(3000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = std::uint8_t(i * 7);
    m.writeBytes(0x1000, 3000, data.data());
    EXPECT_TRUE(m.verifyBytes(0x1000, 3000, data.data()));
    EXPECT_EQ(m.reads, (std::vector<std::uint32_t>{1024, 1024, 952}));

    m.reads.clear();
    // Offset 1500 lies in the second piece, which covers 1024 to 2047. The comparison fails there
    // and the third piece is never read.
    data[1500] ^= 1;
    EXPECT_FALSE(m.verifyBytes(0x1000, 3000, data.data()));
    EXPECT_EQ(m.reads, (std::vector<std::uint32_t>{1024, 1024}));
    // Nothing to compare counts as a match, and the null pointer is not touched.
    EXPECT_TRUE(m.verifyBytes(0x1000, 0, nullptr));
}

TEST(TargetMemoryInterface, ReadStringStopsAtZeroOrTheLimit)
{
    RecordingMemory m(false);
    // The array holds 12 bytes: both words, the zero between them and the closing one. Reading
    // must end at the inner zero, and starting on it at 0x1005 gives an empty text.
    const char text[] = "hello\0world";
    m.writeBytes(0x1000, sizeof text, reinterpret_cast<const std::uint8_t *>(text));
    EXPECT_EQ(m.readString(0x1000, 100), QStringLiteral("hello"));
    EXPECT_EQ(m.readString(0x1005, 100), QString());
    EXPECT_EQ(m.readString(0x1000, 3), QStringLiteral("hel"));
    EXPECT_EQ(m.readString(0x1000, 0), QString());
    // Without a terminator only the limit ends the read. 150 characters arrive as 64, 64 and 22,
    // so the last piece is cut to the limit instead of reading a full 64.
    Bytes noZero(200, 'x');
    m.writeBytes(0x1100, 200, noZero.data());
    m.reads.clear();
    EXPECT_EQ(m.readString(0x1100, 150), QString(150, QLatin1Char('x')));
    EXPECT_EQ(m.reads, (std::vector<std::uint32_t>{64, 64, 22}));
    // Each byte becomes one character of the same code, as in Latin-1. Decoded as UTF-8, a lone
    // 0xE9 would be malformed.
    const std::uint8_t latin1[] = {0xE9, 0};
    m.writeBytes(0x1300, 2, latin1);
    EXPECT_EQ(m.readString(0x1300, 10), QString(QChar(0xE9)));
}

TEST(TargetMemoryInterface, FailuresPassThroughAndEraseDefaultsReportTheRequest)
{
    RecordingMemory m(false);
    // Starts two bytes below the memory, so the check in readBytes throws and the default passes
    // the exception on to the caller.
    EXPECT_THROW(m.readUint32(0x0FFE), HException);
    // The fill is cut into pieces of 256: the one at 0x1F00 ends exactly at the top, the next at
    // 0x2000 is refused.
    EXPECT_THROW(m.fillBytes(0x1F00, 0x200, 0), HException);
    EXPECT_EQ(m.at(0x1F00, 1)[0], 0); // the first piece went out before the failure
    std::uint32_t start = 0, count = 0;
    // The default erase reports the requested range as the range erased. Both output pointers may
    // be null, as the second call shows.
    m.eraseBytes(0x1234, 0x56, &start, &count);
    EXPECT_EQ(start, 0x1234u);
    EXPECT_EQ(count, 0x56u);
    m.eraseBytes(0x1234, 0x56, nullptr, nullptr);
    EXPECT_FALSE(m.isErasable());
    // The largest 32-bit value, so by default neither programming nor verifying is limited.
    EXPECT_EQ(m.maximumProgramSize(), 0xFFFFFFFFu);
    EXPECT_EQ(m.maximumVerifySize(), 0xFFFFFFFFu);
}

// A plain copy of the three fields with an equality operator, so that whole lists can be compared
// in one expectation.
struct Range
{
    std::uint32_t low, high, kind;
    bool operator==(const Range &o) const { return low == o.low && high == o.high && kind == o.kind; }
};

std::vector<Range> plain(const MemoryRangeList &list)
{
    std::vector<Range> out;
    for (const MemoryRange &r : list)
        out.push_back({r.low, r.high, r.kind});
    return out;
}

// Both bounds of a range are inclusive, so 0x100 to 0x1FF touches one starting at 0x200. Only
// ranges of the same kind join, and the list stays sorted by address.
TEST(MemoryRanges, InsertMergesSameKindNeighboursAndKeepsOrder)
{
    struct Row
    {
        const char *what;
        std::vector<Range> before;
        Range added;
        bool merge;
        std::vector<Range> after;
    };
    // In the chain row the new range fills the gap and must join both neighbours into one entry.
    // The two wrap rows guard the end of the address space: 0xFFFFFFFF + 1 is 0 in 32 bits, which
    // would make the highest and lowest ranges look adjacent.
    const Row rows[] = {
        {"touching below", {{0x200, 0x2FF, 0}}, {0x100, 0x1FF, 0}, true, {{0x100, 0x2FF, 0}}},
        {"touching above", {{0x100, 0x1FF, 0}}, {0x200, 0x2FF, 0}, true, {{0x100, 0x2FF, 0}}},
        {"other kind", {{0x200, 0x2FF, 1}}, {0x100, 0x1FF, 0}, true, {{0x100, 0x1FF, 0}, {0x200, 0x2FF, 1}}},
        {"no merge", {{0x200, 0x2FF, 0}}, {0x100, 0x1FF, 0}, false, {{0x100, 0x1FF, 0}, {0x200, 0x2FF, 0}}},
        {"overlap", {{0x100, 0x1FF, 0}, {0x300, 0x3FF, 0}}, {0x180, 0x380, 0}, true, {{0x100, 0x3FF, 0}}},
        {"covers", {{0x150, 0x160, 0}}, {0x100, 0x1FF, 0}, true, {{0x100, 0x1FF, 0}}},
        {"bounds swapped", {}, {0x1FF, 0x100, 2}, true, {{0x100, 0x1FF, 2}}},
        {"top never wraps", {{0x0, 0xFF, 0}}, {0xFFFFFF00, 0xFFFFFFFF, 0}, true,
         {{0x0, 0xFF, 0}, {0xFFFFFF00, 0xFFFFFFFF, 0}}},
        {"bottom never wraps", {{0xFFFFFF00, 0xFFFFFFFF, 0}}, {0x0, 0xFF, 0}, true,
         {{0x0, 0xFF, 0}, {0xFFFFFF00, 0xFFFFFFFF, 0}}},
        {"chain", {{0x100, 0x1FF, 0}, {0x300, 0x3FF, 0}}, {0x200, 0x2FF, 0}, true, {{0x100, 0x3FF, 0}}},
        {"sorted insert", {{0x100, 0x1FF, 1}, {0x500, 0x5FF, 1}}, {0x300, 0x3FF, 0}, true,
         {{0x100, 0x1FF, 1}, {0x300, 0x3FF, 0}, {0x500, 0x5FF, 1}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // The starting ranges go in with merging off, so the list is exactly the row's before
        // column when the added range arrives.
        MemoryRangeList list;
        for (const Range &r : row.before)
            addRange(list, r.low, r.high, r.kind, false);
        addRange(list, row.added.low, row.added.high, row.added.kind, row.merge);
        EXPECT_EQ(plain(list), row.after);
    }
}

TEST(MemoryRanges, LookupsAndTheMemoryMapTest)
{
    RecordingMemory m(false);
    addRange(m.ranges(), 0x1000, 0x1FFF, 0, true);
    addRange(m.ranges(), 0x2000, 0x2FFF, 1, true);
    // 0x1000 bytes from 0x1000 end at 0x1FFF, the last address of the first range.
    EXPECT_TRUE(m.isInMemoryMap(0x1000, 0x1000));
    // Covers 0x1FFE to 0x2001. Every address is mapped, but no single range holds them all, and
    // that is what the test asks for.
    EXPECT_FALSE(m.isInMemoryMap(0x1FFE, 4)); // ends in the neighbour of the other kind
    EXPECT_FALSE(m.isInMemoryMap(0x3000, 1));
    // The last address would be 0x2FFF + 0xFFFFFFFF - 1, which wraps to 0x2FFD and lies below the
    // start. Comparing only the end with the range would wrongly accept it.
    EXPECT_FALSE(m.isInMemoryMap(0x2FFF, 0xFFFFFFFF)); // wraps around
    // The form with two bounds needs one range that holds both; the form with one address below
    // finds the second range for 0x2001.
    EXPECT_EQ(findRange(m.memoryRanges(), 0x1FFE, 0x2001), nullptr);
    ASSERT_NE(findRange(m.memoryRanges(), 0x2001), nullptr);
    EXPECT_EQ(findRange(m.memoryRanges(), 0x2001)->kind, 1u);
    EXPECT_TRUE(rangeContains(MemoryRange{0x10, 0x20, 0}, 0x10, 0x20));
    EXPECT_FALSE(rangeContains(MemoryRange{0x10, 0x20, 0}, 0x10, 0x21));
}

// The CRC computed bit by bit, as a check of the table-driven one.
std::uint32_t bitwiseCrc(const std::uint8_t *data, std::size_t n)
{
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = 0; i < n; ++i) {
        // The byte enters at the top and the register shifts left, so bits are taken highest
        // first. The reflected CRC-32 used by zlib works from the other end and gives different
        // values.
        crc ^= std::uint32_t(data[i]) << 24;
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    // The final inversion turns the untouched start value into 0 for an empty buffer, which agrees
    // with the crc32(nullptr, 0) expectation below.
    return ~crc;
}

TEST(Crc32, MatchesTheBzip2ParametersOnRandomBuffers)
{
    const char check[] = "123456789";
    // 0xFC891918 is the published check value of this CRC variant for the nine digits, without the
    // terminator. It anchors the result to something outside this code.
    EXPECT_EQ(crc32(reinterpret_cast<const std::uint8_t *>(check), 9), 0xFC891918u);
    EXPECT_EQ(crc32(nullptr, 0), 0u);
    // A fixed seed gives the same buffers in every run, so a failing round can be repeated.
    QRandomGenerator random(20261215);
    for (int round = 0; round < 50; ++round) {
        // The upper bound is exclusive: sizes run from 1 to 4999, which is why the empty buffer
        // has its own line above.
        Bytes data(random.bounded(1, 5000));
        for (auto &b : data)
            b = std::uint8_t(random.bounded(256));
        EXPECT_EQ(crc32(data.data(), std::uint32_t(data.size())), bitwiseCrc(data.data(), data.size())) << round;
    }
}

TEST(Crc32, AgreesWithAnIndependentImplementation)
{
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        KESTRUN_MISSING_TOOL() << "python3 is not installed";
    QRandomGenerator random(7);
    Bytes data(4096 + 17);
    // 4113 bytes in all, so the length is not a multiple of a word or of a page.
    for (auto &b : data)
        b = std::uint8_t(random.bounded(256));
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(reinterpret_cast<const char *>(data.data()), qint64(data.size()));
    // Closing flushes the data, so the other process reads the whole file. The file itself stays
    // on disk until the object is destroyed.
    file.close();
    // python's crc32 is the reflected variant; the unreflected one is computed by hand
    const char *program = "import sys\n"
                          "d=open(sys.argv[1],'rb').read()\n"
                          "c=0xFFFFFFFF\n"
                          "for x in d:\n"
                          "  c^=x<<24\n"
                          "  for _ in range(8):\n"
                          "    c=((c<<1)^0x04C11DB7)&0xFFFFFFFF if c&0x80000000 else (c<<1)&0xFFFFFFFF\n"
                          "print(c^0xFFFFFFFF)\n";
    // The script masks with 0xFFFFFFFF after each shift because Python integers do not overflow;
    // without that the register would grow past 32 bits.
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(program), file.fileName()});
    ASSERT_TRUE(p.waitForFinished(30000));
    // The output ends in a line break, hence the trimming. Text that is not a number converts to
    // 0, so a script error shows up as a mismatch with the nonzero CRC expected here.
    EXPECT_EQ(p.readAllStandardOutput().trimmed().toULongLong(), crc32(data.data(), std::uint32_t(data.size())));
}

} // namespace
