#include "foundation/XMLPP2.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TestFiles.h"

#include <string>

namespace {


const QString pp2DataDir = QStringLiteral(KESTRUN_TEST_DATA_DIR "/xml/xmlpp2");

class RecordingPP2 : public XMLPP2
{
public:
    using XMLPP2::XMLPP2;
    void reportError(const QString &message) override
    {
        QString m = message;
        errors << m.replace(pp2DataDir, QStringLiteral("<dir>"));
    }
    QStringList errors;
};




// Loads data/xml/xmlpp2/<name>.xml, saves it with indent 2 and compares with expected/<name>.xml.
void expectGolden(RecordingPP2 &doc, const char *name, const char *macros, bool expand)
{
    const QString input = pp2DataDir + "/" + name + ".xml";
    ASSERT_TRUE(doc.load(QFile::encodeName(input).constData(), macros, expand)) << doc.errorText;
    QTemporaryDir tmp;
    const QString out = tmp.path() + "/out.xml";
    ASSERT_TRUE(doc.save(QFile::encodeName(out).constData(), 2));
    const QString expected = pp2DataDir + "/expected/" + name + ".xml";
    if (qEnvironmentVariableIsSet("KESTRUN_UPDATE_GOLDEN"))
        writeFile(expected, readFile(out));
    EXPECT_EQ(readFile(out).toStdString(), readFile(expected).toStdString()) << name;
    EXPECT_TRUE(wellFormed(out)) << name;
}

} // namespace

TEST(XMLPP2, ConditionsAndSwitchesKeepTheSelectedParts)
{
    RecordingPP2 doc;
    expectGolden(doc, "conditions", "FROM_MACROS=m1;;OTHER=2", true);
    EXPECT_EQ(joined(doc.errors), joined({
                              "XmlPP2::processConditionals(): one condition required for <if[not]>",
                              "XmlPP::processConditionals(): missing name and/or value in <define>",
                          }));
    EXPECT_EQ(doc.symbols.value("PLATFORM"), "ARM");
    EXPECT_EQ(doc.symbols.value("SEEN"), "1");   // defined inside a case that was not chosen
}

TEST(XMLPP2, LoopsRepeatTheirBodyWithCounterMacros)
{
    RecordingPP2 doc;
    expectGolden(doc, "loops", "", false);
    EXPECT_EQ(joined(doc.errors), joined({
                              "XmlPP2::processConditionals(): <for index=\"z\"> with incr 0 never ends",
                              "XmlPP2::processConditionals(): counter of <for index=\"w\"> wraps around before "
                              "reaching its end",
                              "XmlPP::processConditionals(): <for index=\"i\" start=\"0\" end=\"32\" incr=\"1\">",
                          }));
}

TEST(XMLPP2, LoopsAreBoundedInTotal)
{
    QTemporaryDir tmp;
    const QString path = tmp.path() + "/huge.xml";
    writeFile(path, "<m><for index=\"i\" start=\"0\" end=\"0xFFFFFFFF\" incr=\"1\"><r/></for><after/>"
                    "<for index=\"j\" start=\"0\" end=\"0xFFFFFFFF\" incr=\"1\"><![CDATA[x]]></for></m>");
    RecordingPP2 doc;
    doc.loopCopyLimit = 5000;
    ASSERT_TRUE(doc.load(QFile::encodeName(path).constData(), "", false));
    ASSERT_EQ(doc.errors.size(), 1);
    EXPECT_TRUE(doc.errors[0].contains("makes more than 5000 elements")) << doc.errors[0].toStdString();
    int count = 0;
    for (XMLNode *n = doc.root->firstChild; n; n = n->nextSibling)
        ++count;
    EXPECT_EQ(count, 5000 + 1);
}

