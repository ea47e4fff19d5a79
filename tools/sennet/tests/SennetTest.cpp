#include "tools/sennet/Sennet.h"
#include "tools/testsupport/RunTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cstring>

#include <gtest/gtest.h>

namespace {

const QString testsDir = QStringLiteral(SENNET_TESTS);

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(Sennet, PageKeepsTheSourceAndAgreesWithAnIndependentLexer)
{
    QTemporaryDir dir;
    const QString page = dir.filePath("sample.html");
    const ToolRun run = runTool(stagedProgram("sennet"), {testsDir + "/sample.c", page});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const ToolRun compare = runTool("python3", {testsDir + "/compare_pygments.py", testsDir + "/sample.c", page});
    EXPECT_EQ(compare.exitCode, 0) << compare.out.toStdString() << compare.err.toStdString();
    const QByteArray html = readFile(page);
    // One italic span stays open over the lines of a block comment.
    EXPECT_TRUE(html.startsWith("<html><pre><font color=\"#008000\"><i>/* A sample")) << html.left(80).constData();
    EXPECT_TRUE(html.contains("over two lines. */\n</i></font><font color=\"#008080\">#include</font>"));
    EXPECT_TRUE(html.endsWith("</font></pre></html>"));
}

TEST(Sennet, EdgeCasesOfTheFormat)
{
    EXPECT_EQ(sourceToHtml(QByteArray()), QByteArray("<html><pre></pre></html>"));
    const QByteArray plain = sourceToHtml("a = \"x\" & 'y' < z > w;\n");
    EXPECT_TRUE(plain.contains("&quot;x&quot;")) << plain.constData();
    EXPECT_TRUE(plain.contains("&amp;"));
    EXPECT_TRUE(plain.contains("'y'"));
    // An unclosed comment runs to the end and still closes its span.
    const QByteArray open = sourceToHtml("int a; /* never closed\nstill comment\n");
    EXPECT_TRUE(open.endsWith("still comment\n</i></font></pre></html>")) << open.constData();
    // Every line, the last one too, ends in a line feed, whatever line end the source had.
    EXPECT_EQ(sourceToHtml("a\r\nb"), sourceToHtml("a\nb\n"));
    EXPECT_TRUE(sourceToHtml("a\r\nb").endsWith("b\n</font></pre></html>")) << sourceToHtml("a\r\nb").constData();
    EXPECT_FALSE(sourceToHtml("a\r\nb").contains('\r'));
    // A very long line does not overrun anything.
    const QByteArray longLine(200000, 'x');
    EXPECT_TRUE(sourceToHtml(longLine).contains(longLine));
    // Latin-1 sources come back as Latin-1.
    EXPECT_TRUE(sourceToHtml("/* caf\xe9 */\n").contains("caf\xe9"));
}

// Messages go to the error stream after the program's name, with exit code 10; the usage is asked
// for as users ask for it.
TEST(Sennet, MessagesAndExitCodes)
{
    QTemporaryDir dir;
    QFile binary(dir.filePath("b.bin"));
    ASSERT_TRUE(binary.open(QIODevice::WriteOnly));
    binary.write(QByteArray("int\0x", 5));
    binary.close();
    const QString usage = QStringLiteral("Usage: ") + stagedProgram("sennet") + " <inputfile> <outputfile>\n";
    const QString program = stagedProgram("sennet") + ": ";
    const struct
    {
        QStringList args;
        QString message;
        int exitCode;
    } cases[] = {
        {{}, program + "Input and output file name required\n" + usage, 10},
        {{"only.c"}, program + "Input and output file name required: only.c\n" + usage, 10},
        {{"--help"}, usage, 0},
        {{"-?"}, usage, 0},
        {{"-help"}, usage, 0},
        {{dir.filePath("missing.c"), dir.filePath("o.html")}, program + "Can't open " + dir.filePath("missing.c"), 10},
        {{testsDir + "/sample.c", dir.filePath("no/such/folder/o.html")},
         program + "Can't open " + dir.filePath("no/such/folder/o.html"), 10},
        {{dir.filePath("b.bin"), dir.filePath("o.html")}, program + "Can't convert " + dir.filePath("b.bin") + ": not a text file", 10},
    };
    for (const auto &c : cases) {
        const ToolRun run = runTool(stagedProgram("sennet"), c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.startsWith(c.message)) << run.err.toStdString();
        EXPECT_EQ(run.out, QString());
    }
}

// What is no file is not read (a pipe would hang the run, a device never end it); the source is
// never its own page; a page that cannot be written whole says so and leaves the old page.
TEST(Sennet, RefusesWhatItCannotReadOrWriteSafely)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("same.c");
    QFile::copy(testsDir + "/sample.c", source);
    const QByteArray sourceBytes = readFile(source);
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile::link(source, dir.filePath("link.c"));
    const QString program = stagedProgram("sennet") + ": ";
    const struct
    {
        QStringList args;
        QString message;
    } cases[] = {
        {{"/dev/zero", dir.filePath("o.html")}, program + "Can't open /dev/zero: not a regular file\n"},
        {{fifo, dir.filePath("o.html")}, program + "Can't open " + fifo + ": not a regular file\n"},
        {{dir.path(), dir.filePath("o.html")}, program + "Can't open " + dir.path() + ": not a regular file\n"},
        {{source, source}, program + "Can't write " + source + ": it is the input file\n"},
        {{source, dir.filePath("link.c")}, program + "Can't write " + dir.filePath("link.c") + ": it is the input file\n"},
        {{source, "/dev/full"}, program + "Can't write /dev/full: No space left on device\n"},
    };
    for (const auto &c : cases) {
        const ToolRun run = runTool(stagedProgram("sennet"), c.args);
        EXPECT_EQ(run.exitCode, 10) << c.args.join(' ').toStdString();
        EXPECT_EQ(run.err, c.message);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("o.html")));
    }
    EXPECT_EQ(readFile(source), sourceBytes);

    // A file size limit stops the write midway, as a full disk does: the old page stays whole.
    const QString page = dir.filePath("page.html");
    QFile old(page);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old page");
    old.close();
    QByteArray big;
    while (big.size() < 200 * 1024)
        big += "int a = 1; /* a comment */\n";
    QFile bigFile(dir.filePath("big.c"));
    ASSERT_TRUE(bigFile.open(QIODevice::WriteOnly));
    bigFile.write(big);
    bigFile.close();
    const ToolRun limited = runTool("bash", {"-c", "trap '' XFSZ; ulimit -f 64; exec \"$0\" \"$@\"",
                                             stagedProgram("sennet"), dir.filePath("big.c"), page});
    EXPECT_EQ(limited.exitCode, 10);
    EXPECT_TRUE(limited.err.startsWith(program + "Can't write " + page + ": ")) << limited.err.toStdString();
    EXPECT_EQ(readFile(page), QByteArray("old page"));
    const QStringList left = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_EQ(left, QStringList({"big.c", "link.c", "page.html", "same.c"}));
    // Without the limit the page replaces the old one; a device is written where it is.
    ASSERT_EQ(runTool(stagedProgram("sennet"), {dir.filePath("big.c"), page}).exitCode, 0);
    EXPECT_EQ(readFile(page), sourceToHtml(big));
    EXPECT_EQ(runTool(stagedProgram("sennet"), {dir.filePath("big.c"), "/dev/null"}).exitCode, 0);
}

