// Keys as a user presses them on a real display: keyboard macros recorded and played by their
// accelerators, the insert and cast macros by their Ctrl+Q chords, and the Caps Lock pane against
// what the X server says of the key (xset q).

#include "editors/codeedit/tests/XvfbServer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Waits for a state that passes the test; the last state read.
QByteArray waitForState(const std::function<bool(const QByteArray &)> &test, const std::function<QByteArray()> &read)
{
    QElapsedTimer t;
    t.start();
    QByteArray last = read();
    while (!test(last) && t.elapsed() < desktopWaitMs) {
        QThread::msleep(100);
        last = read();
    }
    return last;
}

struct KeysProbe
{
    XvfbServer x;
    QTemporaryDir dir;
    QProcess probe;
    QString window;

    QString stateFile() const { return dir.filePath(QStringLiteral("state")); }
    QByteArray state() const
    {
        QFile f(stateFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The keys, then the state once it ends with the expected text (or the last state seen).
    QByteArray keys(const QStringList &keys, const QByteArray &expected)
    {
        QStringList arguments{QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("key"),
                              QStringLiteral("--delay"), QStringLiteral("80")};
        x.run(QStringLiteral("xdotool"), arguments + keys);
        return waitForState([&expected](const QByteArray &s) { return s.endsWith(expected); }, [this] { return state(); });
    }
    bool capsOnByTheServer()
    {
        return x.run(QStringLiteral("xset"), {QStringLiteral("q")}).simplified().contains("Caps Lock: on");
    }
};

} // namespace

TEST(VeskWindowKeysXvfb, MacrosRecordAndPlayAndChordsInsertAndCapsLockPaneFollowsTheServer)
{
    KeysProbe p;
    ASSERT_FALSE(p.x.display.isEmpty()) << "no X server";
    QProcessEnvironment environment = p.x.environment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), p.dir.filePath(QStringLiteral("config")));
    p.probe.setProcessEnvironment(environment);
    p.probe.start(QStringLiteral(KESTRUN_KEYS_PROBE), {p.stateFile()});
    ASSERT_TRUE(p.probe.waitForStarted(10000));
    ASSERT_TRUE(p.probe.waitForReadyRead(desktopWaitMs));
    p.window = QString::fromLatin1(p.probe.readLine().trimmed());
    ASSERT_FALSE(p.window.isEmpty());
    EXPECT_EQ(waitForBytes("caps off\n", [&] { return p.state(); }), QByteArray("caps off\n"));

    // Ctrl+Shift+R starts; the same keys stop once recording; Ctrl+Shift+P plays it again.
    EXPECT_TRUE(p.keys({QStringLiteral("ctrl+shift+r"), QStringLiteral("a"), QStringLiteral("b"),
                        QStringLiteral("ctrl+shift+r"), QStringLiteral("ctrl+shift+p")},
                       "ab" "ab")
                    .endsWith("abab"));
    // Ctrl+Q, Ctrl+K inserts const and a blank; Ctrl+Q, Ctrl+I with "ab" selected casts it.
    const QByteArray constant = p.keys({QStringLiteral("Return"), QStringLiteral("ctrl+q"), QStringLiteral("ctrl+k")}, "\nconst ");
    EXPECT_TRUE(constant.endsWith("abab\nconst ")) << constant.constData();
    EXPECT_TRUE(p.keys({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("shift+Left"), QStringLiteral("shift+Left"),
                        QStringLiteral("ctrl+q"), QStringLiteral("ctrl+i")},
                       "const (int)(ab)")
                    .endsWith("const (int)(ab)"));

    // Caps Lock on and off again: the pane says what the server says.
    for (const bool on : {true, false}) {
        p.keys({QStringLiteral("Caps_Lock")}, QByteArray());
        EXPECT_EQ(p.capsOnByTheServer(), on);
        const QByteArray expected = on ? "caps on" : "caps off";
        EXPECT_TRUE(waitForState([&](const QByteArray &s) { return s.startsWith(expected); }, [&] { return p.state(); })
                        .startsWith(expected))
            << expected.constData();
    }
    p.probe.terminate();
    p.probe.waitForFinished(10000);
}
