#include "ide/app/SingleApplication.h"

#include "foundation/PrivateRuntime.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr char AcceptedAnswer = '1';
constexpr char RefusedAnswer = '0';
// A peer that has not sent its whole message by then is dropped.
constexpr int ConnectionTimeoutMs = 5000;

// The address of the socket file; false when the path does not fit.
bool socketAddress(const QString &path, sockaddr_un &address)
{
    const QByteArray name = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    if (name.isEmpty() || name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return true;
}

// Until the socket has something for the events or the time is up; a hang-up counts (the read or
// write that follows reports it).
bool waitFor(int fd, short events, const QDeadlineTimer &deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int ready = ::poll(&p, 1, deadline.isForever() ? -1 : int(deadline.remainingTime()));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

bool writeAll(int fd, const char *data, qsizetype size, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n > 0) {
            data += n;
            size -= n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (!(n < 0 && errno == EAGAIN && waitFor(fd, POLLOUT, deadline))) {
            return false;
        }
    }
    return true;
}

// One byte from the socket; false when none came in time or the other end closed.
bool readByte(int fd, char &byte, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const ssize_t n = ::recv(fd, &byte, 1, 0);
        if (n == 1)
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        if (!(n < 0 && errno == EAGAIN && waitFor(fd, POLLIN, deadline)))
            return false;
    }
}

// A socket connected to whatever listens at the path, -1 when nothing does. A listener whose queue
// is full is asked again until the time is up.
int connectTo(const QString &path, int timeoutMs)
{
    sockaddr_un address;
    if (!socketAddress(path, address))
        return -1;
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return -1;
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
            return fd;
        const int error = errno;
        ::close(fd);
        if ((error != EAGAIN && error != EINTR) || deadline.hasExpired())
            return -1;
        QThread::msleep(10);
    }
}

// Closes the socket when it goes out of scope.
struct Closing
{
    int fd;
    ~Closing()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

// One later start's connection to the running instance: what it sent so far, and the message it
// was told is taken while its word is awaited.
class SingleApplicationPeer : public QObject
{
public:
    SingleApplicationPeer(int fd, QObject *parent) : QObject(parent), fd(fd), notifier(fd, QSocketNotifier::Read) {}
    ~SingleApplicationPeer() override { close(); }

