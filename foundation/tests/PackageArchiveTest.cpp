#include "foundation/PackageArchive.h"

#include "foundation/FileUtil.h"
#include "foundation/Numbers.h"
#include "foundation/Process.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sys/stat.h>

namespace {

// Package members carry UTC seconds; none of this may shift with the local time zone.
class PackageArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const char *old = std::getenv("TZ");
        hadTz = old != nullptr;
        if (old)
            oldTz = old;
        setenv("TZ", "America/New_York", 1);
        tzset();
    }

    void TearDown() override
    {
        if (hadTz)
            setenv("TZ", oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    QString file(const QString &name) const { return dir.path() + "/" + name; }

    QString make(const QString &name, const QByteArray &data, int64_t time = 1300000000, bool readOnly = false) const
    {
        const QString path = file(name);
        makeDirPath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(writeFileWithTime(path, data.size(), data.constData(), readOnly, time));
        return path;
    }

    static QByteArray bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static void put(const QString &path, const QByteArray &data)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(data), data.size());
    }

    static QByteArray python(const QString &script, const QStringList &args)
    {
        QStringList out, err;
        const int code = runProcess(QStringList{"python3", "-c", script} + args, {true, QString(), &out, &err});
        EXPECT_EQ(code, 0) << err.join("\n").toStdString();
        return out.join("\n").toUtf8();
    }

    QTemporaryDir dir;
    bool hadTz = false;
    std::string oldTz;
};

TEST_F(PackageArchiveTest, EmptyArchiveIsItsHeader)
{
    PackageArchive a;
    ASSERT_EQ(a.write(file("empty.arc")), PackageArchive::Ok);
    a.close();
    EXPECT_EQ(bytes(file("empty.arc")), QByteArray::fromHex("C8C3524100000000"));
}

TEST_F(PackageArchiveTest, OneMemberLayout)
{
    const QString src = make("b.txt", "xyz", 1234567890, true);
    PackageArchive a;
    ASSERT_TRUE(a.addFile(src, "a/b.txt"));
    ASSERT_EQ(a.write(file("one.arc")), PackageArchive::Ok);
    a.close();

    const QByteArray raw = bytes(file("one.arc"));
    ASSERT_EQ(raw.size(), 1051);
    const auto *p = reinterpret_cast<const uint8_t *>(raw.constData());
    EXPECT_EQ(getU32(p, 0, false), kPackageArchiveMagic);
    EXPECT_EQ(getU32(p, 4, false), 1u);
    EXPECT_EQ(QByteArray(raw.constData() + 8), QByteArray("a/b.txt"));
    EXPECT_EQ(raw.mid(8 + 7, 1024 - 7), QByteArray(1024 - 7, '\0'));
    EXPECT_EQ(getU32(p, 8 + 1024, false), 1048u);
    EXPECT_EQ(getU32(p, 8 + 1028, false), 3u);
    EXPECT_EQ(getU32(p, 8 + 1032, false), 1u);
    EXPECT_EQ(getU32(p, 8 + 1036, false), 1234567890u);
    EXPECT_EQ(raw.right(3), QByteArray("xyz"));

    PackageArchive r;
    ASSERT_EQ(r.read(file("one.arc")), PackageArchive::Ok);
    ASSERT_EQ(r.entryCount(), 1);
    EXPECT_EQ(r.entry(0).name, QByteArray("a/b.txt"));
    EXPECT_EQ(r.entry(0).offset, 1048u);
    EXPECT_TRUE(r.entry(0).readOnly);
    EXPECT_EQ(r.entry(0).sourcePath, file("one.arc"));
    QByteArray data;
    ASSERT_TRUE(r.memberData(0, data));
    EXPECT_EQ(data, QByteArray("xyz"));
}

