#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <csignal>
#include <cstring>
#include <functional>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// A local socket listened on by another user (nobody, 65534), for the tests of who may hand over
// to a running instance: this process, which must be root, binds it at the path (so the folder may
// be closed to that user); a child that has become the other user listens and answers every
// connection's first read with the answer bytes, keeping the connection open until the other side
// closes it. The child ends, and the socket goes, with the object.
class AnotherUserListener
{
public:
    static constexpr uid_t otherUser = 65534;

    static bool canRun() { return ::geteuid() == 0; }

    // Runs work in a child that has become the other user and ends with its result (2 when it could
    // not become that user); the child's id, -1 without root. Only calls that are safe after a fork
    // of a threaded program may be made in work.
    static pid_t runAsOtherUser(const std::function<int()> &work)
    {
        if (!canRun())
            return -1;
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(otherUser) != 0 || ::setuid(otherUser) != 0)
                ::_exit(2);
            ::_exit(work());
        }
        return child;
    }

    AnotherUserListener(const QString &path, const QByteArray &answer) : m_path(QFile::encodeName(path))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        int ready[2];
        if (!canRun() || size_t(m_path.size()) >= sizeof address.sun_path || ::pipe(ready) != 0)
            return;
        std::memcpy(address.sun_path, m_path.constData(), size_t(m_path.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            if (fd >= 0)
                ::close(fd);
            ::close(ready[0]);
            ::close(ready[1]);
            return;
        }
        m_child = runAsOtherUser([&] {
            ::close(ready[0]);
            if (::listen(fd, 8) != 0)
                return 2;
            (void)!::write(ready[1], "1", 1);
            for (;;) {
                const int client = ::accept(fd, nullptr, nullptr);
                if (client < 0)
                    continue;
                char buffer[4096];
                if (::read(client, buffer, sizeof buffer) > 0)
                    (void)!::write(client, answer.constData(), size_t(answer.size()));
                // Open until the other side is done, as a running instance stays.
                while (::read(client, buffer, sizeof buffer) > 0) {
                }
                ::close(client);
            }
        });
        ::close(fd);
        ::close(ready[1]);
        char byte = 0;
        m_listening = m_child > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    ~AnotherUserListener()
    {
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
        if (m_listening)
            ::unlink(m_path.constData());
    }
    AnotherUserListener(const AnotherUserListener &) = delete;
    AnotherUserListener &operator=(const AnotherUserListener &) = delete;

    bool isListening() const { return m_listening; }

private:
    QByteArray m_path;
    pid_t m_child = -1;
    bool m_listening = false;
};
