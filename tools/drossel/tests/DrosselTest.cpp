#include "foundation/HException.h"
#include "tools/drossel/Drossel.h"
#include "tools/drossel/RunFiles.h"
#include "tools/testsupport/CopyTree.h"
#include "tools/testsupport/RunTool.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

const QString testsDir = QStringLiteral(DROSSEL_FIXTURE "/..");

struct DrosselTest : ::testing::Test
{
    QTemporaryDir dir;
    QString src() const { return dir.filePath("src"); }
    QString out() const { return dir.filePath("out"); }

    void SetUp() override
    {
        ASSERT_TRUE(copyTree(QStringLiteral(DROSSEL_FIXTURE), src()));
        QDir().mkpath(out());
    }
    ToolRun drossel(const QStringList &args) { return runTool(stagedProgram("drossel"), args, src()); }
    ToolRun prepare()
    {
        return drossel({"contents.xml", "../out", ".", "-t", "template.html", "-bc", "../out/contents.bin", "-hc",
                        "../out/contents.html"});
    }
    QByteArray read(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const QString &path, const QByteArray &data)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
    }
    QJsonObject decode(const QString &binary)
    {
        const ToolRun run = runTool("python3", {testsDir + "/decode_contents.py", binary});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return QJsonDocument::fromJson(run.out.toUtf8()).object();
    }
    // Every file below the folder with its modification time in nanoseconds.
    QMap<QString, qint64> times(const QString &folder) const
    {
        QMap<QString, qint64> result;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat st;
            ::stat(QFile::encodeName(path).constData(), &st);
            result.insert(QDir(folder).relativeFilePath(path), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
        }
        return result;
    }
};

// The tree as "page:title:url" lines, indented by depth.
void flatten(const QJsonObject &entry, int depth, QStringList &lines)
{
    const auto text = [](const QJsonValue &v) { return v.isNull() ? QStringLiteral("(null)") : v.toString(); };
    lines << QString(depth * 2, ' ') + QString::number(entry["page"].toInt()) + ":" + text(entry["title"]) + ":" +
                 text(entry["url"]);
    for (const QJsonValue &child : entry["children"].toArray())
        flatten(child.toObject(), depth + 1, lines);
}

