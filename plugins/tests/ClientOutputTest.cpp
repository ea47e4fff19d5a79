// The providers' readers of the clients' output, on output the installed clients print and on
// output they could print (cut short, states the readers do not know).
#include "plugins/plimsy/Plimsy.h"
#include "plugins/tarrow/Tarrow.h"

#include <gtest/gtest.h>

namespace {

QStringList statusRecord(const QString &fileLine, const QString &working = "1.2", const QString &repository = "1.3")
{
    return {"===================================================================", fileLine, "",
            "   Working revision:\t" + working + "\t2026-12-17 12:54:11 +0000",
            "   Repository revision:\t" + repository + "\t/r/proj/x,v", "   Commit Identifier:\tabc", ""};
}

TEST(TarrowStatusOutput, RecordsKnownStatesWithWholeNamesAndTheirRevisions)
{
    const struct
    {
        QString line;
        QString name;
        bool recorded, modified, old;
        QString text;
    } cases[] = {
        {"File: a b.txt          \tStatus: Up-to-date", "a b.txt", true, false, false, "Up-to-date"},
        {"File: grüße.h\tStatus: Locally Modified", "grüße.h", true, true, false, "Locally Modified"},
        {"File: m.c\tStatus: Needs Merge, Needs Patch", "m.c", true, true, true, "Needs Merge"},
        {"File: p.c\tStatus: Needs Patch", "p.c", true, false, true, "Needs Patch"},
        {"File: c.c\tStatus: Unresolved Conflict", "c.c", true, true, false, "Unresolved Conflict"},
        {"File: n.c\tStatus: Locally Added", "n.c", false, false, false, ""},
        {"File: no status here", "no status here", false, false, false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        FolderStatus table;
        Tarrow::parseStatusOutput(table, statusRecord(c.line));
        ASSERT_EQ(table.count(c.name), c.recorded ? 1u : 0u);
        EXPECT_EQ(table.size(), c.recorded ? 1u : 0u);
        if (!c.recorded)
            continue;
        const FileStatus &s = table.at(c.name);
        EXPECT_EQ(s.modified, c.modified);
        EXPECT_EQ(s.old, c.old);
        EXPECT_EQ(s.statusText, c.text);
        EXPECT_EQ(s.workingRevision, "1.2");
        EXPECT_EQ(s.repositoryRevision, "1.3");
        EXPECT_FALSE(s.editedHere);
    }
}

TEST(TarrowStatusOutput, ARecordCutShortIsNotTakenAndLaterRecordsReplaceEarlierOnes)
{
    FolderStatus table;
    QStringList lines = statusRecord("File: a.c\tStatus: Needs Patch", "1.1", "1.2") +
                        statusRecord("File: a.c\tStatus: Up-to-date", "1.2", "1.2");
    lines += {"File: cut.c\tStatus: Up-to-date", "", "   Working revision:\t1.1"};
    table["a.c"].editedHere = true;
    Tarrow::parseStatusOutput(table, lines);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table.at("a.c").statusText, "Up-to-date");
    EXPECT_EQ(table.at("a.c").workingRevision, "1.2");
    EXPECT_FALSE(table.at("a.c").editedHere); // the status decides it anew
}

TEST(TarrowEditorsOutput, TheEditorsFolderComparesAsAPath)
{
    const struct
    {
        QString line;
        bool edited;
    } cases[] = {
        {"a b.txt\tme\tThu Dec 17 12:54:12 2026 -0000\thost\t/work/wc one", true},
        {"a b.txt\tme\tdate\thost\t/WORK/wc one/", true},
        {"a b.txt\tme\tdate\thost\t\\work\\wc one", true},
        {"a b.txt\tme\tdate\thost\t/work/other", false},
        {"a b.txt\tme\tdate\t/work/wc one", false}, // four fields
        {"unknown.c\tme\tdate\thost\t/work/wc one", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        FolderStatus table;
        table["a b.txt"];
        Tarrow::parseEditorsOutput("/work/wc one", table, {c.line});
        EXPECT_EQ(table.at("a b.txt").editedHere, c.edited);
        EXPECT_EQ(table.size(), 1u);
    }
    // a file of a sub-folder edited from a folder above it in the same working copy
    const struct
    {
        QString editorFolder;
        bool edited;
    } above[] = {
        {"/work/wc one", true}, {"/work/wc one/sub", true}, {"/WORK/wc one/sub/", true}, {"/work/wc one/sub/deeper", false},
        {"/work/wc one/other", false}, {"/work", false}, {"/work/wc", false},
    };
    for (const auto &c : above) {
        SCOPED_TRACE(c.editorFolder.toStdString());
        FolderStatus table;
        table["s.c"];
        Tarrow::parseEditorsOutput("/work/wc one/sub", table, {"s.c\tme\tdate\thost\t" + c.editorFolder}, "/work/wc one");
        EXPECT_EQ(table.at("s.c").editedHere, c.edited);
    }
}

TEST(TarrowPasswordFile, PrintableTextIsScrambledAndAnythingElseRefused)
{
    EXPECT_EQ(Tarrow::scrambledPassword(""), "A");
    EXPECT_EQ(Tarrow::scrambledPassword(" ~"), "ArU"); // the first and the last of the table
    EXPECT_EQ(Tarrow::scrambledPassword("pass word!").size(), 11);
    EXPECT_EQ(Tarrow::scrambledPassword("grün"), QByteArray());
    EXPECT_EQ(Tarrow::scrambledPassword("tab\there"), QByteArray());
}

QByteArray svnStatus(const QByteArray &entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<status>\n<target path=\".\">\n" + entries +
           "<against revision=\"7\"/>\n</target>\n</status>\n";
}

TEST(PlimsyStatusOutput, EntriesGiveTheClientsColumnsAndStates)
{
    const QByteArray entries = R"(
<entry path=".">
<wc-status item="normal" revision="7" props="none"><commit revision="7"><author>me</author></commit></wc-status>
</entry>
<entry path="plain.c">
<wc-status item="normal" revision="7" props="none"><commit revision="3"><author>me</author></commit></wc-status>
</entry>
<entry path="a b.txt">
<wc-status item="modified" revision="7" props="modified"><commit revision="5"><author>me</author></commit></wc-status>
<repos-status item="modified" props="none"/>
</entry>
<entry path="grüße.h">
<wc-status item="normal" revision="7" props="none"><commit revision="6"><author>me</author></commit>
<lock><token>opaquelocktoken:1</token><owner>me</owner></lock></wc-status>
<repos-status item="none" props="none"><lock><token>opaquelocktoken:1</token><owner>me</owner></lock></repos-status>
</entry>
<entry path="stolen.c">
<wc-status item="normal" revision="7" props="none"><commit revision="6"><author>me</author></commit>
<lock><token>opaquelocktoken:1</token></lock></wc-status>
<repos-status item="none" props="none"><lock><token>opaquelocktoken:2</token></lock></repos-status>
</entry>
<entry path="gone.bin">
<wc-status item="missing" revision="7" props="none"><commit revision="2"><author>me</author></commit></wc-status>
</entry>
<entry path="c.h">
<wc-status item="conflicted" revision="7" props="none" tree-conflicted="true"><commit revision="2"><author>me</author></commit></wc-status>
</entry>
<entry path="new.c">
<wc-status item="unversioned" props="none"></wc-status>
</entry>
)";
    FolderStatus table;
    ASSERT_TRUE(Plimsy::parseSvnStatusOutput(table, svnStatus(entries)));
    const struct
    {
        const char *name;
        QString text;
        bool modified, old, editedHere;
        QString working, repository;
    } cases[] = {
        // the newest revision: the last changed one, or for a file out of date the one compared against
        {"plain.c", "       ", false, false, false, "7", "3"},   {"a b.txt", "MM     ", true, true, false, "7", "7"},
        {"grüße.h", "     K ", false, false, true, "7", "6"},   {"stolen.c", "     T ", false, false, false, "7", "6"},
        {"gone.bin", "!      ", true, false, false, "7", "2"},  {"c.h", "C     C", false, false, false, "7", "2"},
    };
    EXPECT_EQ(table.size(), std::size(cases)); // neither the folder itself nor the unversioned file
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(table.count(QString::fromUtf8(c.name)), 1u);
        const FileStatus &s = table.at(QString::fromUtf8(c.name));
        EXPECT_EQ(s.statusText, c.text);
        EXPECT_EQ(s.modified, c.modified);
        EXPECT_EQ(s.old, c.old);
        EXPECT_EQ(s.editedHere, c.editedHere);
        EXPECT_EQ(s.workingRevision, c.working);
        EXPECT_EQ(s.repositoryRevision, c.repository);
    }
}

