/*
 * Drives a terminal widget through an in-memory device and then through a real serial port, and
 * compares the resulting log lines, the bytes written and the open state. In the fake set-up,
 * bytes queued in the device reach the log through poll(), called directly or by the widget's own
 * timer, while simulated keys travel the other way into the device's record of writes. The last
 * test puts socat between the widget's port and a second port, so the same two paths run over real
 * pseudo-terminals. A log without text counts as one empty line, which is why several checks
 * expect a list holding a single empty string.
 */
#include "ui/controls/TerminalWidget.h"

#include "TextLogTestSupport.h"

#include <QClipboard>
#include <QRegularExpression>
#include <QSerialPort>

#include <cstring>

namespace {

// A byte device that records what is written and hands out what the test queued.
class FakeDevice : public QIODevice
{
public:
    QByteArray incoming;
    QByteArray written;
    // While set, writeData() fails before it records anything, so rejected bytes never show up in
    // written.
    bool failWrites = false;
    // Both counters rise before the base class acts, so they count calls that reached the device,
    // not successful ones. That lets a test tell a request the widget refused itself from one it
    // passed on.
    int opens = 0;
    int closes = 0;

    bool isSequential() const override { return true; }
    bool open(OpenMode mode) override
    {
        ++opens;
        // Unbuffered keeps QIODevice from reading ahead into a buffer of its own, so bytes stay in
        // incoming until the widget really asks for them.
        return QIODevice::open(mode | Unbuffered);
    }
    void close() override
    {
        ++closes;
        QIODevice::close();
    }

protected:
    // Hands out at most max bytes and removes them from the queue, so each byte is delivered once.
    // An empty queue gives 0, meaning nothing at present, rather than an error.
    qint64 readData(char *data, qint64 max) override
    {
        const qint64 n = std::min<qint64>(max, incoming.size());
        std::memcpy(data, incoming.constData(), size_t(n));
        incoming.remove(0, n);
        return n;
    }
    qint64 writeData(const char *data, qint64 n) override
    {
        if (failWrites)
            return -1;
        written.append(data, n);
        return n;
    }
};

struct Terminal
{
    TerminalWidget terminal;
    FakeDevice device;
    Terminal()
    {
        terminal.resize(400, 200);
        terminal.setDevice(&device);
    }
    // Polls by hand, so the result can be checked on the next line without running the event loop
    // or waiting for the timer.
    void receive(const QByteArray &bytes)
    {
        device.incoming += bytes;
        terminal.poll();
    }
};

} // namespace

TEST(TerminalWidgetTest, ShowsPrintableBytesLineFeedsAndBackspacesOnly)
{
    Terminal t;
    ASSERT_TRUE(t.terminal.open(QIODevice::ReadWrite));
    // The carriage returns leave no trace; the line feeds alone split the text. The final one
    // opens the empty third line.
    t.receive("hello\r\nworld\r\n");
    EXPECT_EQ(logLines(t.terminal), (QStringList{"hello", "world", ""}));
    t.receive("\b");  // on an empty line: that line goes, with its break
    EXPECT_EQ(logLines(t.terminal), (QStringList{"hello", "world"}));
    // Two backspaces take "world" back to "wor" before the x is added.
    t.receive("\b\bx");
    EXPECT_EQ(logLines(t.terminal), (QStringList{"hello", "worx"}));
    // Of the special bytes here only 0x7f is kept as a character. The escape, the tab, 0x01, 0x80
    // and 0xff are dropped, which leaves the rest of the colour sequence as plain text.
    t.receive("\n\x1b[31mred\ttab\x7f\x01\x80\xff!");
    EXPECT_EQ(logLines(t.terminal), (QStringList{"hello", "worx", "[31mredtab\x7f!"}));
    // Compared again as hexadecimal, because 0x7f has no visible form in a failure message.
    EXPECT_EQ(t.terminal.lineText(2).toUtf8().toHex(), QByteArray("[31mredtab\x7f!").toHex());
    EXPECT_EQ(int(t.terminal.lineAttribute(2)), 0x38);  // colour sequences never take effect
}

