#include "editors/binaryedit/FileBinaryEdit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray fileBytes(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray content(const FileBinaryEdit &s)
{
    QByteArray out;
    for (unsigned i = 0; i < s.size(); ++i) {
        uchar v;
        bool valid;
        s.readByte(i, v, valid);
        out += char(v);
    }
    return out;
}

// Runs the check in a child process without root's rights when the tests run as root.
bool asUnprivileged(const std::function<bool()> &check)
{
    if (geteuid() != 0)
        return check();
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class FileBinaryEditTest : public ::testing::Test
{
protected:
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

TEST_F(FileBinaryEditTest, StateAfterConstruction)
{
    writeBytes(path("data.bin"), "abc");
    struct Case
    {
        const char *name;
        QString path;
        QByteArray bytes;
        bool readOnly;
    };
    const Case cases[] = {
        {"existing file", path("data.bin"), "abc", false},
        {"missing file", path("missing.bin"), "", true},
        {"empty path", QString(), "", false},
    };
    for (const Case &c : cases) {
        FileBinaryEdit s{Path(c.path)};
        EXPECT_EQ(content(s), c.bytes) << c.name;
        EXPECT_EQ(s.isReadOnly(), c.readOnly) << c.name;
        EXPECT_EQ(s.isFixedSize(), c.readOnly) << c.name;
        EXPECT_FALSE(s.isModified()) << c.name;
        EXPECT_TRUE(s.readError().isEmpty()) << c.name;
    }
}

TEST_F(FileBinaryEditTest, ByteOperations)
{
    FileBinaryEdit s{Path()};
    s.setData("abc");
    EXPECT_FALSE(s.isModified());
    uchar v = 7;
    bool valid = true;
    s.readByte(3, v, valid);
    EXPECT_FALSE(valid);
    EXPECT_EQ(v, 0);
    EXPECT_FALSE(s.writeByte(3, 'x'));
    EXPECT_FALSE(s.deleteByte(3));
    EXPECT_FALSE(s.isModified());

    EXPECT_TRUE(s.insertByte(8, 'z'));
    EXPECT_EQ(content(s), QByteArray("abc\0\0\0\0\0z", 9));
    EXPECT_TRUE(s.isModified());
    EXPECT_TRUE(s.insertByte(0, '0'));
    EXPECT_TRUE(s.deleteByte(1));
    EXPECT_TRUE(s.writeByte(1, 'B'));
    EXPECT_EQ(content(s), QByteArray("0Bc\0\0\0\0\0z", 9));
    EXPECT_EQ(s.count(0), 5);
    EXPECT_EQ(s.find(0, 4), 4);
    EXPECT_EQ(s.find('z', 0), 8);
    EXPECT_EQ(s.find('q', 0), -1);
    EXPECT_EQ(s.find('0', 9), -1);
    EXPECT_EQ(s.find('0', 100), -1);
    EXPECT_TRUE(s.resize(2));
    EXPECT_EQ(content(s), "0B");

    // Fixed size: no growth; deleting clears the byte.
    EXPECT_TRUE(s.setFixedSize(true));
    EXPECT_FALSE(s.insertByte(0, 'x'));
    EXPECT_FALSE(s.resize(5));
    EXPECT_TRUE(s.deleteByte(0));
    EXPECT_EQ(content(s), QByteArray("\0B", 2));
    EXPECT_TRUE(s.writeByte(0, 'A'));

    // Read-only implies fixed size, also when fixed size is asked off.
    EXPECT_TRUE(s.toggleReadOnly());
    EXPECT_TRUE(s.setFixedSize(false));
    EXPECT_TRUE(s.isFixedSize());
    EXPECT_FALSE(s.writeByte(0, 'x'));
    EXPECT_FALSE(s.toggleReadOnly());
    EXPECT_TRUE(s.isFixedSize());
    EXPECT_FALSE(s.setFixedSize(false));
    EXPECT_TRUE(s.insertByte(2, 'C'));
    EXPECT_EQ(content(s), "ABC");
}

TEST_F(FileBinaryEditTest, SaveWritesTheBytesAndClearsModified)
{
    writeBytes(path("data.bin"), "abc");
    FileBinaryEdit s{Path(path("data.bin"))};
    ASSERT_TRUE(s.writeByte(1, 'X'));
    ASSERT_TRUE(s.insertByte(3, '\xFF'));
    EXPECT_TRUE(s.save());
    EXPECT_FALSE(s.isModified());
    EXPECT_EQ(fileBytes(path("data.bin")), "aXc\xFF");
    // No temporary file is left beside it (a backup may be).
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
        EXPECT_TRUE(name == "data.bin" || name.startsWith("data.bin.bak")) << name.toStdString();

    // Save As of a read-only source makes it writable but keeps it of fixed size.
    s.setReadOnly(true);
    EXPECT_FALSE(s.save());
    EXPECT_TRUE(s.saveAs(Path(path("copy.bin"))));
    EXPECT_EQ(s.path(), Path(path("copy.bin")));
    EXPECT_FALSE(s.isReadOnly());
    EXPECT_TRUE(s.isFixedSize());
    EXPECT_EQ(fileBytes(path("copy.bin")), "aXc\xFF");

    // Nothing to write to: no file is touched.
    FileBinaryEdit untitled{Path()};
    untitled.setData("q");
    EXPECT_FALSE(untitled.save());
    FileBinaryEdit missing{Path(path("missing.bin"))};
    EXPECT_FALSE(missing.save());
    EXPECT_FALSE(QFile::exists(path("missing.bin")));
}

TEST_F(FileBinaryEditTest, FailedSaveKeepsTheFileThePathAndModified)
{
    writeBytes(path("data.bin"), QByteArray(100, 'a'));
    FileBinaryEdit s{Path(path("data.bin"))};
    ASSERT_TRUE(s.writeByte(0, 'b'));
    ASSERT_TRUE(s.resize(200));

    // A file-size limit below the content.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = s.save();
    const bool writtenAs = s.saveAs(Path(path("other.bin")));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_FALSE(writtenAs);
    EXPECT_TRUE(s.isModified());
    EXPECT_EQ(s.path(), Path(path("data.bin")));
    EXPECT_EQ(fileBytes(path("data.bin")), QByteArray(100, 'a'));
    EXPECT_FALSE(QFile::exists(path("other.bin")));

    // A read-only file in a read-only folder, as a user without root's rights.
    QDir().mkpath(path("locked"));
    const QString locked = path("locked/data.bin");
    writeBytes(locked, "abc");
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFileDevice::ExeOther | QFileDevice::ReadOther);
    QFile::setPermissions(path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther);
    EXPECT_TRUE(asUnprivileged([&] {
        FileBinaryEdit r{Path(locked)};
        if (!r.isReadOnly() || r.size() != 3)
            return false;
        r.setReadOnly(false);
        r.writeByte(0, 'x');
        const bool refused = !r.save() && !r.saveAs(Path(locked)) && r.isModified() && r.path() == Path(locked);
        return refused && fileBytes(locked) == "abc";
    }));
    QFile::setPermissions(path("locked"), QFile::permissions(path("locked")) | QFileDevice::WriteOwner);
}

TEST_F(FileBinaryEditTest, FilesOf2GBAndMoreAreRefused)
{
    const QString huge = path("huge.bin");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(2) * 1024 * 1024 * 1024));
    }
    FileBinaryEdit s{Path(huge)};
    EXPECT_EQ(s.size(), 0u);
    EXPECT_TRUE(s.isReadOnly());
    EXPECT_TRUE(s.readError().contains(huge)) << s.readError().toStdString();
    EXPECT_FALSE(s.save());
    EXPECT_EQ(QFileInfo(huge).size(), qint64(2) * 1024 * 1024 * 1024);
}

} // namespace