TEST(PlimsyStatusOutput, OutputThatIsNoDocumentIsRefused)
{
    FolderStatus table;
    EXPECT_FALSE(Plimsy::parseSvnStatusOutput(table, svnStatus("<entry path=\"a.c\"><wc-status item=\"normal\"")));
    EXPECT_FALSE(Plimsy::parseSvnStatusOutput(table, "M       a.c\n"));
    EXPECT_TRUE(table.empty());
}

TEST(PlimsyStatusOutput, ReferencesAndQuotingInTheReportAreRead)
{
    const QByteArray entries = R"(<!-- written by the client -->
<entry path="a &amp; b &lt;1&gt;.c">
<wc-status item='normal' revision="7" props="none"><commit revision="3"/></wc-status>
</entry>
<entry
   path="caf&#233; &#x263A;.h">
<wc-status item="normal" revision="7" props="none"><commit revision="4"/>
<lock><token><![CDATA[opaque]]>locktoken:&quot;1&quot;</token></lock></wc-status>
<repos-status item="none" props="none"><lock><token>opaquelocktoken:"1"</token></lock></repos-status>
</entry>
)";
    FolderStatus table;
    ASSERT_TRUE(Plimsy::parseSvnStatusOutput(table, svnStatus(entries)));
    ASSERT_EQ(table.size(), 2u);
    ASSERT_EQ(table.count(QStringLiteral("a & b <1>.c")), 1u);
    EXPECT_EQ(table.at(QStringLiteral("a & b <1>.c")).repositoryRevision, QStringLiteral("3"));
    const QString face = QString::fromUtf8("café ☺.h");
    ASSERT_EQ(table.count(face), 1u);
    EXPECT_EQ(table.at(face).statusText, QStringLiteral("     K ")); // the two tokens read alike
}

TEST(PlimsyStatusOutput, ReportsThatAreNotWellFormedAreRefused)
{
    const char *const broken[] = {
        "<entry path=\"a.c\"></wc-status></entry>\n",               // closed by another name
        "<entry path=\"a &nbsp; b.c\"></entry>\n",                  // no such reference
        "<entry path=\"a.c\"><author>&#0;</author></entry>\n",      // nor such a character
        "<entry path=\"a.c\" path></entry>\n",                       // an attribute without value
        "<entry path=a.c></entry>\n",                                 // nor quotes
        "<entry path=\"a.c\"><lock><token>t<b/></token></lock></entry>\n", // an element in a token
    };
    for (const char *entries : broken) {
        SCOPED_TRACE(entries);
        FolderStatus table;
        EXPECT_FALSE(Plimsy::parseSvnStatusOutput(table, svnStatus(entries)));
    }
    FolderStatus table;
    EXPECT_FALSE(Plimsy::parseSvnStatusOutput(table, svnStatus("") + "<status/>\n")); // a second document
    EXPECT_FALSE(Plimsy::parseSvnStatusOutput(table, QByteArray()));
}

} // namespace