TEST_F(DrosselTest, FixtureTreeBecomesValidLinkedHelp)
{
    const ToolRun run = prepare();
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString err = run.err;
    EXPECT_TRUE(err.contains("drossel: /unlisted.html referenced by html files but not in contents.xml (copying file anyway)"))
        << err.toStdString();
    EXPECT_TRUE(err.contains("contents entry ../outside.html leaves the documentation folder"));
    EXPECT_TRUE(err.contains("link /../outside.html leaves the documentation folder"));
    EXPECT_TRUE(err.contains("link /../escape.png leaves the documentation folder"));

    // Nothing lands beside the output, and what the contents or links name above the root is absent.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), (QStringList{"out", "src"}));
    const QStringList written = times(out()).keys();
    QStringList expected{"contents.bin", "contents.html", "contents.xml", "css/ref.css", "guide/deep/deep.html",
                         "guide/start.html", "images/logo.png", "index.html", "ref/only.html", "ref/raw.txt",
                         "ref/tools.html", "scripts/help.js", "style.css", "unlisted.html"};
    EXPECT_EQ(written, expected);
    for (const char *name : {"css/ref.css", "scripts/help.js", "style.css", "images/logo.png", "unlisted.html",
                             "ref/raw.txt"})
        EXPECT_EQ(read(out() + "/" + name), read(src() + "/" + name)) << name;

    for (const QString &page : written) {
        if (!page.endsWith(".html"))
            continue;
        const ToolRun lint = runTool("xmllint", {"--html", "--noout", out() + "/" + page});
        EXPECT_EQ(lint.exitCode, 0) << page.toStdString();
        EXPECT_EQ(lint.err, QString()) << page.toStdString() << lint.err.toStdString();
    }
    const ToolRun links = runTool("python3", {testsDir + "/check_links.py", out()});
    EXPECT_EQ(links.exitCode, 0) << links.out.toStdString() << links.err.toStdString();

    // The page keeps the blank between inline elements, takes the template and its links point up
    // to the root; text beyond Latin-1 becomes references.
    const QByteArray index = read(out() + "/index.html");
    EXPECT_TRUE(index.contains("<p><b>x</b> <i>y</i></p>")) << index.constData();
    EXPECT_TRUE(index.contains("<title>Fixture Help</title>"));
    EXPECT_TRUE(index.contains("href=\"./style.css\""));
    EXPECT_TRUE(index.contains(QByteArray::number(QDate::currentDate().year()) + ".</p>"));
    EXPECT_TRUE(index.contains("&amp; a less-than sign &lt; stay text"));
    EXPECT_FALSE(index.contains("<macro"));
    const QByteArray start = read(out() + "/guide/start.html");
    EXPECT_TRUE(start.contains("Gr\xfc\xdf" "e &#8212; na\xef" "ve &#10003; &#28450;&#23383; &#119070;:")) << start.constData();
    EXPECT_TRUE(start.contains("href=\"../style.css\""));
    const QByteArray deep = read(out() + "/guide/deep/deep.html");
    EXPECT_TRUE(deep.contains("src=\"../../images/logo.png\"")) << deep.constData();
    EXPECT_FALSE(deep.contains("outside.html"));
    EXPECT_FALSE(deep.contains("escape.png"));
    EXPECT_TRUE(read(out() + "/contents.html").contains("Werkzeug \xfc" "bersicht &#8212; &#10003; &#119070;"));

    // The binary contents, read by a decoder of its own.
    const QJsonObject contents = decode(out() + "/contents.bin");
    QStringList quick;
    for (const QJsonValue &q : contents["quicklinks"].toArray())
        quick << q["title"].toString() + "=" + q["url"].toString();
    EXPECT_EQ(quick, (QStringList{"Fixture Help=index.html",
                                  QString::fromUtf8("Werkzeug übersicht — ✓ 𝄞=ref/tools.html")}));
    QStringList tree;
    flatten(contents["root"].toObject(), 0, tree);
    EXPECT_EQ(tree, (QStringList{
                        "1:Fixture Help:index.html",
                        "  2:Getting started:guide/start.html",
                        "    3:Deep & nested:guide/deep/deep.html#part2",
                        "  4:Reference:(null)",
                        "    5:" + QString::fromUtf8("Werkzeug übersicht — ✓ 𝄞") + ":ref/tools.html",
                        "    6:Raw notes:ref/raw.txt",
                        "    7:Only in HTML:ref/only.html",
                        "  8:Outside:(null)",
                        "  9:Web site:http://example.com/help/",
                    })) << tree.join('\n').toStdString();
    QMap<QString, QString> words;
    QString previous;
    for (const QJsonValue &w : contents["words"].toArray()) {
        const QString word = w["word"].toString();
        EXPECT_LT(previous, word);
        EXPECT_GT(word.size(), 2) << word.toStdString();
        previous = word;
        QStringList hits;
        for (const QJsonValue &h : w["hits"].toArray())
            hits << QString::number(h[0].toInt()) + "x" + QString::number(h[1].toInt());
        words.insert(word, hits.join(' '));
    }
    EXPECT_EQ(words.value("-buildall"), "5x1");
    EXPECT_EQ(words.value("fixture"), "1x2");
    EXPECT_EQ(words.value("getting"), "1x1 2x1");
    EXPECT_EQ(words.value("characters"), "2x1");
    EXPECT_EQ(words.value("html"), "7x2");
    for (const char *absent : {"the", "and", "then", "up", "gr"})
        EXPECT_FALSE(words.contains(absent)) << absent;

    // A second run rewrites nothing; a changed stylesheet is all a third run copies.
    const QMap<QString, qint64> before = times(out());
    ASSERT_EQ(prepare().exitCode, 0);
    EXPECT_EQ(times(out()), before);
    write(src() + "/css/ref.css", "code { color: red; }\n");
    ASSERT_EQ(prepare().exitCode, 0);
    const QMap<QString, qint64> after = times(out());
    for (auto it = before.begin(); it != before.end(); ++it)
        EXPECT_EQ(after.value(it.key()) != it.value(), it.key() == "css/ref.css") << it.key().toStdString();

    // A page edited after that is prepared again, alone with the word index; the run after that
    // rewrites nothing.
    QByteArray startPage = read(src() + "/guide/start.html");
    ASSERT_TRUE(startPage.contains("</body>"));
    write(src() + "/guide/start.html", startPage.replace("</body>", "<p>Zanzibar added later.</p></body>"));
    ASSERT_EQ(prepare().exitCode, 0);
    const QMap<QString, qint64> edited = times(out());
    for (auto it = after.begin(); it != after.end(); ++it)
        EXPECT_EQ(edited.value(it.key()) != it.value(), it.key() == "guide/start.html" || it.key() == "contents.bin")
            << it.key().toStdString();
    EXPECT_TRUE(read(out() + "/guide/start.html").contains("Zanzibar added later."));
    bool indexed = false;
    for (const QJsonValue &w : decode(out() + "/contents.bin")["words"].toArray())
        indexed = indexed || w["word"].toString() == "zanzibar";
    EXPECT_TRUE(indexed);
    ASSERT_EQ(prepare().exitCode, 0);
    EXPECT_EQ(times(out()), edited);

    // A run without changes reads no template; a template edited later is read and given to every
    // page, and a template that cannot be read ends the run that needs it.
    const QByteArray pageTemplate = read(src() + "/template.html");
    ASSERT_TRUE(pageTemplate.contains("</body>"));
    write(src() + "/template.html", QByteArray(pageTemplate).replace("</body>", "<p>Footer later.</p></body>"));
    ASSERT_EQ(prepare().exitCode, 0);
    EXPECT_TRUE(read(out() + "/guide/start.html").contains("Footer later."));
    EXPECT_TRUE(read(out() + "/ref/tools.html").contains("Footer later."));
    write(src() + "/template.html", "<html><body><p>unclosed</body></html>");
    const ToolRun broken = prepare();
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_TRUE(broken.err.contains("drossel: Cannot load xml file: template.html")) << broken.err.toStdString();
    QFile::remove(src() + "/template.html");
    const ToolRun missing = prepare();
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("drossel: cannot open xml file template.html")) << missing.err.toStdString();
}

