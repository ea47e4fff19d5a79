#pragma once

// An X server of a test's own, on a display it chooses itself (so tests running at the same time
// never race for one), and the helpers the desktop tests drive the probe program with. The helpers
// wait on what the programs show or write, with limits generous enough that a loaded machine makes
// a test slower, never failing.

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>

#include <functional>

// How long a desktop test waits for one thing to come about.
constexpr int desktopWaitMs = 300000;

struct XvfbServer
{
    QProcess server;
    QString display;

    explicit XvfbServer(const QString &screen = QStringLiteral("1024x768x24"))
    {
        // A server that named a display nobody can reach (one lost to a race with another test's
        // server, say) is replaced, up to three times.
        for (int attempt = 0; attempt < 3 && display.isEmpty(); ++attempt) {
            start(screen);
            if (!display.isEmpty() && !reachable()) {
                display.clear();
                server.kill();
                server.waitForFinished(5000);
            }
        }
    }
    ~XvfbServer()
    {
        server.terminate();
        server.waitForFinished(5000);
    }

private:
    void start(const QString &screen)
    {
        // Without auto-repeat: a key that a stalled xdotool holds down still types once. Without
        // resets: the server keeps what a test set up (a key bound, say) after its last client left.
        server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-r"),
                                              QStringLiteral("-noreset"),
                                              QStringLiteral("-screen"), QStringLiteral("0"), screen,
                                              QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server.waitForStarted(desktopWaitMs))
            return;
        QByteArray number;
        QElapsedTimer t;
        t.start();
        while (!number.contains('\n') && t.elapsed() < desktopWaitMs && server.state() == QProcess::Running) {
            server.waitForReadyRead(500);
            number += server.readAllStandardOutput();
        }
        if (!number.trimmed().isEmpty())
            display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    }

    // A client connects (xprop reads the root window) while the server still runs.
    bool reachable() const
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
            return server.state() == QProcess::Running;
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-len"), QStringLiteral("0")});
        return p.waitForFinished(desktopWaitMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
               && server.state() == QProcess::Running;
    }

public:
    // The environment of a program shown on this server.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return env;
    }

    // Runs a program on this server to its end; its standard output.
    QByteArray run(const QString &program, const QStringList &arguments) const
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(program, arguments);
        if (!p.waitForFinished(desktopWaitMs))
            p.kill();
        return p.readAllStandardOutput();
    }

    // The first visible window of that name, waited for.
    QByteArray findWindow(const QString &name) const
    {
        return run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                               QStringLiteral("--onlyvisible"), QStringLiteral("--name"), name})
            .trimmed()
            .split('\n')
            .first();
    }
};

// Waits until the condition holds or the limit has passed; whether it holds.
inline bool waitUntil(const std::function<bool()> &condition)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() >= desktopWaitMs)
            return false;
        QThread::msleep(100);
    }
    return true;
}

// Waits until read() gives the expected bytes or the limit has passed; the last bytes read.
inline QByteArray waitForBytes(const QByteArray &expected, const std::function<QByteArray()> &read)
{
    QElapsedTimer t;
    t.start();
    QByteArray now = read();
    while (now != expected && t.elapsed() < desktopWaitMs) {
        QThread::msleep(100);
        now = read();
    }
    return now;
}
