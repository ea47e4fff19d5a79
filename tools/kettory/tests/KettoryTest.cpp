#include "foundation/PackageArchive.h"
#include "tools/testsupport/RunTool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct KettoryTest : ::testing::Test
{
    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }
    void write(const QString &name, const QByteArray &text)
    {
        QDir(dir.path()).mkpath(QFileInfo(path(name)).path());
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray read(const QString &name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    ToolRun kettory(const QStringList &args)
    {
        return runTool(stagedProgram("kettory"), args, dir.path(), {"TZ=Europe/Berlin"});
    }
    // Member names of the package, read through an independent inflater.
    QStringList members(const QString &package)
    {
        const ToolRun py = runTool("python3", {"-c",
            "import sys,zlib,struct\n"
            "d=open(sys.argv[1],'rb').read()\n"
            "a=zlib.decompress(d[12:])\n"
            "assert struct.unpack('>I',d[8:12])[0]==len(a)\n"
            "m,n=struct.unpack('<II',a[:8])\n"
            "for i in range(n):\n"
            "  e=a[8+i*1040:8+(i+1)*1040]\n"
            "  name=e[:1024].split(b'\\0')[0].decode()\n"
            "  off,size=struct.unpack('<II',e[1024:1032])\n"
            "  print(name, a[off:off+size].decode())\n",
            path(package)});
        EXPECT_EQ(py.exitCode, 0) << py.err.toStdString();
        return py.out.split('\n', Qt::SkipEmptyParts);
    }
};

TEST_F(KettoryTest, NoArgumentsPrintUsage)
{
    const ToolRun run = kettory({});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains("Usage: kettory [options] package file...")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("-V          show version"));
}