// drossel's front end repeats a run without changes from its record and hands every other run to
// drossel-full: two copies of the fixture go through the same steps, one through the front end and
// one through drossel-full alone, and print and write the same.
TEST_F(DrosselTest, FrontEndRepeatsOnlyRunsWithoutChanges)
{
    const QString copies[2] = {dir.filePath("front"), dir.filePath("full")};
    for (const QString &c : copies) {
        ASSERT_TRUE(copyTree(src(), c + "/src"));
        QDir().mkpath(c + "/out");
    }
    // A copy of the front end alone, without drossel-full beside it, called by the staged name: it
    // fails where it would start drossel-full.
    const QString lone = dir.filePath("lone/drossel");
    QDir().mkpath(dir.filePath("lone"));
    ASSERT_TRUE(QFile::copy(stagedProgram("drossel"), lone));
    struct Runs
    {
        ToolRun front, full;
        bool started = false;   // the front end started drossel-full
    };
    // Both programs are called by one name, so that their messages read the same.
    auto arguments = [](const QStringList &more) {
        return QStringList{"contents.xml", "../out", ".", "-t", "template.html", "-bc", "../out/contents.bin",
                           "-hc", "../out/contents.html"} + more;
    };
    auto runBoth = [&](QStringList args, const QStringList &env = {}) {
        args = arguments(args);
        Runs r;
        r.front = runTool("bash", QStringList{"-c", "exec -a \"$0\" \"$@\"", stagedProgram("drossel"), lone} + args,
                          copies[0] + "/src", env);
        r.started = r.front.exitCode != 0 && r.front.err.contains("cannot start " + dir.filePath("lone/drossel-full"));
        if (r.started)
            r.front = runTool(stagedProgram("drossel"), args, copies[0] + "/src", env);
        QFile::remove(copies[1] + "/drossel");
        QFile::link(stagedProgram("drossel-full"), copies[1] + "/drossel");
        r.full = runTool(copies[1] + "/drossel", args, copies[1] + "/src", env);
        r.full.err.replace(copies[1] + "/drossel", stagedProgram("drossel"));
        return r;
    };
    auto expectSame = [&](const Runs &r, const char *step) {
        EXPECT_EQ(r.front.exitCode, r.full.exitCode) << step;
        EXPECT_EQ(r.front.err.toStdString(), r.full.err.toStdString()) << step;
        const ToolRun diff = runTool("diff", {"-r", "-x", ".drossel-state", "-x", ".drossel-replay",
                                              copies[0] + "/out", copies[1] + "/out"});
        EXPECT_EQ(diff.exitCode, 0) << step << "\n" << diff.out.toStdString();
    };
    auto inBoth = [&](const std::function<void(const QString &)> &change) {
        for (const QString &c : copies)
            change(c);
    };

    // A page links to a page that is not there yet.
    inBoth([&](const QString &c) {
        QByteArray page = read(c + "/src/ref/only.html");
        write(c + "/src/ref/only.html", page.replace("</body>", "<a href=\"later.html\">l</a></body>"));
    });
    // The first run writes, the second finds nothing to do and leaves its record; the third is
    // repeated from it without drossel-full.
    Runs r = runBoth({});
    expectSame(r, "first run");
    EXPECT_TRUE(r.started);
    r = runBoth({});
    expectSame(r, "second run");
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(QFileInfo::exists(copies[0] + "/out/.drossel-replay"));
    r = runBoth({});
    expectSame(r, "third run");
    EXPECT_FALSE(r.started) << r.front.err.toStdString();
    EXPECT_TRUE(r.front.err.contains("Processing html file ./guide/start.html"));
    EXPECT_TRUE(r.front.err.contains("warning: /ref/later.html referenced by html files but not in contents.xml"));

    // Whatever a run depends on, changed, goes to drossel-full; the run after that leaves a record
    // again (drossel-full alone needs no such run) and the next is repeated from it.
    const struct
    {
        const char *step;
        std::function<void(const QString &)> change;
        QStringList env;
    } changes[] = {
        {"page edited", [&](const QString &c) {
             QByteArray page = read(c + "/src/guide/start.html");
             write(c + "/src/guide/start.html", page.replace("</body>", "<p>Later.</p></body>"));
         }, {}},
        {"prepared page removed", [&](const QString &c) { QFile::remove(c + "/out/ref/tools.html"); }, {}},
        {"images folder removed", [&](const QString &c) { QDir(c + "/out/images").removeRecursively(); }, {}},
        {"linked page that was missing made",
         [&](const QString &c) { write(c + "/src/ref/later.html", "<html><body>l</body></html>"); }, {}},
        {"contents file edited", [&](const QString &c) {
             QByteArray contents = read(c + "/src/contents.xml");
             write(c + "/src/contents.xml", contents.replace("Getting started", "First steps"));
         }, {}},
        {"another locale", nullptr, {"LC_ALL=C"}},
    };
    for (const auto &c : changes) {
        if (c.change)
            inBoth(c.change);
        r = runBoth({}, c.env);
        expectSame(r, c.step);
        EXPECT_TRUE(r.started) << c.step;
        EXPECT_EQ(runTool(stagedProgram("drossel"), arguments({}), copies[0] + "/src", c.env).exitCode, 0);
        r = runBoth({}, c.env);
        expectSame(r, c.step);
        EXPECT_FALSE(r.started) << c.step;
    }
    EXPECT_TRUE(r.front.err.contains("/ref/later.html referenced by html files but not in contents.xml (copying"))
        << r.front.err.toStdString();

    // Another option, a forced rebuild and an indirect argument file go to drossel-full.
    inBoth([&](const QString &c) { write(c + "/src/args.txt", "-nocp\n"); });
    for (const QStringList &args : {QStringList{"-hctarg", "main"}, QStringList{"-buildall"}, QStringList{"@args.txt"}})
        for (int i = 0; i < 2; ++i) {
            r = runBoth(args);
            expectSame(r, args.join(' ').toUtf8().constData());
            EXPECT_TRUE(r.started || (args[0] == "-hctarg" && i == 1)) << args.join(' ').toStdString();
        }

    // A record that is no regular file is not read (a pipe would hold the reader up for good): the
    // run goes to drossel-full.
    const QString record = copies[0] + "/out/.drossel-replay";
    QFile::remove(record);
    ASSERT_EQ(::mkfifo(QFile::encodeName(record).constData(), 0600), 0);
    r = runBoth({});
    expectSame(r, "record is a pipe");
    EXPECT_TRUE(r.started);
}

