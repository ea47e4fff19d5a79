/*
 * Feeds bytes and addresses to the writers derived from CodeBuffer and compares the resulting
 * files with exact text or record prefixes. Most tests go through a helper that builds a writer on
 * a temporary file, runs a callback on it, destroys it and reads the file back. Callbacks set an
 * address, put bytes that follow on from it, and end with finish(), which takes the entry point
 * and without which the target file is left as it was. The last tests cover what the formats
 * share: unbroken addresses, a path that cannot be written, and replacement of an existing file.
 */
#include "ImageTestSupport.h"

#include "debuginfo/CodeBuffer.h"

#include <functional>
#include <memory>

using namespace imagetest;

namespace {

// Writes with a fresh writer of type W into a temporary file and returns the file's text.
template <class W>
QByteArray written(const std::function<void(CodeBuffer &)> &feed, const char *name = "out.txt")
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QLatin1String(name));
    {
        // The inner scope destroys the writer before the file is read. The text is returned by
        // value because the folder disappears with dir.
        W writer(local(path).c_str());
        feed(writer);
    }
    return readAll(path);
}

void putBytes(CodeBuffer &b, std::uint32_t address, std::initializer_list<int> bytes)
{
    b.setAddress(address);
    for (int v : bytes)
        b.putByte(std::uint8_t(v));
}

void putCount(CodeBuffer &b, std::uint32_t address, int count)
{
    // Values count up from 0 in each call and wrap after 255, so a byte's value tells its place
    // within the run.
    b.setAddress(address);
    for (int i = 0; i < count; ++i)
        b.putByte(std::uint8_t(i));
}

QList<QByteArray> lines(const QByteArray &text)
{
    QList<QByteArray> out = text.split('\n');
    // A final newline makes split() return an empty last element, which would count as a record.
    // Only that one is dropped; a stray blank line still changes the count.
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

} // namespace

TEST(IntelHexBuffer, RecordsAndExtendedAddresses)
{
    EXPECT_EQ(written<IntelHexBuffer>([](CodeBuffer &b) {
                  putBytes(b, 0, {1, 2, 3, 4});
                  b.finish(0);
              }),
              ":0400000001020304F2\n:00000001FF\n");

    // A record may not run across a 64 KiB boundary, as its address field has 16 bits. The 16
    // bytes split into 8 at FFF8 and 8 at 0000, with an extended address record carrying the upper
    // half 0001 between them.
    auto crossing = lines(written<IntelHexBuffer>([](CodeBuffer &b) {
        putCount(b, 0x0000FFF8, 16);
        b.finish(0);
    }));
    ASSERT_EQ(crossing.size(), 4);
    EXPECT_TRUE(crossing[0].startsWith(":08FFF800"));
    EXPECT_EQ(crossing[1], ":020000040001F9");
    EXPECT_TRUE(crossing[2].startsWith(":08000000"));

    auto high = lines(written<IntelHexBuffer>([](CodeBuffer &b) {
        putCount(b, 0x08000000, 2);
        b.finish(0);
    }));
    EXPECT_EQ(high[0], ":020000040800F2");
    auto low = lines(written<IntelHexBuffer>([](CodeBuffer &b) {
        putCount(b, 0x100, 2);
        b.finish(0);
    }));
    // With an upper half of 0 the data record comes first, without an extended address record.
    EXPECT_TRUE(low[0].startsWith(":02010000"));
}

TEST(SRecordBuffer, HeaderDataAndTermination)
{
    QTemporaryDir dir;
    // The header contains the file name as passed, so the test changes into the folder and uses a
    // bare name. Its count is 2 address bytes + 6 name bytes + 1 checksum = 9.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    {
        SRecordBuffer b("t.srec");
        putCount(b, 0x100, 17);
        b.finish(0);
    }
    auto out = lines(readAll(dir.filePath(QStringLiteral("t.srec"))));
    ASSERT_EQ(out.size(), 4);
    // The header holds a zero address and counts address, name and checksum.
    EXPECT_EQ(out[0], "S0090000742E73726563A7");
    EXPECT_TRUE(out[1].startsWith("S1130100"));
    // The 17th byte gets its own record: count 04, address 0x0110, value 0x10. The checksum is the
    // complement of 04 + 01 + 10 + 10 = 0x25, which is DA.
    EXPECT_EQ(out[2], "S1040110" "10" "DA");
    EXPECT_EQ(out[3], "S9030000FC");

    struct Case
    {
        std::uint32_t address;
        int count;
        const char *prefix;
    };
    // The record type depends on where a record ends as well as where it starts. Four bytes from
    // 0xFFFE reach 0x10001 and need the 24-bit S2; from 0x00FFFFFE two bytes stay S2 but three
    // need S3. A lone byte at 0x00FFFFFF is expected as S3.
    for (const Case &c : {Case{0xFFFF, 1, "S104FFFF"}, Case{0xFFFE, 4, "S20800FFFE"},
                          Case{0x00FFFFFE, 1, "S205FFFFFE"}, Case{0x00FFFFFF, 1, "S30600FFFFFF"},
                          Case{0x00FFFFFE, 2, "S206FFFFFE"}, Case{0x00FFFFFE, 3, "S30800FFFFFE"},
                          Case{0x00FFFFF8, 16, "S31500FFFFF8"}, Case{0x08000000, 1, "S30608000000"}}) {
        auto records = lines(written<SRecordBuffer>([&](CodeBuffer &b) {
            putCount(b, c.address, c.count);
            b.finish(0);
        }));
        ASSERT_GE(records.size(), 3);
        EXPECT_TRUE(records[1].startsWith(c.prefix)) << std::hex << c.address << " " << records[1].toStdString();
    }

    // The termination record keeps the whole entry point.
    for (auto [entry, record] : std::vector<std::pair<std::uint32_t, const char *>>{
             {0x0100, "S9030100FB"}, {0x123456, "S804123456"}, {0x08000025, "S70508000025CD"}}) {
        auto records = lines(written<SRecordBuffer>([&](CodeBuffer &b) { b.finish(entry); }));
        EXPECT_TRUE(records.last().startsWith(record)) << records.last().toStdString();
    }
    // The working directory belongs to the whole process, so it is moved out of dir before dir is
    // removed.
    ASSERT_TRUE(QDir::setCurrent(QDir::tempPath()));
}

