#include "install/InstallSingleInstance.h"

#include "foundation/PrivateRuntime.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Empty without a private folder: the installer then runs on its own.
QString singleInstanceName(const QString &identity)
{
    const QString folder = privateRuntimeFolder();
    if (folder.isEmpty())
        return QString();
    QString name = identity;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    return folder + QLatin1Char('/') + name + QStringLiteral(".") + QString::number(::getuid());
}

// The socket's address; false when the path does not fit.
bool socketAddress(const QString &name, sockaddr_un &address)
{
    if (name.isEmpty())
        return false;
    const QByteArray path = QFile::encodeName(name);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

// Waits until fd is ready for events; false at the deadline.
bool waitFor(int fd, short events, const QElapsedTimer &timer, int timeoutMs)
{
    for (;;) {
        const int left = int(std::max<qint64>(0, timeoutMs - timer.elapsed()));
        pollfd entry{fd, events, 0};
        const int n = ::poll(&entry, 1, left);
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

} // namespace

InstallSingleInstance::InstallSingleInstance(const QString &identity)
    : m_name(singleInstanceName(identity))
{
}

InstallSingleInstance::~InstallSingleInstance()
{
    close();
}

void InstallSingleInstance::close()
{
    m_clients.clear();
    m_serverNotifier.reset();
    if (m_server >= 0) {
        ::close(m_server);
        ::unlink(QFile::encodeName(m_name).constData());
        m_server = -1;
    }
}

bool InstallSingleInstance::handOver(int timeoutMs)
{
    sockaddr_un address;
    if (!socketAddress(m_name, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Nobody listening there (no socket, or one left by an installer that ended without closing it),
    // or a listener of another user, which is no installer of ours.
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || !localPeerIsThisUser(fd)) {
        ::close(fd);
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    // The empty message: the running installer comes to the front and answers with one.
    if (waitFor(fd, POLLOUT, timer, timeoutMs))
        (void)::send(fd, "\n", 1, MSG_NOSIGNAL);
    if (waitFor(fd, POLLIN, timer, timeoutMs)) {
        char reply;
        (void)::recv(fd, &reply, 1, 0);
    }
    ::close(fd);
    return true;
}

bool InstallSingleInstance::listen(const std::function<void()> &activate)
{
    sockaddr_un address;
    if (m_server >= 0 || !socketAddress(m_name, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const QByteArray path = QFile::encodeName(m_name);
    // Only this user reaches the socket.
    const mode_t mask = ::umask(0077);
    int bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    if (bound != 0 && errno == EADDRINUSE) {
        // Left by an installer that ended without closing it: nobody answers there.
        ::unlink(path.constData());
        bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    }
    ::umask(mask);
    if (bound != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return false;
    }
    m_server = fd;
    m_activate = activate;
    m_serverNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(m_serverNotifier.get(), &QSocketNotifier::activated, [this] { accept(); });
    return true;
}

void InstallSingleInstance::accept()
{
    for (;;) {
        const int client = ::accept4(m_server, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0)
            return;
        // Only a later start of this user brings the installer to the front.
        if (!localPeerIsThisUser(client)) {
            ::close(client);
            continue;
        }
        auto notifier = std::make_unique<QSocketNotifier>(client, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [this, client] { answer(client); });
        m_clients[client] = std::move(notifier);
    }
}

void InstallSingleInstance::answer(int client)
{
    char buffer[256];
    const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (n > 0) {
        if (m_activate)
            m_activate();
        (void)::send(client, "\n", 1, MSG_NOSIGNAL);
    }
    // Answered, or the other side went away: done with it. The notifier goes after its signal returns.
    auto it = m_clients.find(client);
    if (it != m_clients.end()) {
        it->second->setEnabled(false);
        it->second.release()->deleteLater();
        m_clients.erase(it);
    }
    ::close(client);
}