// The run's own records in the output folder are read only as regular files (a pipe there would hold
// the run up for good) and written beside their names, so that a link there is replaced and what it
// points at stays.
TEST_F(DrosselTest, RunRecordsAreNeitherWaitedForNorWrittenThroughLinks)
{
    const QString victim = dir.filePath("victim.txt");
    write(victim, "keep");
    for (const char *name : {".drossel-state", ".drossel-replay"}) {
        const QString record = out() + "/" + name;
        for (const bool link : {false, true}) {
            QDir(out()).removeRecursively();
            QDir().mkpath(out());
            // The first run writes the state; the second, without changes, the replay record.
            ASSERT_EQ(prepare().exitCode, 0);
            QFile::remove(record);
            if (link)
                ASSERT_TRUE(QFile::link(victim, record));
            else
                ASSERT_EQ(::mkfifo(QFile::encodeName(record).constData(), 0600), 0);
            const ToolRun r = prepare();
            ASSERT_EQ(r.exitCode, 0) << name << ": " << r.err.toStdString();
            const QFileInfo written(record);
            EXPECT_TRUE(written.isFile() && !written.isSymLink()) << name << (link ? " link" : " pipe");
            EXPECT_FALSE(read(record).isEmpty()) << name;
            EXPECT_EQ(read(victim), QByteArray("keep")) << name;
        }
    }
}

