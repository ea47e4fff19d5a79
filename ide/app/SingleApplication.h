#pragma once

#include <QApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QSocketNotifier;
class SingleApplicationPeer;

// A toolkit application of which one instance runs per user and identity text: a later start finds
// the running one and hands it a message (a file to open) instead of starting again. Instances talk
// over a local socket in the user's private runtime folder, reachable by this user alone (the
// system's sockets: the toolkit's network library is not loaded for them).
class SingleApplication : public QApplication
{
    Q_OBJECT

public:
    // Messages longer than this (UTF-8 bytes) are refused.
    static constexpr int MaxMessageBytes = 4096;

    SingleApplication(const QString &id, int &argc, char **argv);
    ~SingleApplication() override;

    QString id() const { return m_id; }
    // The socket the instances of this identity meet at; empty when there is no private folder.
    QString socketPath() const { return m_socketPath; }
    static QString socketPathFor(const QString &id);

    // Whether another instance of this identity answers.
    bool isRunning();
    // What became of a message handed to the running instance.
    enum HandOver {
        Taken,    // the running instance took it
        Refused,  // the running instance answered and refused it
        NoAnswer, // no instance listens, or it did not answer in time
    };
    HandOver handOver(const QString &message, int timeoutMs = 5000);
    // Hands the message to the running instance; true only when that instance took it.
    bool sendMessage(const QString &message, int timeoutMs = 5000) { return handOver(message, timeoutMs) == Taken; }
    // Starts listening as the running instance; false when another one already listens or the
    // socket cannot be made (this instance then runs alone).
    bool initialize();
    bool isListening() const;

    // Messages are held until released, so none arrives before its receiver exists.
    void releaseMessages();

    // A message is accepted when it is empty (bring the running instance to the front) or names an
    // existing file by an absolute path.
    static bool isAcceptableMessage(const QString &message);
    // The complete extensions (everything after the first "." of the name) of the files this
    // instance opens; a message naming another file is refused. Empty, as at the start: any file.
    void setOpenedExtensions(const QStringList &extensions) { m_openedExtensions = extensions; }
    bool acceptsMessage(const QString &message) const;
    static QString completeExtension(const QString &path);
    // The message a second start sends for its first argument: the absolute path of the file.
    static QString messageForArgument(const QString &argument);

signals:
    void messageReceived(const QString &message);

private:
    bool listen();
    void stopListening();
    void acceptConnection();
    void readConnection(SingleApplicationPeer *peer);
    void deliver(const QString &message);
    // The sender's word after a message it was told is taken: "1" hands the message on.
    void takeWord(SingleApplicationPeer *peer, const QString &message, char word);

    QString m_id;
    QString m_socketPath;
    int m_listener = -1;
    std::unique_ptr<QSocketNotifier> m_listenerNotifier;
    QStringList m_openedExtensions;
    bool m_released = false;
    QStringList m_held;
};