TEST_F(PackageArchiveTest, RewriteKeepsOldMembersAndAddsNewOnes)
{
    PackageArchive first;
    ASSERT_TRUE(first.addFile(make("m1", "first member"), "m1"));
    first.addEntry(make("zero", ""), "empty", 0, 0, false, 5);
    ASSERT_TRUE(first.addFile(make("m2", "second"), "dir/m2"));
    ASSERT_EQ(first.write(file("old.arc")), PackageArchive::Ok);
    first.close();

    for (const QString &target : {file("new.arc"), file("old.arc")}) {
        PackageArchive a;
        ASSERT_EQ(a.read(file("old.arc")), PackageArchive::Ok);
        ASSERT_TRUE(a.addFile(make("m3", "third!"), "m3"));
        // Writing over the archive the old members come from must not lose them.
        ASSERT_EQ(a.write(target), PackageArchive::Ok) << a.message().toStdString();
        a.close();

        PackageArchive r;
        ASSERT_EQ(r.read(target), PackageArchive::Ok);
        ASSERT_EQ(r.entryCount(), 4);
        const char *expected[] = {"first member", "", "second", "third!"};
        const uint32_t tableEnd = 8 + 4 * 1040;
        EXPECT_EQ(r.entry(0).offset, tableEnd);
        EXPECT_EQ(r.entry(1).offset, tableEnd + 12); // a member of size 0 shares the next offset
        EXPECT_EQ(r.entry(2).offset, tableEnd + 12);
        EXPECT_EQ(r.entry(3).offset, tableEnd + 18);
        EXPECT_EQ(r.entry(1).modificationTime, 5u);
        for (int i = 0; i < 4; ++i) {
            QByteArray data;
            ASSERT_TRUE(r.memberData(i, data));
            EXPECT_EQ(data, QByteArray(expected[i])) << i;
        }
        EXPECT_EQ(QFileInfo(target).size(), qint64(tableEnd + 24));
    }
}

TEST_F(PackageArchiveTest, DamagedArchivesAreRejected)
{
    PackageArchive a;
    a.addEntry(make("x", "12345"), "x", 0, 5, false, 0);
    a.addEntry(file("x"), "y", 0, 5, false, 0);
    ASSERT_EQ(a.write(file("good.arc")), PackageArchive::Ok);
    a.close();
    const QByteArray good = bytes(file("good.arc"));

    struct Case
    {
        const char *what;
        QByteArray data;
        int result;
        int entries;
    };
    QByteArray badMagic = good;
    badMagic[0] = 'X';
    QByteArray hugeCount = good;
    putU32(hugeCount.data(), 4, 0x80000000u, false);
    QByteArray manyEntries = good;
    putU32(manyEntries.data(), 4, 0x7FFFFFFFu, false);
    QByteArray outside = good;
    putU32(outside.data(), 8 + 1040 + 1024, 0xFFFFFFF0u, false);
    QByteArray wrapping = good;
    putU32(wrapping.data(), 8 + 1024, 0xFFFFFFFFu, false);
    putU32(wrapping.data(), 8 + 1028, 0x10u, false);
    const Case cases[] = {
        {"short header", good.left(7), PackageArchive::BadHeader, 0},
        {"wrong magic", badMagic, PackageArchive::BadHeader, 0},
        {"count 2^31", hugeCount, PackageArchive::BadHeader, 0},
        {"table cut short", good.left(8 + 1040 + 100), PackageArchive::BadTable, 0},
        {"count beyond the file", manyEntries, PackageArchive::BadTable, 2},
        {"member outside the file", outside, PackageArchive::BadTable, 1},
        {"offset plus size wraps", wrapping, PackageArchive::BadTable, 0},
    };
    for (const Case &c : cases) {
        put(file("bad.arc"), c.data);
        PackageArchive r;
        EXPECT_EQ(r.read(file("bad.arc")), c.result) << c.what;
        EXPECT_EQ(r.entryCount(), c.entries) << c.what;
    }

    PackageArchive missing;
    EXPECT_EQ(missing.read(file("does-not-exist.arc")), PackageArchive::Ok);
    EXPECT_EQ(missing.entryCount(), 0);
}

