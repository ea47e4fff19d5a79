#include "foundation/XMLDocument.h"
#include "foundation/tests/WarningCapture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <future>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string dataPath(const char *name)
{
    return std::string(KESTRUN_TEST_DATA_DIR) + "/xml/" + name;
}

std::string readBytes(const std::string &path)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return "<missing " + path + ">";
    return f.readAll().toStdString();
}

void writeBytes(const std::string &path, const std::string &bytes)
{
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), qint64(bytes.size()));
}

// xmllint's verdict on a file; empty when it is well-formed.
std::string xmllint(const std::string &path)
{
    QProcess p;
    p.start("xmllint", {"--noout", QString::fromStdString(path)});
    if (!p.waitForFinished(30000))
        return "xmllint did not finish";
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return {};
    return p.readAllStandardError().toStdString() + "(exit " + std::to_string(p.exitCode()) + ")";
}

std::string childNames(const XMLNode *n)
{
    std::string s;
    for (const XMLNode *c = n->firstChild; c; c = c->nextSibling) {
        s += '[';
        s += toXMLElement(c) ? "E:" : dynamic_cast<const XMLData *>(c) ? "D:" : "O:";
        s += c->name();
        s += ']';
    }
    return s;
}

} // namespace

TEST(XMLParser, DecodesReferencesInAttributes)
{
    XMLDocument doc;
    ASSERT_TRUE(doc.parse(R"(<a x="1" y="&lt;&amp;&#65;&#x42;" z="&#xe9;&#233;&#x20AC;"/>)"));
    ASSERT_NE(doc.root, nullptr);
    EXPECT_STREQ(doc.root->attribute("x"), "1");
    EXPECT_STREQ(doc.root->attribute("y"), "<&AB");
    EXPECT_STREQ(doc.root->attribute("z"), "\xC3\xA9\xC3\xA9\xE2\x82\xAC");   // references above 0x7F as UTF-8
}

TEST(XMLParser, IncompleteReferencesStayAsWritten)
{
    XMLDocument doc(true);
    ASSERT_TRUE(doc.parse("<a v=\"&#0;&#xZ;&#99999999999;&#xd800;\">&amp more &#65</a>"));
    EXPECT_STREQ(doc.root->attribute("v"), "&#0;&#xZ;&#99999999999;&#xd800;");
    EXPECT_STREQ(doc.root->firstChild->name(), "&amp more &#65");
}

TEST(XMLParser, KeepTextDecidesWhetherDataNodesAreMade)
{
    XMLDocument dropped(false);
    ASSERT_TRUE(dropped.parse("<a><b/>text<!--c--><![CDATA[<x>]]></a>"));
    EXPECT_EQ(childNames(dropped.root), "[E:b][O:<x>]");   // CDATA is kept either way

    XMLDocument kept(true);
    ASSERT_TRUE(kept.parse("<a><b/>text<!--c--><![CDATA[<x>]]></a>"));
    EXPECT_EQ(childNames(kept.root), "[D:][E:b][D:text][O:c][D:][O:<x>][D:]");
    EXPECT_NE(dynamic_cast<XMLComment *>(kept.root->firstChild->nextSibling->nextSibling->nextSibling), nullptr);
}

TEST(XMLParser, CarriageReturnsLeaveTextButStayInAttributes)
{
    XMLDocument doc(true);
    ASSERT_TRUE(doc.parse("<a v=\"1\r\n2\">x\r\ny</a>"));
    EXPECT_STREQ(doc.root->attribute("v"), "1\r\n2");
    EXPECT_STREQ(doc.root->firstChild->name(), "x\ny");
}

TEST(XMLParser, AcceptsWhatTheScannerAllows)
{
    struct Case { const char *text; const char *root; const char *attributes; };
    const Case cases[] = {
        {"<abc></a>", "abc", ""},                 // end tag names a leading part of the open name
        {"<a b c=\"2\"/>", "a", "c=2;"},          // a name without '=' is dropped
        {"<a/><b/>", "b", ""},                    // the last completed top-level element wins
        {"</x><a></>", "a", ""},                  // a stray end tag closes nothing
        {"<a x=\"1\" x=\"2\"/>", "a", "x=2;"},
        {"  <?pi stuff?><a/>", "a", ""},
    };
    for (const Case &c : cases) {
        XMLDocument doc;
        ASSERT_TRUE(doc.parse(c.text)) << c.text << ": " << doc.errorText;
        ASSERT_NE(doc.root, nullptr) << c.text;
        EXPECT_STREQ(doc.root->name(), c.root);
        std::string attrs;
        for (const XMLAttribute &a : doc.root->attributes())
            attrs += std::string(a.name) + "=" + a.value + ";";
        EXPECT_EQ(attrs, c.attributes) << c.text;
    }
}

// A document cut short is damaged: an error with its line, never a smaller document.
TEST(XMLParser, CutShortDocumentsAreErrors)
{
    struct Case { const char *text; const char *message; int line; };
    const Case cases[] = {
        {"", "no root element", 0},
        {"no markup", "no root element", 0},
        {"<?xml version=\"1.0\"?>\n<!-- only a comment -->\n", "no root element", 2},
        {"<a><b>", "unexpected end of document", 0},
        {"<a>\n<b/>\n", "unexpected end of document", 2},
        {"<a x=\"1", "unexpected end of document", 0},
        {"<!-- open", "unexpected end of document", 0},
        {"<a/>\n<!-- open <b/>", "unexpected end of document", 1},
        {"<a><![CDATA[x", "unexpected end of document", 0},
        {"<a>x<", "unexpected end of document", 0},
        {"<a></a", "unexpected end of document", 0},
        {"<a/></", "unexpected end of document", 0},
        {"<?xml version=\"1.0\"", "unexpected end of document", 0},
    };
    for (const Case &c : cases) {
        XMLDocument doc;
        EXPECT_FALSE(doc.parse(c.text)) << c.text;
        EXPECT_STREQ(doc.errorText, c.message) << c.text;
        EXPECT_EQ(doc.errorLine, c.line) << c.text;
        EXPECT_EQ(doc.root, nullptr) << c.text;
    }
}

TEST(XMLParser, ReportsErrorsWithTheirLine)
{
    struct Case { const char *text; const char *message; int line; };
    const Case cases[] = {
        {"<a></ab>", "tagName mismatch", 0},
        {"<a>\n<b>\n</c>", "tagName mismatch", 2},
        {"<a b='1'/>", "bad tagName", 0},
        {"<a\n\n b=1/>", "bad tagName", 2},
        {"<a-b/>", "bad tagName", 0},
        {"<x:a/>", "bad tagName", 0},
        {"<a>1 < 2</a>", "bad tagName", 0},   // an element needs a name
        {"<a><></a>", "bad tagName", 0},
        {"<?xml version=\"1.0\" encoding='UTF-8'?>\n<a/>", "bad XML declaration", 0},
        {"\n<?xml version=\"1.0\">\n<a/>", "bad XML declaration", 1},
        {"<?xml version=\"1.0\" ==<a/>", "bad XML declaration", 0},
    };
    for (const Case &c : cases) {
        XMLDocument doc;
        EXPECT_FALSE(doc.parse(c.text)) << c.text;
        EXPECT_STREQ(doc.errorText, c.message) << c.text;
        EXPECT_EQ(doc.errorLine, c.line) << c.text;
        EXPECT_EQ(doc.root, nullptr);
    }
}

// Markup of other writers: the names and apostrophe values that the system's own files refuse are
// read, and what was read is written back in the system's own form.
TEST(XMLParser, MarkupNamesReadHyphenatedNamesAndApostropheValues)
{
    struct Case { const char *text; const char *written; };
    const Case cases[] = {
        {"<meta http-equiv=\"Content-Type\"/>", "<meta http-equiv=\"Content-Type\"/>"},
        {"<a-b.c x:y='1' z = '\"'/>", "<a-b.c x:y=\"1\" z=\"&quot;\"/>"},
        {"<x:a><b-c>t</b-c></x:a>", "<x:a><b-c>t</b-c></x:a>"},
        {"<a b='it&apos;s' c=\"it's\"/>", "<a b=\"it's\" c=\"it's\"/>"},
    };
    for (const Case &c : cases) {
        XMLDocument own;
        EXPECT_FALSE(own.parse(c.text)) << c.text;
        EXPECT_STREQ(own.errorText, "bad tagName") << c.text;
        XMLDocument markup(true);
        markup.markupNames = true;
        ASSERT_TRUE(markup.parse(c.text)) << c.text << ": " << markup.errorText;
        std::string text;
        markup.writeNode(text, markup.root, 0);
        EXPECT_EQ(text, c.written) << c.text;
    }
    XMLDocument mismatch;
    mismatch.markupNames = true;
    EXPECT_FALSE(mismatch.parse("<a-b></a-c>"));
    EXPECT_STREQ(mismatch.errorText, "tagName mismatch");
}

TEST(XMLParser, RefusesNestingDeeperThanTheLimit)
{
    std::string deep;
    for (int i = 0; i <= XMLDocument::MaxDepth; ++i)
        deep += "<a>";
    XMLDocument doc;
    EXPECT_FALSE(doc.parse(deep.c_str()));
    EXPECT_STREQ(doc.errorText, "elements nested too deeply");

    std::string ok;
    for (int i = 0; i < XMLDocument::MaxDepth; ++i)
        ok += "<a>";
    for (int i = 0; i < XMLDocument::MaxDepth; ++i)
        ok += "</a>";
    XMLDocument fine;
    ASSERT_TRUE(fine.parse(ok.c_str()));
    std::string expected;
    for (int i = 1; i < XMLDocument::MaxDepth; ++i)
        expected += "<a>";
    expected += "<a/>";
    for (int i = 1; i < XMLDocument::MaxDepth; ++i)
        expected += "</a>";
    EXPECT_EQ(fine.toText(0), expected);
}

TEST(XMLParser, ReadsDeclarationAndDoctype)
{
    XMLDocument doc;
    ASSERT_TRUE(doc.parse("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                          "<!DOCTYPE Board_Memory_Definition_File>\n<a/>"));
    EXPECT_STREQ(doc.version, "1.0");
    EXPECT_STREQ(doc.encoding, "ISO-8859-1");
    EXPECT_STREQ(doc.doctype, "Board_Memory_Definition_File");
    EXPECT_EQ(doc.toText(0), "<?xml  version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n"
                             "<!DOCTYPE Board_Memory_Definition_File>\n<a/>");

    XMLDocument external;
    ASSERT_TRUE(external.parse("<!DOCTYPE x SYSTEM \"x.dtd\"><a/>"));
    EXPECT_EQ(external.doctype, nullptr);
    EXPECT_STREQ(external.root->name(), "a");
}

TEST(XMLWriter, IndentsOneElementPerLine)
{
    XMLDocument doc;
    ASSERT_TRUE(doc.parse("<a><b/></a>"));
    EXPECT_EQ(doc.toText(2), "<a>\n  <b/>\n</a>\n");
    EXPECT_EQ(doc.toText(0), "<a><b/></a>");
}

TEST(XMLWriter, EscapesMarkupAndControlBytes)
{
    std::string out;
    writeEscaped(out, "\"&<>'\n\t\x7f\xC3\xA9 x");
    EXPECT_EQ(out, "&quot;&amp;&lt;&gt;'&#xa;&#x9;&#x7f;\xC3\xA9 x");

    XMLDocument doc;
    ASSERT_TRUE(doc.parse("<a v=\"line1&#xa;line2\"/>"));
    EXPECT_STREQ(doc.root->attribute("v"), "line1\nline2");
    XMLDocument again;
    ASSERT_TRUE(again.parse(doc.toText(0).c_str()));
    EXPECT_STREQ(again.root->attribute("v"), "line1\nline2");
}

// Golden files: each input parsed with text kept and written with indent 2 and 0.
TEST(XMLWriter, WritesGoldenFiles)
{
    QTemporaryDir tmp;
    for (const char *name : {"board", "solution"}) {
        const std::string input = dataPath((std::string("writer/") + name + ".xml").c_str());
        for (unsigned indent : {0u, 2u}) {
            XMLDocument doc(indent == 0);
            ASSERT_TRUE(doc.load(input.c_str())) << doc.errorText;
            const std::string out = tmp.path().toStdString() + "/" + name + std::to_string(indent) + ".xml";
            ASSERT_TRUE(doc.save(out.c_str(), indent)) << doc.errorText;
            const std::string expected =
                dataPath((std::string("writer/") + name + ".indent" + std::to_string(indent) + ".xml").c_str());
            if (qEnvironmentVariableIsSet("KESTRUN_UPDATE_GOLDEN"))
                writeBytes(expected, readBytes(out));
            EXPECT_EQ(readBytes(out), readBytes(expected)) << name << " indent " << indent;
            EXPECT_EQ(xmllint(out), "") << out;
        }
    }
}

TEST(XMLWriter, AsciiFilesRoundTripByteForByte)
{
    QTemporaryDir tmp;
    const std::string expected = dataPath("writer/board.indent2.xml");
    XMLDocument doc;
    ASSERT_TRUE(doc.load(expected.c_str()));
    const std::string out = tmp.path().toStdString() + "/again.xml";
    ASSERT_TRUE(doc.save(out.c_str(), 2));
    EXPECT_EQ(readBytes(out), readBytes(expected));
}

TEST(XMLWriter, SaveFailuresAreReportedAndKeepTheOldFile)
{
    QTemporaryDir tmp;
    XMLDocument doc;
    ASSERT_TRUE(doc.parse("<a/>"));
    const std::string missing = tmp.path().toStdString() + "/no/such/dir/x.xml";
    EXPECT_FALSE(doc.save(missing.c_str(), 2));
    EXPECT_EQ(std::string(doc.errorText), "couldn't write " + missing);

    // A write that fails half-way (the file-size limit) leaves the previous contents in place.
    const std::string path = tmp.path().toStdString() + "/old.xml";
    writeBytes(path, "<old/>\n");
    std::string big = "<a>";
    for (int i = 0; i < 2000; ++i)
        big += "<item value=\"0123456789\"/>";
    big += "</a>";
    XMLDocument large;
    ASSERT_TRUE(large.parse(big.c_str()));
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool ok = large.save(path.c_str(), 2);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(ok);
    EXPECT_EQ(std::string(large.errorText), "couldn't write " + path);
    EXPECT_EQ(readBytes(path), "<old/>\n");
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{"old.xml"});
}

TEST(XMLDocumentLoad, UnreadableFilesKeepTheTree)
{
    for (const char *path : {"/nonexistent/file.xml", "/dev/zero", "/tmp"}) {
        XMLDocument doc;
        ASSERT_TRUE(doc.parse("<keep/>"));
        EXPECT_FALSE(doc.load(path));
        EXPECT_EQ(std::string(doc.errorText), std::string("couldn't read ") + path);
        EXPECT_EQ(doc.errorLine, 0);
        EXPECT_STREQ(doc.root->name(), "keep");
    }
}

// The parser ends names and values in place in a buffer of its own, and copies them from a large file
// it maps: a text parsed, a small file of it and a large one (the same text after 1.5 MB of blanks, so
// that pages passed are handed back on the way) read alike, errors and their lines included.
TEST(XMLDocumentLoad, FilesSmallAndLargeReadAsTheirText)
{
    const char *const texts[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE Solution>\n<a x=\"1\"\ny=\"&lt;&#10;&amp;\">\n"
        "<b\nname=\"v\"/>text &amp; more\r\n<!--c\n-->\n<![CDATA[<x>\n]]>\n<c>\n</c>\n</a>\n",
        "<a x=\"1\" x=\"2\" y=\"&#65;\" x=\"3\"><b/><b></b><bb/></a>",
        "<a k0=\"0\" k1=\"1\" k2=\"2\" k3=\"3\" k4=\"4\" k5=\"5\" k6=\"6\" k7=\"7\" k8=\"8\" k1=\"one\"/>",
        "<abc>t&amp;\r\nu</a>",
        // errors: their lines count the line feeds that names and references ended or replaced
        "<a\nb=\"&#10;\n\">\n<c\n/>\n</d>",
        "<a v=\"&amp;\n&lt;\">\n\n<b c='1'/></a>",
        "<a>\r\n&amp;\n<b/>\n<c>\n<",
        "<a><b>\n",
        // values and texts that repeat, as written and once their references are replaced
        "<a><b v=\"&lt;x\" w=\"&lt;y\"/><b v=\"&lt;x\" w=\"&#60;x\"/>t&amp;<c v=\"x\"/>t&amp;<c v=\"x\"/>t</a>",
    };
    QTemporaryDir tmp;
    const std::string small = tmp.path().toStdString() + "/small.xml";
    const std::string large = tmp.path().toStdString() + "/large.xml";
    for (const char *text : texts) {
        for (bool keepText : {false, true}) {
            SCOPED_TRACE(std::string(text) + (keepText ? " (keeping text)" : ""));
            XMLDocument parsed(keepText);
            const bool ok = parsed.parse(text);
            const std::string expected = ok ? parsed.toText(0) : std::string();
            writeBytes(small, text);
            std::string padded(1536 * 1024, ' ');
            if ((padded.size() + std::strlen(text)) % 4096 == 0)
                padded += ' ';
            writeBytes(large, padded + text);
            for (const std::string &path : {small, large}) {
                XMLDocument loaded(keepText);
                EXPECT_EQ(loaded.load(path.c_str()), ok) << path;
                EXPECT_STREQ(loaded.errorText, parsed.errorText) << path;
                EXPECT_EQ(loaded.errorLine, parsed.errorLine) << path;
                EXPECT_EQ(ok ? loaded.toText(0) : std::string(), expected) << path;
            }
        }
    }
    // The lines of the errors above, as the texts hold them.
    XMLDocument mismatch;
    EXPECT_FALSE(mismatch.parse(texts[4]));
    EXPECT_STREQ(mismatch.errorText, "tagName mismatch");
    EXPECT_EQ(mismatch.errorLine, 5);
    XMLDocument apostrophe;
    EXPECT_FALSE(apostrophe.parse(texts[5]));
    EXPECT_STREQ(apostrophe.errorText, "bad tagName");
    EXPECT_EQ(apostrophe.errorLine, 3);
    XMLDocument cut(true);
    EXPECT_FALSE(cut.parse(texts[6]));
    EXPECT_EQ(cut.errorLine, 4);
}

// A subclass's element sees its whole tag when it is made, however the tag ends.
TEST(XMLDocumentLoad, ElementsAreMadeWithTheirWholeTag)
{
    struct Recording : XMLDocument
    {
        std::string tags;
        XMLElement *createElement(const char *tag) override
        {
            tags += std::string(tag) + ";";
            return XMLDocument::createElement(tag);
        }
    };
    const char *text = "<Root><a/><b x=\"1\"/><c>t</c><d\n/></Root>";
    Recording parsed;
    ASSERT_TRUE(parsed.parse(text));
    EXPECT_EQ(parsed.tags, "Root;a;b;c;d;");
    QTemporaryDir tmp;
    const std::string large = tmp.path().toStdString() + "/large.xml";
    writeBytes(large, std::string(1536 * 1024 + 1, ' ') + text);
    Recording loaded;
    ASSERT_TRUE(loaded.load(large.c_str()));
    EXPECT_EQ(loaded.tags, "Root;a;b;c;d;");
}

TEST(XMLEncoding, ReadsDeclaredUndeclaredAndMarkedEncodingsAsUtf8)
{
    QTemporaryDir tmp;
    const std::string eAcute = "\xC3\xA9";
    struct Case { const char *label; std::string bytes; };
    const Case cases[] = {
        {"declared Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a v=\"\xE9\"/>"},
        {"undeclared Latin-1", "<a v=\"\xE9\"/>"},
        {"undeclared UTF-8", "<a v=\"\xC3\xA9\"/>"},
        {"declared UTF-8", "<?xml version=\"1.0\" encoding=\"utf-8\"?><a v=\"\xC3\xA9\"/>"},
        {"UTF-8 mark", "\xEF\xBB\xBF<a v=\"\xC3\xA9\"/>"},
        {"UTF-16LE mark", std::string("\xFF\xFE<\0a\0 \0v\0=\0\"\0\xE9\0\"\0/\0>\0", 22)},
        {"declared windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a v=\"\xE9\"/>"},
    };
    for (const Case &c : cases) {
        const std::string path = tmp.path().toStdString() + "/in.xml";
        writeBytes(path, c.bytes);
        XMLDocument doc;
        ASSERT_TRUE(doc.load(path.c_str())) << c.label << ": " << doc.errorText;
        ASSERT_NE(doc.root, nullptr) << c.label;
        EXPECT_EQ(std::string(doc.root->attribute("v")), eAcute) << c.label;
    }
}

TEST(XMLEncoding, StrayBytesInADeclaredUtf8FileAreReadAsLatin1WithOneWarning)
{
    QTemporaryDir tmp;
    const std::string path = tmp.path().toStdString() + "/stray.xml";
    writeBytes(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<a v=\"caf\xE9 \xC3\xA9\" w=\"\xFF\xC3\">\xE0 \xE2\x82\xAC</a>\n");
    XMLDocument doc(true);
    WarningCapture warnings;
    ASSERT_TRUE(doc.load(path.c_str())) << doc.errorText;
    EXPECT_EQ(warnings.messages.size(), 1) << warnings.messages.join('|').toStdString();
    EXPECT_TRUE(warnings.messages.value(0).contains(QString::fromStdString(path)));
    EXPECT_EQ(std::string(doc.root->attribute("v")), "caf\xC3\xA9 \xC3\xA9");
    EXPECT_EQ(std::string(doc.root->attribute("w")), "\xC3\xBF\xC3\x83");
    EXPECT_EQ(std::string(doc.root->firstChild->name()), "\xC3\xA0 \xE2\x82\xAC");

    // A valid file gives no warning.
    writeBytes(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a v=\"\xC3\xA9\"/>\n");
    XMLDocument valid;
    ASSERT_TRUE(valid.load(path.c_str()));
    EXPECT_EQ(warnings.messages.size(), 1);
}

TEST(XMLEncoding, NothingIsWrittenAsInvalidUtf8)
{
    QTemporaryDir tmp;
    XMLDocument doc(true);
    // parse takes the bytes as they are, so the tree holds stray bytes in every kind of text.
    ASSERT_TRUE(doc.parse("<a\xE9 v\xFF=\"x\xE9\"><!--\xE9--><![CDATA[\xE9]]>t\xE9</a\xE9>"));
    const std::string text = doc.toText(0);
    EXPECT_TRUE(QString::fromUtf8(text.data(), qsizetype(text.size())).toUtf8() == QByteArray::fromStdString(text))
        << text;
    EXPECT_NE(text.find("x\xC3\xA9"), std::string::npos) << text;
    const std::string out = tmp.path().toStdString() + "/out.xml";
    ASSERT_TRUE(doc.save(out.c_str(), 0));
    EXPECT_EQ(readBytes(out), text);
    EXPECT_EQ(xmllint(out), "");
}

TEST(XMLEncoding, NamesThatBecomeOneInUtf8AreWrittenFoldedAndReadBackTheSame)
{
    // One name as a Latin-1 byte, one in UTF-8: written as UTF-8 they are the same name, kept where
    // the first stood with the last value, as the reader folds a repeated name.
    XMLDocument doc;
    ASSERT_TRUE(doc.parse("<a \xED=\"1\" b=\"2\" \xC3\xAD=\"3\" \xED=\"4\" c\xFF=\"5\"/>"));
    ASSERT_EQ(doc.root->attributes().size(), 4u);
    const std::string text = doc.toText(0);
    EXPECT_EQ(text, "<a \xC3\xAD=\"3\" b=\"2\" c\xC3\xBF=\"5\"/>");
    XMLDocument again;
    ASSERT_TRUE(again.parse(text.c_str()));
    EXPECT_EQ(again.root->attributes().size(), 3u);
    EXPECT_EQ(again.toText(0), text);
}

TEST(XMLEncoding, NonAsciiDocumentsAreWrittenAsUtf8WithADeclarationSayingSo)
{
    QTemporaryDir tmp;
    const std::string in = tmp.path().toStdString() + "/latin1.xml";
    writeBytes(in, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a v=\"caf\xE9\">na\xEFve</a>\n");
    XMLDocument doc(true);
    ASSERT_TRUE(doc.load(in.c_str()));
    const std::string out = tmp.path().toStdString() + "/utf8.xml";
    ASSERT_TRUE(doc.save(out.c_str(), 0));
    EXPECT_EQ(readBytes(out), "<?xml  version=\"1.0\" encoding=\"UTF-8\" ?>\n<a v=\"caf\xC3\xA9\">na\xC3\xAFve</a>");
    EXPECT_EQ(xmllint(out), "");

    XMLDocument back(true);
    ASSERT_TRUE(back.load(out.c_str()));
    EXPECT_STREQ(back.root->attribute("v"), "caf\xC3\xA9");
    EXPECT_STREQ(back.root->firstChild->name(), "na\xC3\xAFve");
}

TEST(ReadDoctypeName, FindsTheNameOnlyAsFirstMarkup)
{
    QTemporaryDir tmp;
    struct Case { const char *text; const char *name; };
    const Case cases[] = {
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE Board_Memory_Definition_File>\n<a/>", "Board_Memory_Definition_File"},
        {"<!DOCTYPE  Kestrun_Project_File SYSTEM \"x\">", "Kestrun_Project_File"},
        {"<?xml version=\"1.0\"?>\n<!-- c --><!DOCTYPE x>", nullptr},
        {"<a/>", nullptr},
        {"<!DOCTYPE abc", nullptr},   // the name runs to the end of what was read
        {"", nullptr},
    };
    for (const Case &c : cases) {
        const std::string path = tmp.path().toStdString() + "/d.xml";
        writeBytes(path, c.text);
        const char *name = readDoctypeName(path.c_str());
        if (c.name)
            EXPECT_STREQ(name, c.name) << c.text;
        else
            EXPECT_EQ(name, nullptr) << c.text;
    }
    EXPECT_EQ(readDoctypeName("/nonexistent"), nullptr);

    // A pipe is not opened: the answer comes without a writer.
    const std::string pipe = tmp.path().toStdString() + "/p.xml";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    auto reading = std::async(std::launch::async, [&] { return readDoctypeName(pipe.c_str()); });
    const bool answered = reading.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    if (!answered) {
        const int fd = ::open(pipe.c_str(), O_WRONLY);
        if (fd >= 0)
            ::close(fd);
    }
    EXPECT_TRUE(answered);
    EXPECT_EQ(reading.get(), nullptr);
}
