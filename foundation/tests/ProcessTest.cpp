#include "foundation/Process.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TestFiles.h"

#include <chrono>
#include <cstdio>

namespace {


TEST(Process, CapturesBothStreamsSeparately)
{
    QStringList out, err;
    const int code = runProcess(sh("echo out1; echo err1 >&2; printf 'a\\r\\nb\\nd'; printf 'e\\n\\nf\\n' >&2; exit 3"), {true, QString(), &out, &err});
    EXPECT_EQ(code, 3);
    EXPECT_EQ(out, QStringList({"out1", "a", "b", "d"}));
    EXPECT_EQ(err, QStringList({"err1", "e", "", "f"}));
    EXPECT_TRUE(err.at(2).isNull());
}

TEST(Process, ArgumentsPassUnchangedWithoutAShell)
{
    QStringList out, err;
    const QStringList args{"file with blank.c", "two \"words\"", "", "$HOME;rm -rf x", "back\\slash"};
    EXPECT_EQ(runProcess(sh("for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done", args), {true, QString(), &out, &err}), 0);
    QStringList expected;
    for (const QString &a : args)
        expected << "[" + a + "]";
    EXPECT_EQ(out, expected);
    EXPECT_TRUE(err.isEmpty());
}

TEST(Process, OutputBeyondAPipeBufferDoesNotBlock)
{
    QStringList out, err;
    // 400 kB on each stream, interleaved: a child that blocked on either pipe would hang here.
    const int code = runProcess(sh("i=0; while [ $i -lt 4000 ]; do "
                                   "echo 'oooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooo'; "
                                   "echo 'eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee' >&2; "
                                   "i=$((i+1)); done"), {true, QString(), &out, &err});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out.size(), 4000);
    EXPECT_EQ(err.size(), 4000);
    EXPECT_EQ(out.last().size(), 100);
}

TEST(Process, CrashAndStartFailureAreFailures)
{
    QStringList out, err;
    EXPECT_EQ(runProcess(sh("echo before; kill -SEGV $$"), {true, QString(), &out, &err}), kProcessFailed);
    EXPECT_EQ(out, QStringList({"before"}));

    out.clear();
    err.clear();
    EXPECT_EQ(runProcess({"/nonexistent/program"}, {true, QString(), &out, &err}), kProcessFailed);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(runProcess({"/nonexistent/program"}, {true, QString()}), kProcessFailed);
    EXPECT_EQ(runProcess({"/nonexistent/program"}, {false, QString()}), kProcessFailed);
    EXPECT_EQ(runProcess({}, {true, QString(), &out, &err}), kProcessFailed);
}

TEST(Process, WorkingFolderAndForwardedStreams)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList out, err;
    EXPECT_EQ(runProcess({"/bin/pwd"}, {true, dir.path(), &out, &err}), 0);
    EXPECT_EQ(out, QStringList({QFileInfo(dir.path()).canonicalFilePath()}));

    // Without line lists the child writes to our own standard output.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    const int code = runProcess(sh("echo forwarded; exit 5"), {true, QString()});
    const std::string text = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 5);
    EXPECT_EQ(text, "forwarded\n");
}

TEST(Process, WithoutWaitingTheChildRunsOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString marker = dir.path() + "/done";
    EXPECT_EQ(runProcess(sh("sleep 1; echo x > done"), {false, dir.path()}), 0);
    EXPECT_FALSE(QFileInfo::exists(marker));
    for (int i = 0; i < 200 && !QFileInfo::exists(marker); ++i)
        sleepMs(50);
    EXPECT_TRUE(QFileInfo::exists(marker));
}

TEST(Process, CollectingLinesAlwaysWaits)
{
    QStringList out, err;
    EXPECT_EQ(runProcess(sh("sleep 0.2; echo late; echo oops >&2; exit 4"), {false, QString(), &out, &err}), 4);
    EXPECT_EQ(out, QStringList({"late"}));
    EXPECT_EQ(err, QStringList({"oops"}));
    out.clear();
    EXPECT_EQ(runProcess(sh("echo only; exit 2"), {false, QString(), &out, nullptr}), 2);
    EXPECT_EQ(out, QStringList({"only"}));
}

TEST(Process, LinesFromBytes)
{
    const struct
    {
        const char *bytes;
        QStringList lines;
    } cases[] = {
        {"a\r\nb\nd", {"a", "b", "d"}},
        {"a\n\nb", {"a", "", "b"}},
        {"x", {"x"}},
        {"a\rb", {"a", "b"}}, // a lone CR ends a line without eating the next byte
        {"a\r\r\nb\n", {"a", "", "b"}},
        {"", {}},
        {"\n", {""}},
    };
    for (const auto &c : cases) {
        QStringList lines;
        linesFromBytes(QByteArray(c.bytes), lines);
        EXPECT_EQ(lines, c.lines) << c.bytes;
    }
}

TEST(Process, DynamicLibraries)
{
    ModuleHandle m = loadLibrary("libm.so.6");
    ASSERT_NE(m, nullptr) << libraryError().toStdString();
    auto cosine = reinterpret_cast<double (*)(double)>(resolveSymbol(m, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(resolveSymbol(m, "no_such_entry_point"), nullptr);
    EXPECT_FALSE(libraryError().isEmpty());
    EXPECT_TRUE(freeLibrary(m));

    EXPECT_EQ(loadLibrary("/nonexistent/libnothing.so"), nullptr);
    EXPECT_FALSE(libraryError().isEmpty());
    EXPECT_EQ(resolveSymbol(nullptr, "cos"), nullptr);
    EXPECT_FALSE(freeLibrary(nullptr));
}

TEST(Process, DelayIsNeverShorterThanAsked)
{
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    delayMs(15);
    EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(15));
    delayMs(0);
    sleepMs(0);
    sleepMs(-5);
}

} // namespace