TEST(XMLPP2, IncludesInsertOtherFiles)
{
    globalMacroMap().insert("TargetsDir", pp2DataDir + "/targets");
    RecordingPP2 doc;
    expectGolden(doc, "include", nullptr, false);
    globalMacroMap().remove("TargetsDir");
    EXPECT_EQ(joined(doc.errors), joined({
                              "XmlPP2::processConditionals(): error \"couldn't read <dir>/inc/missing.xml\" in "
                              "include file <dir>/inc/missing.xml line:0",
                              "XmlPP2::processConditionals(): error: include file '<dir>/inc/broken.xml' is empty",
                              "XmlPP2::processConditionals(): error: include cycle through '<dir>/inc/self.xml'",
                              "XmlPP::processConditionals(): missing filename in <include>",
                          }));
    EXPECT_EQ(doc.doctype, nullptr);   // the included file's DOCTYPE is not the document's
}

TEST(XMLPP2, IndirectIncludeCyclesEndWithAnError)
{
    QTemporaryDir tmp;
    writeFile(tmp.path() + "/a.xml", "<a><include filename=\"b.xml\"/></a>");
    writeFile(tmp.path() + "/b.xml", "<b><include filename=\"./a.xml\"/></b>");
    RecordingPP2 doc;
    ASSERT_TRUE(doc.load(QFile::encodeName(tmp.path() + "/a.xml").constData(), "", false));
    ASSERT_EQ(doc.errors.size(), 1);
    EXPECT_TRUE(doc.errors[0].contains("include cycle through")) << doc.errors[0].toStdString();
    EXPECT_EQ(doc.toText(0), "<a><b><include filename=\"./a.xml\"/></b></a>");
}

TEST(XMLPP2, AnIncludeAtTheRootReplacesTheDocument)
{
    QTemporaryDir tmp;
    writeFile(tmp.path() + "/top.xml", "<include filename=\"real.xml\"/>");
    writeFile(tmp.path() + "/real.xml", "<real><define name=\"X\" value=\"1\"/><ifdef name=\"X\"><y/></ifdef></real>");
    RecordingPP2 doc;
    ASSERT_TRUE(doc.load(QFile::encodeName(tmp.path() + "/top.xml").constData(), "", false));
    EXPECT_TRUE(doc.errors.isEmpty());
    EXPECT_EQ(doc.toText(0), "<real><y/></real>");
}

TEST(XMLPP2, UnreadableTopLevelFileFailsTheLoad)
{
    RecordingPP2 doc;
    EXPECT_FALSE(doc.load("/nonexistent/x.xml", "", false));
    EXPECT_STREQ(doc.errorText, "couldn't read /nonexistent/x.xml");
    QTemporaryDir tmp;
    writeFile(tmp.path() + "/bad.xml", "<a>\n</b>");
    EXPECT_FALSE(doc.load(QFile::encodeName(tmp.path() + "/bad.xml").constData(), "", false));
    EXPECT_STREQ(doc.errorText, "tagName mismatch");
    EXPECT_EQ(doc.errorLine, 1);
}

TEST(XMLPP2, ExpandReplacesOnlyChangedValues)
{
    Pool pool;
    CurrentPoolArena current(pool.arena());
    RecordingPP2 doc;
    XMLElement e("e");
    const char *plain = "no macros";
    e.setAttribute("a", plain);
    e.setAttribute("b", "$(X)");
    e.setAttribute("c", "$(Unknown)");
    const char *unknown = e.attribute("c");
    doc.expandAttributes(&e, MacroMap{{"X", "x"}});
    EXPECT_EQ(e.attribute("a"), plain);
    EXPECT_STREQ(e.attribute("b"), "x");
    EXPECT_EQ(e.attribute("c"), unknown);   // unchanged expansion keeps the value pointer
    EXPECT_STREQ(e.attributes()[1].name, "b");
}

TEST(XMLPP2, TextBetweenLoopElementsDoesNotEndTheBody)
{
    QTemporaryDir tmp;
    writeFile(tmp.path() + "/t.xml", "<m><for index=\"i\" start=\"0\" end=\"2\" incr=\"1\">\n  <a v=\"$(i)\"/>\n  <b/>\n</for></m>");
    RecordingPP2 doc(true);
    ASSERT_TRUE(doc.load(QFile::encodeName(tmp.path() + "/t.xml").constData(), "", false));
    EXPECT_EQ(doc.toText(0), "<m><a v=\"0\"/><b/><a v=\"1\"/><b/></m>");
}