TEST_F(DrosselTest, BadInputEndsWithTheProgramsMessageAndStatusOne)
{
    write(src() + "/broken.html", "<html><body><p>unclosed</body></html>");
    write(src() + "/broken.xml", "<contents><content url=\"broken.html\"/></contents>");
    write(src() + "/missing.xml", "<contents><content url=\"nowhere.html\"/></contents>");
    const struct
    {
        QStringList args;
        const char *message;
    } cases[] = {
        {{"none.xml", "../out"}, "drossel: Cannot load contents file none.xml."},
        {{"broken.html", "../out"}, "drossel: Cannot load contents file broken.html."},
        {{"broken.xml", "../out"}, "drossel: Cannot load xml file: ./broken.html"},
        {{"missing.xml", "../out"}, "drossel: cannot open xml file ./nowhere.html"},
        {{"-define", "=x", "contents.xml", "../out"}, "drossel: format for option should be \"-define VAR=VALUE\""},
        {{"-frobnicate", "contents.xml", "../out"}, "drossel: unrecognised option -frobnicate"},
        {{"contents.xml", "../no/such/folder"}, "drossel: Cannot write xml file: ../no/such/folder/contents.xml"},
    };
    for (const auto &c : cases) {
        const ToolRun run = drossel(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
    const ToolRun help = drossel({"-nocp", "-help", "-frobnicate"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.err.startsWith("Usage: drossel [contents_file] [output_directory] [input_directory] [template_file]\n"));
}

// An image that is not there is never newer than its copy: a run skips it without a word, and only
// "-buildall" tries to copy it, says that it cannot and goes on.
TEST_F(DrosselTest, MissingImagesAreSkippedUnlessEverythingIsRebuilt)
{
    write(src() + "/pics.html", "<html><body><img src=\"images/none.gif\"/><img src=\"images/logo.png\"/></body></html>");
    write(src() + "/pics.xml", "<contents><content url=\"pics.html\"/></contents>");
    const ToolRun run = drossel({"pics.xml", "../out"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("none.gif")) << run.err.toStdString();
    EXPECT_EQ(read(out() + "/images/logo.png"), read(src() + "/images/logo.png"));

    const ToolRun all = drossel({"pics.xml", "../out", "-buildall"});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    EXPECT_TRUE(all.err.contains("drossel: Can't copy ./images/none.gif\n")) << all.err.toStdString();
    EXPECT_TRUE(all.err.contains("Copying image ./images/logo.png verbatim..."));
    EXPECT_TRUE(all.err.contains("ORPHANED FILES REPORT"));
    EXPECT_FALSE(QFileInfo::exists(out() + "/images/none.gif"));
}

// A doxygen page loses its navigation (a navtab cell with its cell, a nav division) and its loose
// body text goes into paragraphs; text between elements that holds nothing makes none.
TEST_F(DrosselTest, DoxygenPagesLoseTheirNavigationAndWrapLooseText)
{
    write(src() + "/dox.html", "<html><body>loose<table><tr><td><div class=\"navtab\">tab</div></td><td>kept</td></tr>"
                               "</table><div class=\"nav\">nav</div><div class=\"navtab\">alone</div><p>x</p>\ntail"
                               "</body></html>");
    write(src() + "/dox.xml", "<contents><content url=\"dox.html\" drossel_filter=\"doxygen\"/></contents>");
    const ToolRun run = drossel({"dox.xml", "../out"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(read(out() + "/dox.html").toStdString(),
              "<html><body><p>loose</p><table><tr><td>kept</td></tr></table><p>x</p><p>\ntail</p></body></html>");
}

// Pages and templates as HTML writers make them: names with '-', '.' and ':' and values in
// apostrophes are read and written back; the page still gets its template.
TEST_F(DrosselTest, PagesAndTemplatesWithHtmlNamesAreRead)
{
    write(src() + "/dox.html",
          "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" \"x.dtd\">\n"
          "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\"><head>"
          "<meta http-equiv=\"Content-Type\" content=\"text/xhtml;charset=UTF-8\"/><title>Dox</title></head>"
          "<body><a class='el' href='dox.html' data-x.y=\"1\">self</a></body></html>");
    write(src() + "/dox.xml", "<contents><content url=\"dox.html\"/></contents>");
    write(src() + "/dox-template.html",
          "<html><head><meta http-equiv=\"X-UA-Compatible\" content=\"IE=9\"/>"
          "<import element_type=\"title\" import_root=\"1\"/></head><body><import element_type=\"body\"/>"
          "</body></html>");
    const ToolRun run = drossel({"dox.xml", "../out", ".", "-t", "dox-template.html"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(read(out() + "/dox.html").toStdString(),
              "<html><head><meta http-equiv=\"X-UA-Compatible\" content=\"IE=9\"/><title>Dox</title></head>"
              "<body><a class=\"el\" href=\"dox.html\" data-x.y=\"1\">self</a></body></html>");
}

TEST_F(DrosselTest, ContentsWithoutEntriesGiveAnEmptyRoot)
{
    write(src() + "/empty.xml", "<contents><section/></contents>");
    ASSERT_EQ(drossel({"empty.xml", "../out", "-nocp", "-bc", "../out/contents.bin"}).exitCode, 0);
    const QJsonObject contents = decode(out() + "/contents.bin");
    EXPECT_EQ(contents["quicklinks"].toArray().size(), 0);
    EXPECT_EQ(contents["root"].toObject()["title"].toString("null"), "");
    EXPECT_EQ(contents["root"].toObject()["children"].toArray().size(), 0);
    EXPECT_EQ(contents["words"].toArray().size(), 0);
}

TEST(DrosselLinks, CleaningAndRootPrefix)
{
    const std::pair<const char *, const char *> cleaned[] = {
        {"/a/b/../d", "/a/d"}, {"/a/./b", "/a/b"}, {"/a//b", "/a/b"}, {"a/../b", "a/../b"},
        {"../../images/x.gif", "../../images/x.gif"}, {".//style.css", "./style.css"}, {"/a/.b/..c", "/a/.b/..c"},
    };
    for (const auto &[in, want] : cleaned) {
        QString text = QString::fromLatin1(in);
        cleanLinkPath(text);
        EXPECT_EQ(text, QString::fromLatin1(want)) << in;
    }
    const std::pair<const char *, bool> names[] = {
        {"a/b.html", true}, {"a\\b.html", true}, {"./a.html", true}, {"a//b", true}, {"a/..b/c", true},
        {"", false}, {"/", false}, {"//", false}, {"/a", false}, {"\\a", false}, {"c:/a", false},
        {"..", false}, {"a/../b", false}, {"a\\..\\b", false}, {"a/..", false}, {"../a", false},
    };
    for (const auto &[name, below] : names)
        EXPECT_EQ(staysBelowRoot(QString::fromLatin1(name)), below) << name;
    EXPECT_EQ(rootPrefix("/index.html"), "./");
    EXPECT_EQ(rootPrefix("/guide/p.html"), "../");
    EXPECT_EQ(rootPrefix("/guide/deep/p.html"), "../../");
    QString title = QString::fromUtf8("a & <b> \"c\" 'd' ·");
    escapeEntities(title);
    EXPECT_EQ(title, "a &amp; &lt;b&gt; &quot;c&quot; &apos;d&apos; &middot;");
}

TEST(DrosselTemplate, ApplyNeedsATemplate)
{
    PageTemplate page;
    try {
        page.apply();
        FAIL();
    } catch (const HException &e) {
        EXPECT_EQ(e.message(), "no template file loaded");
    }
}


} // namespace

TEST(DrosselProgram, LoadsTheCoreLibraryOnly)
{
    expectCoreLibraryOnly(stagedProgram("drossel-full"));
    // The front end loads no toolkit library at all.
    for (const QString &name : loadedLibraries(stagedProgram("drossel")))
        EXPECT_FALSE(name.startsWith(QLatin1String("libQt"))) << name.toStdString();
}
