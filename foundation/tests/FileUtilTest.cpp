#include "foundation/FileUtil.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

class FileUtil : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString file(const QString &name) const { return dir.path() + "/" + name; }

    void write(const QString &name, const QByteArray &data) const
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(data), data.size());
    }

    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    static mode_t modeOf(const QString &path)
    {
        struct stat st;
        return stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
    }

    QTemporaryDir dir;
};

// Runs a block under another time zone; file times must not move with it.
class TimeZoneScope
{
public:
    explicit TimeZoneScope(const char *zone)
    {
        const char *old = std::getenv("TZ");
        m_had = old != nullptr;
        if (old)
            m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZoneScope()
    {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_had = false;
    std::string m_old;
};

TEST_F(FileUtil, CopyIntoFolderKeepsNameTimeAndMode)
{
    write("src.txt", "payload");
    ASSERT_TRUE(writeFileWithTime(file("src.txt"), 7, "payload", false, 1111111111));
    ASSERT_EQ(chmod(QFile::encodeName(file("src.txt")).constData(), 0640), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("out"));

    ASSERT_TRUE(copyFile(file("src.txt"), file("out")));
    const QString copy = file("out/src.txt");
    EXPECT_EQ(contents(copy), QByteArray("payload"));
    EXPECT_EQ(fileModificationTime(copy), 1111111111);
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(modeOf(copy), mode_t(0640) & ~mask);

    EXPECT_FALSE(copyFile(file("missing.txt"), file("out/missing.txt")));
    EXPECT_FALSE(QFileInfo::exists(file("out/missing.txt")));

    // A large file goes through several buffers.
    QByteArray big(300000, 'x');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    write("big.bin", big);
    ASSERT_TRUE(copyFileData(file("big.bin"), file("big.copy"), 4096));
    EXPECT_EQ(contents(file("big.copy")), big);
}

// Names written in a project with "\" separators reach the file they name.
TEST_F(FileUtil, CopyAndRemoveTakeBackslashSeparators)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("my src"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("out"));
    write("my src/a b.txt", "text");
    const QString base = QString(dir.path()).replace('/', '\\');

    ASSERT_TRUE(copyFile(base + "\\my src\\a b.txt", base + "\\out\\"));
    EXPECT_EQ(contents(file("out/a b.txt")), QByteArray("text"));
    ASSERT_TRUE(copyFile(base + "\\my src\\a b.txt", base + "\\out\\c.txt"));
    EXPECT_EQ(contents(file("out/c.txt")), QByteArray("text"));

    ASSERT_TRUE(setFileWritable(file("out/c.txt"), false));
    EXPECT_TRUE(removeFile(base + "\\out\\c.txt"));
    EXPECT_FALSE(QFileInfo::exists(file("out/c.txt")));
    EXPECT_FALSE(removeFile(base + "\\out\\c.txt"));
}

TEST_F(FileUtil, RemoveAndWritableFlags)
{
    write("ro.txt", "x");
    ASSERT_TRUE(setFileWritable(file("ro.txt"), false));
    EXPECT_EQ(modeOf(file("ro.txt")) & S_IWUSR, 0u);
    ASSERT_TRUE(setFileWritable(file("ro.txt"), true));
    EXPECT_NE(modeOf(file("ro.txt")) & S_IWUSR, 0u);
    ASSERT_TRUE(setFileWritable(file("ro.txt"), false));
    EXPECT_TRUE(removeFile(file("ro.txt")));
    EXPECT_FALSE(QFileInfo::exists(file("ro.txt")));
    EXPECT_FALSE(removeFile(file("ro.txt")));
    EXPECT_FALSE(setFileWritable(file("ro.txt"), true));
    EXPECT_EQ(fileModificationTime(file("ro.txt")), 0);
}

TEST_F(FileUtil, WriteFileWithTimeStoresUtcSecondsUnderAnyTimeZone)
{
    TimeZoneScope zone("Asia/Kolkata");
    const int64_t stamp = 1234567890; // 2009-02-13 23:31:30 UTC
    ASSERT_TRUE(writeFileWithTime(file("stamped.bin"), 3, "abc", true, stamp));
    const QString name = file("stamped.bin");
    EXPECT_EQ(contents(name), QByteArray("abc"));
    EXPECT_EQ(fileModificationTime(name), stamp);
    EXPECT_EQ(QFileInfo(name).lastModified().toSecsSinceEpoch(), stamp);
    EXPECT_EQ(modeOf(name) & S_IWUSR, 0u);
    // A read-only file is not silently overwritten.
    EXPECT_FALSE(writeFileWithTime(name, 3, "xyz", false, stamp));
    EXPECT_EQ(contents(name), QByteArray("abc"));
    // Empty files are fine.
    EXPECT_TRUE(writeFileWithTime(file("empty"), 0, nullptr, false, stamp));
    EXPECT_EQ(QFileInfo(file("empty")).size(), 0);
}

TEST_F(FileUtil, ShortWriteIsReportedAndKeepsTheOldFile)
{
    write("target.bin", "old contents");
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const QByteArray data(100000, 'z');
    const bool ok = writeFileWithTime(file("target.bin"), data.size(), data.constData(), false, 1000);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(ok);
    EXPECT_EQ(contents(file("target.bin")), QByteArray("old contents"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"target.bin"}));
}