TEST(TerminalWidgetTest, OpenAndCloseGuardTheDevice)
{
    Terminal t;
    // Closing a terminal that was never opened reports false and must not reach the device, as the
    // untouched counter confirms.
    EXPECT_FALSE(t.terminal.close());
    EXPECT_EQ(t.device.closes, 0);
    EXPECT_TRUE(t.terminal.open(QIODevice::ReadWrite));
    EXPECT_TRUE(t.terminal.isOpen());
    EXPECT_TRUE(t.terminal.isPolling());
    // A second open is refused before the device sees it; opens would be 2 otherwise.
    EXPECT_FALSE(t.terminal.open(QIODevice::ReadWrite));
    EXPECT_EQ(t.device.opens, 1);
    EXPECT_TRUE(t.terminal.close());
    EXPECT_FALSE(t.terminal.isPolling());
    EXPECT_FALSE(t.device.isOpen());
    EXPECT_FALSE(t.terminal.close());
    EXPECT_EQ(t.device.closes, 1);

    // Without a device, opening fails and typed keys go nowhere, but neither may crash.
    TerminalWidget noDevice;
    EXPECT_FALSE(noDevice.open(QIODevice::ReadWrite));
    QTest::keyClicks(&noDevice, QStringLiteral("abc"));
    EXPECT_EQ(logLines(noDevice), QStringList{QString()});
}

TEST(TerminalWidgetTest, KeysAreSentAndShownOnlyWithLocalEcho)
{
    Terminal t;
    // Echo is switched on while the terminal is still closed, so the empty log below is due to the
    // closed state and not to the echo setting.
    t.terminal.setLocalEcho(true);
    QTest::keyClicks(&t.terminal, QStringLiteral("ab"));  // closed: nothing written or shown
    EXPECT_TRUE(t.device.written.isEmpty());
    EXPECT_EQ(logLines(t.terminal), QStringList{QString()});

    ASSERT_TRUE(t.terminal.open(QIODevice::ReadWrite));
    t.terminal.setLocalEcho(false);
    QTest::keyClicks(&t.terminal, QStringLiteral("ls -l"));
    QTest::keyClick(&t.terminal, Qt::Key_Return);
    QTest::keyClick(&t.terminal, Qt::Key_Enter);
    QTest::keyClick(&t.terminal, Qt::Key_Backspace);
    QTest::keyClick(&t.terminal, Qt::Key_Delete);
    QTest::keyClick(&t.terminal, Qt::Key_Shift);
    QTest::keyClick(&t.terminal, Qt::Key_CapsLock);
    QTest::keyClick(&t.terminal, Qt::Key_F5);
    // Return and Enter each send a carriage return, Backspace sends \b and Delete sends 0x7f.
    // Shift, Caps Lock and F5 add nothing.
    EXPECT_EQ(t.device.written, QByteArray("ls -l\r\r\b\x7f"));
    EXPECT_EQ(logLines(t.terminal), QStringList{QString()});

    t.terminal.setLocalEcho(true);
    QTest::keyClicks(&t.terminal, QStringLiteral("ok"));
    EXPECT_EQ(logLines(t.terminal), QStringList{"ok"});
    t.device.failWrites = true;
    QTest::keyClicks(&t.terminal, QStringLiteral("zz"));  // failed writes show nothing
    EXPECT_EQ(logLines(t.terminal), QStringList{"ok"});
    t.device.failWrites = false;

    QApplication::clipboard()->setText(QStringLiteral("paste\n"));
    t.terminal.paste();
    // "ok" and "paste" are adjacent because the failed "zz" was never recorded. The pasted line
    // feed is sent as it is, unlike the Return key, which sends \r.
    EXPECT_TRUE(t.device.written.endsWith("okpaste\n"));
    EXPECT_EQ(logLines(t.terminal), (QStringList{"okpaste", ""}));
}

TEST(TerminalWidgetTest, PollsTheOpenDeviceEveryHundredMilliseconds)
{
    Terminal t;
    ASSERT_TRUE(t.terminal.open(QIODevice::ReadWrite));
    // Queued without a call to poll(), and no events have run by the next check, so the log must
    // still be empty there. The text can then arrive only through the widget's timer, which
    // qWaitFor() lets run.
    t.device.incoming = "tick\n";
    EXPECT_EQ(logLines(t.terminal), QStringList{QString()});
    EXPECT_TRUE(QTest::qWaitFor([&] { return t.terminal.lineCount() == 2; }, 1000));
    EXPECT_EQ(t.terminal.lineText(0), QStringLiteral("tick"));
    t.terminal.close();
    // The device is reopened directly, without the widget, so that the bytes are readable. If the
    // log stays at two lines, it is because the timer has stopped, not because a read failed.
    t.device.open(QIODevice::ReadOnly);
    t.device.incoming = "late\n";
    QTest::qWait(250);
    EXPECT_EQ(t.terminal.lineCount(), 2);  // closed: no polling
}