TEST_F(PackageArchiveTest, WriteErrorsCarryTheirMessage)
{
    PackageArchive a;
    a.addEntry(file("gone.txt"), "gone.txt", 0, 4, false, 0);
    EXPECT_EQ(a.write(file("a.arc")), PackageArchive::WriteFailed);
    EXPECT_EQ(a.message(), "FATAL: read error on " + file("gone.txt") + ".\n");
    EXPECT_FALSE(QFileInfo::exists(file("a.arc")));

    PackageArchive b;
    b.addEntry(make("short", "ab"), "short", 0, 10, false, 0);
    EXPECT_EQ(b.write(file("b.arc")), PackageArchive::WriteFailed);
    EXPECT_EQ(b.message(), "FATAL: read error on " + file("short") + ".\n");

    PackageArchive c;
    EXPECT_EQ(c.write(file("no/such/dir/c.arc")), PackageArchive::WriteFailed);
    EXPECT_EQ(c.message(), "FATAL: write error on " + file("no/such/dir/c.arc") + ".\n");
}

// The new archive fits in the write buffer, so its bytes fail only when the buffer is flushed.
TEST_F(PackageArchiveTest, AnArchiveThatCannotBeWrittenKeepsTheOldOne)
{
    PackageArchive first;
    ASSERT_TRUE(first.addFile(make("small", "abc"), "small"));
    ASSERT_EQ(first.write(file("old.arc")), PackageArchive::Ok);
    first.close();
    const QByteArray old = bytes(file("old.arc"));
    ASSERT_FALSE(old.isEmpty());

    PackageArchive big;
    ASSERT_TRUE(big.addFile(make("big", QByteArray(6000, 'b')), "big"));
    ASSERT_EQ(big.write(file("big.arc")), PackageArchive::Ok);
    big.close();
    ASSERT_TRUE(compressPackageFile(file("big.arc"), file("big.pkg")));

    int result = PackageArchive::Ok;
    bool unpacked = true;
    PackageArchive a;
    ASSERT_EQ(a.read(file("big.arc")), PackageArchive::Ok);
    {
        FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.active());
        result = a.write(file("old.arc"));
        unpacked = uncompressPackageFile(file("big.pkg"), file("old.arc"));
    }
    EXPECT_EQ(result, PackageArchive::WriteFailed);
    EXPECT_EQ(a.message(), "FATAL: write error on " + file("old.arc") + ".\n");
    EXPECT_FALSE(unpacked);
    EXPECT_EQ(bytes(file("old.arc")), old);
    EXPECT_EQ(QDir(dir.path()).entryList({"*.arc"}, QDir::Files), QStringList({"big.arc", "old.arc"}));
}

TEST_F(PackageArchiveTest, LongNamesFillTheFieldWithoutATerminator)
{
    const QByteArray longName(1500, 'n');
    PackageArchive a;
    a.addEntry(make("f", "1"), longName, 0, 1, false, 0);
    ASSERT_EQ(a.write(file("long.arc")), PackageArchive::Ok);
    a.close();
    const QByteArray raw = bytes(file("long.arc"));
    EXPECT_EQ(raw.mid(8, 1024), QByteArray(1024, 'n'));
    PackageArchive r;
    ASSERT_EQ(r.read(file("long.arc")), PackageArchive::Ok);
    EXPECT_EQ(r.entry(0).name, QByteArray(1024, 'n'));
}

