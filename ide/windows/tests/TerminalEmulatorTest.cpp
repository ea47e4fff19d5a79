// The serial terminal window over a pseudo-terminal pair made by socat: line settings as stty
// reads them, typed and received text, the control-character pad, Send File byte for byte, the
// settings that reopen the port and those that do not, and a device that goes away.

#include "foundation/PropertyValueList.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ide/windows/tools/PropertiesWindow.h"
#include "ide/windows/tools/TerminalEmulatorWindow.h"
#include "ui/controls/TerminalWidget.h"
#include "ui/options/PropertyListView.h"
#include "ui/settings/ARMKestrunEnvironmentSettings.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/tests/SettingsFixture.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/tests/WidgetTestSupport.h"

#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Two connected pseudo-terminals; the window opens the first, the test plays the board on the second.
class PseudoTerminals
{
public:
    PseudoTerminals()
    {
        m_socat.start(QStringLiteral("socat"), {"-d", "-d", "pty,raw,echo=0", "pty,raw,echo=0"});
        if (!m_socat.waitForStarted(5000))
            return;
        QByteArray err;
        const QRegularExpression ptyName(QStringLiteral("PTY is (\\S+)"));
        QStringList names;
        for (int i = 0; i < 100 && !err.contains("starting data transfer loop"); ++i) {
            m_socat.waitForReadyRead(100);
            err += m_socat.readAllStandardError();
        }
        for (auto it = ptyName.globalMatch(QString::fromLocal8Bit(err)); it.hasNext();)
            names << it.next().captured(1);
        if (names.size() == 2) {
            window = names[0];
            board = names[1];
        }
    }
    ~PseudoTerminals() { end(); }
    void end()
    {
        if (m_socat.state() != QProcess::NotRunning) {
            m_socat.kill();
            m_socat.waitForFinished(5000);
        }
    }

    QString window;
    QString board;

private:
    QProcess m_socat;
};

QString stty(const QString &device)
{
    QProcess run;
    run.start(QStringLiteral("stty"), {QStringLiteral("-F"), device, QStringLiteral("-a")});
    run.waitForFinished(10000);
    return QString::fromLocal8Bit(run.readAllStandardOutput());
}

// What stty reports of the line settings: speed, character size, parity and stop bits.
QString lineSettings(const QString &device)
{
    const QStringList words = stty(device).split(QRegularExpression(QStringLiteral("[\\s;]+")), Qt::SkipEmptyParts);
    QStringList found;
    const int speed = int(words.indexOf(QStringLiteral("speed")));
    if (speed >= 0 && speed + 1 < words.size())
        found << words[speed + 1];
    for (const QString &word : words) {
        if (QRegularExpression(QStringLiteral("^(cs[5-8]|-?parenb|-?parodd|-?cmspar|-?cstopb|-?crtscts)$")).match(word).hasMatch())
            found << word;
    }
    return found.join(QLatin1Char(' '));
}

QStringList terminalLines(const TerminalWidget *terminal)
{
    QStringList lines;
    for (int i = 0; i < terminal->lineCount(); ++i)
        lines << terminal->lineText(i);
    return lines;
}

} // namespace

class TerminalEmulatorTest : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        makeSettings<ARMKestrunEnvironmentSettings>();
        setWindowAsker([this](QWidget *, const WindowQuestion &q) {
            asked << q.title + QStringLiteral(": ") + q.text;
            return int(q.buttons[0]);
        });
    }
    void TearDown() override
    {
        setWindowAsker({});
        SettingsFixture::TearDown();
    }

    EnvironmentPropertyValue *value(TerminalEmulatorWindow &w, TerminalEmulatorWindow::Setting s) { return w.setting(s); }

    // Bytes the board side reads until it has count of them (or the wait ends).
    static QByteArray readBoard(QSerialPort &board, int count)
    {
        QByteArray bytes;
        // The caller checks what arrived; the wait's own answer adds nothing to that.
        (void)QTest::qWaitFor(
            [&] {
                if (board.waitForReadyRead(10))
                    bytes += board.readAll();
                bytes += board.readAll();
                return bytes.size() >= count;
            },
            10000);
        return bytes;
    }

    QStringList asked;
};

