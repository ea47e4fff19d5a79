// The help panes and the help page view over pages that drossel prepared.

#include "foundation/FileUtil.h"
#include "foundation/ProductIdentity.h"
#include "ide/mainwindow/tests/VeskWindowFixture.h"
#include "ide/windows/tools/HelpHeader.h"
#include "ide/windows/tools/HelpPanes.h"
#include "ide/windows/tools/HelpSystem.h"
#include "ide/windows/tools/HelpView.h"
#include "ui/controls/VeskLineEdit.h"
#include "ui/widgets/tests/WidgetTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

void writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

} // namespace

class HelpPanesTest : public VeskWindowFixture
{
protected:
    QTemporaryDir install;
    QString savedInstall;
    QString html;

    void SetUp() override
    {
        VeskWindowFixture::SetUp();
        savedInstall = installDir();
        initInstallDirs(QFile::encodeName(install.path() + "/bin/kestrun").constData(), 1);
        html = installDir() + "/html";
        QDir().mkpath(html);
    }
    void TearDown() override
    {
        initInstallDirs(QFile::encodeName(savedInstall + "/bin/kestrun").constData(), 1);
        VeskWindowFixture::TearDown();
    }
    // Pages prepared by drossel from a source folder of the test's.
    void prepare(const QString &source)
    {
        QProcess drossel;
        drossel.setWorkingDirectory(source);
        drossel.start(QStringLiteral(KESTRUN_STAGE_DIR "/bin/drossel"),
                      {"contents.xml", html, ".", "-bc", html + "/contents.bin"});
        ASSERT_TRUE(drossel.waitForFinished(60000));
        ASSERT_EQ(drossel.exitCode(), 0) << drossel.readAllStandardError().toStdString();
    }
    void writeSource(const QString &source)
    {
        writeText(source + "/contents.xml",
                  "<contents><content url=\"home.htm\"><content title=\"Guide\">"
                  "<content url=\"guide/alpha.htm\"/><content url=\"guide/beta.htm\"/></content>"
                  "<content url=\"links.htm\"/><content title=\"Site\" url=\"http://example.com/\"/>"
                  "</content></contents>");
        writeText(source + "/home.htm", "<html><head><title>Home</title></head><body><links/><p>Welcome to the widget "
                                        "help: qstring qstring widgets.</p></body></html>");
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
    QTemporaryDir source;
    writeSource(source.path());
    prepare(source.path());
    window().show();
    HelpSystem help(&window(), html + "/contents.xml", html + "/contents.bin");
    help.initialize();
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
    help.contentsPane()->setTopic(guide->child(0));
    help.contentsPane()->nextTopic();
    EXPECT_EQ(shown.last()[0].toString(), html + "/guide/beta.htm");
    EXPECT_EQ(help.contentsPane()->syncContents(html + "/links.htm#x")->title(), "Links");
    EXPECT_EQ(help.contentsPane()->itemPath(guide->child(1)),
              (QStringList{"Home", html + "/home.htm", "Guide", "", "Beta", html + "/guide/beta.htm"}));
    // The contents pane by itself for its picture; it goes back to its dock afterwards.
    HelpContentsWidget *contents = help.contentsPane();
    QWidget *dock = contents->parentWidget();
    contents->setParent(nullptr);
    contents->list()->expandAll();
    contents->resize(260, 400);
    contents->show();
    saveScreen(contents, "help-contents-pane");
    contents->hide();
    contents->setParent(dock);

    // Index: alphabetical, typing selects the nearest word, Return lists the pages ranked.
    HelpIndexWindow *index = help.indexPane();
    QStringList words;
    for (int i = 0; i < index->list()->topLevelItemCount(); ++i)
        words << index->list()->topLevelItem(i)->text(0);
    QStringList sorted = words;
    sorted.sort();
    EXPECT_EQ(words, sorted);
    EXPECT_TRUE(words.contains("gizmo-x"));
    index->resize(260, 400);
    index->show();
    QTest::keyClicks(index->wordField(), "QSTR");
    EXPECT_EQ(index->currentWord(), "qstring");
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
    search->wordField()->setText("widget, gizmo-x");
    search->findChild<QPushButton *>("search-button")->click();
    ASSERT_EQ(search->topics()->topLevelItemCount(), 3);
    EXPECT_EQ(search->topics()->topLevelItem(0)->text(0), "Alpha");
    EXPECT_EQ(search->topics()->topLevelItem(1)->text(0), "Beta");
    EXPECT_EQ(search->topics()->topLevelItem(2)->text(0), "Home");
    EXPECT_EQ(search->resultLabel()->text(), "2. Choose a topic (3 found)");
    EXPECT_EQ(shown.last()[1].toStringList(), (QStringList{"widget", "gizmo-x"}));
    saveScreen(search, "help-search-pane");

    // An editor's keyword opens the index on it.
    help.showHelpOnKeyword("Gizmo-X");
    EXPECT_EQ(index->wordField()->text(), "gizmo-x");   // the chosen entry's word
    EXPECT_EQ(shown.last()[0].toString(), html + "/guide/alpha.htm");

    // The page view: conditional blocks, highlights, the next word, the trail and "In this section".
    HelpView view;
    view.resize(600, 400);
    view.show();
    view.showPage(html + "/guide/alpha.htm", QString());
    EXPECT_FALSE(view.plainText().contains("Hidden text"));
    view.findWords({"widget"}, false);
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
    EXPECT_TRUE(view.plainText().contains("Links\nSite")) << view.plainText().toStdString();
    EXPECT_FALSE(view.plainText().contains("Guide"));   // a book without a page is not listed
}

TEST_F(HelpPanesTest, DamagedContentsFilesNeverCrash)
{
    QTemporaryDir source;
    writeSource(source.path());
    prepare(source.path());
    QFile f(html + "/contents.bin");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    f.close();
    HelpSystem help(&window(), html + "/contents.xml", html + "/contents.bin");
    for (qsizetype cut = 0; cut < good.size(); cut += 3) {
        writeText(html + "/contents.bin", good.left(cut));
        help.initialize();
        EXPECT_FALSE(help.readContentsFile(html + "/contents.bin")) << cut;
    }
    // Counts far beyond the bytes left are refused at once.
    writeText(html + "/contents.bin", QByteArray("\x7f\xff\xff\xff", 4) + QByteArray(64, '\0'));
    help.initialize();
    EXPECT_EQ(help.quickLinks().size(), 0);
}

TEST_F(HelpPanesTest, IndexLookupIsFastOnALargeIndex)
{
    HelpSystem help(&window(), html + "/contents.xml", html + "/contents.bin");
    HelpIndexList *list = help.indexPane()->list();
    QList<QTreeWidgetItem *> items;
    for (int i = 0; i < 10000; ++i) {
        auto *item = new HelpIndexListItem;
        item->setText(0, QStringLiteral("word%1").arg(i, 5, 10, QLatin1Char('0')));
        items << item;
    }
    list->suspendSorting();
    list->addTopLevelItems(items);
    list->resumeSorting();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 10000; i += 7)
        ASSERT_NE(help.indexPane()->findWord(QStringLiteral("Word%1").arg(i, 5, 10, QLatin1Char('0'))), nullptr);
    // Well under a millisecond per key even in a sanitizer build.
    EXPECT_LT(timer.nsecsElapsed() / (10000 / 7), 1000000);

}