    void close()
    {
        notifier.setEnabled(false);
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    // Closed, and deleted once the handler running returns.
    void drop()
    {
        close();
        deleteLater();
    }

    int fd;
    QSocketNotifier notifier;
    QByteArray buffer;
    bool taken = false;
    QString takenMessage;
};

SingleApplication::SingleApplication(const QString &id, int &argc, char **argv)
    : QApplication(argc, argv), m_id(id), m_socketPath(socketPathFor(id))
{
}

QString SingleApplication::socketPathFor(const QString &id)
{
    const QString folder = privateRuntimeFolder();
    if (folder.isEmpty())
        return QString();
    const QByteArray hash = QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return folder + QStringLiteral("/kestrun-") + QString::fromLatin1(hash);
}

SingleApplication::~SingleApplication()
{
    stopListening();
    // Before the toolkit's event dispatcher goes: their notifiers are registered with it.
    for (QObject *child : children())
        delete dynamic_cast<SingleApplicationPeer *>(child);
}

bool SingleApplication::isRunning()
{
    if (isListening())
        return false;
    if (m_socketPath.isEmpty())
        return false;
    const Closing socket{connectTo(m_socketPath, 1000)};
    return socket.fd >= 0 && localPeerIsThisUser(socket.fd);
}

SingleApplication::HandOver SingleApplication::handOver(const QString &message, int timeoutMs)
{
    if (m_socketPath.isEmpty())
        return NoAnswer;
    const Closing socket{connectTo(m_socketPath, timeoutMs)};
    // A listener of another user is no instance of ours, whatever it answers.
    if (socket.fd < 0 || !localPeerIsThisUser(socket.fd))
        return NoAnswer;
    // Too long for any instance to take: refused without asking.
    const QByteArray payload = message.toUtf8();
    if (payload.size() > MaxMessageBytes)
        return Refused;
    char header[4];
    qToBigEndian<quint32>(quint32(payload.size()), header);
    if (!writeAll(socket.fd, header, 4, timeoutMs) || !writeAll(socket.fd, payload.constData(), payload.size(), timeoutMs))
        return NoAnswer;
    char answer = RefusedAnswer;
    if (!readByte(socket.fd, answer, timeoutMs))
        return NoAnswer;
    if (answer == AcceptedAnswer) {
        // The instance opens the file only on this word that the sender still waits: one that
        // gave up on a late answer opens it itself.
        if (!writeAll(socket.fd, &AcceptedAnswer, 1, timeoutMs))
            return NoAnswer;
        return Taken;
    }
    return answer == RefusedAnswer ? Refused : NoAnswer;
}

bool SingleApplication::listen()
{
    sockaddr_un address;
    if (!socketAddress(m_socketPath, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    // This user's alone, as the folder it is in.
    if (::chmod(address.sun_path, S_IRWXU) != 0 || ::listen(fd, 50) != 0) {
        ::close(fd);
        ::unlink(address.sun_path);
        return false;
    }
    m_listener = fd;
    m_listenerNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_listenerNotifier.get(), &QSocketNotifier::activated, this, &SingleApplication::acceptConnection);
    return true;
}

void SingleApplication::stopListening()
{
    if (m_listener < 0)
        return;
    m_listenerNotifier.reset();
    ::close(m_listener);
    m_listener = -1;
    ::unlink(QFile::encodeName(m_socketPath).constData());
}

bool SingleApplication::initialize()
{
    if (isListening())
        return true;
    if (m_socketPath.isEmpty())
        return false;
    if (listen())
        return true;
    // A socket left by an instance that ended without cleaning up answers nobody: take its place.
    if (isRunning())
        return false;
    ::unlink(QFile::encodeName(m_socketPath).constData());
    return listen();
}

bool SingleApplication::isListening() const { return m_listener >= 0; }

void SingleApplication::releaseMessages()
{
    m_released = true;
    const QStringList held = std::exchange(m_held, QStringList());
    for (const QString &message : held)
        emit messageReceived(message);
}

bool SingleApplication::isAcceptableMessage(const QString &message)
{
    if (message.isEmpty())
        return true;
    if (message.contains(QChar(0)) || message.contains(QLatin1Char('\n')))
        return false;
    const QFileInfo info(message);
    return info.isAbsolute() && info.isFile();
}

bool SingleApplication::acceptsMessage(const QString &message) const
{
    if (!isAcceptableMessage(message))
        return false;
    return message.isEmpty() || m_openedExtensions.isEmpty()
           || m_openedExtensions.contains(completeExtension(message));
}

QString SingleApplication::completeExtension(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString SingleApplication::messageForArgument(const QString &argument)
{
    if (argument.isEmpty())
        return QString();
    return QFileInfo(argument).absoluteFilePath();
}

void SingleApplication::acceptConnection()
{
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Only a later start of this user hands over.
        if (!localPeerIsThisUser(fd)) {
            ::close(fd);
            continue;
        }
        auto *peer = new SingleApplicationPeer(fd, this);
        connect(&peer->notifier, &QSocketNotifier::activated, this, [this, peer] { readConnection(peer); });
        QTimer::singleShot(ConnectionTimeoutMs, peer, [peer] { peer->drop(); });
        readConnection(peer);
    }
}

void SingleApplication::readConnection(SingleApplicationPeer *peer)
{
    if (peer->fd < 0)
        return;
    char bytes[MaxMessageBytes + 4];
    const qsizetype wanted = peer->taken ? 1 : MaxMessageBytes + 4 - peer->buffer.size();
    const ssize_t n = ::recv(peer->fd, bytes, size_t(wanted), 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (n <= 0) {
        // The other end has gone: a sender that has gone says nothing.
        peer->drop();
        return;
    }
    if (peer->taken) {
        // The sender's word that it still waits.
        takeWord(peer, peer->takenMessage, bytes[0]);
        return;
    }
    QByteArray &buffer = peer->buffer;
    buffer.append(bytes, n);
    if (buffer.size() < 4)
        return;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    if (length > quint32(MaxMessageBytes)) {
        peer->drop();
        return;
    }
    if (buffer.size() < qsizetype(4 + length))
        return;
    const QByteArray payload = buffer.mid(4, length);
    const QString message = QString::fromUtf8(payload);
    // Text that is not valid UTF-8 does not survive the round trip and is refused.
    const bool accepted = message.toUtf8() == payload && acceptsMessage(message);
    const char answer = accepted ? AcceptedAnswer : RefusedAnswer;
    ::send(peer->fd, &answer, 1, MSG_NOSIGNAL);
    if (accepted) {
        // Handed on once the sender answers that it is still there. A byte that came after the
        // message in the same read is that answer, as it would be in a read of its own.
        if (buffer.size() > qsizetype(4 + length)) {
            takeWord(peer, message, buffer.at(4 + length));
            return;
        }
        buffer.clear();
        peer->taken = true;
        peer->takenMessage = message;
        return;
    }
    peer->drop();
}

void SingleApplication::takeWord(SingleApplicationPeer *peer, const QString &message, char word)
{
    peer->drop();
    // What the message opens may run the posted deletions (closing editors does), so it is
    // delivered after the handler.
    if (word == AcceptedAnswer)
        QMetaObject::invokeMethod(this, [this, message] { deliver(message); }, Qt::QueuedConnection);
}

void SingleApplication::deliver(const QString &message)
{
    if (m_released)
        emit messageReceived(message);
    else
        m_held.append(message);
}
