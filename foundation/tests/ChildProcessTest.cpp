#include "foundation/ChildProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "TestFiles.h"

#include <csignal>
#include <sys/wait.h>

namespace {


TEST(LineSplitter, BreaksFallingBetweenChunksAreOneBreak)
{
    struct Case
    {
        std::vector<QByteArray> chunks;
        QStringList lines;
    };
    const Case cases[] = {
        {{"a\r", "\nb"}, {"a", "b"}},
        {{"a\r", "b"}, {"a", "b"}},
        {{"ab", "c\nd", "e\n"}, {"abc", "de"}},
        {{"\n\n", "x"}, {"", "", "x"}},
        {{"x\r\n\r\n"}, {"x", ""}},
        {{"", "tail"}, {"tail"}},
    };
    for (const Case &c : cases) {
        QStringList lines;
        LineSplitter splitter([&](const QString &line) { lines << line; });
        for (const QByteArray &chunk : c.chunks)
            splitter.feed(chunk);
        splitter.finish();
        EXPECT_EQ(lines, c.lines) << c.chunks.front().constData();
    }
}

TEST(ChildProcess, BlockingRunHandsLinesOfEachChannelAndTheExitCode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ChildProcess p;
    p.setCommand(sh("pwd; echo \"$ONLY\"; env | grep -c . ; echo problem >&2; exit 4"));
    p.setWorkingDirectory(dir.path());
    p.setEnvironment({"ONLY=set"});
    QStringList out, err;
    p.setStdoutHandler([&](const QString &l) { out << l; });
    p.setStderrHandler([&](const QString &l) { err << l; });
    const ProcessResult r = p.run();
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.crashed);
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_FALSE(r.succeeded());
    ASSERT_EQ(out.size(), 3);
    EXPECT_EQ(out[0], QFileInfo(dir.path()).canonicalFilePath());
    EXPECT_EQ(out[1], "set");
    // The listed variables are the whole environment (the shell adds a few of its own).
    EXPECT_LT(out[2].toInt(), 6);
    EXPECT_EQ(err, QStringList{"problem"});
}

TEST(ChildProcess, StartFailureAndCrashCarryTheirText)
{
    ChildProcess missing;
    missing.setCommand({"/nonexistent/tool", "x"});
    const ProcessResult r = missing.run();
    EXPECT_FALSE(r.started);
    EXPECT_FALSE(r.errorText.isEmpty());

    ChildProcess crash;
    crash.setCommand(sh("kill -SEGV $$"));
    const ProcessResult c = crash.run();
    EXPECT_TRUE(c.started);
    EXPECT_TRUE(c.crashed);
    EXPECT_FALSE(c.succeeded());
}

TEST(ChildProcess, CancelFromTheWaitingCallbackEndsTheRunAtOnce)
{
    ChildProcess p;
    p.setCommand({"sleep", "30"});
    QElapsedTimer clock;
    clock.start();
    const ProcessResult r = p.run([&] {
        if (clock.elapsed() > 100)
            p.cancel();
    });
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.succeeded());
}

TEST(ChildProcess, TimeOutKillsAChildThatRunsTooLong)
{
    ChildProcess p;
    p.setCommand({"sleep", "30"});
    p.setTimeout(200);
    QElapsedTimer clock;
    clock.start();
    const ProcessResult r = p.run();
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(r.errorText, QStringLiteral("timed out"));
    EXPECT_FALSE(r.succeeded());

    p.setCommand({"sh", "-c", "exit 3"});
    const ProcessResult quick = p.run();
    EXPECT_FALSE(quick.timedOut);
    EXPECT_EQ(quick.exitCode, 3);
}

TEST(ChildProcess, RawBytesOfEachChannelAndOutputIntoAFile)
{
    ChildProcess p;
    p.setCommand({"sh", "-c", "printf 'a\\rb\\n\\300' ; printf 'e\\r' >&2"});
    QByteArray out, err;
    p.setStdoutBytesHandler([&](const QByteArray &b) { out += b; });
    p.setStderrBytesHandler([&](const QByteArray &b) { err += b; });
    ASSERT_TRUE(p.run().succeeded());
    EXPECT_EQ(out, QByteArray("a\rb\n\300"));
    EXPECT_EQ(err, QByteArray("e\r"));

    QTemporaryDir dir;
    const QString file = dir.filePath("out");
    p.setStandardOutputFile(file);
    QStringList lines;
    p.setStdoutHandler([&](const QString &line) { lines << line; });
    out.clear();
    ASSERT_TRUE(p.run().succeeded());
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(out.isEmpty());
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("a\rb\n\300"));
}

TEST(ChildProcess, LongRunningServerIsWrittenToReadAndStopped)
{
    ChildProcess server;
    server.setCommand(sh("echo ready; while read l; do echo \"got $l\"; echo \"seen $l\" >&2; done"));
    QStringList lines, errors;
    server.setStdoutHandler([&](const QString &l) { lines << l; });
    server.setStderrHandler([&](const QString &l) { errors << l; });
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(server.isRunning());
    auto waitForLines = [&](int n) {
        QElapsedTimer clock;
        clock.start();
        while (lines.size() < n && clock.elapsed() < 10000)
            server.waitForOutput(100);
    };
    waitForLines(1);
    EXPECT_TRUE(server.write("one\n"));
    EXPECT_TRUE(server.write("two\n"));
    EXPECT_TRUE(server.flushInput());
    waitForLines(3);
    EXPECT_EQ(lines, QStringList({"ready", "got one", "got two"}));
    for (int i = 0; i < 100 && errors.size() < 2; ++i)
        server.waitForOutput(100);
    EXPECT_EQ(errors, QStringList({"seen one", "seen two"}));
    server.stop(2000);
    EXPECT_FALSE(server.isRunning());
    EXPECT_TRUE(server.result().crashed); // ended by its signal
}

TEST(ChildProcess, ErrorOutputAloneEndsTheWaitForOutput)
{
    ChildProcess p;
    p.setCommand(sh("sleep 0.2; echo only >&2; exec sleep 30"));
    QStringList errors;
    p.setStderrHandler([&](const QString &l) { errors << l; });
    ASSERT_TRUE(p.start());
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(p.waitForOutput(20000));
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(errors, QStringList{"only"});
    EXPECT_FALSE(p.waitForOutput(100));
    p.stop(100);
}

TEST(ChildProcess, EventDrivenRunSignalsItsEndAfterTheLastLine)
{
    int argc = 1;
    char name[] = "test";
    char *argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);

    ChildProcess p;
    p.setCommand(sh("echo a; echo b >&2; printf c"));
    QStringList seen;
    p.setStdoutHandler([&](const QString &l) { seen << "out:" + l; });
    p.setStderrHandler([&](const QString &l) { seen << "err:" + l; });
    QEventLoop loop;
    bool ended = false;
    QObject::connect(&p, &ChildProcess::finished, [&] {
        ended = true;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    ASSERT_TRUE(p.start());
    loop.exec();
    ASSERT_TRUE(ended);
    EXPECT_TRUE(p.result().succeeded());
    EXPECT_TRUE(seen.contains("out:a"));
    EXPECT_TRUE(seen.contains("err:b"));
    EXPECT_EQ(seen.last(), "out:c");
}

TEST(ChildProcess, DestroyingTheObjectEndsItsChild)
{
    qint64 pid = 0;
    {
        ChildProcess p;
        p.setCommand({"sleep", "30"});
        ASSERT_TRUE(p.start());
        pid = p.processId();
        ASSERT_GT(pid, 0);
    }
    EXPECT_NE(::kill(pid_t(pid), 0), 0);
}

} // namespace