TEST_F(TerminalEmulatorTest, DefaultsActionsAndChoices)
{
    TerminalEmulatorWindow window;
    EXPECT_EQ(window.objectName(), QStringLiteral("$ide_terminal_emulator_window"));
    EXPECT_EQ(window.connectAction()->text(), QStringLiteral("&Connect COM1 (9600,N,8,1)"));
    EXPECT_EQ(window.connectAction()->toolTip(), QStringLiteral("Connect COM1 (9600,N,8,1)"));
    EXPECT_EQ(window.disconnectAction()->toolTip(), QStringLiteral("Disconnect COM1"));
    EXPECT_TRUE(window.connectAction()->isEnabled());
    EXPECT_FALSE(window.disconnectAction()->isEnabled());
    EXPECT_FALSE(window.sendMenu()->isEnabled());
    EXPECT_EQ(window.settingsList().size(), 7);
    EXPECT_EQ(window.port()->baudRate(), 9600);

    struct Choice
    {
        const char *action;
        TerminalEmulatorWindow::Setting setting;
        const char *stored;
        const char *statusTip;
    } choices[] = {
        {"TerminalEmulator14400Baud", TerminalEmulatorWindow::BaudRate, "14400", "Sets the terminal emulator to 14400 baud"},
        {"TerminalEmulatorMarkParity", TerminalEmulatorWindow::Parity, "Mark", "Sets the terminal emulator to mark parity"},
        {"TerminalEmulatorNoParity", TerminalEmulatorWindow::Parity, "None", "Sets the terminal emulator to no parity"},
        {"TerminalEmulator7DataBits", TerminalEmulatorWindow::DataBits, "7", "Sets the terminal emulator to 7 data bits"},
        {"TerminalEmulator1.5StopBits", TerminalEmulatorWindow::StopBits, "1.5", "Sets the terminal emulator to 1.5 stop bits"},
    };
    for (const Choice &c : choices) {
        SCOPED_TRACE(c.action);
        auto *action = window.findChild<QAction *>(QString::fromLatin1(c.action));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->statusTip(), QString::fromLatin1(c.statusTip));
        action->trigger();
        EXPECT_EQ(value(window, c.setting)->value(), QString::fromLatin1(c.stored));
        EXPECT_TRUE(action->isChecked());
    }
    EXPECT_EQ(window.port()->baudRate(), 14400);
    EXPECT_EQ(window.connectAction()->text(), QStringLiteral("&Connect COM1 (14400,N,7,1.5)"));
    value(window, TerminalEmulatorWindow::BaudRate)->setValue("12345"); // edited by hand
    EXPECT_EQ(window.port()->baudRate(), 9600);

    // The pad: 32 buttons in code order, 40 by 20, in two blocks of columns.
    for (int code : {0, 9, 27, 31}) {
        TextToolButton *button = window.sendButton(code);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->code(), code);
        EXPECT_EQ(button->size(), QSize(40, 20));
    }
    EXPECT_EQ(window.sendButton(27)->toolTip(), QStringLiteral("Send ESC"));
    EXPECT_EQ(window.sendButton(0)->text(), QStringLiteral("NUL"));

    std::unique_ptr<VeskPopupMenu> menu(window.contextMenu());
    QStringList texts;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
    }
    EXPECT_EQ(texts.filter(QStringLiteral("Send")), (QStringList{"Send &Control (off)", "Send &File"}));
    EXPECT_TRUE(texts.contains(QStringLiteral("Pr&operties")));

    // Send File on a closed port says so and sends nothing.
    window.sendFile(QStringLiteral("/etc/hostname"));
    EXPECT_EQ(asked, QStringList{"Send File: The terminal emulator is not connected to COM1."});
    asked.clear();
    value(window, TerminalEmulatorWindow::Port)->setValue("ttyKestrunNone");
    window.connectPort();
    EXPECT_EQ(asked, QStringList{"Connect Failed: Cannot connect to ttyKestrunNone."});
    EXPECT_FALSE(window.terminal()->isOpen());
}

TEST_F(TerminalEmulatorTest, PropertiesHandTheSettingsToThePropertiesWindow)
{
    PropertiesWindow properties;
    TerminalEmulatorWindow window;
    window.sendProperties();
    // Registered, not yet on show.
    EXPECT_EQ(properties.keys(), QStringList{"terminal-emulator-properties"});
    EXPECT_EQ(properties.setChooser()->itemText(0), QStringLiteral("Terminal Emulator Properties"));
    EXPECT_TRUE(properties.shownKey().isEmpty());

    window.propertiesAction()->trigger();
    EXPECT_EQ(properties.shownKey(), QStringLiteral("terminal-emulator-properties"));
    EXPECT_EQ(properties.shownList(), &window.settingsList());
    QStringList rows;
    for (int i = 0; i < properties.grid()->topLevelItemCount(); ++i)
        rows << properties.grid()->topLevelItem(i)->text(0);
    EXPECT_EQ(rows, QStringList{"Terminal Emulator Options"});
    ASSERT_EQ(properties.grid()->topLevelItem(0)->childCount(), 7);

    // Sent again: the same set, still one entry.
    window.sendProperties();
    EXPECT_EQ(properties.setChooser()->count(), 1);

    // A window that goes takes its set with it.
    {
        TerminalEmulatorWindow second;
        second.sendProperties();
    }
    EXPECT_EQ(properties.setChooser()->count(), 0);
    EXPECT_EQ(properties.shownList(), nullptr);
}