TEST_F(PackageArchiveTest, PackageFilesRoundTripThroughAnIndependentInflater)
{
    PackageArchive a;
    QByteArray big;
    for (int i = 0; i < 200000; ++i)
        big += char('a' + (i * 31 % 26));
    ASSERT_TRUE(a.addFile(make("big.txt", big), "docs/big.txt"));
    ASSERT_TRUE(a.addFile(make("small.bin", QByteArray::fromHex("00FF10")), "bin/small.bin"));
    ASSERT_EQ(a.write(file("p.arc")), PackageArchive::Ok);
    a.close();
    const QByteArray archive = bytes(file("p.arc"));

    ASSERT_TRUE(compressPackageFile(file("p.arc"), file("p.vzq")));
    EXPECT_TRUE(isPackageFile(file("p.vzq")));
    EXPECT_FALSE(isPackageFile(file("p.arc")));
    EXPECT_FALSE(isPackageFile(file("missing.vzq")));
    const QByteArray package = bytes(file("p.vzq"));
    EXPECT_EQ(package.left(8), QByteArray::fromHex("7AF431B201000000"));
    EXPECT_EQ(getU32(package.constData(), 8, true), uint32_t(archive.size()));

    // python3's zlib reads our stream, and compresses the archive again at another level for us.
    const QByteArray answer = python("import sys,zlib\n"
                                     "d=open(sys.argv[1],'rb').read()\n"
                                     "a=open(sys.argv[2],'rb').read()\n"
                                     "ok=zlib.decompress(d[12:])==a and len(a)==int.from_bytes(d[8:12],'big')\n"
                                     "open(sys.argv[3],'wb').write(d[:8]+len(a).to_bytes(4,'big')+zlib.compress(a,9))\n"
                                     "print('same' if ok else 'different')",
                                     {file("p.vzq"), file("p.arc"), file("py.vzq")});
    EXPECT_EQ(answer, QByteArray("same"));

    ASSERT_TRUE(uncompressPackageFile(file("p.vzq"), file("back.arc")));
    EXPECT_EQ(bytes(file("back.arc")), archive);

    ASSERT_TRUE(uncompressPackageFile(file("py.vzq"), file("py.arc")));
    EXPECT_EQ(bytes(file("py.arc")), archive);
}

TEST_F(PackageArchiveTest, DamagedPackageFilesLeaveNoArchive)
{
    put(file("a.arc"), QByteArray(5000, 'q'));
    ASSERT_TRUE(compressPackageFile(file("a.arc"), file("a.vzq")));
    const QByteArray good = bytes(file("a.vzq"));

    QByteArray longer = good;
    putU32(longer.data(), 8, 5001, true);
    QByteArray shorter = good;
    putU32(shorter.data(), 8, 4999, true);
    QByteArray bomb = good.left(12) + good.mid(12, 20);
    putU32(bomb.data(), 8, 0xFFFFFFFFu, true);
    QByteArray flipped = good;
    flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x55);
    const struct
    {
        const char *what;
        QByteArray data;
    } cases[] = {
        {"magic only", good.left(8)},
        {"cut short", good.left(good.size() - 5)},
        {"stored length too large", longer},
        {"stored length too small", shorter},
        {"length beyond what the data can hold", bomb},
        {"damaged stream", flipped},
        {"not a package", QByteArray("hello world, no package here")},
    };
    for (const auto &c : cases) {
        put(file("bad.vzq"), c.data);
        EXPECT_FALSE(uncompressPackageFile(file("bad.vzq"), file("bad.arc"))) << c.what;
        EXPECT_FALSE(QFileInfo::exists(file("bad.arc"))) << c.what;
    }
    put(file("empty.arc"), QByteArray());
    EXPECT_FALSE(compressPackageFile(file("empty.arc"), file("empty.vzq")));
    EXPECT_FALSE(compressPackageFile(file("nothing.arc"), file("nothing.vzq")));
}

