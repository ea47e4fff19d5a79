/*
 * Checks the load-file readers on small hand-written images and the section operations they share,
 * without any outside tool. The section tests fill a list-backed load file, let sections() trigger
 * the read and then merge, search or sort the result. The reader tests write a text to a temporary
 * file, construct a reader on it and compare addresses, bytes and entry point. Malformed input is
 * expected to throw from the reader's constructor, so the error tests need only construct one and
 * compare the message. The last test covers the choice of a reader by file extension and format
 * name.
 */
#include "ImageTestSupport.h"

#include "debuginfo/BinaryLoadFile.h"
#include "debuginfo/LoadFileFactory.h"
#include "debuginfo/TextLoadFile.h"
#include "foundation/HException.h"

#include <functional>
#include <memory>

using namespace imagetest;

namespace {

// A load file over sections that the test supplies; readSections can be made to fail.
class ListLoadFile : public LoadFileInterface
{
public:
    bool hasEntryPoint() const override { return false; }
    void setEntryPoint(std::uint32_t) override {}
    std::uint32_t entryPoint() const override { return 0; }
    bool hasAddresses() const override { return true; }
    void setLoadAddress(std::uint32_t) override {}
    // Counts every call, failed ones included, so a test can tell a retry from a cached result.
    // With failReads at 1, the first call sees 1 > 0 and fails; the second sees 0 and succeeds.
    // The counter then goes below zero, which no longer matters.
    bool readSections() override
    {
        ++reads;
        if (failReads-- > 0)
            return false;
        // Sections keep the order of the add() calls, which lets a test supply them unsorted or
        // overlapping.
        for (auto &s : pending)
            m_sections.addSection(std::make_unique<StandardLoadFileSection>(
                "", s.first, std::uint32_t(s.second.size()), s.second.data()));
        return true;
    }
    void add(std::uint32_t address, std::vector<std::uint8_t> bytes) { pending.emplace_back(address, std::move(bytes)); }