TEST(TIHexBuffer, AddressLinesOnlyWhereTheBytesJump)
{
    // Lines hold 16 bytes. The second line continues at 0xF010 without an address line because
    // nothing jumped.
    EXPECT_EQ(written<TIHexBuffer>([](CodeBuffer &b) {
                  putCount(b, 0xF000, 20);
                  b.finish(0);
              }),
              "@F000\n00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n10 11 12 13\nq\n");
    EXPECT_EQ(written<TIHexBuffer>([](CodeBuffer &b) {
                  putCount(b, 0xF000, 2);
                  putCount(b, 0xF100, 1);
                  b.finish(0);
              }),
              "@F000\n00 01\n@F100\n00\nq\n");
    // Addresses above 16 bits keep all their digits.
    EXPECT_EQ(written<TIHexBuffer>([](CodeBuffer &b) {
                  putCount(b, 0x1F000, 1);
                  putCount(b, 0x08000000, 1);
                  b.finish(0);
              }),
              "@01F000\n00\n@08000000\n00\nq\n");
}

TEST(HexBuffer, AddressAndBytes)
{
    EXPECT_EQ(written<HexBuffer>([](CodeBuffer &b) {
                  putBytes(b, 0x1000, {0x11, 0x22, 0x33});
                  b.finish(0);
              }),
              "00001000 11 22 33\n");
}

TEST(CodeBuffers, SettingTheCurrentAddressKeepsTheRecord)
{
    EXPECT_EQ(written<HexBuffer>([](CodeBuffer &b) {
                  putBytes(b, 0x20, {1, 2});
                  // 0x22 is already the address of the next byte after two bytes from 0x20, so the
                  // open record goes on.
                  b.setAddress(0x22);
                  b.putByte(3);
                  b.finish(0);
              }),
              "00000020 01 02 03\n");
    EXPECT_EQ(written<IntelHexBuffer>([](CodeBuffer &b) {
                  putBytes(b, 0, {1, 2});
                  b.setAddress(2);
                  putBytes(b, 2, {3, 4});
                  b.finish(0);
              }),
              ":0400000001020304F2\n:00000001FF\n");
}

TEST(CodeBuffers, UnwritableFileWritesNothing)
{
    QTemporaryDir dir;
    const std::string path = local(dir.filePath(QStringLiteral("no/such/folder/x.hex")));
    IntelHexBuffer b(path.c_str());
    EXPECT_FALSE(b.ok());
    // Putting bytes and finishing must be harmless after a failed open, and the missing folders
    // are not created.
    putCount(b, 0, 40);
    b.finish(0);
    EXPECT_FALSE(QFile::exists(QString::fromLocal8Bit(path.c_str())));
}

TEST(CodeBuffers, FileIsReplacedOnlyWhenFinished)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("image.lst"));
    writeAll(path, "old contents\n");
    {
        // This writer is destroyed without finish(), so its 40 bytes must not reach the existing
        // file.
        HexBuffer unfinished(local(path).c_str());
        EXPECT_TRUE(unfinished.ok());
        putCount(unfinished, 0x100, 40);
    }
    EXPECT_EQ(readAll(path), "old contents\n");
    {
        HexBuffer finished(local(path).c_str());
        putCount(finished, 0x100, 2);
        finished.finish(0);
        EXPECT_TRUE(finished.ok());
    }
    EXPECT_EQ(readAll(path), "00000100 00 01\n");
    // Neither the abandoned nor the finished writer may leave another file in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("image.lst")});
}
