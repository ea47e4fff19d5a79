// The served program's console: keys from a terminal (over a pseudo-terminal), input from a pipe.

#include "tools/ambrel/TextTargetIOServerTerminal.h"

#include "target/TargetIOServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <string>

#include <pty.h>
#include <unistd.h>

namespace {

std::string contents(std::FILE *file)
{
    std::fflush(file);
    std::rewind(file);
    std::string all;
    int c;
    while ((c = std::fgetc(file)) != EOF)
        all += char(c);
    return all;
}

// Lets the event loop run until the condition holds or the time is up.
template <typename Condition>
void runUntil(Condition done, int ms = 2000)
{
    QElapsedTimer timer;
    timer.start();
    QTimer tick;
    tick.start(10);
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

struct Pty
{
    int master = -1;
    int slave = -1;
    Pty() { EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0); }
    ~Pty()
    {
        close(master);
        close(slave);
    }
    void type(const std::string &keys) { ASSERT_EQ(write(master, keys.data(), keys.size()), ssize_t(keys.size())); }
};

} // namespace

TEST(TextTargetIOServerTerminal, KeysOnATerminalAreEditedAndEchoed)
{
    Pty pty;
    std::FILE *out = std::tmpfile();
    {
        TextTargetIOServerTerminal terminal({"", "a"}, pty.slave, out);
        EXPECT_TRUE(terminal.isInteractive());
        pty.type("ab\x7f" "c\r");
        runUntil([&] { return terminal.lineCount() == 1; });
        EXPECT_EQ(terminal.readLine(), "ac");
        EXPECT_EQ(contents(out), "ab\b \bc\n");
        // An arrow key's escape sequence adds nothing; a partly typed line is handed out by character.
        pty.type("\x1b[Ax");
        runUntil([&] { return terminal.inputAvailable(); });
        EXPECT_TRUE(terminal.readLine().isNull());
        EXPECT_EQ(terminal.readChar(), QChar('x'));
        EXPECT_EQ(terminal.readChar(), QChar(0));
    }
    std::fclose(out);
}

TEST(TextTargetIOServerTerminal, CtrlDOnATerminalEndsTheInputAfterWhatWasTyped)
{
    Pty pty;
    std::FILE *out = std::tmpfile();
    {
        TextTargetIOServerTerminal terminal({""}, pty.slave, out);
        pty.type("ok");
        runUntil([&] { return terminal.inputAvailable(); });
        EXPECT_FALSE(terminal.inputEnded());
        pty.type("\x04");
        runUntil([&] { return terminal.inputEnded(); });
        EXPECT_TRUE(terminal.inputEnded());
        EXPECT_EQ(terminal.readChar(), QChar('o'));
        EXPECT_EQ(terminal.readChar(), QChar('k'));
        EXPECT_EQ(contents(out), "ok");
    }
    std::fclose(out);
}

TEST(TextTargetIOServerTerminal, RawModeLastsAsLongAsTheTerminal)
{
    Pty pty;
    termios before{};
    ASSERT_EQ(tcgetattr(pty.slave, &before), 0);
    {
        TextTargetIOServerTerminal terminal({""}, pty.slave, stdout);
        termios during{};
        tcgetattr(pty.slave, &during);
        EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
    }
    termios after{};
    tcgetattr(pty.slave, &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
}

TEST(TextTargetIOServerTerminal, PipedInputBecomesLinesWithoutEcho)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string input = "first\n\nlast";
    ASSERT_EQ(write(fds[1], input.data(), input.size()), ssize_t(input.size()));
    close(fds[1]);
    std::FILE *out = std::tmpfile();
    {
        TextTargetIOServerTerminal terminal({""}, fds[0], out);
        EXPECT_FALSE(terminal.isInteractive());
        runUntil([&] { return terminal.lineCount() == 2; });
        EXPECT_EQ(terminal.readLine(), "first");
        const QString empty = terminal.readLine();
        EXPECT_FALSE(empty.isNull());
        EXPECT_TRUE(empty.isEmpty());
        EXPECT_TRUE(terminal.readLine().isNull());
        EXPECT_EQ(terminal.readChar(), QChar('l'));
        EXPECT_TRUE(contents(out).empty());
        EXPECT_TRUE(terminal.atEndOfInput());
    }
    std::fclose(out);
    close(fds[0]);
}

TEST(TextTargetIOServerTerminal, WaitingForInputCostsNoProcessorTime)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    {
        TextTargetIOServerTerminal terminal({""}, fds[0], stdout);
        const std::clock_t start = std::clock();
        QElapsedTimer wall;
        wall.start();
        QEventLoop idle;
        QTimer::singleShot(400, &idle, &QEventLoop::quit);
        idle.exec();
        const double cpuMs = double(std::clock() - start) * 1000 / CLOCKS_PER_SEC;
        EXPECT_LT(cpuMs, 100.0) << "over " << wall.elapsed() << " ms";
        ASSERT_EQ(write(fds[1], "go\n", 3), 3);
        runUntil([&] { return terminal.lineCount() == 1; });
        EXPECT_EQ(terminal.readLine(), "go");
    }
    close(fds[0]);
    close(fds[1]);
}

TEST(TextTargetIOServerTerminal, TheProgramsExitEndsTheEventLoopWithItsCode)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    TextTargetIOServerTerminal terminal({""}, fds[0], stdout);
    QMetaObject::invokeMethod(&terminal, "exitOccured", Qt::QueuedConnection, Q_ARG(int, 3));
    QCoreApplication::exec();
    ASSERT_TRUE(terminal.exitCode().has_value());
    EXPECT_EQ(*terminal.exitCode(), 3);
    close(fds[0]);
    close(fds[1]);
}

TEST(TextTargetIOServerTerminal, OutputToAReaderThatHasGoneIsReportedOnce)
{
    int fds[2], input[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(pipe(input), 0);
    close(fds[0]);
    std::signal(SIGPIPE, SIG_IGN);
    std::FILE *out = fdopen(fds[1], "w");
    {
        TextTargetIOServerTerminal terminal({""}, input[0], out);
        int reports = 0;
        QObject::connect(&terminal, &TextTargetIOServerTerminal::outputClosed, [&] { ++reports; });
        terminal.writeText(QStringLiteral("lost\n"));
        terminal.writeText(QStringLiteral("lost too\n"));
        EXPECT_EQ(reports, 1);
        EXPECT_FALSE(terminal.atEndOfInput());
    }
    std::fclose(out);
    close(input[0]);
    close(input[1]);
}

TEST(TextTargetIOServerTerminal, ServesAsTheIOServersTerminal)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], "in\n", 3), 3);
    std::FILE *out = std::tmpfile();
    {
        TextTargetIOServerTerminal terminal({"", "a"}, fds[0], out);
        TargetIOServerTerminalInterface &asServed = terminal;
        ASSERT_NE(terminal.server(), nullptr);
        runUntil([&] { return asServed.lineAvailable() == 1; });
        QString line;
        asServed.readLine(line);
        EXPECT_EQ(line, "in");
        asServed.readLine(line);
        EXPECT_TRUE(line.isNull());
        EXPECT_FALSE(asServed.inputAvailable());
        asServed.outputText(QStringLiteral("out\n"));
        EXPECT_EQ(contents(out), "out\n");
        // The server's report of the program's exit ends the loop with the program's code.
        QTimer::singleShot(0, [&] { emit terminal.server()->exitOccurred(7); });
        QCoreApplication::exec();
        EXPECT_EQ(terminal.exitCode().value_or(-1), 7);
    }
    std::fclose(out);
    close(fds[0]);
    close(fds[1]);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