// Less than the write buffer holds: the bytes reach the disk only when the buffer is flushed.
TEST_F(FileUtil, BufferedBytesThatCannotBeWrittenKeepTheOldFile)
{
    const QByteArray old(1000, 'o');
    const QByteArray data(6000, 'n');
    write("source.bin", data);
    const struct
    {
        const char *name;
        std::function<bool(const QString &)> save;
    } writers[] = {
        {"writeFileWithTime",
         [&](const QString &name) { return writeFileWithTime(name, data.size(), data.constData(), false, 1000); }},
        {"copyFileData", [&](const QString &name) { return copyFileData(file("source.bin"), name); }},
        {"writeFileAtomically", [&](const QString &name) { return writeFileAtomically(name, data); }},
    };
    for (const auto &writer : writers) {
        SCOPED_TRACE(writer.name);
        const QString target = file(QStringLiteral("target-") + writer.name);
        write(QFileInfo(target).fileName(), old);
        bool ok = true;
        {
            FileSizeLimit limit(4096);
            ASSERT_TRUE(limit.active());
            ok = writer.save(target);
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(contents(target), old);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
    // Within the limit the same writes succeed.
    EXPECT_TRUE(writeFileAtomically(file("target-writeFileAtomically"), data));
    EXPECT_EQ(contents(file("target-writeFileAtomically")), data);
}

TEST_F(FileUtil, MakeDirPathCreatesEveryLevel)
{
    EXPECT_TRUE(makeDirPath(file("one/two/three")));
    EXPECT_TRUE(QFileInfo(file("one/two/three")).isDir());
    EXPECT_TRUE(makeDirPath(file("one/two")));
    write("plain", "x");
    EXPECT_FALSE(makeDirPath(file("plain")));
    EXPECT_FALSE(makeDirPath(file("plain/below")));
}

TEST_F(FileUtil, InstallFolderKeepsItsCase)
{
    ASSERT_TRUE(makeDirPath(file("My Kit/Bin")));
    write("My Kit/Bin/app", "");
    initInstallDirs(QFile::encodeName(file("My Kit/Bin/app")).constData(), 1);
    EXPECT_EQ(installDir(), QFileInfo(file("My Kit")).canonicalFilePath());
    EXPECT_TRUE(installDir().endsWith("/My Kit"));
    initInstallDirs(QFile::encodeName(file("My Kit/Bin/app")).constData(), 50);
    EXPECT_EQ(installDir(), QStringLiteral("/"));
    // A bare program name stands for the running executable.
    initInstallDirs("foundation_core_tests", 1);
    EXPECT_EQ(installDir(), QFileInfo(QFileInfo(executablePath()).absolutePath() + "/..").canonicalFilePath());
    EXPECT_EQ(executableDir(), QFileInfo(executablePath()).absolutePath());
    EXPECT_TRUE(executablePath().endsWith("/foundation_core_tests"));
}

TEST_F(FileUtil, TempDirFromTheEnvironment)
{
    const QByteArray saved[3] = {qgetenv("TMP"), qgetenv("TEMP"), qgetenv("TMPDIR")};
    const bool had[3] = {qEnvironmentVariableIsSet("TMP"), qEnvironmentVariableIsSet("TEMP"),
                         qEnvironmentVariableIsSet("TMPDIR")};
    qunsetenv("TMP");
    qunsetenv("TEMP");
    qunsetenv("TMPDIR");
    EXPECT_EQ(tempDir(), QStringLiteral("/tmp"));
    qputenv("TMPDIR", "/var/tmp/x");
    EXPECT_EQ(tempDir(), QStringLiteral("/var/tmp/x"));
    qputenv("TEMP", "/t2");
    EXPECT_EQ(tempDir(), QStringLiteral("/t2"));
    qputenv("TMP", "/t1");
    EXPECT_EQ(tempDir(), QStringLiteral("/t1"));
    const char *names[3] = {"TMP", "TEMP", "TMPDIR"};
    for (int i = 0; i < 3; ++i) {
        if (had[i])
            qputenv(names[i], saved[i]);
        else
            qunsetenv(names[i]);
    }
}

TEST_F(FileUtil, ConfirmationsAskOnlyWhenNeeded)
{
    struct Question
    {
        ConfirmQuestion kind;
        QString title;
        QString text;
    };
    std::vector<Question> asked;
    bool answer = true;
    setConfirmAsker([&](ConfirmQuestion q, const QString &title, const QString &text) {
        asked.push_back({q, title, text});
        return answer;
    });

    write("exists.txt", "x");
    EXPECT_TRUE(confirmFileWrite(file("exists.txt"), QIODevice::ReadOnly));
    EXPECT_TRUE(confirmFileWrite(file("new.txt"), QIODevice::WriteOnly));
    EXPECT_TRUE(asked.empty());

    answer = false;
    EXPECT_FALSE(confirmFileWrite(file("exists.txt"), QIODevice::ReadWrite));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, ConfirmQuestion::Overwrite);
    EXPECT_EQ(asked[0].title, QStringLiteral("Warning"));
    EXPECT_EQ(asked[0].text, "The file \"" + file("exists.txt") + "\" already exists.\nDo you want to overwrite \"" +
                                 file("exists.txt") + "\"?");

    asked.clear();
    EXPECT_FALSE(confirmFileWrite(file("sub/dir/new.txt"), QIODevice::WriteOnly));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, QStringLiteral("Directory does not exist"));
    EXPECT_EQ(asked[0].text, "The directory \"" + file("sub/dir") + "\" does not exist.  Do you want to create it?");
    EXPECT_FALSE(QFileInfo::exists(file("sub")));

    answer = true;
    ConfirmingFile f(file("sub/dir/new.txt"));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    EXPECT_TRUE(QFileInfo(file("sub/dir")).isDir());
    f.close();

    asked.clear();
    EXPECT_FALSE(confirmFileWrite(file("exists.txt/below/x.txt"), QIODevice::WriteOnly));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].kind, ConfirmQuestion::CannotCreateFolder);
    EXPECT_EQ(asked[1].title, QStringLiteral("Error"));
    EXPECT_EQ(asked[1].text, "Cannot create directory \"" + file("exists.txt/below") + ".\"");
    setConfirmAsker(nullptr);
}

