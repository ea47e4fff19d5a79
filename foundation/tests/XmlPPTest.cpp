#include "foundation/XmlPP.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TestFiles.h"

namespace {


const QString xmlppDataDir = QStringLiteral(KESTRUN_TEST_DATA_DIR "/xml/xmlpp");

QStringList *g_warnings = nullptr;

void captureWarning(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (g_warnings) {
        QString m = message;
        g_warnings->append(m.replace(xmlppDataDir, QStringLiteral("<dir>")));
    }
}

// Collects the warning output while it lives.
class WarningLog
{
public:
    WarningLog() : m_previous(qInstallMessageHandler(captureWarning)) { g_warnings = &lines; }
    ~WarningLog()
    {
        g_warnings = nullptr;
        qInstallMessageHandler(m_previous);
    }
    QStringList lines;

private:
    QtMessageHandler m_previous;
};



// The DOM's text with the attributes of every element in name order: the toolkit keeps them in a hashed
// order that changes from run to run.
void canonical(const QDomNode &node, int level, QString &out)
{
    const QString pad(level * 2, QLatin1Char(' '));
    if (node.isElement()) {
        const QDomElement e = node.toElement();
        QStringList attributes;
        const QDomNamedNodeMap map = e.attributes();
        for (int i = 0; i < map.count(); ++i) {
            const QDomAttr a = map.item(i).toAttr();
            attributes << a.name() + "=\"" + a.value().toHtmlEscaped() + "\"";
        }
        attributes.sort();
        out += pad + "<" + e.tagName() + (attributes.isEmpty() ? "" : " " + attributes.join(' '));
        if (e.firstChild().isNull()) {
            out += "/>\n";
            return;
        }
        out += ">\n";
        for (QDomNode c = e.firstChild(); !c.isNull(); c = c.nextSibling())
            canonical(c, level + 1, out);
        out += pad + "</" + e.tagName() + ">\n";
    } else if (node.isText()) {
        out += pad + node.nodeValue().toHtmlEscaped() + "\n";
    } else if (node.isDocument()) {
        for (QDomNode c = node.firstChild(); !c.isNull(); c = c.nextSibling())
            canonical(c, level, out);
    }
}


} // namespace

TEST(XmlPP, PreprocessesTheConfigurationFile)
{
    WarningLog log;
    XmlPP pp;
    int line = -1;
    int column = -1;
    ASSERT_TRUE(pp.load(xmlppDataDir + "/bin/vesk.xml", "Title=Kestrun IDE;Unused=1", true, &line, &column));
    QString canonicalText;
    canonical(pp.document(), 0, canonicalText);
    const QByteArray text = canonicalText.toUtf8();
    QTemporaryDir tmp;
    writeFile(tmp.path() + "/out.xml", text);
    const QString expected = xmlppDataDir + "/expected/vesk.xml";
    if (qEnvironmentVariableIsSet("KESTRUN_UPDATE_GOLDEN"))
        writeFile(expected, text);
    EXPECT_EQ(text.toStdString(), readFile(expected).toStdString());
    EXPECT_TRUE(wellFormed(tmp.path() + "/out.xml"));
    EXPECT_EQ(joined(log.lines), joined({
                             "XmlPP::processConditionals(): error \"Opening and ending tag mismatch.\" in include file "
                             "<dir>/bin/broken.xml line:2 column:9",
                             "XmlPP::processConditionals(): couldn't open include file <dir>/bin/missing.xml",
                             "XmlPP::processConditionals(): include cycle through <dir>/bin/loop.xml",
                         }));
    EXPECT_EQ(pp.symbols.value("InCase"), "yes");
}

TEST(XmlPP, WithoutExpandAttributesStayAsWritten)
{
    WarningLog log;
    XmlPP pp;
    ASSERT_TRUE(pp.load(xmlppDataDir + "/bin/toolbar.xml", "Bar=X", false));
    EXPECT_EQ(pp.document().documentElement().attribute("name"), "$(Bar)");
}

TEST(XmlPP, IncludePathsAlwaysStartInTheIncludingFolder)
{
    QTemporaryDir tmp;
    writeFile(tmp.path() + "/main.xml", "<m><include filename=\"" + QFile::encodeName(tmp.path()) + "/x.xml\"/></m>");
    writeFile(tmp.path() + "/x.xml", "<x/>");
    WarningLog log;
    XmlPP pp;
    ASSERT_TRUE(pp.load(tmp.path() + "/main.xml", QString(), false));
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines[0].startsWith("XmlPP::processConditionals(): couldn't open include file " + tmp.path() + "/"
                                        + tmp.path()));
}

TEST(XmlPP, DescriptionsFromMemoryRefuseIncludes)
{
    WarningLog log;
    XmlPP pp;
    QString message;
    ASSERT_TRUE(pp.setContentProcessed("<package><include filename=\"/etc/passwd\"><k/></include>"
                                       "<if platform=\"ARM\"><arm/></if></package>",
                                       false, &message));
    EXPECT_EQ(pp.document().toString(-1),
              "<package><include filename=\"/etc/passwd\"><k/></include><arm/></package>");
    EXPECT_EQ(joined(log.lines), joined({"XmlPP::processConditionals(): include of /etc/passwd refused in a "
                                      "description read from memory"}));
}

TEST(XmlPP, ParseFailuresFailTheLoadWithTheirPosition)
{
    QTemporaryDir tmp;
    writeFile(tmp.path() + "/bad.xml", "<a>\n<b></a>");
    XmlPP pp;
    int line = 0;
    int column = 0;
    EXPECT_FALSE(pp.load(tmp.path() + "/bad.xml", QString(), false, &line, &column));
    EXPECT_EQ(line, 2);
    EXPECT_GT(column, 0);
    EXPECT_FALSE(pp.load(tmp.path() + "/none.xml", QString(), false));
    QString message;
    EXPECT_FALSE(pp.setContentProcessed("<a>", false, &message));
    EXPECT_FALSE(message.isEmpty());
}

TEST(XmlPP, ARootPreprocessorElementIsProcessed)
{
    XmlPP pp;
    ASSERT_TRUE(pp.setContentProcessed("<if platform=\"ARM\"><root/></if>", false));
    EXPECT_EQ(pp.document().toString(-1), "<root/>");
}
