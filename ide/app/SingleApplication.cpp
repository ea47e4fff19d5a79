#include "ide/app/SingleApplication.h"

#include "foundation/PrivateRuntime.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>

namespace {

constexpr char AcceptedAnswer = '1';
constexpr char RefusedAnswer = '0';
// A peer that has not sent its whole message by then is dropped.
constexpr int ConnectionTimeoutMs = 5000;
const char *const BufferProperty = "kestrunMessageBuffer";
const char *const TakenProperty = "kestrunTakenMessage";

} // namespace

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

SingleApplication::~SingleApplication() = default;

bool SingleApplication::isRunning()
{
    if (m_server && m_server->isListening())
        return false;
    if (m_socketPath.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    const bool connected = socket.waitForConnected(1000) && localPeerIsThisUser(socket.socketDescriptor());
    socket.abort();
    return connected;
}

SingleApplication::HandOver SingleApplication::handOver(const QString &message, int timeoutMs)
{
    if (m_socketPath.isEmpty())
        return NoAnswer;
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    // A listener of another user is no instance of ours, whatever it answers.
    if (!socket.waitForConnected(timeoutMs) || !localPeerIsThisUser(socket.socketDescriptor()))
        return NoAnswer;
    // Too long for any instance to take: refused without asking.
    const QByteArray payload = message.toUtf8();
    if (payload.size() > MaxMessageBytes)
        return Refused;
    char header[4];
    qToBigEndian<quint32>(quint32(payload.size()), header);
    socket.write(header, 4);
    socket.write(payload);
    if (!socket.waitForBytesWritten(timeoutMs))
        return NoAnswer;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(timeoutMs))
            return NoAnswer;
    }
    char answer = RefusedAnswer;
    socket.read(&answer, 1);
    if (answer == AcceptedAnswer) {
        // The instance opens the file only on this word that the sender still waits: one that
        // gave up on a late answer opens it itself.
        socket.write(&AcceptedAnswer, 1);
        if (!socket.waitForBytesWritten(timeoutMs))
            return NoAnswer;
        socket.disconnectFromServer();
        return Taken;
    }
    socket.disconnectFromServer();
    return answer == RefusedAnswer ? Refused : NoAnswer;
}

bool SingleApplication::initialize()
{
    if (m_server && m_server->isListening())
        return true;
    if (m_socketPath.isEmpty())
        return false;
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleApplication::acceptConnection);
    if (m_server->listen(m_socketPath))
        return true;
    // A socket left by an instance that ended without cleaning up answers nobody: take its place.
    if (isRunning()) {
        m_server.reset();
        return false;
    }
    QLocalServer::removeServer(m_socketPath);
    if (m_server->listen(m_socketPath))
        return true;
    m_server.reset();
    return false;
}

bool SingleApplication::isListening() const { return m_server && m_server->isListening(); }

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
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // Only a later start of this user hands over.
        if (!localPeerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readConnection(socket); });
        QTimer::singleShot(ConnectionTimeoutMs, socket, [socket] { socket->abort(); });
        readConnection(socket);
    }
}

void SingleApplication::readConnection(QLocalSocket *socket)
{
    const QVariant taken = socket->property(TakenProperty);
    if (taken.isValid()) {
        // The sender's word that it still waits; a sender that has gone says nothing.
        char word = 0;
        if (socket->read(&word, 1) != 1)
            return;
        takeWord(socket, taken.toString(), word);
        return;
    }
    QByteArray buffer = socket->property(BufferProperty).toByteArray();
    buffer += socket->read(MaxMessageBytes + 4 - buffer.size());
    if (buffer.size() < 4) {
        socket->setProperty(BufferProperty, buffer);
        return;
    }
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    if (length > quint32(MaxMessageBytes)) {
        socket->abort();
        return;
    }
    if (buffer.size() < qsizetype(4 + length)) {
        socket->setProperty(BufferProperty, buffer);
        return;
    }
    socket->setProperty(BufferProperty, QVariant());
    const QByteArray payload = buffer.mid(4, length);
    const QString message = QString::fromUtf8(payload);
    // Text that is not valid UTF-8 does not survive the round trip and is refused.
    const bool accepted = message.toUtf8() == payload && acceptsMessage(message);
    socket->write(accepted ? &AcceptedAnswer : &RefusedAnswer, 1);
    socket->flush();
    if (accepted) {
        // Handed on once the sender answers that it is still there. A byte that came after the
        // message in the same read is that answer, as it would be in a read of its own.
        if (buffer.size() > qsizetype(4 + length)) {
            takeWord(socket, message, buffer.at(4 + length));
            return;
        }
        socket->setProperty(TakenProperty, message);
        return;
    }
    disconnect(socket, SIGNAL(readyRead()), this, nullptr);
    socket->disconnectFromServer();
}

void SingleApplication::takeWord(QLocalSocket *socket, const QString &message, char word)
{
    socket->setProperty(TakenProperty, QVariant());
    disconnect(socket, SIGNAL(readyRead()), this, nullptr);
    socket->disconnectFromServer();
    // The socket is deleted once this handler returns; what the message opens may run the posted
    // deletions (closing editors does), so it is delivered after the handler.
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
