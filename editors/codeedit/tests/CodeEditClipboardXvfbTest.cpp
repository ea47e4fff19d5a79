#include "CodeEditTestSupport.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThread>

namespace {

// An X server of its own for the clipboard test, on a display it chooses itself.
struct ClipboardXServer
{
    QProcess server;
    QString display;

    ClipboardXServer()
    {
        server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                              QStringLiteral("0"), QStringLiteral("1024x768x24"),
                                              QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server.waitForStarted(5000))
            return;
        QByteArray number;
        QElapsedTimer t;
        t.start();
        while (!number.contains('\n') && t.elapsed() < 15000 && server.state() == QProcess::Running) {
            server.waitForReadyRead(500);
            number += server.readAllStandardOutput();
        }
        if (!number.trimmed().isEmpty())
            display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    }
    ~ClipboardXServer()
    {
        server.terminate();
        server.waitForFinished(5000);
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return env;
    }

    QByteArray run(const QString &program, const QStringList &arguments) const
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(program, arguments);
        p.waitForFinished(20000);
        return p.readAllStandardOutput();
    }
};

// Waits until read() gives the expected bytes or 20 s have passed; the last bytes read.
QByteArray waitFor(const QByteArray &expected, const std::function<QByteArray()> &read)
{
    QElapsedTimer t;
    t.start();
    QByteArray now = read();
    while (now != expected && t.elapsed() < 20000) {
        QThread::msleep(100);
        now = read();
    }
    return now;
}

} // namespace

TEST(CodeEditClipboardXvfb, CutsAndCopiesReachTheXClipboard)
{
    for (const char *tool : {"Xvfb", "xdotool", "xclip"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    ClipboardXServer x;
    ASSERT_FALSE(x.display.isEmpty()) << "no X server";
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("text.txt"));
    QProcess probe;
    probe.setProcessEnvironment(x.environment());
    probe.start(QStringLiteral(KESTRUN_XVFB_PROBE), {output});
    ASSERT_TRUE(probe.waitForStarted(10000));
    const QByteArray window = x.run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                                                QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                                                QStringLiteral("codeedit-xvfb-probe")})
                                  .trimmed()
                                  .split('\n')
                                  .first();
    ASSERT_FALSE(window.isEmpty());
    const auto key = [&](const QStringList &keys) {
        x.run(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--delay"),
                                                     QStringLiteral("30")} + keys);
    };
    const auto clipboard = [&] {
        return x.run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                               QStringLiteral("clipboard")});
    };
    const auto text = [&] { return fileBytes(output); };

    x.run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::fromLatin1(window)});
    x.run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"),
                                      QStringLiteral("hello world")});
    ASSERT_EQ(waitFor("hello world", text), "hello world");

    key({QStringLiteral("shift+Home"), QStringLiteral("ctrl+c")});
    EXPECT_EQ(waitFor("hello world", clipboard), "hello world");

    key({QStringLiteral("End"), QStringLiteral("shift+Left"), QStringLiteral("shift+Left"), QStringLiteral("shift+Left"),
         QStringLiteral("shift+Left"), QStringLiteral("ctrl+x")});
    EXPECT_EQ(waitFor("hello w", text), "hello w");
    EXPECT_EQ(waitFor("orld", clipboard), "orld");

    // A text another program owns pastes in.
    QProcess owner;
    owner.setProcessEnvironment(x.environment());
    owner.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard")});
    ASSERT_TRUE(owner.waitForStarted(5000));
    owner.write("-pasted");
    owner.closeWriteChannel();
    owner.waitForFinished(5000);
    EXPECT_EQ(waitFor("-pasted", clipboard), "-pasted");
    key({QStringLiteral("ctrl+v")});
    EXPECT_EQ(waitFor("hello w-pasted", text), "hello w-pasted");

    probe.terminate();
    probe.waitForFinished(5000);
}