TEST_F(TerminalEmulatorTest, TalksToABoardOverAPseudoTerminalPair)
{
    PseudoTerminals pty;
    ASSERT_FALSE(pty.window.isEmpty()) << "socat made no pseudo-terminals";
    QSerialPort board(pty.board);
    ASSERT_TRUE(board.open(QIODevice::ReadWrite)) << board.errorString().toStdString();

    TerminalEmulatorWindow window;
    window.resize(520, 260);
    window.show();
    value(window, TerminalEmulatorWindow::Port)->setValue(pty.window);
    value(window, TerminalEmulatorWindow::BaudRate)->setValue("19200");
    value(window, TerminalEmulatorWindow::Parity)->setValue("Even");
    value(window, TerminalEmulatorWindow::DataBits)->setValue("7");
    value(window, TerminalEmulatorWindow::StopBits)->setValue("2");
    window.connectPort();
    ASSERT_TRUE(window.terminal()->isOpen()) << asked.join('\n').toStdString();
    EXPECT_TRUE(window.sendMenu()->isEnabled());
    EXPECT_FALSE(window.connectAction()->isEnabled());
    // A pseudo-terminal keeps the speed and the stop bits; its driver makes every character eight
    // bits without parity, which the window reports.
    EXPECT_EQ(lineSettings(pty.window), QStringLiteral("19200 -parenb -parodd -cmspar cs8 cstopb -crtscts"));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Terminal Emulator: ") + pty.window + " cannot take 7 data bits, even parity."});
    value(window, TerminalEmulatorWindow::Parity)->setValue("None");
    value(window, TerminalEmulatorWindow::DataBits)->setValue("8");
    asked.clear();

    // A line setting changed while connected reopens the port with it.
    QSignalSpy closings(window.port(), &QIODevice::aboutToClose);
    value(window, TerminalEmulatorWindow::StopBits)->setValue("1");
    value(window, TerminalEmulatorWindow::BaudRate)->setValue("115200");
    EXPECT_EQ(closings.size(), 2);
    EXPECT_TRUE(window.terminal()->isOpen());
    EXPECT_EQ(lineSettings(pty.window), QStringLiteral("115200 -parenb -parodd -cmspar cs8 -cstopb -crtscts"));
    EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();
    // Echo and backscroll do not touch the port (reopening it pulses DTR, which resets boards).
    closings.clear();
    value(window, TerminalEmulatorWindow::LocalEcho)->setValue("Yes");
    value(window, TerminalEmulatorWindow::BackscrollLines)->setValue(10);
    EXPECT_TRUE(closings.isEmpty());
    // Settings the device cannot take are reported; the port stays open.
    value(window, TerminalEmulatorWindow::StopBits)->setValue("1.5");
    value(window, TerminalEmulatorWindow::StopBits)->setValue("1");
    value(window, TerminalEmulatorWindow::Parity)->setValue("Mark");
    value(window, TerminalEmulatorWindow::Parity)->setValue("None");
    EXPECT_TRUE(window.terminal()->isOpen());
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Terminal Emulator: ") + pty.window + " cannot take 1.5 stop bits.",
                                  QStringLiteral("Terminal Emulator: ") + pty.window + " cannot take mark parity."}));
    asked.clear();

    // Received: a line feed starts a line, a backspace takes a character back, and other control
    // characters and bytes above 127 are not shown.
    board.write("A\r\nB\x01\xe9" "C\bD\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return terminalLines(window.terminal()).size() >= 3; }, 10000));
    EXPECT_EQ(terminalLines(window.terminal()).mid(0, 2), (QStringList{"A", "BD"}));

    // Typed, with local echo on: the characters go out and show.
    window.terminal()->setFocus();
    QTest::keyClicks(window.terminal(), QStringLiteral("hi"));
    QTest::keyClick(window.terminal(), Qt::Key_Return);
    EXPECT_EQ(readBoard(board, 3), QByteArray("hi\r"));
    EXPECT_EQ(window.terminal()->lineText(2), QStringLiteral("hi"));

    // The pad sends its single bytes, without echo.
    window.sendButton(27)->click();
    window.sendButton(0)->click();
    EXPECT_EQ(readBoard(board, 2), QByteArray("\x1b\0", 2));

    // Send File: every byte value, in order, as the board receives it.
    QTemporaryDir dir;
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QString sent = dir.filePath(QStringLiteral("bytes.bin"));
    const QString received = dir.filePath(QStringLiteral("received.bin"));
    {
        QFile f(sent);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(all);
    }
    window.sendFile(sent);
    {
        QFile f(received);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(readBoard(board, 256));
    }
    QProcess cmp;
    cmp.start(QStringLiteral("cmp"), {sent, received});
    ASSERT_TRUE(cmp.waitForFinished(10000));
    EXPECT_EQ(cmp.exitCode(), 0) << cmp.readAllStandardOutput().toStdString();
    window.sendFile(dir.filePath(QStringLiteral("missing.bin")));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Send File: cannot open ") + dir.filePath(QStringLiteral("missing.bin"))});
    asked.clear();

    // Backscroll 10 keeps the last 10 lines.
    for (int i = 0; i < 30; ++i)
        board.write(QByteArray("line ") + QByteArray::number(i) + "\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.terminal()->lineText(window.terminal()->lineCount() - 2) == QStringLiteral("line 29"); }, 10000));
    EXPECT_LE(window.terminal()->lineCount(), 10);
    saveScreen(&window, QStringLiteral("terminal-emulator"));

    // The device goes away: the window disconnects and says so.
    board.close();
    pty.end();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.terminal()->isOpen(); }, 10000));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Terminal Emulator: The connection to ") + pty.window + " was lost."});
    EXPECT_TRUE(window.connectAction()->isEnabled());
}
