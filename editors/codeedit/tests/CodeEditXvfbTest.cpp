#include "CodeEditTestSupport.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

// An X server of its own for the test, on a display it chooses itself (so tests running at the same
// time never race for one).
struct XServer
{
    QProcess server;
    QString display;

    XServer()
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
        if (number.trimmed().isEmpty())
            return;
        display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    }
    ~XServer()
    {
        server.terminate();
        server.waitForFinished(5000);
    }
};

QByteArray xdotool(const QString &display, const QStringList &arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdotool"), arguments);
    p.waitForFinished(20000);
    return p.readAllStandardOutput().trimmed();
}

} // namespace

TEST(CodeEditXvfb, TypedKeysLandAsTyped)
{
    XServer x;
    ASSERT_FALSE(x.display.isEmpty()) << "no X server";
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("typed.txt"));
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), x.display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(KESTRUN_XVFB_PROBE), {output});
    ASSERT_TRUE(probe.waitForStarted(10000));
    const QByteArray window =
        xdotool(x.display, {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                            QStringLiteral("--name"),
                            QStringLiteral("codeedit-xvfb-probe")})
            .split('\n')
            .first();
    ASSERT_FALSE(window.isEmpty());
    xdotool(x.display, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::fromLatin1(window)});
    const QString typed = QStringLiteral("int main(void) { return 42; }");
    xdotool(x.display, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), typed});
    xdotool(x.display, {QStringLiteral("key"), QStringLiteral("Return"), QStringLiteral("x"), QStringLiteral("BackSpace"),
                        QStringLiteral("y")});
    QElapsedTimer t;
    t.start();
    const QByteArray expected = (typed + QStringLiteral("\ny")).toUtf8();
    while (fileBytes(output) != expected && t.elapsed() < 20000)
        QThread::msleep(100);
    EXPECT_EQ(fileBytes(output), expected);
    probe.terminate();
    probe.waitForFinished(5000);
}
