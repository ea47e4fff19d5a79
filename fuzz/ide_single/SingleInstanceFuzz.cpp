// Fuzz target of the running IDE's single-instance socket: a peer connects and sends the input in
// pieces (the first byte chooses their size and whether the length before the message is made
// here or taken from the input; "@DIR@" stands for a folder holding a file), then goes away if no
// answer came. The instance answers "1" only for a whole message that is empty or names an
// existing file by an absolute path, hands exactly that message on once the peer has answered "1"
// back (a byte sent after the message is that answer, even before the instance's), and keeps no
// connection.

#include "ide/app/SingleApplication.h"
#include "fuzz/ScratchFolder.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

struct Instance
{
    QString folder;
    SingleApplication *app = nullptr;
    QStringList received;
    Instance()
    {
        folder = QString::fromStdString(fuzzScratchFolder());
        const QString runtime = folder + QStringLiteral("/runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile file(folder + QStringLiteral("/main.c"));
        if (file.open(QIODevice::WriteOnly))
            file.write("int x;\n");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "kestrun";
        static char *argv[] = {name, nullptr};
        app = new SingleApplication(QStringLiteral("kestrun-fuzz"), argc, argv);
        if (!app->initialize())
            std::abort();
        QObject::connect(app, &SingleApplication::messageReceived, app,
                         [this](const QString &message) { received << message; });
        app->releaseMessages();
    }
};

// Lets both ends run until the peer has its answer or is gone, at most some rounds; a message the
// instance took is handed on after its socket's handler, so what that posted runs too.
void settle(QLocalSocket &peer, int rounds)
{
    for (int i = 0; i < rounds && peer.bytesAvailable() < 1 && peer.state() == QLocalSocket::ConnectedState; ++i) {
        QTimer::singleShot(2, [] {});
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Instance instance;
    if (size < 1)
        return 0;
    const std::uint8_t mode = data[0];
    QByteArray body(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    body.replace("@DIR@", QFile::encodeName(instance.folder));
    QByteArray wire = body;
    if (mode & 4) {
        char header[4];
        qToBigEndian<quint32>(quint32(body.size()), header);
        wire.prepend(header, 4);
    }
    // What a whole message would be: the length, then that many bytes.
    bool whole = false;
    QByteArray payload;
    char early = 0;  // a byte sent after the message, before the answer: the peer's word
    if (wire.size() >= 4) {
        const quint32 length = qFromBigEndian<quint32>(wire.constData());
        whole = length <= quint32(SingleApplication::MaxMessageBytes) && wire.size() >= qsizetype(4 + length);
        payload = wire.mid(4, qsizetype(length));
        if (whole && wire.size() > qsizetype(4 + length))
            early = wire.at(qsizetype(4 + length));
    }
    instance.received.clear();
    {
        QLocalSocket peer;
        peer.connectToServer(instance.app->socketPath());
        check(peer.waitForConnected(1000));
        const qsizetype piece = (mode & 3) == 0 ? wire.size() : (mode & 3) == 1 ? 1 : (mode & 3) == 2 ? 3 : 64;
        for (qsizetype at = 0; at < wire.size(); at += piece) {
            peer.write(wire.mid(at, piece));
            peer.flush();
            settle(peer, piece < 8 ? 1 : 2);
        }
        // A whole message is answered; for anything else the instance only reads.
        settle(peer, whole ? 20 : 2);
        char answer = 0;
        if (peer.bytesAvailable() > 0)
            peer.read(&answer, 1);
        // Only a whole acceptable message is handed on, once and as it came.
        const QString message = QString::fromUtf8(payload);
        const bool acceptable = whole && message.toUtf8() == payload && SingleApplication::isAcceptableMessage(message);
        check(answer == 0 || answer == '0' || answer == '1');
        if (answer == '1' && whole && wire.size() > 4 + payload.size()) {
            check(acceptable);
            // The peer gave its word before the answer; a later one changes nothing.
            peer.write("1", 1);
            peer.flush();
            settle(peer, 2);
            check(instance.received == (early == '1' ? QStringList{message} : QStringList()));
        } else if (answer == '1') {
            check(acceptable);
            // Nothing is handed on before the peer says it still waits.
            check(instance.received.isEmpty());
            peer.write("1", 1);
            peer.flush();
            settle(peer, 2);
            check(instance.received == QStringList{message});
        } else if (answer == '0') {
            check(!acceptable && instance.received.isEmpty());
        } else {
            check(instance.received.isEmpty() || (acceptable && instance.received == QStringList{message}));
        }
        peer.abort();
    }
    // The instance lets go of the connection once the peer has gone.
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
