// The folder where a user's instances meet and the check of who is at the other end of a meeting:
// a folder open to others, a link or a name another user holds is never used, and a peer of
// another user is told apart from this user's own.

#include "foundation/PrivateRuntime.h"
#include "tools/testsupport/AnotherUserListener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// XDG_RUNTIME_DIR and TMPDIR as a case sets them, and back afterwards.
class RuntimeEnvironment
{
public:
    RuntimeEnvironment(const QByteArray &runtime, const QByteArray &temporary)
        : m_runtime(qgetenv("XDG_RUNTIME_DIR")), m_temporary(qgetenv("TMPDIR")),
          m_hadRuntime(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")), m_hadTemporary(qEnvironmentVariableIsSet("TMPDIR"))
    {
        set("XDG_RUNTIME_DIR", runtime);
        set("TMPDIR", temporary);
    }
    ~RuntimeEnvironment()
    {
        set("XDG_RUNTIME_DIR", m_hadRuntime ? m_runtime : QByteArray());
        set("TMPDIR", m_hadTemporary ? m_temporary : QByteArray());
    }

private:
    static void set(const char *name, const QByteArray &value)
    {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QByteArray m_runtime, m_temporary;
    bool m_hadRuntime, m_hadTemporary;
};

QString fallbackIn(const QString &temporary)
{
    return temporary + QStringLiteral("/kestrun-runtime-") + QString::number(::geteuid());
}

mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// Connects to the socket at path; -1 when nothing listens there.
int connectTo(const QString &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TEST(PrivateRuntime, TheRuntimeFolderServesOnlyWhenItIsThisUsersAlone)
{
    QTemporaryDir top;
    const QString temporary = top.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temporary));
    ::chmod(QFile::encodeName(temporary).constData(), 01777);
    const QString own = top.filePath(QStringLiteral("own"));
    const QString open = top.filePath(QStringLiteral("open"));
    const QString link = top.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QDir().mkpath(own) && QDir().mkpath(open));
    ::chmod(QFile::encodeName(own).constData(), 0700);
    ::chmod(QFile::encodeName(open).constData(), 0755);
    ASSERT_TRUE(QFile::link(own, link));

    struct Case
    {
        const char *name;
        QString runtime;
        QString expected;
    };
    const Case cases[] = {
        {"a folder of this user's alone", own, own},
        {"a folder others may enter", open, fallbackIn(temporary)},
        {"a link to a private folder", link, fallbackIn(temporary)},
        {"none", QString(), fallbackIn(temporary)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RuntimeEnvironment environment(QFile::encodeName(c.runtime), QFile::encodeName(temporary));
        EXPECT_EQ(privateRuntimeFolder(), c.expected);
    }
    // The fallback is made for this user alone, never the shared temporary folder itself.
    const QString fallback = fallbackIn(temporary);
    EXPECT_EQ(modeOf(fallback) & 07777, mode_t(0700));
    EXPECT_EQ(QFileInfo(fallback).ownerId(), ::geteuid());
}

TEST(PrivateRuntime, AFallbackNameTakenBeforehandIsNotUsed)
{
    QTemporaryDir top;
    const QString fallback = fallbackIn(top.path());
    RuntimeEnvironment environment(QByteArray(), QFile::encodeName(top.path()));
    const QString elsewhere = top.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ::chmod(QFile::encodeName(elsewhere).constData(), 0700);

    // A link planted in the shared folder, to a folder that would pass.
    ASSERT_TRUE(QFile::link(elsewhere, fallback));
    EXPECT_EQ(privateRuntimeFolder(), QString());
    QFile::remove(fallback);
    // A folder of the name that others may enter.
    ASSERT_TRUE(QDir().mkpath(fallback));
    ::chmod(QFile::encodeName(fallback).constData(), 0777);
    EXPECT_EQ(privateRuntimeFolder(), QString());
    // A folder another user made.
    if (::geteuid() == 0) {
        ::chmod(QFile::encodeName(fallback).constData(), 0700);
        ASSERT_EQ(::chown(QFile::encodeName(fallback).constData(), AnotherUserListener::otherUser,
                          AnotherUserListener::otherUser),
                  0);
        EXPECT_EQ(privateRuntimeFolder(), QString());
    }
}

TEST(PrivateRuntime, APeerOfThisUserIsThisUsers)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_TRUE(localPeerIsThisUser(pair[0]));
    EXPECT_TRUE(localPeerIsThisUser(pair[1]));
    ::close(pair[0]);
    ::close(pair[1]);
    // Not a socket at all: the system says nothing.
    EXPECT_FALSE(localPeerIsThisUser(-1));
}

TEST(PrivateRuntime, AListenerOfAnotherUserIsNotThisUsers)
{
    if (!AnotherUserListener::canRun())
        GTEST_SKIP() << "becoming another user needs root";
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("socket"));
    AnotherUserListener other(path, "1");
    ASSERT_TRUE(other.isListening());
    const int fd = connectTo(path);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(localPeerIsThisUser(fd));
    ::close(fd);
}

} // namespace
