#include "tools/sennet/Sennet.h"
#include "tools/testsupport/RunTool.h"

#include <QFile>
#include <QTemporaryDir>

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

TEST(Sennet, MessagesAndExitCodes)
{
    QTemporaryDir dir;
    QFile binary(dir.filePath("b.bin"));
    ASSERT_TRUE(binary.open(QIODevice::WriteOnly));
    binary.write(QByteArray("int\0x", 5));
    binary.close();
    const struct
    {
        QStringList args;
        const char *message;
    } cases[] = {
        {{}, "Input and output file name required\n"},
        {{"only.c"}, "Input and output file name required" "only.c\n"},
        {{dir.filePath("missing.c"), dir.filePath("o.html")}, "Can't open "},
        {{testsDir + "/sample.c", dir.filePath("no/such/folder/o.html")}, "Can't open "},
        {{dir.filePath("b.bin"), dir.filePath("o.html")}, "not a text file"},
    };
    for (const auto &c : cases) {
        const ToolRun run = runTool(stagedProgram("sennet"), c.args);
        EXPECT_EQ(run.exitCode, 10) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.out.contains(c.message)) << run.out.toStdString();
    }
}

TEST(Sennet, LoadsTheCoreLibraryOnly)
{
    expectCoreLibraryOnly(stagedProgram("sennet"));
}