    int failReads = 0;
    int reads = 0;
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> pending;
};

// Copies the bytes into a vector, so that one comparison covers both length and content.
std::vector<std::uint8_t> bytesOf(const LoadFileSections::Section &s)
{
    return std::vector<std::uint8_t>(s->data(), s->data() + s->size());
}

// Owns a temporary directory holding one file. The directory is deleted with the object, so keep
// it in scope while a reader still has to open the path.
struct TextFile
{
    // Must stay declared before path: members are initialized in declaration order, and path is
    // built from dir.
    QTemporaryDir dir;
    QString path;
    explicit TextFile(const QByteArray &text, const char *name = "image.txt")
        : path(dir.filePath(QLatin1String(name)))
    {
        writeAll(path, text);
    }
    std::string name() const { return local(path); }
};

// Returns the message of the HException thrown while constructing the reader, or an empty string
// when construction succeeds. An input that is wrongly accepted therefore shows up as a mismatch
// with the expected message.
template <class Reader>
std::string readError(const QByteArray &text)
{
    TextFile f(text);
    try {
        Reader reader(f.name().c_str());
        return std::string();
    } catch (const HException &e) {
        return e.message();
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Sections and the shared load-file operations

TEST(LoadFileSections, MakeContiguousFillsGaps)
{
    ListLoadFile file;
    file.add(0x100, std::vector<std::uint8_t>(16, 0x11));
    file.add(0x120, std::vector<std::uint8_t>(16, 0x22));
    // The first sections() call does the reading, so the list is filled before it is merged.
    file.sections();
    file.makeContiguous(0xFF);
    const auto &main = file.sections().main;
    ASSERT_EQ(main.size(), 1u);
    EXPECT_STREQ(main[0]->name(), "Contiguous section");
    EXPECT_EQ(main[0]->address(), 0x100u);
    // The span runs from 0x100 to the end of the last section at 0x130, which is 0x30 bytes: 16 of
    // data, 16 of fill for 0x110 to 0x11F, and 16 of data.
    ASSERT_EQ(main[0]->size(), 0x30u);
    std::vector<std::uint8_t> expected(16, 0x11);
    expected.insert(expected.end(), 16, 0xFF);
    expected.insert(expected.end(), 16, 0x22);
    EXPECT_EQ(bytesOf(main[0]), expected);

    // A second call works over the first call's buffer.
    file.makeContiguous(0);
    // The fill of 0 leaves no trace, because the earlier 0xFF bytes are now ordinary data of a
    // single section without gaps.
    EXPECT_EQ(bytesOf(file.sections().main[0]), expected);
}

TEST(LoadFileSections, MakeContiguousOverlapsAndLimits)
{
    // With no sections there is no lowest or highest address; the merge must neither throw nor
    // create an empty section.
    ListLoadFile empty;
    empty.sections();
    empty.makeContiguous(0xFF);
    EXPECT_TRUE(empty.sections().main.empty());

    ListLoadFile overlap;
    overlap.add(0x10, {1, 2, 3, 4});
    overlap.add(0x12, {9});
    overlap.sections();
    overlap.makeContiguous(0);
    // The second section covers only 0x12, the third byte of the first one, so 3 becomes 9 and the
    // 4 behind it survives.
    EXPECT_EQ(bytesOf(overlap.sections().main[0]), (std::vector<std::uint8_t>{1, 2, 9, 4}));

    // Two bytes four gigabytes apart do not become one huge buffer.
    ListLoadFile far;
    far.add(0x0, {1});
    far.add(0xFFFFFFF0, {2});
    far.sections();
    try {
        far.makeContiguous(0);
        FAIL();
    } catch (const HException &e) {
        EXPECT_EQ(e.message(), "load file sections are too far apart to make contiguous");
    }
    // The refusal comes before anything is replaced: both original sections are still there after
    // the exception.
    EXPECT_EQ(far.sections().main.size(), 2u);
}

// The sections are added in descending order on purpose, so that lookup is tried on an unsorted
// list and sorting has something to do.
TEST(LoadFileSections, FindSectionTotalsAndSorting)
{
    ListLoadFile file;
    file.add(0x200, std::vector<std::uint8_t>(8));
    file.add(0x100, std::vector<std::uint8_t>(16));
    LoadFileSections &s = file.sections();
    EXPECT_EQ(s.totalSize(), 24u);
    EXPECT_EQ(s.secondaryTotalSize(), 0u);
    // The whole range must lie inside one section. The section at 0x100 ends before 0x110: four
    // bytes from 0x10E would reach 0x111 and find nothing, while four bytes from 0x10C end exactly
    // at the limit and match.
    EXPECT_EQ(s.findSection(0x10E, 4), nullptr);
    EXPECT_EQ(s.findSection(0x10C, 4), s.main[1].get());
    // In 32 bits, 0xFFFFFFFE + 4 wraps around to 2; a wrapped end must not make the range look as
    // if it fitted.
    EXPECT_EQ(s.findSection(0xFFFFFFFE, 4), nullptr);
    file.sortSections();
    // The reference taken before sorting still serves, since sorting reorders the list in place.
    EXPECT_EQ(s.main[0]->address(), 0x100u);
    EXPECT_EQ(s.main[1]->address(), 0x200u);
    s.clearMain();
    EXPECT_EQ(s.totalSize(), 0u);
}

TEST(LoadFileSections, FailedReadThrowsAndIsRetried)
{
    ListLoadFile file;
    file.failReads = 1;
    file.add(0, {1});
    try {
        file.sections();
        FAIL();
    } catch (const HException &e) {
        EXPECT_EQ(e.message(), "cannot read sections from load file");
    }
    // A failed read is not remembered as done, so this call reads again and succeeds. The call
    // after it uses the loaded sections, which leaves the count at 2: one failure and one success.
    EXPECT_EQ(file.sections().main.size(), 1u);
    file.sections();
    EXPECT_EQ(file.reads, 2);
}

// ---------------------------------------------------------------------------------------------------
// Readers

TEST(BinaryLoadFile, OneSectionAtTheLoadAddress)
{
    // Multiplying by 7 runs through all 256 byte values before repeating, so line-end and control
    // characters occur in the data and any text-mode translation would show.
    QByteArray bytes(1000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    TextFile f(bytes, "image.bin");
    BinaryLoadFile file(f.name().c_str());
    EXPECT_FALSE(file.hasAddresses());
    EXPECT_FALSE(file.hasEntryPoint());
    EXPECT_EQ(file.debugFile(), nullptr);
    ASSERT_EQ(file.sections().main.size(), 1u);
    const LoadFileSectionInterface *s = file.sections().main[0].get();
    EXPECT_STREQ(s->name(), "data");
    EXPECT_EQ(s->address(), 0u);
    EXPECT_EQ(s->size(), 1000u);
    EXPECT_EQ(std::memcmp(s->data(), bytes.constData(), 1000), 0);
    // The address is changed after the sections have been read; the existing section must move and
    // no second one may appear.
    file.setLoadAddress(0x20000000);
    ASSERT_EQ(file.sections().main.size(), 1u);
    EXPECT_EQ(file.sections().main[0]->address(), 0x20000000u);

    try {
        BinaryLoadFile missing((f.name() + ".missing").c_str());
        FAIL();
    } catch (const HException &e) {
        EXPECT_EQ(e.message(), "cannot open " + f.name() + ".missing");
    }
}

TEST(IntelHexLoadFile, RecordsBuildSections)
{
    {
        // The checksum makes the record's byte sum zero modulo 256: 04 + 01 + 02 + 03 + 04 is
        // 0x0E, and 0x100 - 0x0E is F2.
        TextFile f(":0400000001020304F2\n:00000001FF\n");
        IntelHexLoadFile file(f.name().c_str());
        ASSERT_EQ(file.sections().main.size(), 1u);
        EXPECT_EQ(file.sections().main[0]->address(), 0u);
        EXPECT_EQ(bytesOf(file.sections().main[0]), (std::vector<std::uint8_t>{1, 2, 3, 4}));
        EXPECT_FALSE(file.hasEntryPoint());
    }
    {
        TextFile f(":10000000000102030405060708090A0B0C0D0E0F78\n"
                   ":10001000101112131415161718191A1B1C1D1E1F68\n:00000001FF\n");
        IntelHexLoadFile file(f.name().c_str());
        // The second record starts at 0x0010, just where the first one ends, so it extends the
        // same section.
        ASSERT_EQ(file.sections().main.size(), 1u);
        EXPECT_EQ(file.sections().main[0]->size(), 32u);
    }
    {
        TextFile f(":10001000101112131415161718191A1B1C1D1E1F68\n"
                   ":10000000000102030405060708090A0B0C0D0E0F78\n:00000001FF\n");
        IntelHexLoadFile file(f.name().c_str());
        // The same two records in reverse order stay apart: a record is joined only to the end of
        // the data before it, not to its front.
        EXPECT_EQ(file.sections().main.size(), 2u);
    }
    {
        // Extended linear and segment addresses, a start address, and lines after the end record.
        TextFile f(":020000040800F2\r\n:02010000AABB98\r\n:020000021000EC\r\n:01000000CC33\r\n"
                   ":0400000508000125C9\r\n:00000001FF\r\ngarbage after the end\r\n");
        IntelHexLoadFile file(f.name().c_str());
        const auto &main = file.sections().main;
        ASSERT_EQ(main.size(), 2u);
        EXPECT_EQ(main[0]->address(), 0x08000100u);
        EXPECT_EQ(bytesOf(main[0]), (std::vector<std::uint8_t>{0xAA, 0xBB}));
        // The segment value 0x1000 is shifted left by four to 0x10000 and added to the linear base
        // 0x08000000, which stays in force.
        EXPECT_EQ(main[1]->address(), 0x08010000u);
        EXPECT_TRUE(file.hasEntryPoint());
        EXPECT_EQ(file.entryPoint(), 0x08000125u);
    }
}

TEST(TextLoadFiles, ErrorsCarryTheirLineNumber)
{
    // Readers of different types share one table, because each readError instantiation fits the
    // same function type.
    struct Case
    {
        std::function<std::string(const QByteArray &)> read;
        QByteArray text;
        std::string error;
    };
    const std::string longLine(600, '0');
    const std::vector<Case> cases = {
        {readError<IntelHexLoadFile>, ":0400000001020304F2\n:0400000001020304F2\n",
         "invalid end of file in hex file : line 3"},
        {readError<IntelHexLoadFile>, ":0400000001020304F2\n:0400000001020304F3\n:00000001FF\n",
         "invalid checksum : line 2"},
        {readError<IntelHexLoadFile>, "0400000001020304F2\n", "missing record mark in hex file : line 1"},
        {readError<IntelHexLoadFile>, ":04000000010G0304F2\n", "invalid ASCII encoded byte : line 1"},
        {readError<IntelHexLoadFile>, ":0400000001\n", "invalid ASCII encoded byte : line 1"},
        {readError<IntelHexLoadFile>, QByteArray(":") + longLine.c_str() + "\n",
         "missing record mark in hex file : line 2"},
        {readError<SRecordLoadFile>,
         "S10500000102F7\nS10500020304F1\nS5030003F9\nS9030000FC\n", "incorrect data record count : line 3"},
        {readError<SRecordLoadFile>, "S10500000102F8\n", "invalid checksum : line 1"},
        {readError<SRecordLoadFile>, "S10500000102F7\n\n", "no leading 'S' character : line 2"},
        {readError<SRecordLoadFile>, "S10500000102\n", "invalid ASCII encoded byte : line 1"},
        {readError<HexLoadFile>, "00001000-11 22 33\n", "invalid seperator : line 1"},
        {readError<HexLoadFile>, "00001000 11 22 33\n0001\n", "invalid address : line 2"},
        {readError<HexLoadFile>, "0000Z000 11\n", "invalid ASCII encoded byte : line 1"},
        {readError<TIHexLoadFile>, "@F000\n01 02\n03 04\n", "unexpected end of file : line 4"},
        {readError<TIHexLoadFile>, "@F00\nq\n", "invalid ASCII encoded byte : line 1"},
        {readError<TIHexLoadFile>, "@F000\n0x 02\nq\n", "invalid ASCII encoded byte : line 2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.read(c.text), c.error) << c.text.toStdString();
}

TEST(TextLoadFiles, MissingFileHasNoLineNumber)
{
    QTemporaryDir dir;
    const std::string name = local(dir.filePath(QStringLiteral("none.hex")));
    for (auto create : std::vector<std::function<void()>>{
             [&] { IntelHexLoadFile f(name.c_str()); }, [&] { SRecordLoadFile f(name.c_str()); },
             [&] { HexLoadFile f(name.c_str()); }, [&] { TIHexLoadFile f(name.c_str()); }}) {
        try {
            create();
            FAIL();
        } catch (const HException &e) {
            // The comparison is exact, so a line number appended to an open failure would fail
            // here.
            EXPECT_EQ(e.message(), "cannot open " + name);
        }
    }
}

TEST(SRecordLoadFile, DataCountAndEntryPoint)
{
    {
        // The S5 count of 2 covers the S1 records only, not the S0 header, which adds no section
        // either. Checksums are the complement of the byte sum: 05 + 01 + 02 is 8, and FF - 8 is
        // F7.
        TextFile f("S005000048446E\nS10500000102F7\nS10500020304F1\nS5030002FA\nS9030100FB\n");
        SRecordLoadFile file(f.name().c_str());
        ASSERT_EQ(file.sections().main.size(), 1u);
        EXPECT_EQ(bytesOf(file.sections().main[0]), (std::vector<std::uint8_t>{1, 2, 3, 4}));
        EXPECT_TRUE(file.hasEntryPoint());
        EXPECT_EQ(file.entryPoint(), 0x100u);
    }
    {
        // S2 carries a three-byte address and S3 a four-byte one. There is no terminating record;
        // the file is still accepted, only without an entry point.
        TextFile f("S2060100000102F5\nS30708000000AABB8B\n");
        SRecordLoadFile file(f.name().c_str());
        ASSERT_EQ(file.sections().main.size(), 2u);
        EXPECT_EQ(file.sections().main[0]->address(), 0x010000u);
        EXPECT_EQ(file.sections().main[1]->address(), 0x08000000u);
        EXPECT_FALSE(file.hasEntryPoint());
    }
}

TEST(HexAndTIHexLoadFiles, LinesBuildSections)
{
    {
        TextFile f("00001000 11 22 33\n00001003 44\n");
        HexLoadFile file(f.name().c_str());
        // Three bytes from 0x1000 end at 0x1003, where the next line starts, so both lines form
        // one section.
        ASSERT_EQ(file.sections().main.size(), 1u);
        EXPECT_EQ(file.sections().main[0]->address(), 0x1000u);
        EXPECT_EQ(bytesOf(file.sections().main[0]), (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0x44}));
    }
    {
        TextFile f("@F000\n01 02\n03 04\nq\n");
        TIHexLoadFile file(f.name().c_str());
        ASSERT_EQ(file.sections().main.size(), 1u);
        EXPECT_EQ(file.sections().main[0]->address(), 0xF000u);
        EXPECT_EQ(bytesOf(file.sections().main[0]), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    }
    {
        // Bytes ahead of the first address line are placed from address 0, and what follows the q
        // line is ignored, so DD appears nowhere.
        TextFile f("AA BB\n@08000000\nCC\nq\nDD\n");
        TIHexLoadFile file(f.name().c_str());
        const auto &main = file.sections().main;
        ASSERT_EQ(main.size(), 2u);
        EXPECT_EQ(main[0]->address(), 0u);
        EXPECT_EQ(main[1]->address(), 0x08000000u);
        EXPECT_EQ(bytesOf(main[1]), (std::vector<std::uint8_t>{0xCC}));
    }
}

// ---------------------------------------------------------------------------------------------------
// Factory

TEST(LoadFileFactory, FormatsAndExtensions)
{
    LoadFileFactory factory;
    ASSERT_EQ(factory.formats.size(), 5u);
    EXPECT_EQ(factory.formats[0].name, "bin");
    EXPECT_EQ(factory.formats[0].pattern, "*.bin *.rom");
    EXPECT_EQ(factory.formats[4].description, "Motorola S-Record");
    // Extensions match in all lower or all upper case, but not mixed, as x.Hex shows. A bare name
    // such as hex, without a dot, has no extension.
    const std::vector<std::pair<const char *, const char *>> cases = {
        {"a.bin", "bin"}, {"A.ROM", "bin"}, {"x.HEX", "ihex"}, {"x.hex", "ihex"}, {"x.Hex", nullptr},
        {"l.lst", "hex"}, {"t.TXT", "tihex"}, {"m.s19", "srec"}, {"m.SREC", "srec"}, {"m.elf", nullptr},
        {"hex", nullptr},
    };
    for (const auto &c : cases) {
        const char *format = factory.formatForFileName(c.first);
        if (c.second)
            EXPECT_STREQ(format, c.second) << c.first;
        else
            EXPECT_EQ(format, nullptr) << c.first;
    }
    // An unknown format gives a null pointer, whereas a known format with a file that cannot be
    // opened throws, as the last check expects.
    EXPECT_EQ(factory.create("x", "elf"), nullptr);

    TextFile f("@0100\n01 02\nq\n");
    // The format is picked from a name unrelated to the real path: only the extension counts, and
    // create() takes path and format separately.
    std::unique_ptr<LoadFileInterface> file(factory.create(f.name().c_str(), factory.formatForFileName("a.txt")));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->sections().main[0]->address(), 0x100u);
    EXPECT_THROW(factory.create((f.name() + "x").c_str(), "srec"), HException);
}