// A source many times larger than what the program holds at once: the page is made as it is read.
TEST(Sennet, ConvertsALargeSourceInBoundedMemory)
{
    QTemporaryDir dir;
    const QByteArray unit = "/* block comment */\nstatic int table[4] = { 1, 0x20, 3u, 4 };\n"
                            "#define SQUARE(x) ((x) * (x))\nint f(int a) { return a > 2 ? SQUARE(a) : \"s\"[0]; }\n";
    QFile file(dir.filePath("big.c"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray block;
    while (block.size() < 1024 * 1024)
        block += unit;
    // One line of 3 MiB among them, coloured in pieces.
    const QByteArray longLine = "int x = " + QByteArray(3 * 1024 * 1024, '1') + ";\n";
    for (int i = 0; i < 24; ++i)
        file.write(i == 12 ? longLine : block);
    file.close();
    const qint64 size = file.size();
    // The program's peak memory, measured by a parent of its own; a small quarantine, so that the
    // sanitizer's held-back memory does not hide what the program holds.
    const QString asan = qEnvironmentVariable("ASAN_OPTIONS");
    const ToolRun run = runTool("python3",
                                {"-c",
                                 "import resource, subprocess, sys\n"
                                 "code = subprocess.run(sys.argv[1:]).returncode\n"
                                 "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n"
                                 "sys.exit(code)",
                                 stagedProgram("sennet"), dir.filePath("big.c"), dir.filePath("big.html")},
                                QString(), {"ASAN_OPTIONS=" + asan + (asan.isEmpty() ? "" : ":") + "quarantine_size_mb=4"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const qint64 peakBytes = run.out.trimmed().toLongLong() * 1024;
    EXPECT_GT(peakBytes, 0) << run.out.toStdString();
    EXPECT_LT(peakBytes, size * 4) << "peak " << peakBytes << " for a source of " << size;
    const QByteArray html = readFile(dir.filePath("big.html"));
    EXPECT_TRUE(html.startsWith("<html><pre><font color=\"#008000\"><i>/* block comment */\n")) << html.left(80).constData();
    // The long line's number comes out whole, its pieces in one span.
    const qsizetype number = html.indexOf("<font color=\"#ff0000\">111");
    ASSERT_GE(number, 0);
    const qsizetype digits = number + qsizetype(std::strlen("<font color=\"#ff0000\">"));
    EXPECT_EQ(html.mid(digits, 3 * 1024 * 1024 + 7), QByteArray(3 * 1024 * 1024, '1') + "</font>");
    EXPECT_TRUE(html.endsWith("</pre></html>"));
}

TEST(Sennet, LoadsTheCoreLibraryOnly)
{
    expectCoreLibraryOnly(stagedProgram("sennet"));
}