TEST_F(KettoryTest, CreateListReplaceDeleteAndExtract)
{
    write("a.txt", "alpha");
    write("src/b.c", "beta");
    write("src/sub/c.h", "gamma");

    ASSERT_EQ(kettory({"-c", "p.vzq", "a.txt", "src"}).exitCode, 0);
    EXPECT_EQ(members("p.vzq"), (QStringList{"./a.txt alpha", "src/b.c beta", "src/sub/c.h gamma"}));

    const ToolRun list = kettory({"p.vzq"});
    EXPECT_EQ(list.exitCode, 0);
    const QStringList lines = list.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("rw         5  ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("  ./a.txt"));
    EXPECT_EQ(lines[3], "3 Files, 14 Bytes");

    write("a.txt", "ALPHA!");
    ASSERT_EQ(kettory({"-r", "p.vzq", "a.txt"}).exitCode, 0);
    EXPECT_EQ(members("p.vzq"), (QStringList{"src/b.c beta", "src/sub/c.h gamma", "./a.txt ALPHA!"}));

    QFile::remove(path("src/b.c")); // a member whose file is gone can still be deleted
    ASSERT_EQ(kettory({"-d", "p.vzq", "src/b.c"}).exitCode, 0);
    EXPECT_EQ(members("p.vzq"), (QStringList{"src/sub/c.h gamma", "./a.txt ALPHA!"}));

    ASSERT_EQ(kettory({"-x", "p.vzq"}).exitCode, 0);
    EXPECT_EQ(read("tmp/src/sub/c.h"), "gamma");
    EXPECT_EQ(read("tmp/a.txt"), "ALPHA!");
    EXPECT_FALSE(QFile::exists(path("p.vzq.decompressed")));
}

TEST_F(KettoryTest, DeleteOfAMissingMemberLeavesThePackage)
{
    write("a.txt", "alpha");
    write("b.txt", "beta");
    ASSERT_EQ(kettory({"-c", "p.vzq", "a.txt"}).exitCode, 0);
    const QByteArray before = read("p.vzq");
    const ToolRun run = kettory({"-d", "p.vzq", "a.txt", "b.txt"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(": warning: ./b.txt not in archive.")) << run.err.toStdString();
    EXPECT_EQ(read("p.vzq"), before);
}

TEST_F(KettoryTest, DamagedPackagesAreFatal)
{
    write("bad.vzq", "not a package at all");
    ToolRun run = kettory({"bad.vzq"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.endsWith(": fatal: bad header in package bad.vzq\n")) << run.err.toStdString();

    write("a.txt", "alpha");
    ASSERT_EQ(kettory({"-c", "p.vzq", "a.txt"}).exitCode, 0);
    QByteArray bytes = read("p.vzq");
    bytes.truncate(bytes.size() - 4);
    write("cut.vzq", bytes);
    run = kettory({"cut.vzq"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(QFile::exists(path("cut.vzq.decompressed")));
}

TEST_F(KettoryTest, MemberNamesThatLeaveTheDestinationAreRefused)
{
    write("evil.txt", "x");
    {
        PackageArchive archive;
        archive.addEntry(path("evil.txt"), "../escaped.txt", 0, 1, false, 0);
        ASSERT_EQ(archive.write(path("evil.pkg")), PackageArchive::Ok);
        archive.close();
    }
    const ToolRun run = kettory({"-x", "evil.pkg"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(QFile::exists(path("escaped.txt")));
    EXPECT_FALSE(run.err.isEmpty());
}

// Member names keep letter case: two files that differ only in case are two members.
TEST_F(KettoryTest, MemberNamesKeepLetterCase)
{
    write("src/upper.txt", "lower case");
    write("src/UPPER.TXT", "upper case");
    ASSERT_EQ(kettory({"-c", "p.vzq", "src/upper.txt"}).exitCode, 0);
    ASSERT_EQ(kettory({"-r", "p.vzq", "src/UPPER.TXT"}).exitCode, 0);
    EXPECT_EQ(members("p.vzq"), (QStringList{"src/upper.txt lower case", "src/UPPER.TXT upper case"}));
    write("src/UPPER.TXT", "changed");
    ASSERT_EQ(kettory({"-r", "p.vzq", "src/UPPER.TXT"}).exitCode, 0);
    EXPECT_EQ(members("p.vzq"), (QStringList{"src/upper.txt lower case", "src/UPPER.TXT changed"}));

    const QByteArray before = read("p.vzq");
    const ToolRun run = kettory({"-d", "p.vzq", "SRC/upper.txt"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(": warning: SRC/upper.txt not in archive.")) << run.err.toStdString();
    EXPECT_EQ(read("p.vzq"), before);
}

// Each of these is a failure with a message, and leaves nothing behind.
TEST_F(KettoryTest, MissingFilesMembersAndPackagesFail)
{
    write("a.txt", "alpha");
    ASSERT_EQ(kettory({"-c", "p.vzq", "a.txt"}).exitCode, 0);
    const QByteArray before = read("p.vzq");
    const QString program = stagedProgram("kettory");
    struct Case
    {
        QStringList args;
        QString message;
    } cases[] = {
        {{"-c", "new.vzq", "nosuchfile"}, ": can't open ./nosuchfile for reading\n"},
        {{"-r", "p.vzq", "nosuchfile"}, ": can't open ./nosuchfile for reading\n"},
        {{"-d", "p.vzq", "nosuchfile"}, ": warning: ./nosuchfile not in archive.\n"},
        {{"-t", "none.vzq"}, ": can't open none.vzq for reading\n"},
        {{"-x", "none.vzq"}, ": can't open none.vzq for reading\n"},
        {{"none.vzq"}, ": can't open none.vzq for reading\n"},
    };
    for (const Case &c : cases) {
        const ToolRun run = kettory(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.args.join(' ').toStdString();
        EXPECT_EQ(run.err, program + c.message) << c.args.join(' ').toStdString();
    }
    EXPECT_FALSE(QFile::exists(path("new.vzq")));
    EXPECT_FALSE(QFile::exists(path("tmp")));
    EXPECT_EQ(read("p.vzq"), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.txt", "p.vzq"}));
}

// The work files are temporaries of the tool's own: a file or folder "tmp" of the user's stays.
TEST_F(KettoryTest, WorkFilesNeverTouchTheUsersFiles)
{
    write("a.txt", "alpha");
    for (bool folder : {false, true}) {
        QFile::remove(path("tmp"));
        QDir(path("tmp")).removeRecursively();
        if (folder)
            write("tmp/keep.txt", "mine");
        else
            write("tmp", "mine");
        QFile::remove(path("p.vzq"));
        ASSERT_EQ(kettory({"-c", "p.vzq", "a.txt"}).exitCode, 0);
        ASSERT_EQ(kettory({"-r", "p.vzq", "a.txt"}).exitCode, 0);
        EXPECT_EQ(members("p.vzq"), QStringList{"./a.txt alpha"});
        EXPECT_EQ(read(folder ? "tmp/keep.txt" : "tmp"), "mine");
        const QStringList left = QDir(dir.path()).entryList({".kettory-*", "*.decompressed"}, QDir::Files | QDir::Hidden);
        EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    }
}

TEST_F(KettoryTest, ExtractionThroughALinkThatLeadsOutsideSaysSo)
{
    write("a.txt", "alpha");
    write("sub/b.txt", "beta");
    ASSERT_EQ(kettory({"-c", "p.vzq", "sub/b.txt"}).exitCode, 0);
    QDir(dir.path()).mkpath("tmp");
    QDir(dir.path()).mkpath("outside");
    ASSERT_TRUE(QFile::link(path("outside"), path("tmp/sub")));
    const ToolRun run = kettory({"-x", "p.vzq"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("leaves the destination folder")) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("for writing")) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("outside/b.txt")));
}

TEST_F(KettoryTest, BannerNamesTheConsoleTools)
{
    EXPECT_TRUE(kettory({}).err.startsWith("Ferrovane for ARM Package Maintainer Release 1.7\n"));
}

TEST(KettoryTestLibraries, LoadsTheCoreLibraryOnly)
{
    expectCoreLibraryOnly(stagedProgram("kettory"));
}

} // namespace
