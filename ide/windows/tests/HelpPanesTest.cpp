// The help panes and the help page view over pages that drossel prepared.

#include "foundation/FileUtil.h"
#include "foundation/ProductIdentity.h"
#include "ide/mainwindow/tests/VeskWindowFixture.h"
#include "ide/mainwindow/VeskWindow.h"
#include "build/JobQueue.h"
#include "ide/mainwindow/VeskWindowActions.h"
#include "ide/mainwindow/VeskWindowPrint.h"
#include "ide/ui/GUIBuilder.h"
#include "ide/windows/tools/FavoritesWindow.h"
#include "ide/windows/tools/HelpHeader.h"
#include "ide/windows/tools/HelpPanes.h"
#include "ide/windows/tools/HelpPdfImport.h"
#include "ide/windows/tools/HelpSystem.h"
#include "ide/windows/tools/HelpView.h"
#include "ide/windows/tools/PDFViewer.h"
#include "ide/windows/tools/PdfPages.h"
#include "tools/testsupport/MissingTool.h"
#include "ui/dialogs/FindDialog.h"
#include "ui/controls/TextLogWidget.h"
#include "ui/controls/VeskLineEdit.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/VeskStatusBar.h"
#include "ui/widgets/tests/WidgetTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QMimeData>
#include <QPdfDocument>
#include <QPrinter>
#include <QRegularExpression>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextList>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The parent folder is made first, so a test can name a path such as guide/alpha.htm in a folder
// that does not exist yet. An existing file is replaced whole. A failed open ends just this
// helper: the ASSERT marks the test as failed, but the caller goes on with its next statement.
void writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// Runs a command line tool to its end and returns what it wrote to standard output; standard error
// is left out. A caller that passes status gets the exit code, or -1 when the tool crashed, so
// comparing with 0 covers both kinds of failure.
QByteArray pdfToolOutput(const QString &program, const QStringList &args, int *status = nullptr)
{
    QProcess p;
    p.start(program, args);
    // Blocks without turning the test's event loop, for at most one minute.
    p.waitForFinished(60000);
    if (status)
        *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

// Five pages, each saying its number, with a two-level outline: a title beyond Latin-1 and an
// empty one (under a closed entry) among them.
const char outlinePostScript[] =
    "%!PS\n/Helvetica findfont 14 scalefont setfont\n"
    "1 1 5 { /n exch def 72 700 moveto (Page number ) show n 3 string cvs show showpage } for\n"
    "[ /Title (Getting started) /Page 1 /Count 2 /OUT pdfmark\n"
    "[ /Title (New project) /Page 2 /OUT pdfmark\n"
    "[ /Title <FEFF03A903BC03AD03B303B100200031> /Page 3 /OUT pdfmark\n"
    "[ /Title (Debugging) /Page 4 /Count -1 /OUT pdfmark\n"
    "[ /Title () /Page 5 /OUT pdfmark\n";

// Has Ghostscript turn PostScript into a PDF, by way of a .ps file beside the target that is
// removed again before the return. True needs both an exit code of 0 and the PDF on disk. Parent
// folders are created, so tests may ask for docs/a/manual.pdf straight away.
bool makePdf(const QString &pdf, const QByteArray &postScript)
{
    const QString ps = pdf + QStringLiteral(".ps");
    QDir().mkpath(QFileInfo(pdf).path());
    QFile f(ps);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(postScript);
    // Closing writes out the buffered text; gs opens the same file by name just below and would
    // otherwise find it short or empty.
    f.close();
    int status = -1;
    pdfToolOutput(QStringLiteral("gs"), {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", "-sOutputFile=" + pdf, ps},
               &status);
    QFile::remove(ps);
    return status == 0 && QFileInfo::exists(pdf);
}

// The outline file names in the environment setting, in the order of import. A name may stand here
// without a row in the contents pane: a damaged PDF or a broken outline file keeps its name, so
// tests compare this list and the row count separately.
QStringList importedNames()
{
    return environmentSettings->value(EnvironmentSetting::HelpSystemFilesList)->stringListValue();
}

// Texts come back as the actions hold them, with the & of the shortcut letter, so a comparison has
// to say "&Remove" and not "Remove".
QStringList menuTexts(VeskPopupMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions())
        if (!action->isSeparator())
            texts << action->text();
    return texts;
}

// The outline below an entry against qpdf's: titles (an empty one shows the PDF's base name) and
// pages, level by level.
void expectOutline(QTreeWidgetItem *item, const QJsonArray &kids, const QString &baseName)
{
    // The count is asserted before any child is touched, because the loop takes children by the
    // indices of the JSON array and item->child(i) is null past the end. In a nested call the
    // ASSERT leaves that level alone; the levels above go on with their next entries.
    ASSERT_EQ(item->childCount(), kids.size()) << item->text(0).toStdString();
    for (int i = 0; i < kids.size(); ++i) {
        const QJsonObject kid = kids[i].toObject();
        QTreeWidgetItem *child = item->child(i);
        const QString title = kid["title"].toString();
        EXPECT_EQ(child->text(0), title.isEmpty() ? baseName : title);
        // Column 4 of a row holds the target page counted from 1, the same way qpdf counts in
        // destpageposfrom1, so the two compare without an offset.
        EXPECT_EQ(child->text(4).toInt(), kid["destpageposfrom1"].toInt()) << title.toStdString();
        expectOutline(child, kid["kids"].toArray(), baseName);
    }
}

// Looks the tools up on the PATH and stops at the first one not found, whose name goes into
// missing. When the result is false, missing is left as it was.
bool pdfToolsMissing(QString &missing)
{
    for (const char *tool : {"gs", "pdftohtml", "qpdf", "pdftotext"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            missing = QString::fromLatin1(tool);
            return true;
        }
    return false;
}

// The contents pane by itself, every row open, for its picture; it goes back to its dock afterwards.
void saveContentsPicture(HelpContentsWidget *contents, int height, const char *name)
{
    // The parent is remembered because setParent(nullptr) turns the pane into a window of its own,
    // which lets it be resized and shown apart from the main window. Rows stay expanded
    // afterwards, so a test that checks which rows are open has to do it before taking the
    // picture.
    QWidget *dock = contents->parentWidget();
    contents->setParent(nullptr);
    contents->list()->expandAll();
    contents->resize(260, height);
    contents->show();
    saveScreen(contents, QString::fromLatin1(name));
    contents->hide();
    contents->setParent(dock);
}

} // namespace

// Gives each test an installation folder and a user data folder of its own, both temporary, and
// points the process at them. These places are process-wide (an environment variable, the install
// folders, the modules), so what SetUp changes for the folders TearDown puts back for the tests
// that follow.
class HelpPanesTest : public VeskWindowFixture
{
protected:
    QTemporaryDir install;
    QTemporaryDir data;
    QByteArray savedData;
    QString savedInstall;
    // The html folder of the temporary installation. It starts out empty; tests that never call
    // prepare() or prepareSample() rely on that to show that a PDF import writes nothing there.
    QString html;

    void SetUp() override
    {
        VeskWindowFixture::SetUp();
        // The installation made below has no pages module: the build's.
        PDFViewer::setPagesModule(QStringLiteral(KESTRUN_STAGE_DIR "/bin/" KESTRUN_PDF_PAGES_MODULE));
        // Like the pages module, the printer module is named by its full path in the build's stage
        // folder, since the temporary installation has no bin folder to load it from.
        setPrinterModule(QStringLiteral(KESTRUN_STAGE_DIR "/bin/" KESTRUN_PRINTER_MODULE));
        savedData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        // Has to be read before initInstallDirs() below replaces it, or TearDown would restore the
        // temporary folder.
        savedInstall = installDir();
        // The function takes the path of the program and its length of argument list, as main()
        // would get them. With <install>/bin/kestrun as the program, installDir() names the
        // temporary folder; TearDown uses the same form with the saved folder to get back.
        initInstallDirs(QFile::encodeName(install.path() + "/bin/kestrun").constData(), 1);
        html = installDir() + "/html";
        QDir().mkpath(html);
    }
    void TearDown() override
    {
        // The PDF import tests point this global at a HelpSystem on their own stack, which is gone
        // by the time TearDown runs. It is cleared before the base class takes the window down, so
        // that nothing there can follow it to a dead object.
        helpSystem = nullptr;
        // qgetenv() gives an empty array for a variable that is not set. Writing that back would
        // leave the variable set but empty, so it is removed instead.
        if (savedData.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", savedData);
        initInstallDirs(QFile::encodeName(savedInstall + "/bin/kestrun").constData(), 1);
        VeskWindowFixture::TearDown();
    }
    // Pages prepared by drossel from a source folder of the test's.
    void prepare(const QString &source)
    {
        QProcess drossel;
        // drossel gets contents.xml and "." as relative names, so it must run inside the source
        // folder. Its results go to absolute paths: the pages into html and the binary contents
        // into html/contents.bin, where the tests tell HelpSystem to look.
        drossel.setWorkingDirectory(source);
        drossel.start(QStringLiteral(KESTRUN_STAGE_DIR "/bin/drossel"),
                      {"contents.xml", html, ".", "-bc", html + "/contents.bin"});
        ASSERT_TRUE(drossel.waitForFinished(60000));
        // A failure here returns from prepare() but not from the test, which then runs on without
        // its pages; the first error in the output is the one to read.
        ASSERT_EQ(drossel.exitCode(), 0) << drossel.readAllStandardError().toStdString();
    }
    // The sample pages, written in a folder of their own and prepared.
    void prepareSample()
    {
        // The source folder is deleted when this method returns. That works because prepare()
        // waits for drossel to finish, and the tests read just the copies in html. A test that
        // needs the folder longer calls writeSource() and prepare() with its own.
        QTemporaryDir source;
        writeSource(source.path());
        prepare(source.path());
    }
    // The word counts in these pages decide the rankings the tests expect: "widget" stands 5 times
    // in Alpha and once each in Beta and Home, "gizmo-x" twice in Alpha and once in Beta,
    // "qstring" twice in Home alone. The plurals "widgets" and "qstrings" count as other words.
    // Changing a text means checking those expectations again.
    void writeSource(const QString &source)
    {
        // One root page with three children, one of each kind: a book with a title but no page, a
        // page, and a web link. The pages carry no title here; the tests expect the one from the
        // page's own <title>, such as "Home" for home.htm.
        writeText(source + "/contents.xml",
                  "<contents><content url=\"home.htm\"><content title=\"Guide\">"
                  "<content url=\"guide/alpha.htm\"/><content url=\"guide/beta.htm\"/></content>"
                  "<content url=\"links.htm\"/><content title=\"Site\" url=\"http://example.com/\"/>"
                  "</content></contents>");
        writeText(source + "/home.htm", "<html><head><title>Home</title></head><body><links/><p>Welcome to the widget "
                                        "help: qstring qstring widgets.</p></body></html>");
        // The block is marked to be left out when the IDE is this product, so the product's real
        // short name is built into the condition. Tests that look for "Hidden text" in the view or
        // in print expect not to find it.
        writeText(source + "/guide/alpha.htm",
                  "<html><head><title>Alpha</title></head><body><p>Alpha widget widget widget widget widget and "
                  "gizmo-x gizmo-x. <!-- #htmlifnot ide=(" +
                      QByteArray(productShortName()) +
                      ") -->Hidden text<!-- #endhtmlif --></p></body></html>");
        writeText(source + "/guide/beta.htm", "<html><head><title>Beta</title></head><body><p>Beta widget gizmo-x "
                                              "qstrings.</p></body></html>");
        writeText(source + "/links.htm", "<html><head><title>Links</title></head><body><links/><p>Sections "
                                         "follow.</p></body></html>");
    }
};

TEST_F(HelpPanesTest, ContentsIndexAndSearchOverDrosselsOutput)
{
    prepareSample();
    window().show();
    HelpSystem help(&window(), html + "/contents.xml", html + "/contents.bin");
    help.initialize();
    // Records the page requests of the three panes: argument 0 is the page's path, argument 1 the
    // list of words to highlight. Its count is what shows that a click did nothing.
    QSignalSpy shown(&help, &HelpSystem::helpSelectionChanged);

    // Contents: the tree as the file holds it, books and pages with their icons.
    HelpContentsList *list = help.contentsPane()->list();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    auto *home = static_cast<HelpContentsListItem *>(list->topLevelItem(0));
    EXPECT_EQ(home->title(), "Home");
    ASSERT_EQ(home->childCount(), 3);
    auto *guide = static_cast<HelpContentsListItem *>(home->child(0));
    EXPECT_EQ(guide->title(), "Guide");
    EXPECT_EQ(guide->child(1)->text(0), "Beta");
    EXPECT_TRUE(static_cast<HelpContentsListItem *>(home->child(2))->webLink);
    EXPECT_EQ(help.contentsPane()->homeURL(), html + "/home.htm");
    help.contentsPane()->clicked(guide);
    EXPECT_EQ(shown.count(), 0);   // a book without a page shows nothing
    help.contentsPane()->clicked(guide->child(0));
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.last()[0].toString(), html + "/guide/alpha.htm");
    help.contentsPane()->clicked(home->child(2));
    EXPECT_EQ(shown.count(), 1);   // a web link is not shown by a click
    // nextTopic() moves on from the topic set here, so the start is fixed first: from Alpha the
    // next entry in the tree is Beta.
    help.contentsPane()->setTopic(guide->child(0));
    help.contentsPane()->nextTopic();
    EXPECT_EQ(shown.last()[0].toString(), html + "/guide/beta.htm");
    // The section after # takes no part in the match, so links.htm#x finds the entry for
    // links.htm.
    EXPECT_EQ(help.contentsPane()->syncContents(html + "/links.htm#x")->title(), "Links");
    // The path is a flat list of title and address pairs from the root down to the entry. A book
    // without a page still takes two places, its address being empty: Guide is followed by "".
    EXPECT_EQ(help.contentsPane()->itemPath(guide->child(1)),
              (QStringList{"Home", html + "/home.htm", "Guide", "", "Beta", html + "/guide/beta.htm"}));
    saveContentsPicture(help.contentsPane(), 400, "help-contents-pane");

    // Index: alphabetical, typing selects the nearest word, Return lists the pages ranked.
    HelpIndexWindow *index = help.indexPane();
    QStringList words;
    for (int i = 0; i < index->list()->topLevelItemCount(); ++i)
        words << index->list()->topLevelItem(i)->text(0);
    // Comparing with a sorted copy checks the order of all rows without naming the words, so the
    // sample pages can gain words freely. The sort is by character code and case-sensitive.
    QStringList sorted = words;
    sorted.sort();
    EXPECT_EQ(words, sorted);
    EXPECT_TRUE(words.contains("gizmo-x"));
    index->resize(260, 400);
    index->show();
    // Typed in capitals on purpose: the lookup ignores case. "QSTR" begins both "qstring" and
    // "qstrings", and the earlier of the two is selected.
    QTest::keyClicks(index->wordField(), "QSTR");
    EXPECT_EQ(index->currentWord(), "qstring");
    // Return looks up the selected entry, not the four letters typed. The best page is shown at
    // once along with the list, so a single hit needs no further click.
    QTest::keyClick(index->wordField(), Qt::Key_Return);
    EXPECT_EQ(index->resultLabel()->text(), "3. Choose a topic (1 found)");
    EXPECT_EQ(shown.last()[0].toString(), html + "/home.htm");
    EXPECT_EQ(shown.last()[1].toStringList(), QStringList{"qstring"});
    index->wordField()->setText("widget");
    index->searchClicked();
    ASSERT_EQ(index->topics()->topLevelItemCount(), 3);
    EXPECT_EQ(index->topics()->topLevelItem(0)->text(0), "Alpha");   // 5 times beats 1 time
    EXPECT_EQ(shown.last()[0].toString(), html + "/guide/alpha.htm");
    const int before = shown.count();
    index->searchClicked();   // the entry on show again does nothing
    EXPECT_EQ(shown.count(), before);
    saveScreen(index, "help-index-pane");

    // Search: pages with more of the words first, then more occurrences.
    HelpSearchWindow *search = help.searchPane();
    search->resize(260, 400);
    search->show();
    // The comma and the space both separate, leaving two words. Alpha and Beta hold both, Home
    // just "widget", so Home comes last. Between the first two the occurrences decide: 5 + 2 = 7
    // in Alpha against 1 + 1 = 2 in Beta.
    search->wordField()->setText("widget, gizmo-x");
    search->findChild<QPushButton *>("search-button")->click();
    ASSERT_EQ(search->topics()->topLevelItemCount(), 3);
    EXPECT_EQ(search->topics()->topLevelItem(0)->text(0), "Alpha");
    EXPECT_EQ(search->topics()->topLevelItem(1)->text(0), "Beta");
    EXPECT_EQ(search->topics()->topLevelItem(2)->text(0), "Home");
    EXPECT_EQ(search->resultLabel()->text(), "2. Choose a topic (3 found)");
    EXPECT_EQ(shown.last()[1].toStringList(), (QStringList{"widget", "gizmo-x"}));
    saveScreen(search, "help-search-pane");
    // Typing alone searches nothing: the list, the label and the page on show stay.
    const int shownBefore = int(shown.count());
    search->wordField()->clear();
    QTest::keyClicks(search->wordField(), "qstring");
    EXPECT_EQ(search->topics()->topLevelItemCount(), 3);
    EXPECT_EQ(search->topics()->topLevelItem(0)->text(0), "Alpha");
    EXPECT_EQ(search->resultLabel()->text(), "2. Choose a topic (3 found)");
    EXPECT_EQ(shown.count(), shownBefore);
    // Now the search runs with the new text: "qstring" is in Home alone, so the three rows give
    // way to one.
    QTest::keyClick(search->wordField(), Qt::Key_Return);
    ASSERT_EQ(search->topics()->topLevelItemCount(), 1);
    EXPECT_EQ(search->topics()->topLevelItem(0)->text(0), "Home");

    // An editor's keyword opens the index on it.
    help.showHelpOnKeyword("Gizmo-X");
    EXPECT_EQ(index->wordField()->text(), "gizmo-x");   // the chosen entry's word
    // The last page shown before the keyword was home.htm, so this can hold only if the keyword
    // call itself showed a page. Alpha wins with two occurrences of "gizmo-x" to Beta's one.
    EXPECT_EQ(shown.last()[0].toString(), html + "/guide/alpha.htm");

    // The page view: conditional blocks, highlights, the next word, the trail and "In this section".
    HelpView view;
    view.resize(600, 400);
    view.show();
    view.showPage(html + "/guide/alpha.htm", QString());
    EXPECT_FALSE(view.plainText().contains("Hidden text"));
    view.findWords({"widget"}, false);
    // One highlight for each "widget" in Alpha. The current word counts from 1, not 0, and starts
    // at the first match.
    EXPECT_EQ(view.view()->extraSelections().size(), 5);
    EXPECT_EQ(view.currentWord(), 1);
    view.findNextWord();
    EXPECT_EQ(view.currentWord(), 2);
    EXPECT_EQ(view.header()->title(), "Alpha");
    EXPECT_EQ(view.header()->linkRects().size(), 2);   // Home > Guide
    saveScreen(&view, "help-page-view");
    view.showPage(html + "/links.htm", QString());
    EXPECT_TRUE(view.plainText().contains("Sections follow."));
    view.showPage(html + "/home.htm", QString());
    EXPECT_TRUE(view.plainText().contains("In this section")) << view.plainText().toStdString();
    // The list made for <links/> puts each subpage on a line of its own, in contents order, and
    // includes the web link.
    EXPECT_TRUE(view.plainText().contains("Links\nSite")) << view.plainText().toStdString();
    EXPECT_FALSE(view.plainText().contains("Guide"));   // a book without a page is not listed
}

TEST_F(HelpPanesTest, DamagedContentsFilesNeverCrash)
{
    prepareSample();
    QFile f(html + "/contents.bin");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    f.close();
    HelpSystem help(&window(), html + "/contents.xml", html + "/contents.bin");
    // Starts with an empty file and grows by three bytes, always staying short of the full length,
    // so each of these files lacks at least its last byte. initialize() has to live through the
    // damage; the direct read after it gives the verdict.
    for (qsizetype cut = 0; cut < good.size(); cut += 3) {
        writeText(html + "/contents.bin", good.left(cut));
        help.initialize();
        EXPECT_FALSE(help.readContentsFile(html + "/contents.bin")) << cut;
    }
    // Counts far beyond the bytes left are refused at once.
    writeText(html + "/contents.bin", QByteArray("\x7f\xff\xff\xff", 4) + QByteArray(64, '\0'));
    // The leading count, taken high byte first, is 0x7fffffff or 2147483647, while 64 bytes follow
    // it. Reserving room for that many entries before comparing with the bytes left would take
    // gigabytes.
    help.initialize();
    EXPECT_EQ(help.quickLinks().size(), 0);
    // A pipe in its place is not opened (the open would wait for a writer).
    ASSERT_TRUE(QFile::remove(html + "/contents.bin"));
    // mkfifo() fails when the name is already taken, which is why the regular file is removed
    // first. A later writeText() on this path would wait for a reader.
    ASSERT_EQ(::mkfifo(QFile::encodeName(html + "/contents.bin").constData(), 0600), 0);
    help.initialize();
    EXPECT_FALSE(help.readContentsFile(html + "/contents.bin"));
    EXPECT_EQ(help.quickLinks().size(), 0);
}

TEST_F(HelpPanesTest, IndexLookupIsFastOnALargeIndex)
{
    HelpSystem help(&window(), html + "/contents.xml", html + "/contents.bin");
    HelpIndexList *list = help.indexPane()->list();
    QList<QTreeWidgetItem *> items;
    for (int i = 0; i < 10000; ++i) {
        auto *item = new HelpIndexListItem;
        // Padded to five digits, so alphabetical and numerical order agree: word00999 comes before
        // word01000. The lookups below ask for "Word..." with a capital, which also keeps the path
        // that ignores case in the measurement.
        item->setText(0, QStringLiteral("word%1").arg(i, 5, 10, QLatin1Char('0')));
        items << item;
    }
    // Sorting is put off while the rows go in and done once afterwards, instead of after each
    // change. The list owns the items from addTopLevelItems() on, so nothing here deletes them.
    list->suspendSorting();
    list->addTopLevelItems(items);
    list->resumeSorting();
    QElapsedTimer timer;
    timer.start();
    // Every seventh word is asked for, about 1430 lookups spread over the whole list, so words at
    // the end weigh as much as those at the start. The limit below is on the average: 1000000 ns,
    // one millisecond, per lookup.
    for (int i = 0; i < 10000; i += 7)
        ASSERT_NE(help.indexPane()->findWord(QStringLiteral("Word%1").arg(i, 5, 10, QLatin1Char('0'))), nullptr);
    // Well under a millisecond per key even in a sanitizer build.
    EXPECT_LT(timer.nsecsElapsed() / (10000 / 7), 1000000);

}

// The panes with the tools of the PDF import at hand, and a folder for the documents.
class HelpPdfImportTest : public HelpPanesTest
{
protected:
    void SetUp() override
    {
        // The base runs before the tools are looked for, because TearDown is called even when
        // SetUp ends early and it restores what this call has saved.
        HelpPanesTest::SetUp();
        QString missing;
        if (pdfToolsMissing(missing))
            KESTRUN_MISSING_TOOL() << missing.toStdString() << " is not installed";
    }

    // Kept apart from install and data, so the checks of those two folders see just what the
    // import itself wrote.
    QTemporaryDir docs;
};

TEST_F(HelpPdfImportTest, ImportedPdfShowsItsOutlineAndOpensItsPages)
{
    // Two dots on purpose: the base name ends at the first one, so both the outline file and the
    // row are called "user", not "user.guide".
    const QString pdf = docs.path() + "/user.guide.pdf";
    ASSERT_TRUE(makePdf(pdf, outlinePostScript));
    installHelpWindowMakers();
    window().tabbedDocumentInterface();
    HelpSystem help(&window(), html + "/contents.xml", html + "/contents.bin");
    helpSystem = &help;
    help.initialize();
    QSignalSpy pages(&help, &HelpSystem::pdfPageSelected);
    HelpContentsList *list = help.contentsPane()->list();

    help.contentsPane()->importPDFFiles({pdf});
    // The conversion runs in the background and needs the event loop, which this macro keeps
    // turning for up to 30 seconds. Both conditions are waited for: an idle queue alone could also
    // mean that the row has not been added yet. The sample pages were not prepared, so the PDF is
    // the only top row.
    QTRY_VERIFY_WITH_TIMEOUT(!help.contentsPane()->conversionQueue()->isRunning() && list->topLevelItemCount() == 1,
                             30000);
    // The outline is kept in the user's data folder under the PDF's base name; nothing goes into
    // the installation.
    EXPECT_EQ(importedNames(), QStringList{"user.xml"});
    EXPECT_TRUE(QFileInfo::exists(helpPdfOutlineFolder() + "/user.xml"));
    EXPECT_TRUE(helpPdfOutlineFolder().startsWith(data.path()));
    EXPECT_TRUE(QDir(html).isEmpty());
    EXPECT_EQ(QDir(helpPdfOutlineFolder()).entryList(QDir::Files), QStringList{"user.xml"});

    auto *document = static_cast<HelpContentsListItem *>(list->topLevelItem(0));
    EXPECT_EQ(document->kind, 1);
    EXPECT_EQ(document->text(0), "user");
    EXPECT_EQ(document->text(3), pdf);
    EXPECT_TRUE(document->isExpanded());
    // qpdf reads the outline independently of the converter behind the import, so an error in the
    // latter cannot hide in the expected values.
    const QJsonDocument json = QJsonDocument::fromJson(pdfToolOutput("qpdf", {"--json", pdf}));
    const QJsonArray outline = json.object()["outlines"].toArray();
    ASSERT_EQ(outline.size(), 2);
    expectOutline(document, outline, "user");
    EXPECT_EQ(document->child(0)->child(1)->text(0), QString::fromUtf8("Ωμέγα 1"));
    // The PDF marks this entry as open (its count is positive), yet the pane opens the document
    // row alone.
    EXPECT_FALSE(document->child(0)->isExpanded());

    // Every entry opens the viewer at its page, and that page holds what pdftotext reads there.
    QPdfDocument reference;
    ASSERT_EQ(reference.load(pdf), QPdfDocument::Error::None);
    // Collects the rows level by level: the document, its 2 entries and their 3 children, 6 in
    // all. The loop goes by index because push_back() may move the vector's storage, which would
    // break an iterator.
    std::vector<QTreeWidgetItem *> entries{document};
    for (size_t i = 0; i < entries.size(); ++i)
        for (int c = 0; c < entries[i]->childCount(); ++c)
            entries.push_back(entries[i]->child(c));
    for (QTreeWidgetItem *item : entries) {
        SCOPED_TRACE(item->text(0).toStdString());
        const int before = int(pages.count());
        help.contentsPane()->clicked(item);
        // Exactly one new signal per click. The ASSERT also guards pages.last() below, which would
        // otherwise report the page of the row before.
        ASSERT_EQ(pages.count(), before + 1);
        const int page = pages.last()[1].toInt();
        // The document row stands for page 1; the entries below carry their page in column 4.
        EXPECT_EQ(page, item == document ? 1 : item->text(4).toInt());
        auto *viewer = qobject_cast<PDFViewer *>(window().pdfViewer(pdf));
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(viewer->currentPage(), page);
        const QString expected = QString::fromUtf8(
            pdfToolOutput("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), pdf, "-"}));
        // QPdfDocument counts pages from 0 and the viewer from 1, hence the - 1. Both texts are
        // reduced to single spaces, since the two readers need not break lines alike.
        EXPECT_EQ(reference.getAllText(viewer->currentPage() - 1).text().simplified(), expected.simplified());
        // Guards the comparison above, which two empty texts would pass too.
        EXPECT_TRUE(expected.contains(QStringLiteral("Page number %1").arg(page)));
    }

    // The document stays through a rebuild of the panes, once.
    help.initialize();
    help.initialize();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    expectOutline(list->topLevelItem(0), outline, "user");
    saveContentsPicture(help.contentsPane(), 300, "help-contents-imported-pdf");
}

TEST_F(HelpPdfImportTest, PdfImportsKeepOneNamePerPdfAndReportDamagedOnes)
{
    const QString first = docs.path() + "/a/manual.pdf";
    // Both "manual.pdf" and "manual.v2.pdf" have the base name "manual"; they lie in different
    // folders, so this is a clash of outline names, not of files.
    const QString second = docs.path() + "/b/manual.v2.pdf";
    const QString damaged = docs.path() + "/damaged.pdf";
    const QString upper = docs.path() + "/c/UPPER.PDF";
    ASSERT_TRUE(makePdf(first, outlinePostScript));
    ASSERT_TRUE(makePdf(second, "%!PS\n72 700 moveto showpage\n[ /Title (Second manual) /Page 1 /OUT pdfmark\n"));
    ASSERT_TRUE(makePdf(upper, "%!PS\nshowpage\n"));
    {
        QFile in(first);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        // The first third of a good PDF still starts with a PDF header but has lost the end of the
        // file, so it passes for a PDF until the converter tries to read it.
        writeText(damaged, in.read(in.size() / 3));
    }
    writeText(docs.path() + "/notes.txt", "not a PDF");
    HelpSystem help(&window(), html + "/contents.xml", html + "/contents.bin");
    helpSystem = &help;
    help.initialize();
    HelpContentsWidget *contents = help.contentsPane();
    HelpContentsList *list = contents->list();

    // Dragging a PDF over the pane says what a drop does.
    QMimeData pdfs;
    // A mixed drag: one PDF, with its suffix in capitals, and a text file. The same data is used
    // again for the drop further down, where just the PDF may turn into a row.
    pdfs.setUrls({QUrl::fromLocalFile(upper), QUrl::fromLocalFile(docs.path() + "/notes.txt")});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &pdfs, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(contents, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(window().veskStatusBar()->currentMessage(), "Integrate PDF file into help system.");
    QMimeData text;
    text.setText("some words");
    QDragEnterEvent enterText(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(contents, &enterText);
    // Dragged text is accepted as well, so acceptance alone does not tell the two apart; the
    // status bar does, and the earlier message has to go away.
    EXPECT_TRUE(enterText.isAccepted());
    EXPECT_EQ(window().veskStatusBar()->currentMessage(), "");

    contents->importPDFFiles({damaged, first, second, docs.path() + "/notes.txt"});
    QTRY_VERIFY_WITH_TIMEOUT(!contents->conversionQueue()->isRunning() && list->topLevelItemCount() == 2, 30000);
    // Two PDFs with one base name get a name each; the damaged one is named in the log and adds
    // nothing.
    EXPECT_EQ(importedNames(), (QStringList{"damaged.xml", "manual.xml", "manual-2.xml"}));
    EXPECT_EQ(list->topLevelItem(0)->text(3), first);
    EXPECT_EQ(list->topLevelItem(1)->text(3), second);
    // This PDF's outline has a single top entry, and the document row bears its title. With two
    // top entries the row shows the base name, as "user" does in the test above, and so does a PDF
    // with no outline, UPPER below.
    EXPECT_EQ(list->topLevelItem(1)->text(0), "Second manual");
    EXPECT_FALSE(QFileInfo::exists(helpPdfOutlineFolder() + "/damaged.xml"));
    QString log;
    for (int i = 0; i < contents->conversionLog()->lineCount(); ++i)
        log += contents->conversionLog()->lineText(i) + '\n';
    EXPECT_TRUE(log.contains("Convert damaged.pdf")) << log.toStdString();
    EXPECT_TRUE(log.contains("Error: " + damaged + " is not a PDF file the converter can read")) << log.toStdString();
    // The folder listing is sorted by name, not by import: "-" comes before ".", so manual-2.xml
    // stands ahead of manual.xml here and after it in the setting.
    EXPECT_EQ(QDir(helpPdfOutlineFolder()).entryList(QDir::Files), (QStringList{"manual-2.xml", "manual.xml"}));
    EXPECT_TRUE(QDir(html).isEmpty());

    // Importing the first again keeps its name; dropping an upper-case .PDF imports it.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &pdfs, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(contents, &drop);
    QTRY_VERIFY_WITH_TIMEOUT(!contents->conversionQueue()->isRunning() && list->topLevelItemCount() == 3, 30000);
    EXPECT_EQ(importedNames(), (QStringList{"damaged.xml", "manual.xml", "manual-2.xml", "UPPER.xml"}));
    EXPECT_EQ(list->topLevelItem(2)->text(0), "UPPER");

    // A name that looks like an option of the converter is still a file to it.
    ASSERT_TRUE(QFile::copy(upper, docs.path() + "/-q.pdf"));
    const QString folder = QDir::currentPath();
    // The name can start with a dash only when it is relative, so the current folder is moved to
    // the documents for the call. It is put back before the wait, and the row still has to hold
    // the absolute path.
    QDir::setCurrent(docs.path());
    contents->importPDFFiles({"-q.pdf"});
    QDir::setCurrent(folder);
    QTRY_VERIFY_WITH_TIMEOUT(!contents->conversionQueue()->isRunning() && list->topLevelItemCount() == 4, 30000);
    EXPECT_EQ(list->topLevelItem(3)->text(3), docs.path() + "/-q.pdf");
    EXPECT_EQ(importedNames().size(), 5);

    // A damaged outline file adds nothing and keeps its name.
    writeText(helpPdfOutlineFolder() + "/manual-2.xml", "<pdf filename=\"x.pdf\"><item title=\"cut");
    help.initialize();
    EXPECT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(importedNames().size(), 5);

    // The menu: empty space offers the import only; a document offers its removal, which the
    // setting keeps.
    std::unique_ptr<VeskPopupMenu> menu(list->contextMenu(nullptr));
    // contextMenu() hands the menu to the caller, so the unique_ptr deletes it, and each reset()
    // frees the one before.
    EXPECT_EQ(menuTexts(menu.get()), QStringList{"&Import PDFs"});
    menu.reset(list->contextMenu(list->topLevelItem(0)));
    EXPECT_TRUE(menuTexts(menu.get()).contains("&Remove"));
    // An entry inside a document offers no removal; that belongs to the document row.
    menu.reset(list->contextMenu(list->topLevelItem(0)->child(0)));
    EXPECT_FALSE(menuTexts(menu.get()).contains("&Remove"));
    // The row is selected as well as passed to the menu, with any other selection cleared, so
    // there is no doubt which document "Remove" applies to.
    list->clearSelection();
    list->topLevelItem(0)->setSelected(true);
    for (QAction *action : list->contextMenu(list->topLevelItem(0))->actions())
        if (action->text() == "&Remove")
            action->trigger();
    EXPECT_EQ(importedNames(), (QStringList{"damaged.xml", "manual-2.xml", "UPPER.xml", "-q.xml"}));
    // The setting still lists 4 names but 2 rows remain: damaged.xml never had one, and
    // manual-2.xml lost its row when its file was cut.
    EXPECT_EQ(list->topLevelItemCount(), 2);
    help.initialize();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "UPPER");
}

TEST_F(HelpPanesTest, ContextMenuOfHelpEntriesAndFavorites)
{
    prepareSample();
    HelpSystem help(&window(), html + "/contents.xml", html + "/contents.bin");
    help.initialize();
    FavoritesWindow favorites;
    // The favorites are made known under their object name, which has to happen before the menu
    // action runs, so that it can reach this window.
    GUIBuilder::registerObject(&favorites, QStringLiteral("favoritesWindow"));
    HelpContentsList *list = help.contentsPane()->list();
    QTreeWidgetItem *home = list->topLevelItem(0);
    QTreeWidgetItem *guide = home->child(0);
    QTreeWidgetItem *alpha = guide->child(0);

    std::unique_ptr<VeskPopupMenu> menu(list->contextMenu(alpha));
    const QStringList page = menuTexts(menu.get());
    EXPECT_TRUE(page.contains("&Open With External Browser")) << page.join('|').toStdString();
    EXPECT_TRUE(page.contains("Add To &Favorites")) << page.join('|').toStdString();
    EXPECT_TRUE(page.contains("&Print Topic"));
    EXPECT_FALSE(page.contains("&Remove"));
    EXPECT_FALSE(page.contains("&Import PDFs"));
    // A book without a page has nothing to open, keep or print.
    menu.reset(list->contextMenu(guide));
    EXPECT_FALSE(menuTexts(menu.get()).contains("&Print Topic"));

    list->clearSelection();
    alpha->setSelected(true);
    menu.reset(list->contextMenu(alpha));
    for (QAction *action : menu->actions())
        if (action->text() == "Add To &Favorites")
            action->trigger();
    const auto links = favorites.links(0);
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links[0].first, "Alpha");
    EXPECT_EQ(links[0].second, html + "/guide/alpha.htm");
    // The shared action keeps its own connections.
    if (QAction *shared = actionNamed("AddToFavorites")) {
        // If the menu had connected its own handler to the shared action, triggering that action
        // here would add Alpha a second time.
        shared->trigger();
        EXPECT_EQ(favorites.links(0).size(), 1);
    }

    // Print Topic shows the topic for the print command; the dialog is refused here.
    QSignalSpy shown(&help, &HelpSystem::helpSelectionChanged);
    int dialogs = 0;
    // Takes the place of the real dialog, which would wait for a user. Returning false stands for
    // Cancel, so nothing is printed.
    setPrintDialogRunner([&](QPrinter &, QWidget *) {
        ++dialogs;
        return false;
    });
    menu.reset(list->contextMenu(alpha));
    for (QAction *action : menu->actions())
        if (action->text() == "&Print Topic")
            action->trigger();
    // Taken out before the first ASSERT: the runner refers to the local dialogs counter, and an
    // early return would leave it installed with a dead reference.
    setPrintDialogRunner(nullptr);
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown[0][0].toString(), html + "/guide/alpha.htm");
    EXPECT_LE(dialogs, 1);
}

namespace {

void expectNode(const HelpSystem::Node &node, const QJsonObject &expected, int &count)
{
    ++count;
    const QJsonValue title = expected["title"];
    const QJsonValue url = expected["url"];
    EXPECT_EQ(node.title, title.toString());
    // A null and an empty QString compare as equal, so the line above cannot tell a missing title
    // from an empty one. The file format keeps them apart, and this check does too; the same goes
    // for url.
    EXPECT_EQ(node.title.isNull(), title.isNull()) << node.page;
    EXPECT_EQ(node.url, url.toString());
    EXPECT_EQ(node.url.isNull(), url.isNull()) << node.page;
    EXPECT_EQ(node.page, expected["page"].toInt());
    const QJsonArray children = expected["children"].toArray();
    // Stops before the loop when the counts differ, since node.children[i] is not range-checked.
    ASSERT_EQ(node.children.size(), size_t(children.size()));
    for (int i = 0; i < children.size(); ++i)
        expectNode(*node.children[size_t(i)], children[i].toObject(), count);
}

} // namespace

TEST_F(HelpPanesTest, ContentsFilesFromAnIndependentEncoderReadBackExactly)
{
    const QString python =
        QFileInfo::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    // One HelpSystem serves all eight rounds, so whatever initialize() fails to clear from one
    // file turns up as a wrong count in the next.
    HelpSystem help(&window(), html + "/contents.xml", html + "/contents.bin");
    for (int seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        const QString binary = html + "/contents.bin";
        const QString expectedFile = html + QStringLiteral("/expected%1.json").arg(seed);
        int status = -1;
        // The script writes two files from one seed: the binary contents and, as JSON, what a
        // reader should find in it. The encoder shares no code with the reader under test, so a
        // mistake made alike in writing and reading cannot cancel out.
        pdfToolOutput(python, {KESTRUN_SOURCE_DIR "/ide/windows/tests/encode_contents.py", QString::number(seed), binary,
                            expectedFile},
                   &status);
        ASSERT_EQ(status, 0);
        QFile jsonFile(expectedFile);
        ASSERT_TRUE(jsonFile.open(QIODevice::ReadOnly));
        const QJsonObject expected = QJsonDocument::fromJson(jsonFile.readAll()).object();
        help.initialize();
        ASSERT_NE(help.root(), nullptr);
        int nodes = 0;
        expectNode(*help.root(), expected["root"].toObject(), nodes);
        const QJsonArray links = expected["links"].toArray();
        const auto quick = help.quickLinks();
        ASSERT_EQ(quick.size(), links.size());
        for (int i = 0; i < links.size(); ++i) {
            const QJsonObject link = links[i].toObject();
            EXPECT_EQ(quick[i].first, link["title"].toString());
            EXPECT_EQ(quick[i].first.isNull(), link["title"].isNull());
            EXPECT_EQ(quick[i].second, link["url"].toString());
            EXPECT_EQ(quick[i].second.isNull(), link["url"].isNull());
        }
        const QJsonArray index = expected["index"].toArray();
        // The number of words read and the number of rows in the pane are checked separately, as a
        // word could be read and yet not reach the list.
        EXPECT_EQ(help.wordCount(), index.size());
        EXPECT_EQ(help.indexPane()->list()->topLevelItemCount(), index.size());
        for (const QJsonValue &value : index) {
            const QJsonObject word = value.toObject();
            HelpIndexListItem *entry = help.indexPane()->findWord(word["word"].toString());
            ASSERT_NE(entry, nullptr) << word["word"].toString().toStdString();
            const QJsonArray pages = word["pages"].toArray();
            ASSERT_EQ(entry->pages.size(), size_t(pages.size()));
            for (int i = 0; i < pages.size(); ++i) {
                // Each page in the JSON is a pair, the page number first and the occurrences
                // second; their order in the entry counts as well.
                EXPECT_EQ(entry->pages[size_t(i)].pageNumber, pages[i].toArray()[0].toInt());
                EXPECT_EQ(entry->pages[size_t(i)].occurrences, pages[i].toArray()[1].toInt());
            }
        }
        // The contents pane holds the same tree.
        ASSERT_EQ(help.contentsPane()->list()->topLevelItemCount(), 1);

        // Every shorter file is refused, without a crash or a hang.
        QFile f(binary);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray whole = f.readAll();
        f.close();
        // Seeds 1 and 2 are cut at every single byte, the other six at every eleventh, which keeps
        // the time down while still covering each field boundary in two files.
        const qsizetype step = seed <= 2 ? 1 : 11;
        for (qsizetype cut = 0; cut < whole.size(); cut += step) {
            // Overwrites the file under test. The full bytes are kept in whole, and the next seed
            // writes the file anew.
            writeText(binary, whole.left(cut));
            help.initialize();
            ASSERT_FALSE(help.readContentsFile(binary)) << cut << " of " << whole.size();
        }
    }
}

TEST_F(HelpPanesTest, PrintedHelpPagesReadBackWithPdftotext)
{
    for (const char *tool : {"pdftotext", "pdfinfo"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            KESTRUN_MISSING_TOOL() << tool << " is not installed";
    // The folder has to outlive prepare(), because the printed PDFs are written into it too; this
    // is why prepareSample() is not used here.
    QTemporaryDir source;
    writeSource(source.path());
    prepare(source.path());
    HelpView view;
    view.resize(600, 400);
    // Prints what the view holds to a PDF in the source folder and returns its path. The page
    // settings are applied to the printer before printPages() lays out the sheets, and the same
    // settings go to both. Afterwards view.pageCount() tells the sheets of this print.
    auto print = [&](const QString &name) {
        const QString file = source.path() + "/" + name;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setFullPage(true);
        const PrintPageSettings settings = PrintPageSettings::fromEnvironment();
        applyPageSettings(printer, settings);
        printPages(&view, printer, settings, [](const QString &) {});
        return file;
    };
    auto pdfText = [](const QString &file) {
        return QString::fromUtf8(pdfToolOutput("pdftotext", {"-layout", file, "-"})).simplified();
    };
    // Takes the number from pdfinfo's "Pages:" line, so "Pages:   3" gives 3. Without such a line
    // the result is -1, which matches no real page count and fails the comparison.
    auto pdfPages = [](const QString &file) {
        const QString info = QString::fromUtf8(pdfToolOutput("pdfinfo", {file}));
        const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(info);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };

    // The page on show, its hidden block left out.
    view.showPage(html + "/guide/alpha.htm", QString());
    const QString alpha = print("alpha.pdf");
    EXPECT_EQ(view.pageCount(), 1);
    EXPECT_EQ(pdfPages(alpha), 1);
    const QString text = pdfText(alpha);
    EXPECT_TRUE(text.contains("Alpha widget widget widget widget widget and gizmo-x gizmo-x.")) << text.toStdString();
    EXPECT_FALSE(text.contains("Hidden text"));

    // A long page goes over several sheets with nothing lost or repeated.
    QString body;
    for (int i = 1; i <= 300; ++i)
        body += QStringLiteral("<p>Line number %1 of the long page</p>").arg(i);
    view.setText("<html><body>" + body + "</body></html>", "Long", QString());
    const QString longFile = print("long.pdf");
    ASSERT_GT(view.pageCount(), 2);
    EXPECT_EQ(pdfPages(longFile), view.pageCount());
    const QString longText = pdfText(longFile);
    qsizetype at = 0;
    // Searching from the end of the line before proves the order; the second search, from just
    // past the match, proves there is no repeat. The words after the number matter: "Line number 1
    // of" is not found inside "Line number 10 of".
    for (int i = 1; i <= 300; ++i) {
        const QString line = QStringLiteral("Line number %1 of the long page").arg(i);
        const qsizetype found = longText.indexOf(line, at);
        ASSERT_GE(found, at) << i;
        EXPECT_EQ(longText.indexOf(line, found + 1), -1) << i;
        at = found + line.size();
    }

    // An empty page prints no pages.
    view.setText(QString(), "Empty", QString());
    print("empty.pdf");
    EXPECT_EQ(view.pageCount(), 0);
}

TEST_F(HelpPanesTest, TopicCommandsAndSyncFollowTheContentsPane)
{
    prepareSample();
    installHelpWindowMakers();
    window().show();
    HelpSystem help(&window(), html + "/contents.xml", html + "/contents.bin");
    help.initialize();
    HelpContentsList *list = help.contentsPane()->list();
    // A row below a closed entry has no visible rectangle, so everything is opened before click()
    // asks for the middle of a row.
    list->expandAll();
    list->resize(300, 400);
    list->show();
    QAction *next = actionNamed("HelpNextTopic");
    QAction *previous = actionNamed("HelpPrevTopic");
    ASSERT_TRUE(next && previous);
    // Uses a real mouse click on the viewport rather than calling clicked(), so selection and the
    // signals of the list take their usual way. Scrolling comes first, as the rectangle is
    // measured in the visible area.
    auto click = [&](QTreeWidgetItem *item) {
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    };
    QTreeWidgetItem *home = list->topLevelItem(0);
    QTreeWidgetItem *alpha = home->child(0)->child(0);

    // The topic commands follow the entry the user chose in the contents.
    click(alpha);
    EXPECT_TRUE(next->isEnabled());
    EXPECT_TRUE(previous->isEnabled());
    click(home);
    EXPECT_TRUE(next->isEnabled());
    // Home is the first entry of the tree, so there is no topic before it.
    EXPECT_FALSE(previous->isEnabled());

    // Sync Contents selects the entry of the page on show (its page for a section link) and
    // shows nothing again; Reload reads the contents and selects it again.
    QSignalSpy shown(&help, &HelpSystem::helpSelectionChanged);
    window().showHelpURL(html + "/guide/beta.htm#part", {});
    window().helpSyncContents();
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems()[0]->text(0), "Beta");
    window().helpReload();
    ASSERT_EQ(list->selectedItems().size(), 1);
    // The selection is asked for anew after the reload. The item pointers taken at the start
    // belong to the tree before it and are not used from here on.
    EXPECT_EQ(list->selectedItems()[0]->text(0), "Beta");
    EXPECT_EQ(shown.count(), 0);
    // The makers are global; emptying them keeps the next test from starting with them installed.
    setHelpWindowMakers({});
}

TEST_F(HelpPanesTest, PageViewFindsWrapsAndHighlights)
{
    HelpView view;
    view.resize(400, 300);
    view.show();
    HTMLView *page = view.view();
    view.setText("<p>one here</p><p>two</p><p>three one more</p>", "Find", QString());
    // Returns the highlighted text only when there is exactly one highlight, so a leftover from
    // the find before makes the comparison with "one" fail.
    auto highlighted = [&] {
        const auto selections = page->extraSelections();
        return selections.size() == 1 ? selections[0].cursor.selectedText() : QString();
    };
    auto highlightBlock = [&] { return page->extraSelections().value(0).cursor.block().blockNumber(); };
    const QRegularExpression one(QStringLiteral("one"));

    // From the middle of the last paragraph a forward find wraps to the first.
    QTextCursor cursor(page->document()->findBlockByNumber(2));
    // The cursor goes to the very end, behind the "one" of the last paragraph. No match is left
    // ahead of it, and the next one forward is in paragraph 0.
    cursor.movePosition(QTextCursor::EndOfBlock);
    page->setTextCursor(cursor);
    ASSERT_TRUE(page->find(one, false, false));
    EXPECT_EQ(highlightBlock(), 0);
    EXPECT_EQ(highlighted(), "one");
    ASSERT_TRUE(page->find(one, false, false));   // the same find moves on
    EXPECT_EQ(highlightBlock(), 2);
    ASSERT_TRUE(page->find(one, true, false));    // backwards from one past its start: the same
    EXPECT_EQ(highlightBlock(), 2);
    ASSERT_TRUE(page->find(one, true, false));
    EXPECT_EQ(highlightBlock(), 0);
    // A failed find also takes away the highlight of the match before, so the page does not go on
    // marking an old result.
    EXPECT_FALSE(page->find(QRegularExpression("missing"), false, false));
    EXPECT_EQ(page->highlightCount(), 0);
    // The letters "on" occur within "one" in two paragraphs, so without the whole-word flag this
    // would succeed.
    EXPECT_FALSE(page->find(QRegularExpression("on"), false, true));   // whole words only

    // Edit > Find on the page opens the find dialog over it.
    page->setFocus();
    QApplication::processEvents();
    bool dialogShown = false;
    // The find dialog is modal and holds up page->find() until it closes. The timer is therefore
    // set beforehand and fires inside the dialog's own event loop, where it notes the kind of
    // dialog and closes it; otherwise the test would hang.
    QTimer::singleShot(0, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            dialogShown = qobject_cast<FindDialog *>(modal) != nullptr;
            modal->close();
        }
    });
    page->find();
    EXPECT_TRUE(dialogShown);
}

TEST_F(HelpPanesTest, PageViewWordsLinksStyleAndMenus)
{
    HelpView view;
    view.resize(400, 300);
    view.show();
    view.setText("<p>widget <a href=\"next.htm\">next widget</a> widget-x Widget</p><h5>Small</h5>"
                 "<ul><li>item</li></ul>",
                 "Words", QString());
    HTMLView *page = view.view();

    // An empty word list keeps the highlights and moves to the next.
    view.findWords({"widget"}, false);
    // The letters "widget" stand four times in the text, counting capitals and the one inside the
    // link, but three places are highlighted.
    ASSERT_EQ(page->highlightCount(), 3);
    EXPECT_EQ(view.currentWord(), 1);
    view.findWords({}, false);
    EXPECT_EQ(page->highlightCount(), 3);
    EXPECT_EQ(view.currentWord(), 2);

    // Links are underlined as "Environment/Underline Web Links" says, at once when it changes.
    auto linkUnderlined = [&] {
        // Walks the text piece by piece and answers for the first link it meets. A page without a
        // link is reported with ADD_FAILURE, since an ASSERT cannot be used where a value is
        // returned.
        for (QTextBlock block = page->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isAnchor())
                    return it.fragment().charFormat().fontUnderline();
        ADD_FAILURE() << "no link";
        return false;
    };
    EXPECT_TRUE(linkUnderlined());
    EnvironmentPropertyValue *underline = environmentSettings->value(EnvironmentSetting::UnderlineWebLinks);
    underline->setValue(false);
    EXPECT_FALSE(linkUnderlined());
    // The setting has to hold for text loaded after the change as well as for the page already on
    // show. It is switched back on below, which also leaves it as the first check found it.
    view.setText("<p><a href=\"x.htm\">x</a></p>", "Links", QString());
    EXPECT_FALSE(linkUnderlined());
    underline->setValue(true);
    EXPECT_TRUE(linkUnderlined());

    // The pages' style: paragraph margins, small dark blue h5 headings, square bullets.
    view.setText("<p>text</p><h5>Small</h5><ul><li>item</li></ul>", "Style", QString());
    // The blocks follow the order of the HTML: the paragraph, the heading, then the list item, so
    // next() steps from one style to the other.
    QTextBlock block = page->document()->begin();
    EXPECT_EQ(block.blockFormat().leftMargin(), 5);
    block = block.next();
    EXPECT_EQ(block.charFormat().foreground().color(), QColor(0, 0, 139));
    block = block.next();
    ASSERT_NE(block.textList(), nullptr);
    EXPECT_EQ(block.textList()->format().style(), QTextListFormat::ListSquare);

    // A context menu anywhere on the view goes to the main window.
    QSignalSpy menus(&view, &HelpPageView::contextMenuRequested);
    // The event holds two positions, (5, 5) within the view and (105, 105) on the screen. The
    // signal has to carry the screen position, which is where a menu opens.
    QContextMenuEvent onHeader(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(105, 105));
    QApplication::sendEvent(&view, &onHeader);
    ASSERT_EQ(menus.count(), 1);
    EXPECT_EQ(menus[0][0].toPoint(), QPoint(105, 105));
}

TEST_F(HelpPanesTest, MouseSideButtonsStepThroughThePageHistory)
{
    prepareSample();
    installHelpWindowMakers();
    window().createActions();
    window().show();
    window().showHelpURL(html + "/guide/alpha.htm", {});
    window().showHelpURL(html + "/guide/beta.htm", {});
    auto *view = window().findChild<HelpView *>();
    ASSERT_NE(view, nullptr);
    // Mouse events over the text go to the scroll area's viewport, not to the view around it.
    QWidget *viewport = view->view()->viewport();
    QAction *back = actionNamed("WebBrowserBack");
    QAction *forward = actionNamed("WebBrowserForward");
    ASSERT_TRUE(back && forward);
    ASSERT_TRUE(back->isEnabled());
    const QPoint middle = viewport->rect().center();

    QTest::mousePress(viewport, Qt::BackButton, {}, middle);
    QTest::mouseRelease(viewport, Qt::BackButton, {}, middle);
    EXPECT_EQ(view->currentPage(), html + "/guide/alpha.htm");
    // Two pages were visited, so one step back reaches the oldest and the action turns off. The
    // release that followed the press must not count as a second step.
    EXPECT_FALSE(back->isEnabled());
    // Back again while the action is off does nothing.
    QTest::mousePress(viewport, Qt::BackButton, {}, middle);
    EXPECT_EQ(view->currentPage(), html + "/guide/alpha.htm");
    ASSERT_TRUE(forward->isEnabled());
    // A quick second press reaches a widget as a double click, which has to step as well. Beta is
    // the newest page, so the view ends there however many of these events are taken as steps.
    QTest::mouseDClick(viewport, Qt::ForwardButton, {}, middle);
    EXPECT_EQ(view->currentPage(), html + "/guide/beta.htm");
    setHelpWindowMakers({});
}
