#include "tools/testsupport/RunTool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct VostraTest : ::testing::Test
{
    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }
    void write(const QString &name, const QByteArray &text)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray read(const QString &name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    ToolRun vostra(const QStringList &args) { return runTool(stagedProgram("vostra"), args, dir.path()); }
};

TEST_F(VostraTest, TooFewArgumentsPrintUsageWithTheProgramWord)
{
    const ToolRun run = vostra({"in.xml"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, stagedProgram("vostra") + ": <infile> <outfile> [macro1=value;macro2=value;..]\n");
}

TEST_F(VostraTest, DefinitionsConditionsAndAttributeMacrosExpand)
{
    write("in.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<board name=\"$(chip)\">\n"
          "  <ifdef name=\"a\"><flash size=\"$(b)\"/></ifdef>\n"
          "  <ifdef name=\"z\"><ram/></ifdef>\n"
          "</board>\n");
    const ToolRun run = vostra({"in.xml", "out.xml", "chip=lpc;;a=1;b=2"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray out = read("out.xml");
    EXPECT_TRUE(out.contains("<board name=\"lpc\">")) << out.toStdString();
    EXPECT_TRUE(out.contains("<flash size=\"2\"/>")) << out.toStdString();
    EXPECT_FALSE(out.contains("ram"));
    EXPECT_TRUE(out.startsWith("<?xml  version=\"1.0\" encoding=\"UTF-8\" ?>\n"));
    EXPECT_EQ(runTool("xmllint", {"--noout", path("out.xml")}).exitCode, 0);
}

TEST_F(VostraTest, FourthArgumentNamesTheDocumentTypeOnlyWhenLast)
{
    write("in.xml", "<a/>\n");
    ASSERT_EQ(vostra({"in.xml", "four.xml", "", "Board_Memory_Definition_File"}).exitCode, 0);
    EXPECT_EQ(read("four.xml"), "<!DOCTYPE Board_Memory_Definition_File>\n<a/>\n");
    ASSERT_EQ(vostra({"in.xml", "five.xml", "", "Doc", "extra"}).exitCode, 0);
    EXPECT_EQ(read("five.xml"), "<a/>\n");
}

TEST_F(VostraTest, LoadErrorsKeepTheOutputUntouched)
{
    write("bad.xml", "<a>\n<b></c>\n</a>\n");
    write("out.xml", "old");
    const ToolRun run = vostra({"bad.xml", "out.xml"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, stagedProgram("vostra") + ": load error tagName mismatch at 1\n");
    EXPECT_EQ(read("out.xml"), "old");

    const ToolRun missing = vostra({"missing.xml", "out.xml"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, stagedProgram("vostra") + ": load error couldn't read missing.xml at 0\n");
}

TEST_F(VostraTest, PreprocessorErrorEndsTheRun)
{
    write("inc.xml", "<a><include/></a>\n");
    const ToolRun run = vostra({"inc.xml", "out.xml"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith(stagedProgram("vostra") + ": ")) << run.err.toStdString();
    EXPECT_GT(run.err.size(), stagedProgram("vostra").size() + 3);
    EXPECT_FALSE(QFile::exists(path("out.xml")));
}

// A document cut short is a load error with the parser's line, never an empty output and exit 0.
TEST_F(VostraTest, CutShortInputIsALoadError)
{
    struct Case
    {
        QByteArray text;
        QString message;
    } cases[] = {
        {"<a>\n<b/>\n", ": load error unexpected end of document at 2\n"},
        {"<?xml version=\"1.0\"?>\n", ": load error no root element at 1\n"},
        {"", ": load error no root element at 0\n"},
        {"<a/>\n<!-- open", ": load error unexpected end of document at 1\n"},
        {"<a><b x=\"1", ": load error unexpected end of document at 0\n"},
    };
    for (const Case &c : cases) {
        write("cut.xml", c.text);
        QFile::remove(path("out.xml"));
        const ToolRun run = vostra({"cut.xml", "out.xml"});
        EXPECT_EQ(run.exitCode, 1) << c.text.constData();
        EXPECT_EQ(run.err, stagedProgram("vostra") + c.message) << c.text.constData();
        EXPECT_FALSE(QFile::exists(path("out.xml")));
    }
}

// Bytes that are not UTF-8 in a file declared UTF-8 are read as Latin-1, with one warning, and the
// output is valid UTF-8.
TEST_F(VostraTest, StrayBytesInAUtf8FileAreReadAsLatin1)
{
    write("in.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a n=\"caf\xe9 \xc3\xa9\" m=\"\xff\"/>\n");
    const ToolRun run = vostra({"in.xml", "out.xml"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("Latin-1")) << run.err.toStdString();
    EXPECT_TRUE(run.err.startsWith(stagedProgram("vostra") + ": ")) << run.err.toStdString();
    const QByteArray out = read("out.xml");
    EXPECT_TRUE(out.contains("n=\"caf\xc3\xa9 \xc3\xa9\"")) << out.toStdString();
    EXPECT_TRUE(out.contains("m=\"\xc3\xbf\"")) << out.toStdString();
}

TEST_F(VostraTest, UnwritableOutputFails)
{
    write("in.xml", "<a/>\n");
    const ToolRun run = vostra({"in.xml", path("no/such/folder/out.xml")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("couldn't write")) << run.err.toStdString();
}

TEST(VostraTestLibraries, LoadsTheCoreLibraryOnly)
{
    expectCoreLibraryOnly(stagedProgram("vostra"));
}

} // namespace
