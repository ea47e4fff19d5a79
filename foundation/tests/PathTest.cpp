#include "foundation/Path.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utime.h>

namespace {

struct CleanCase
{
    const char *in;
    const char *out;
};

void PrintTo(const CleanCase &c, std::ostream *os)
{
    *os << '\'' << c.in << '\'';
}

class CleanPathTable : public ::testing::TestWithParam<CleanCase>
{
};

TEST_P(CleanPathTable, CleansAsWritten)
{
    QString text = QString::fromUtf8(GetParam().in);
    cleanPath(text);
    EXPECT_EQ(text.toStdString(), GetParam().out) << "input " << GetParam().in;
}

INSTANTIATE_TEST_SUITE_P(Path, CleanPathTable,
                         ::testing::Values(CleanCase{"a/./b", "a/b"}, CleanCase{"a/.", "a"},
                                           CleanCase{"x/dir/../y", "x/y"}, CleanCase{"/a/../x", "/x"},
                                           CleanCase{"a/../b", "a/../b"}, CleanCase{"ab/../x", "ab/../x"},
                                           CleanCase{"a/.hidden", "a/.hidden"}, CleanCase{"a/b/..x", "a/b/..x"},
                                           CleanCase{"a//b", "a/b"}, CleanCase{"\\\\server\\share\\f", "\\server\\share\\f"},
                                           CleanCase{"a/\\b", "a\\b"}, CleanCase{"x\\dir\\..\\y", "x\\y"},
                                           CleanCase{"/usr/lib/../share/./doc/", "/usr/share/doc/"},
                                           CleanCase{"/usr/lib/gcc///12/../../x", "/usr/lib/x"},
                                           CleanCase{"./a", "./a"}, CleanCase{"", ""}));

struct FormCase
{
    const char *in;
    const char *native;
    const char *key;
};

void PrintTo(const FormCase &c, std::ostream *os)
{
    *os << '\'' << c.in << '\'';
}

class PathFormTable : public ::testing::TestWithParam<FormCase>
{
};

TEST_P(PathFormTable, NativeFormAndKeyUseSlashesAndKeepCase)
{
    const Path p(GetParam().in);
    EXPECT_EQ(p.key().toStdString(), GetParam().key);
    EXPECT_EQ(p.path().toStdString(), GetParam().native);
    EXPECT_EQ(p.ascii(), GetParam().native);
}

INSTANTIATE_TEST_SUITE_P(Path, PathFormTable,
                         ::testing::Values(FormCase{"D:\\Work\\A.TXT", "D:/Work/A.TXT", "D:/Work/A.TXT"},
                                           FormCase{"D:/", "D:", "D:"}, FormCase{"/", "/", "/"},
                                           FormCase{"/home/User/src/", "/home/User/src", "/home/User/src"},
                                           FormCase{"a.txt/", "a.txt", "a.txt"}, FormCase{"", "", ""}));

TEST(Path, ComparesByKeyWithCaseKept)
{
    EXPECT_EQ(Path("a.txt"), Path("a.txt/"));
    EXPECT_EQ(Path("src\\main.c"), Path("src/main.c"));
    EXPECT_FALSE(Path("a.txt") < Path("a.txt/"));
    EXPECT_FALSE(Path("a.txt/") < Path("a.txt"));
    EXPECT_NE(Path("/src/Main.c"), Path("/src/main.c"));
    EXPECT_TRUE(Path("/src/Main.c") < Path("/src/main.c"));
    EXPECT_EQ(Path(), Path(""));

    QMap<Path, int> map;
    map[Path("/x/y/")] = 1;
    map[Path("/x//y")] = 2;
    EXPECT_EQ(map.size(), 1);
    EXPECT_EQ(map.value(Path("/x/y")), 2);
}

TEST(Path, CopiesShareUntilOneIsSetAgain)
{
    Path a("dir\\file.c");
    Path b = a;
    EXPECT_EQ(a.path(), QStringLiteral("dir/file.c"));
    Path c = a; // made after path(): sees the native form
    EXPECT_EQ(c.path(), QStringLiteral("dir/file.c"));
    a.setPath(QStringLiteral("other.c"));
    EXPECT_EQ(b.path(), QStringLiteral("dir/file.c"));
    EXPECT_EQ(a.path(), QStringLiteral("other.c"));
    a = a; // self-assignment keeps the body alive
    EXPECT_EQ(a.path(), QStringLiteral("other.c"));
}

TEST(Path, FileQueriesUseTheText)
{
    const Path p("/tmp/some.dir/archive.tar.gz");
    EXPECT_EQ(p.fileName(), QStringLiteral("archive.tar.gz"));
    EXPECT_EQ(p.baseName(), QStringLiteral("archive"));
    EXPECT_EQ(p.extension(true), QStringLiteral("tar.gz"));
    EXPECT_EQ(p.extension(false), QStringLiteral("gz"));
    EXPECT_EQ(p.dirPath(false), QStringLiteral("/tmp/some.dir"));
    EXPECT_EQ(p.components(false), QStringList({"tmp", "some.dir", "archive.tar.gz"}));
    EXPECT_FALSE(p.exists());
    EXPECT_FALSE(p.lastModified().isValid());
}

TEST(Path, LastModifiedFollowsTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.path() + "/Stamp.TXT";
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    struct utimbuf times = {1000000000, 1000000000};
    ASSERT_EQ(utime(QFile::encodeName(name).constData(), &times), 0);

    const Path p(name);
    EXPECT_TRUE(p.exists());
    EXPECT_EQ(p.lastModified().toSecsSinceEpoch(), 1000000000);
    times = {1200000000, 1200000000};
    ASSERT_EQ(utime(QFile::encodeName(name).constData(), &times), 0);
    EXPECT_EQ(p.lastModified().toSecsSinceEpoch(), 1200000000);
    EXPECT_TRUE(p.created().isValid());

    Path same(name);
    same.matchCaseOnDisk();
    EXPECT_EQ(same.path(), name);
}

TEST(Path, RelativePaths)
{
    QString out;
    EXPECT_TRUE(relativeDirPath("/d/a/b", "/d/a/x/y", out));
    EXPECT_EQ(out, QStringLiteral("../x/y"));
    EXPECT_TRUE(relativeDirPath("/d/a/b", "/d/a/b", out));
    EXPECT_EQ(out, QString());
    EXPECT_TRUE(relativeDirPath("/d/a/b", "/d/a", out));
    EXPECT_EQ(out, QStringLiteral(".."));
    EXPECT_TRUE(relativeDirPath("/d/a/b/c", "/d/a", out));
    EXPECT_EQ(out, QStringLiteral("../.."));
    EXPECT_TRUE(relativeDirPath("/d/a", ".", out));
    EXPECT_TRUE(out.isEmpty());
    // No common leading component: like two drives.
    EXPECT_FALSE(relativeDirPath("/d/a", "/e/x", out));
    EXPECT_TRUE(out.isNull());
    // Case matters on Linux.
    EXPECT_FALSE(relativeDirPath("/D/a", "/d/a", out));

    EXPECT_TRUE(relativeFilePath("/d/a", "/d/a/f.txt", out));
    EXPECT_EQ(out, QStringLiteral("f.txt"));
    EXPECT_TRUE(relativeFilePath("/d/a", "/d/b/f.txt", out));
    EXPECT_EQ(out, QStringLiteral("../b/f.txt"));
    EXPECT_EQ(relativeOrAbsolutePath("/d/a", "/e/f.txt"), QStringLiteral("/e/f.txt"));
    EXPECT_EQ(relativeOrAbsolutePath("/d/a", "/d/a/sub/f.txt"), QStringLiteral("sub/f.txt"));
}

TEST(Path, NormalizedFormIsTheKey)
{
    EXPECT_EQ(normalizedFilePath("a\\B\\", false), QStringLiteral("a/B"));
    EXPECT_EQ(normalizedFilePath("x", true), QDir::current().absoluteFilePath("x"));
}

} // namespace