TEST_F(PackageArchiveTest, ExtractionKeepsTimesAndRefusesEscapingNames)
{
    PackageArchive a;
    ASSERT_TRUE(a.addFile(make("src/r.txt", "read only", 1000000000, true), "sub/r.txt"));
    ASSERT_TRUE(a.addFile(make("src/w.txt", "writable", 1600000000), "sub\\deeper\\w.txt"));
    a.addEntry(file("src/w.txt"), "../escape.txt", 0, 8, false, 0);
    a.addEntry(file("src/w.txt"), "/tmp/absolute.txt", 0, 8, false, 0);
    a.addEntry(file("src/w.txt"), "ok/../../x.txt", 0, 8, false, 0);
    a.addEntry(file("src/w.txt"), "ok\\..\\..\\y.txt", 0, 8, false, 0);
    a.addEntry(file("src/w.txt"), "C:\\windows\\z.txt", 0, 8, false, 0);
    ASSERT_EQ(a.write(file("x.arc")), PackageArchive::Ok);
    a.close();

    PackageArchive r;
    ASSERT_EQ(r.read(file("x.arc")), PackageArchive::Ok);
    ASSERT_TRUE(makeDirPath(file("dest")));
    QString written;
    ASSERT_TRUE(r.extractEntry(0, file("dest"), &written)) << r.message().toStdString();
    EXPECT_EQ(written, file("dest/sub/r.txt"));
    EXPECT_EQ(bytes(written), QByteArray("read only"));
    EXPECT_EQ(fileModificationTime(written), 1000000000);
    EXPECT_FALSE(QFileInfo(written).permissions() & QFile::WriteOwner);
    ASSERT_TRUE(r.extractEntry(1, file("dest"), &written));
    EXPECT_EQ(written, file("dest/sub/deeper/w.txt"));
    EXPECT_EQ(fileModificationTime(written), 1600000000);

    // Into a destination that does not exist yet.
    ASSERT_TRUE(r.extractEntry(0, file("fresh/dest"), &written));
    EXPECT_EQ(written, file("fresh/dest/sub/r.txt"));

    for (int i = 2; i < r.entryCount(); ++i) {
        EXPECT_FALSE(r.extractEntry(i, file("dest"))) << r.entry(i).name.constData();
        EXPECT_TRUE(r.message().contains(QString::fromUtf8(r.entry(i).name))) << r.message().toStdString();
        EXPECT_TRUE(r.message().contains("refused"));
    }
    EXPECT_FALSE(r.message().isEmpty());
    EXPECT_EQ(PackageArchive::checkMemberName("../escape.txt"),
              QStringLiteral("The package member \"../escape.txt\" leaves the destination folder (\"..\") and is refused."));
    EXPECT_FALSE(PackageArchive::checkMemberName("").isEmpty());
    EXPECT_FALSE(PackageArchive::checkMemberName("./.").isEmpty());
    EXPECT_TRUE(PackageArchive::checkMemberName("a/..b/.c").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file("escape.txt")));
    EXPECT_FALSE(QFileInfo::exists(file("x.txt")));
    EXPECT_FALSE(QFileInfo::exists(file("y.txt")));
    EXPECT_FALSE(QFileInfo::exists("/tmp/absolute.txt"));

    // A link inside the destination that points out of it is not followed.
    ASSERT_TRUE(makeDirPath(file("outside")));
    ASSERT_TRUE(QFile::link(file("outside"), file("dest/link")));
    ASSERT_TRUE(QFile::link(file("outside/victim.txt"), file("dest/sub/victim.txt")));
    PackageArchive l;
    l.addEntry(file("src/w.txt"), "link/evil.txt", 0, 8, false, 0);
    l.addEntry(file("src/w.txt"), "link/newdir/evil.txt", 0, 8, false, 0);
    l.addEntry(file("src/w.txt"), "sub/victim.txt", 0, 8, false, 0);
    for (int i = 0; i < l.entryCount(); ++i)
        EXPECT_FALSE(l.extractEntry(i, file("dest"))) << i;
    EXPECT_EQ(QDir(file("outside")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

TEST_F(PackageArchiveTest, DiscardRemovesTheArchive)
{
    PackageArchive a;
    ASSERT_TRUE(a.addFile(make("f", "data"), "f"));
    ASSERT_EQ(a.write(file("tmp.arc")), PackageArchive::Ok);
    EXPECT_TRUE(QFileInfo::exists(file("tmp.arc")));
    a.discard();
    EXPECT_FALSE(QFileInfo::exists(file("tmp.arc")));
    EXPECT_TRUE(a.path().isEmpty());
}

} // namespace