TEST(FileUtilText, DateTimeTextAndObjects)
{
    EXPECT_EQ(dateTimeText(QDateTime(QDate(2009, 3, 7), QTime(14, 5, 59))), QStringLiteral("07/03/2009 14:05"));
    EXPECT_EQ(dateTimeText(QDateTime()), QStringLiteral("(not available)"));

    QObject root;
    auto *child = new QObject(&root);
    auto *grandChild = new QObject(child);
    QObject other;
    EXPECT_TRUE(isDescendantOf(grandChild, &root));
    EXPECT_TRUE(isDescendantOf(&root, &root));
    EXPECT_FALSE(isDescendantOf(&root, grandChild));
    EXPECT_FALSE(isDescendantOf(&other, &root));
    EXPECT_FALSE(isDescendantOf(nullptr, &root));
    EXPECT_EQ(wheelScrollLines(), 3);
    EXPECT_EQ(systemDriveDir(), QString());
}

} // namespace

namespace {

// Without the IDE's hooks a console program answers for itself: writes go ahead, the bell is the
// terminal's, and the wheel scrolls 3 lines.
TEST_F(FileUtil, ConsoleDefaultsAndInstalledDesktopHooks)
{
    write("exists.txt", "x");
    EXPECT_TRUE(confirmFileWrite(file("exists.txt"), QIODevice::WriteOnly));
    EXPECT_TRUE(confirmFileWrite(file("new/folder/a.txt"), QIODevice::WriteOnly));
    EXPECT_TRUE(QFileInfo(file("new/folder")).isDir());
    EXPECT_FALSE(confirmFileWrite(file("exists.txt/below/a.txt"), QIODevice::WriteOnly));

    testing::internal::CaptureStderr();
    beep();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\a");
    EXPECT_EQ(wheelScrollLines(), 3);

    int beeps = 0;
    setDesktopHooks({[&] { ++beeps; }, [] { return 5; }});
    beep();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(wheelScrollLines(), 5);
    setDesktopHooks({nullptr, [] { return 0; }}); // an unreadable setting
    EXPECT_EQ(wheelScrollLines(), 3);
    setDesktopHooks({});
}

} // namespace
