// The loader's progress bar and the console form of rich message texts.

#include "tools/ambrel/TextProgressBar.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

struct Captured
{
    std::FILE *file = std::tmpfile();
    ~Captured() { std::fclose(file); }
    std::string text()
    {
        std::fflush(file);
        std::rewind(file);
        std::string all;
        int c;
        while ((c = std::fgetc(file)) != EOF)
            all += char(c);
        return all;
    }
};

} // namespace

TEST(TextProgressBar, ABarOfAHundredStepsFillsWhatTheDescriptionLeaves)
{
    Captured out;
    TextProgressBar bar(80, out.file);
    bar.progress(0, 100, "Download", nullptr);
    EXPECT_EQ(bar.barWidth(), 62);
    bar.progress(50, -1, nullptr, nullptr);
    const std::string text = out.text();
    const std::string empty = "\rDownload [" + std::string(62, '.') + "]   0% ";
    const std::string half = "\rDownload [" + std::string(31, '*') + std::string(31, '.') + "]  50% ";
    EXPECT_EQ(text, empty + half);
}

TEST(TextProgressBar, TheLastStepReplacesTheBarByTheCompletionLine)
{
    Captured out;
    TextProgressBar bar(80, out.file);
    bar.progress(0, 100, "Download", "bytes");
    bar.progress(100, -1, nullptr, nullptr);
    const std::string text = out.text();
    const std::string clear = "\r" + std::string(79, ' ') + "\r";
    const size_t at = text.rfind(clear);
    ASSERT_NE(at, std::string::npos);
    const std::string line = text.substr(at + clear.size());
    EXPECT_EQ(line.rfind("Download completed in ", 0), 0u) << line;
    EXPECT_NE(line.find(" milliseconds ("), std::string::npos) << line;
    EXPECT_NE(line.find(" bytes/sec)\n"), std::string::npos) << line;
    // The task is over: a further step draws nothing.
    bar.progress(5, -1, nullptr, nullptr);
    EXPECT_EQ(out.text(), text);
}

// The rate is the bytes over the time the line shows, however short: a task done within the
// first millisecond is no task of one millisecond.
TEST(TextProgressBar, TheRateIsTheBytesOverTheTimeTheLineShows)
{
    const int bytes = 16852;
    for (int waitMs : {0, 0, 0, 2, 15}) {
        SCOPED_TRACE(waitMs);
        Captured out;
        TextProgressBar bar(80, out.file);
        bar.setDrawBar(false);
        bar.progress(0, bytes, "Programming", "bytes");
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < waitMs) {
        }
        bar.progress(bytes, -1, nullptr, nullptr);
        const std::string line = out.text();
        double ms = -1, rate = -1;
        char close = 0;
        const int read = std::sscanf(line.c_str(), "Programming completed in %lf milliseconds (%lf bytes/sec%c", &ms,
                                     &rate, &close);
        ASSERT_GE(read, 1) << line;
        EXPECT_GE(ms, double(waitMs)) << line;
        if (read == 1) {
            // No rate only when the clock saw no time pass.
            EXPECT_EQ(line, "Programming completed in 0.0 milliseconds\n");
            continue;
        }
        ASSERT_EQ(read, 3) << line;
        EXPECT_EQ(close, ')');
        // The time the rate stands for rounds to the time shown.
        EXPECT_NEAR(bytes / rate * 1000, ms, 0.0501) << line;
    }
}

// The user's locale gives the C library a decimal comma; the completion line keeps its point.
TEST(TextProgressBar, TheCompletionLineKeepsItsDecimalPointInAnyLocale)
{
    QTemporaryDir dir;
    QFile source(dir.filePath("comma.src"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \"\"\ngrouping -1\nEND LC_NUMERIC\n");
    source.close();
    QProcess::execute("localedef", {"-c", "-i", source.fileName(), "-f", "ANSI_X3.4-1968", dir.filePath("comma")});
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    qputenv("LOCPATH", dir.path().toLocal8Bit());
    const bool comma = std::setlocale(LC_NUMERIC, "comma") != nullptr;
    qunsetenv("LOCPATH");
    if (!comma)
        GTEST_SKIP() << "no locale with a decimal comma (localedef)";
    char sample[8];
    std::snprintf(sample, sizeof sample, "%0.1f", 2.5);

    Captured out;
    TextProgressBar bar(80, out.file);
    bar.setDrawBar(false);
    bar.progress(0, 4096, "Programming", "bytes");
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 2) {
    }
    bar.progress(4096, -1, nullptr, nullptr);
    const std::string line = out.text();
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_STREQ(sample, "2,5");
    EXPECT_TRUE(QRegularExpression("^Programming completed in [0-9]+\\.[0-9] milliseconds "
                                   "\\([0-9]+\\.[0-9] bytes/sec\\)\n$")
                    .match(QString::fromStdString(line))
                    .hasMatch())
        << line;
}

TEST(TextProgressBar, AMessageGoesOnItsOwnLineAndTheBarComesBack)
{
    Captured out;
    TextProgressBar bar(40, out.file);
    bar.progress(0, 10, "Verify", nullptr);
    const std::string drawn = out.text();
    bar.message("Executing reset script");
    const std::string clear = "\r" + std::string(39, ' ') + "\r";
    EXPECT_EQ(out.text(), drawn + clear + "Executing reset script\n" + drawn);
}

TEST(TextProgressBar, WithoutABarOnlyTheCompletionLineAndMessagesAreWritten)
{
    Captured out;
    TextProgressBar bar(80, out.file);
    bar.setDrawBar(false);
    bar.progress(0, 4, "Download", nullptr);
    bar.progress(2, -1, nullptr, nullptr);
    bar.message("note");
    bar.progress(4, -1, nullptr, nullptr);
    const std::string text = out.text();
    EXPECT_EQ(text.find('\r'), std::string::npos) << text;
    EXPECT_EQ(text.rfind("note\nDownload completed in ", 0), 0u) << text;
}

TEST(RichTextToConsole, ParagraphsBecomeNewlinesAndOtherTagsGo)
{
    QString text = "first<p>second <b>third</b> <P>x &amp;";
    richTextToConsole(text);
    EXPECT_EQ(text.toStdString(), "first\nsecond third x &amp;");
}
