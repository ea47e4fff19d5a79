#include "editors/codeedit/CodeEditTextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace {

QByteArray readAll(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeAll(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Runs the check in a child process without root's rights when the tests run as root, so a
// read-only folder refuses writes; returns the check's result.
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

} // namespace

TEST(CodeEditTextFile, DecodeSplitsAtEveryLineEndAndKeepsTheDominantOne)
{
    struct Case
    {
        QByteArray bytes;
        QStringList lines;
        LineEnd end;
        bool mixed;
    };
    const Case cases[] = {
        {"", {""}, LineEnd::LF, false},
        {"a\nb\n", {"a", "b", ""}, LineEnd::LF, false},
        {"a\r\nb", {"a", "b"}, LineEnd::CRLF, false},
        {"a\rb\r", {"a", "b", ""}, LineEnd::CR, false},
        {"a\n\rb", {"a", "", "b"}, LineEnd::LF, true},
        {"a\r\nb\r\nc\rd", {"a", "b", "c", "d"}, LineEnd::CRLF, true},
    };
    for (const Case &c : cases) {
        const TextFileContent t = decodeText(c.bytes, QString());
        EXPECT_EQ(t.lines, c.lines) << c.bytes.toStdString();
        EXPECT_EQ(t.lineEnd, c.end) << c.bytes.toStdString();
        EXPECT_EQ(t.mixedLineEnds, c.mixed) << c.bytes.toStdString();
        EXPECT_FALSE(t.latin1Fallback);
    }
}

TEST(CodeEditTextFile, BytesComeBackUnchangedWhateverTheEncoding)
{
    const QByteArray samples[] = {
        QByteArray("caf\xc3\xa9\r\nna\xc3\xafve\r\n"),
        QByteArray("caf\xe9\nbad \xff\xfe utf-8\n"),  // Latin-1 bytes: read as Latin-1
        QByteArray("\xef\xbb\xbfwith a byte-order mark\n"),
        QByteArray("nul\0inside\rand\0\0at the end\r", sizeof("nul\0inside\rand\0\0at the end\r") - 1),
        QByteArray("\xed\xa0\x80 lone surrogate"),
    };
    for (const QByteArray &bytes : samples) {
        TextFileContent t = decodeText(bytes, QString());
        QString encoding = t.encoding;
        EXPECT_EQ(encodeText(t.lines, encoding, t.lineEnd), bytes) << bytes.toHex().toStdString();
        EXPECT_EQ(encoding, t.encoding);
    }
    const TextFileContent latin = decodeText(QByteArray("caf\xe9"), QString());
    EXPECT_TRUE(latin.latin1Fallback);
    EXPECT_EQ(latin.encoding, QStringLiteral("ISO-8859-1"));
    EXPECT_EQ(latin.lines, QStringList{QString::fromUtf8("café")});

    const TextFileContent named = decodeText(QByteArray("caf\xe9"), QStringLiteral("ISO-8859-1"));
    EXPECT_FALSE(named.latin1Fallback);
    EXPECT_EQ(named.lines, QStringList{QString::fromUtf8("café")});
}

TEST(CodeEditTextFile, TextTheEncodingCannotHoldIsWrittenAsUtf8)
{
    QString encoding = QStringLiteral("ISO-8859-1");
    EXPECT_EQ(encodeText({QString::fromUtf8("5 €")}, encoding, LineEnd::LF), QByteArray("5 \xe2\x82\xac"));
    EXPECT_EQ(encoding, QStringLiteral("UTF-8"));
}

TEST(CodeEditTextFile, AtomicWriteKeepsLinkModeAndRotatesBackupCopies)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.c"));
    const QString link = dir.filePath(QStringLiteral("link.c"));
    writeAll(real, "v0");
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_EQ(chmod(QFile::encodeName(real).constData(), 0755), 0);

    QString error;
    for (int v = 1; v <= 4; ++v)
        ASSERT_TRUE(writeTextFileAtomic(link, "v" + QByteArray::number(v), 3, error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(real), "v4");
    struct stat st;
    ASSERT_EQ(stat(QFile::encodeName(real).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    EXPECT_EQ(readAll(backupPath(1, link)), "v3");
    EXPECT_EQ(readAll(backupPath(2, link)), "v2");
    EXPECT_EQ(readAll(backupPath(3, link)), "v1");
    EXPECT_FALSE(QFileInfo::exists(backupPath(4, link)));
    EXPECT_FALSE(QFileInfo(backupPath(1, link)).isSymLink());
    EXPECT_EQ(dir.filePath(QStringLiteral("real.c.bak")), backupPath(1, real));
    EXPECT_FALSE(QFileInfo::exists(backupPath(1, real)));

    ASSERT_TRUE(writeTextFileAtomic(real, "no backups", 0, error));
    EXPECT_EQ(readAll(backupPath(1, link)), "v3");
}

TEST(CodeEditTextFile, FailedWriteLeavesFileAndBackupsAsTheyWere)
{
    QTemporaryDir dir;
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString sub = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(sub));
    const QString name = sub + QStringLiteral("/f.txt");
    writeAll(name, "old");
    writeAll(backupPath(1, name), "older");
    ASSERT_EQ(chmod(QFile::encodeName(sub).constData(), 0555), 0);
    QString error;
    EXPECT_TRUE(asUnprivileged([&] {
        QString e;
        return !writeTextFileAtomic(name, "new", 2, e) && e == QStringLiteral("Can't open %1 for writing").arg(name);
    }));
    EXPECT_EQ(readAll(name), "old");
    EXPECT_EQ(readAll(backupPath(1, name)), "older");
    EXPECT_FALSE(QFileInfo::exists(backupPath(2, name)));
    chmod(QFile::encodeName(sub).constData(), 0755);

    EXPECT_FALSE(writeTextFileAtomic(dir.filePath(QStringLiteral("gone/f.txt")), "x", 1, error));
    TextFileContent content;
    EXPECT_FALSE(readTextFile(dir.filePath(QStringLiteral("gone/f.txt")), QString(), content, error));
    EXPECT_EQ(error, QStringLiteral("Can't open %1 for reading").arg(dir.filePath(QStringLiteral("gone/f.txt"))));
}