// The terminal on one end of a pseudo-terminal pair made by socat, a serial port on the other.
class PtyPair
{
public:
    QString first;
    QString second;

    // Starts socat and reads the names of both ends from its messages. On any failure the names
    // stay empty and isValid() returns false, so the test can stop with a clear message.
    PtyPair()
    {
        // The doubled -d makes socat report the names on its error channel. With raw and echo=0
        // the pseudo-terminals neither translate \r nor send bytes back, which the checks on
        // received bytes and on missing echo depend on.
        m_socat.start(QStringLiteral("socat"),
                      {"-d", "-d", "pty,raw,echo=0", "pty,raw,echo=0"});
        if (!m_socat.waitForStarted(5000))
            return;
        QByteArray err;
        const QRegularExpression ptyName(QStringLiteral("PTY is (\\S+)"));
        QStringList names;
        // Waits up to about five seconds, 50 rounds of 100 ms. All output so far is searched again
        // each time, since a message may arrive in pieces, and the list is cleared first so that a
        // name isn't counted twice.
        for (int i = 0; i < 50 && names.size() < 2; ++i) {
            m_socat.waitForReadyRead(100);
            err += m_socat.readAllStandardError();
            names.clear();
            auto it = ptyName.globalMatch(QString::fromLocal8Bit(err));
            while (it.hasNext())
                names << it.next().captured(1);
        }
        // socat says it is ready once it has both ends; wait for that line too.
        for (int i = 0; i < 50 && !err.contains("starting data transfer loop"); ++i) {
            m_socat.waitForReadyRead(100);
            err += m_socat.readAllStandardError();
        }
        if (names.size() == 2) {
            first = names[0];
            second = names[1];
        }
    }
    ~PtyPair()
    {
        if (m_socat.state() != QProcess::NotRunning) {
            m_socat.kill();
            m_socat.waitForFinished(5000);
        }
    }
    bool isValid() const { return !first.isEmpty() && !second.isEmpty(); }

private:
    QProcess m_socat;
};

TEST(TerminalWidgetTest, TalksToASerialPortOverAPseudoTerminalPair)
{
    // Locals are destroyed in reverse order, so the widget goes first, then both ports, and socat
    // is killed only after nothing uses its ends any more.
    PtyPair pty;
    ASSERT_TRUE(pty.isValid());
    QSerialPort port(pty.first);
    QSerialPort peer(pty.second);
    ASSERT_TRUE(peer.open(QIODevice::ReadWrite)) << peer.errorString().toStdString();

    TerminalWidget terminal;
    terminal.resize(480, 220);
    terminal.show();
    terminal.setDevice(&port);
    ASSERT_TRUE(terminal.open(QIODevice::ReadWrite)) << port.errorString().toStdString();

    peer.write("loader 1.0\r\nboot> ");
    ASSERT_TRUE(QTest::qWaitFor([&] { return terminal.lineText(1) == QStringLiteral("boot> "); }, 3000))
        << logLines(terminal).join('|').toStdString();
    EXPECT_EQ(terminal.lineText(0), QStringLiteral("loader 1.0"));

    QTest::keyClicks(&terminal, QStringLiteral("help"));
    QTest::keyClick(&terminal, Qt::Key_Return);
    QByteArray received;
    // "help" and the carriage return make 5 bytes, which may come in several pieces, so they are
    // collected until that many are there.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (peer.waitForReadyRead(10))
                received += peer.readAll();
            return received.size() >= 5;
        },
        3000));
    EXPECT_EQ(received, QByteArray("help\r"));
    EXPECT_EQ(terminal.lineText(1), QStringLiteral("boot> "));  // no local echo

    // The peer echoes and edits the line with a backspace.
    peer.write("helq\bp\r\nusage\r\nboot> ");
    // The echo continues the prompt line: "boot> " grows to "boot> helq", the backspace removes
    // the q and the p completes "boot> help".
    const QStringList expected{"loader 1.0", "boot> help", "usage", "boot> "};
    EXPECT_TRUE(QTest::qWaitFor([&] { return logLines(terminal) == expected; }, 3000))
        << logLines(terminal).join('|').toStdString();
    saveScreen(&terminal, QStringLiteral("terminal-widget"));

    EXPECT_TRUE(terminal.close());
    EXPECT_FALSE(port.isOpen());
}
