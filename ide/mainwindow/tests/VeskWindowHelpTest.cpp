// Help and web pages: the address dispatcher, its history and text sizes, the external browser
// and mail, the help window's bad input, PDF jumps against pdfinfo, and the file types.

#include "PackageTestSupport.h"
#include "ide/mainwindow/VeskWindowPrivate.h"
#include "VeskWindowSolutionSupport.h"

#include "foundation/FileUtil.h"
#include "ide/actions/Actions.h"
#include "ide/app/HelpDisplay.h"
#include "ide/mainwindow/HelpUrl.h"
#include "ide/mainwindow/MainWindowFileTypes.h"
#include "ide/mainwindow/VeskWindowActions.h"
#include "ide/windows/tools/HelpSystem.h"
#include "ide/windows/tools/HelpView.h"
#include "ide/windows/tools/PDFViewer.h"
#include "ide/windows/tools/PdfPages.h"
#include "ide/windows/tools/PdfDestinations.h"
#include "ui/base/ContextHelp.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskStatusBar.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

// Records the addresses the desktop's opener gets.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Kept in order of arrival, so a test can tell by index which call sent which address.
    QStringList urls;
public slots:
    // Qt calls this slot by the name given to setUrlHandler. The fully encoded form keeps the
    // percent escapes, so a test sees the encoding that was sent and not a prettified address.
    void open(const QUrl &url) { urls << url.toString(QUrl::FullyEncoded); }
};

QString testData(const char *name)
{
    return QStringLiteral(KESTRUN_MAINWINDOW_TEST_DATA "/") + QLatin1String(name);
}

} // namespace

// The fixture adds the help window and the PDF pages module to the solution fixture's window,
// which a test gets from documentWindow().
class VeskWindowHelpTest : public VeskWindowSolutionFixture
{
protected:
    // The base sets up first, then the makers are installed, before a test body can ask the window
    // for a help page. The pages module is named by its full path in the stage folder, so the
    // tests do not depend on where they are started.
    void SetUp() override
    {
        VeskWindowSolutionFixture::SetUp();
        installHelpWindowMakers();
        PDFViewer::setPagesModule(QStringLiteral(KESTRUN_STAGE_DIR "/bin/" KESTRUN_PDF_PAGES_MODULE));
    }
    // The makers outlive a single test, so they are replaced by an empty set, in the reverse order
    // of SetUp, before the base takes its part down.
    void TearDown() override
    {
        setHelpWindowMakers({});
        VeskWindowSolutionFixture::TearDown();
    }
    // Looks the window up at each call and keeps no pointer, because one test deletes the help
    // window and expects another. Gives null when there is no help window or it is not a HelpView,
    // so tests assert it before the first use.
    HelpView *helpView() { return qobject_cast<HelpView *>(window().d->existingHelpWindow()); }
    // Writes the page into the work folder and returns its full path, which is also the address
    // that currentURL() and the history are compared with.
    QString page(const QString &name, const QByteArray &html)
    {
        const QString path = workFolder() + QLatin1Char('/') + name;
        writeFileBytes(path, html);
        return path;
    }
};

TEST(HelpUrlRoutes, EachKindOfAddressGoesWhereItBelongs)
{
    const QString inst = installDir();
    struct Case
    {
        const char *url;
        HelpUrlRoute::Kind kind;
        // What is left of the address for the receiver: a path, an action name or the whole
        // address. Empty where the kind says everything.
        QString argument;
    };
    const Case cases[] = {
        {"sw://open-new", HelpUrlRoute::NewProject, {}},
        {"sw://open-existing", HelpUrlRoute::OpenSolutionDialog, {}},
        {"sw:///x/main.c", HelpUrlRoute::SwFile, "/x/main.c"},
        {"action://EditUndo/", HelpUrlRoute::Action, "EditUndo"},
        {"action://View\\Packages/", HelpUrlRoute::Action, "ViewPackages"},
        {"project://samples/Hello/Hello.vzp", HelpUrlRoute::Project, inst + "/samples/Hello/Hello.vzp"},
        {"project:///abs/a.vzp", HelpUrlRoute::Project, "/abs/a.vzp"},
        {"external-redirect://support/", HelpUrlRoute::Redirect, "support"},
        {"http://example.com/a.html", HelpUrlRoute::External, "http://example.com/a.html"},
        {"https://example.com/page", HelpUrlRoute::External, "https://example.com/page"},
        {"https://example.com/a.html#x", HelpUrlRoute::External, "https://example.com/a.html#x"},
        {"ftp://example.com/f.zip", HelpUrlRoute::External, "ftp://example.com/f.zip"},
        {"mailto:a@b.c?subject=x", HelpUrlRoute::External, "mailto:a@b.c?subject=x"},
        {"dynamic://packages", HelpUrlRoute::Display, "dynamic://packages"},
        {"/h/intro.htm", HelpUrlRoute::Display, "/h/intro.htm"},
        {"/h/intro.html#anchor", HelpUrlRoute::Display, "/h/intro.html#anchor"},
        {"file:///h/intro.htm", HelpUrlRoute::Display, "file:///h/intro.htm"},
        // Extensions are compared as written, and start at the file name's first dot.
        {"/h/x.HTML", HelpUrlRoute::File, "/h/x.HTML"},
        {"/h/manual.part.htm", HelpUrlRoute::File, "/h/manual.part.htm"},
        {"/h.d/readme", HelpUrlRoute::File, "/h.d/readme"},
        {"samples/Hello/Hello.vzp", HelpUrlRoute::Solution, inst + "/samples/Hello/Hello.vzp"},
        {"file:///s/b.vzp", HelpUrlRoute::Solution, "/s/b.vzp"},
        {"/s/main.c", HelpUrlRoute::File, "/s/main.c"},
        {"", HelpUrlRoute::Nothing, {}},
        // No other scheme reaches the desktop's openers.
        {"javascript:alert(1).html", HelpUrlRoute::Nothing, {}},
        {"smb://host/share/x.htm", HelpUrlRoute::Nothing, {}},
    };
    // EXPECT and not ASSERT, with the address in the message, so one wrong row does not hide those
    // after it.
    for (const Case &c : cases) {
        const HelpUrlRoute route = routeHelpUrl(QString::fromUtf8(c.url));
        EXPECT_EQ(route.kind, c.kind) << c.url;
        EXPECT_EQ(route.argument, c.argument) << c.url;
    }
}

// The prefix of a name does not decide: FileOpenFile is allowed while FileExit is refused. A name
// that is not known, such as NoSuchThing, is refused as well, so a new action has to be allowed
// expressly.
TEST(HelpUrlRoutes, PagesMayTriggerOnlyHarmlessActions)
{
    for (const char *allowed : {"EditUndo", "ViewPackages", "ShowWebBrowser", "HelpContents", "WebBrowserBack",
                                "BookmarkNext", "FileOpenFile"})
        EXPECT_TRUE(isPageAction(QString::fromLatin1(allowed))) << allowed;
    for (const char *refused : {"FileExit", "FileSaveAllAndExit", "BuildBuildProject", "InstallPackage",
                                "UnInstallPackage", "ScriptRun", "SourceControlCheckIn", "DebugGo", "BuildAndRun",
                                "MacroPlayRecording", "DownloadPackages", "ShowBuildInformationX", "NoSuchThing"})
        EXPECT_FALSE(isPageAction(QString::fromLatin1(refused))) << refused;
}

TEST_F(VeskWindowHelpTest, ActionLinksRunOnlyFromTheInstallationsPages)
{
    ScopedInstallation installation;
    VeskWindow &w = documentWindow();
    QAction *packages = actionNamed("ViewPackages");
    QAction *exit = actionNamed("FileExit");
    ASSERT_NE(packages, nullptr);
    ASSERT_NE(exit, nullptr);
    // The spies count activations of the actions themselves, so they show whether a link really
    // ran something, whatever the window did with the click.
    QSignalSpy shown(packages, SIGNAL(activated()));
    QSignalSpy exited(exit, SIGNAL(activated()));
    // A page from elsewhere: its action links are refused.
    w.showURL(page("outside.htm", "<html><body>outside</body></html>"));
    // The link is judged by the page shown at the moment of the click, so each part of this test
    // shows its page first.
    w.helpLinkClicked(QStringLiteral("action://ViewPackages/"));
    EXPECT_EQ(shown.count(), 0);
    // A page of the installation's html folder runs the harmless ones only.
    const QString own = installation.file(QStringLiteral("html/own.htm"));
    installation.write("html/own.htm", "<html><body>own</body></html>");
    w.showURL(own);
    w.helpLinkClicked(QStringLiteral("action://FileExit/"));
    // Follows the refused FileExit on the same page, so the count of one also shows that a refusal
    // does not block later links. The click on the outside page has added nothing to it.
    w.helpLinkClicked(QStringLiteral("action://ViewPackages/"));
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(exited.count(), 0);
}

TEST_F(VeskWindowHelpTest, HistoryGoesBackAndForwardAndKeepsTwentyLinks)
{
    VeskWindow &w = documentWindow();
    QStringList pages;
    // Each page carries its own number in its text, so the view's content can be told apart from
    // the address the window reports.
    for (int i = 0; i < 25; ++i)
        pages << page(QStringLiteral("p%1.htm").arg(i), "<html><body>page " + QByteArray::number(i) + "</body></html>");
    w.showURL(pages[0]);
    // Showing the current address again must not add an entry: after p0, p0, p1 the back list
    // holds p0 once.
    w.showURL(pages[0]);
    w.showURL(pages[1]);
    EXPECT_EQ(w.backList(), QStringList{pages[0]});
    // Going back moves the page being left to the forward list: p0 is current again and p1 lies
    // ahead.
    w.webBrowserBack();
    EXPECT_EQ(w.currentURL(), pages[0]);
    EXPECT_EQ(w.forwardList(), QStringList{pages[1]});
    EXPECT_TRUE(actionNamed("WebBrowserForward")->isEnabled());
    EXPECT_TRUE(helpView()->plainText().contains(QStringLiteral("page 0")));
    // A new address opened after going back drops what lay ahead, so p1 is gone from both lists,
    // and the Forward action is disabled with it.
    w.showURL(pages[2]);
    EXPECT_TRUE(w.forwardList().isEmpty());
    EXPECT_FALSE(actionNamed("WebBrowserForward")->isEnabled());
    for (int i = 3; i < 25; ++i)
        w.showURL(pages[i]);
    // The back list holds p0 and p2 to p23, which is 1 + 22 = 23 entries. The list itself is not
    // cut at twenty; the limit applies to the links in the menu, counted below.
    EXPECT_EQ(w.backList().size(), 23);
    int visible = 0;
    // The array is shared by the program and may have empty places, hence the test for null before
    // the visibility is asked. Each visible link adds one.
    for (VeskAction *link : historyLinkActions)
        visible += link && link->isVisible();
    EXPECT_EQ(visible, 20);
    // Links run from the newest to the oldest, so the first is the page left last, p23, and not
    // the current p24.
    EXPECT_EQ(historyLinkActions[0]->text(), pages[23]);
    EXPECT_FALSE(historyPlaceholderAction->isVisible());
    // A link to an anchor of the page shown loads again; the page itself does not.
    EXPECT_EQ(w.loadedURL(), pages[24]);
    // A bare fragment is completed with the address of the page shown, which must still be p24
    // here.
    w.helpLinkClicked(QStringLiteral("#top"));
    EXPECT_EQ(w.loadedURL(), pages[24] + QStringLiteral("#top"));
    // After the window is closed the next address makes a new one.
    delete w.d->existingHelpWindow();
    EXPECT_EQ(w.currentURL(), QString());
    w.showURL(pages[3]);
    ASSERT_NE(helpView(), nullptr);
    EXPECT_TRUE(helpView()->plainText().contains(QStringLiteral("page 3")));
}

TEST(VeskWindowTextSize, StepsWrapAroundTheFiveSizes)
{
    // Each pair is the size before and after. The five sizes are 6, 7, 8, 10 and 12, and 12 wraps
    // to 6. Other sizes are pinned too: 5, 9 and 20 step to 10, as 8 does, but 11 steps to 12.
    const int increase[][2] = {{6, 7}, {7, 8}, {8, 10}, {9, 10}, {10, 12}, {11, 12}, {12, 6}, {5, 10}, {20, 10}};
    // Downwards 6 wraps to 12, and a size outside the five goes to 7, as 8 does. So 11 gives 7 and
    // not the nearer 10.
    const int decrease[][2] = {{6, 12}, {7, 6}, {8, 7}, {9, 7}, {10, 8}, {11, 7}, {12, 10}, {5, 7}, {20, 7}};
    for (const auto &[from, to] : increase)
        EXPECT_EQ(nextTextSize(from, 1), to) << from;
    for (const auto &[from, to] : decrease)
        EXPECT_EQ(nextTextSize(from, -1), to) << from;
}

TEST_F(VeskWindowHelpTest, ExternalBrowserGetsTheAddressAsOneArgumentWithoutAShell)
{
    const QString log = workFolder() + QStringLiteral("/argv.json");
    const QString stub = workFolder() + QStringLiteral("/browser");
    // The stub stands in for the browser and writes its own argument list to the log as JSON,
    // which keeps quotes, spaces and argument borders exactly.
    writeFileBytes(stub, "#!/usr/bin/env python3\nimport json, sys\nopen(" + ("'" + log + "'").toUtf8() +
                             ", 'w').write(json.dumps(sys.argv))\n");
    // Without the execute permission the stub could not be started as a program.
    QFile::setPermissions(stub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setSetting(EnvironmentSetting::ExternalWebBrowser, stub);
    VeskWindow &w = documentWindow();
    const QString cwd = QDir::currentPath();
    // A shell would create x and y in the current folder, so that folder is moved to where the
    // checks below look for them.
    QDir::setCurrent(workFolder());
    // The quote would end a quoted shell argument, the semicolon would start a second command and
    // $(...) would be run even inside quotes.
    const QString hostile = QStringLiteral("http://example.com/a\"; touch x; echo \"$(touch y)");
    w.showURL(hostile);
    // The browser is a separate process, so the log appears some time later. Waiting for a size
    // above zero, and not for the file alone, avoids reading it between its creation and the
    // write.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(log).size() > 0; }, 10000));
    const QJsonArray argv = QJsonDocument::fromJson(fileBytesOf(log)).array();
    // The first element is the stub's own path, so two elements mean that the whole address,
    // spaces included, came as a single argument.
    ASSERT_EQ(argv.size(), 2);
    // Compared as QUrl values, since the address may arrive percent-encoded and still be the same
    // one.
    EXPECT_EQ(QUrl(argv[1].toString()), QUrl(hostile));
    EXPECT_FALSE(QFileInfo::exists(workFolder() + QStringLiteral("/x")));
    EXPECT_FALSE(QFileInfo::exists(workFolder() + QStringLiteral("/y")));
    QDir::setCurrent(cwd);
    // https without an extension, ftp and mailto go there too, never to an editor.
    for (const char *url : {"https://example.com/page", "ftp://example.com/f", "mailto:someone@example.com"}) {
        // The log of the round before would satisfy the wait at once and be checked in place of
        // the new one.
        QFile::remove(log);
        w.showURL(QString::fromLatin1(url));
        ASSERT_TRUE(waitUntil([&] { return QFileInfo(log).size() > 0; }, 10000)) << url;
        EXPECT_EQ(QJsonDocument::fromJson(fileBytesOf(log)).array().at(1).toString(), QString::fromLatin1(url));
    }
    EXPECT_TRUE(codeEditors().isEmpty());
    // A local page goes with its scheme: the page shown, or the link under the mouse beside it.
    const QString shown = page("local.htm", "<html><body>local</body></html>");
    w.showURL(shown);
    QUrl beside = QUrl::fromLocalFile(workFolder() + QStringLiteral("/next.htm"));
    // The fragment is set apart from the path, because fromLocalFile takes a # as part of the file
    // name and would encode it.
    beside.setFragment(QStringLiteral("part"));
    // An empty link means that nothing is under the mouse, so the page shown is expected. The
    // second link is relative and must be resolved beside that page with its fragment kept.
    const std::pair<QString, QUrl> opened[] = {{QString(), QUrl::fromLocalFile(shown)},
                                               {QStringLiteral("next.htm#part"), beside}};
    for (const auto &[link, expected] : opened) {
        QFile::remove(log);
        w.linkHighlighted(link);
        w.webBrowserOpenExternal();
        ASSERT_TRUE(waitUntil([&] { return QFileInfo(log).size() > 0; }, 10000)) << link.toStdString();
        EXPECT_EQ(QJsonDocument::fromJson(fileBytesOf(log)).array().at(1).toString().toStdString(),
                  expected.toString(QUrl::FullyEncoded).toStdString());
    }
    // A browser that cannot start says how to choose another.
    setSetting(EnvironmentSetting::ExternalWebBrowser, workFolder() + QStringLiteral("/none"));
    w.externalBrowserShowURL(QStringLiteral("http://example.com/"));
    // The list holds this one title, so none of the starts before it raised a message.
    ASSERT_EQ(answers.titles(), QStringList{QStringLiteral("Warning")});
    EXPECT_TRUE(answers.asked[0].text.startsWith(QStringLiteral("<p>Cannot start external web browser.</p>")));
}

TEST_F(VeskWindowHelpTest, MailAndRedirectsGoToTheDesktopWithTheirTextsEncoded)
{
    UrlCatcher catcher;
    // Handlers are registered for the whole process and hold a pointer to the local catcher. They
    // are removed again before the first ASSERT, because a failing ASSERT leaves the function at
    // once and would leave the pointer dangling.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    VeskWindow &w = documentWindow();
    // Holds the characters with a meaning in an address: & parts fields, # starts a fragment, %
    // starts an escape and + is read as a space by form decoders.
    const QString subject = QStringLiteral("Bug & fix? 100% #1 + more");
    // An unencoded &cc= would become a field of its own and add a recipient. The two kinds of line
    // end and the non-ASCII letter must also come back unchanged.
    const QString body = QStringLiteral("line one\nline two&cc=evil@example.com\r\n=?ü");
    w.sendMail(QStringLiteral("support@example.com"), subject, body);
    setRedirectEndpoint(QStringLiteral("https://maker.example"));
    w.helpFAQClicked();
    w.downloadPackages();
    // The endpoint is shared with other tests, so it is emptied before the checks that may end
    // this one.
    setRedirectEndpoint(QString());
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(catcher.urls.size(), 3);
    EXPECT_EQ(catcher.urls[1], QStringLiteral("https://maker.example/redirect.php?faq_arm_1_7"));
    EXPECT_EQ(catcher.urls[2], QStringLiteral("https://maker.example/redirect.php?packages_arm_1_7"));
    // Parsed back by an independent reader: one address, and the two fields as written.
    int status = -1;
    // The address is handed over as an argument of the script, not pasted into it. With
    // strict_parsing a malformed query raises an error, which shows as a status other than 0.
    const QByteArray parsed = toolOutput(
        python(),
        {QStringLiteral("-c"),
         QStringLiteral("import json,sys,urllib.parse as u; s=u.urlsplit(sys.argv[1]); q=u.parse_qs(s.query, "
                        "keep_blank_values=True, strict_parsing=True); print(json.dumps([s.scheme, u.unquote(s.path), "
                        "q]))"),
         catcher.urls[0]},
        &status);
    ASSERT_EQ(status, 0) << parsed.constData();
    const QJsonArray fields = QJsonDocument::fromJson(parsed).array();
    EXPECT_EQ(fields[0].toString(), QStringLiteral("mailto"));
    EXPECT_EQ(fields[1].toString(), QStringLiteral("support@example.com"));
    const QJsonObject query = fields[2].toObject();
    // QJsonObject gives its keys sorted, so body comes first although the subject is passed first
    // to sendMail. The exact list also proves that no cc field came out of the body.
    EXPECT_EQ(query.keys(), (QStringList{"body", "subject"}));
    EXPECT_EQ(query["subject"].toArray(), QJsonArray{subject});
    EXPECT_EQ(query["body"].toArray(), QJsonArray{body});
}

TEST_F(VeskWindowHelpTest, BrokenAndHugePagesAreNotShownAndSaySo)
{
    VeskWindow &w = documentWindow();
    const QString missing = workFolder() + QStringLiteral("/gone.htm");
    w.showURL(missing);
    ASSERT_NE(helpView(), nullptr);
    EXPECT_TRUE(helpView()->plainText().contains(QStringLiteral("Cannot open ") + missing));
    const QString folder = workFolder() + QStringLiteral("/folder.htm");
    // A folder with a page's extension exists but cannot be read as a page, so a mere check for
    // existence would not be enough to pass here.
    QDir().mkpath(folder);
    w.showURL(folder);
    EXPECT_TRUE(helpView()->plainText().contains(QStringLiteral("Cannot open ") + folder));
    // 20 MB of page: refused at once instead of laid out for minutes.
    const QString huge = workFolder() + QStringLiteral("/huge.htm");
    {
        // The file lives in its own block, so it is closed and its buffer written out before the
        // window is asked to show it.
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each line is 3 + 1000 + 5 = 1008 bytes, and 20480 of them make 20,643,840 bytes.
        const QByteArray line = QByteArray("<p>") + QByteArray(1000, 'x') + "</p>\n";
        f.write("<html><body>");
        for (int i = 0; i < 20 * 1024; ++i)
            f.write(line);
    }
    QElapsedTimer timer;
    timer.start();
    w.showURL(huge);
    // A wide limit that a slow machine should keep, yet far below the time needed to lay the page
    // out.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_TRUE(helpView()->plainText().contains(QStringLiteral("is too large to be shown here")));
    // A hostile page shows as text: its markup cannot reach the window, and a link to a missing
    // page shows the message in the view.
    const QString hostile = page("hostile.htm", "<html><head><title>T</title></head><body>"
                                                "<a href=\"missing.htm\">m</a><script>alert(1)</script>"
                                                "#htmlif platform=(Other)hidden#endhtmlif shown</body></html>");
    w.showURL(hostile);
    // The condition names another platform, so its text is dropped while the text after #endhtmlif
    // stays.
    EXPECT_FALSE(helpView()->plainText().contains(QStringLiteral("hidden")));
    EXPECT_TRUE(helpView()->plainText().contains(QStringLiteral("shown")));
    w.helpLinkClicked(QStringLiteral("missing.htm"));
    // The address moves on although the page could not be opened, so the message belongs to the
    // missing page and not to the one left. The relative link is resolved beside hostile.htm.
    EXPECT_EQ(w.currentURL(), workFolder() + QStringLiteral("/missing.htm"));
    EXPECT_TRUE(helpView()->plainText().contains(QStringLiteral("Cannot open ") + workFolder() + "/missing.htm"));
}

TEST_F(VeskWindowHelpTest, PdfPagesAndNamedDestinationsLandWherePdfinfoSays)
{
    const QString plain = workFolder() + QStringLiteral("/manual.pdf");
    const QString packed = workFolder() + QStringLiteral("/packed.pdf");
    int status = -1;
    // The last argument is the number of pages, here nine.
    toolOutput(python(), {testData("write_pdf.py"), plain, QStringLiteral("9")}, &status);
    ASSERT_EQ(status, 0);
    // The same document with cross-reference and object streams.
    toolOutput(QStringLiteral("qpdf"), {QStringLiteral("--object-streams=generate"), plain, packed}, &status);
    ASSERT_EQ(status, 0);
    VeskWindow &w = documentWindow();
    for (const QString &file : {plain, packed}) {
        SCOPED_TRACE(file.toStdString());
        const QString dests = QString::fromUtf8(toolOutput(QStringLiteral("pdfinfo"), {QStringLiteral("-dests"), file}));
        // Takes one line of the listing apart: the page number, the bracketed position, which is
        // skipped, and the quoted name. The multiline option lets ^ and $ match at each line, and
        // lines of another form, such as a heading, are passed over.
        static const QRegularExpression row(QStringLiteral("^\\s*(\\d+) \\[.*\\] \"(.*)\"$"),
                                            QRegularExpression::MultilineOption);
        int checked = 0;
        for (auto it = row.globalMatch(dests); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // Opens the file at the first call and moves within the same viewer at the later ones,
            // as the count of viewers at the end of the test shows.
            w.showPDFDest(file, m.captured(2));
            auto *viewer = qobject_cast<PDFViewer *>(w.pdfViewer(file));
            ASSERT_NE(viewer, nullptr);
            EXPECT_EQ(viewer->currentPage(), m.captured(1).toInt()) << m.captured(2).toStdString();
            ++checked;
        }
        // Without this count a listing in an unexpected form would match no row and the loop would
        // pass with nothing checked.
        EXPECT_EQ(checked, 18);
        // Moves to a known page first, so that the unknown destination after it can be seen to
        // change nothing.
        w.showPDFPage(file, 4);
        EXPECT_EQ(w.pdfViewer(file)->currentPage(), 4);
        // A destination the file does not name leaves the page.
        w.showPDFDest(file, QStringLiteral("nowhere"));
        EXPECT_EQ(w.pdfViewer(file)->currentPage(), 4);
    }
    // One viewer per file name.
    EXPECT_EQ(w.findChildren<PdfDocumentView *>().size(), 2);
}

TEST(PdfDestinations, DamagedFilesEndTheReadingWithoutACrash)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/a.pdf");
    int status = -1;
    toolOutput(python(), {testData("write_pdf.py"), file, QStringLiteral("5")}, &status);
    ASSERT_EQ(status, 0);
    const QByteArray good = fileBytesOf(file);
    PdfDestinations dests;
    // The undamaged file has to load first; otherwise the damaged copies below would prove
    // nothing.
    ASSERT_TRUE(dests.load(file));
    EXPECT_EQ(dests.pageCount(), 5);
    EXPECT_EQ(dests.pages().size(), 10);
    // Cut at every 97th byte, and with bytes overwritten: never a crash, never a page outside.
    for (qsizetype cut = 0; cut < good.size(); cut += 97) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray bytes = good;
        if ((cut / 97) % 2)
            bytes.truncate(cut);
        else
            bytes.replace(cut, 8, "((((<<[[");
        f.write(bytes);
        f.close();
        PdfDestinations damaged;
        // The result is not checked, because some damage leaves the file readable. What counts is
        // that the call returns and that the pages it found lie within the five of the document.
        damaged.load(file);
        for (int page : damaged.pages())
            EXPECT_LT(page, 5);
    }
}

TEST_F(VeskWindowHelpTest, FileTypesOpenViewRunAndAnswerByExtension)
{
    VeskWindow &w = documentWindow();
    FileTypeRegistry &types = w.fileTypes();
    // Upper and lower case extensions must find the same type. The dynamic_cast looks at the class
    // of the entry found, so a fallback type would not pass.
    EXPECT_NE(dynamic_cast<CppFileType *>(FileType::findByFileName(types, Path(QStringLiteral("/x/A.CPP")))), nullptr);
    EXPECT_NE(dynamic_cast<CppFileType *>(FileType::findByFileName(types, Path(QStringLiteral("/x/a.cpp")))), nullptr);
    EXPECT_NE(dynamic_cast<VzqFileType *>(FileType::findByFileName(types, Path(QStringLiteral("/x/a.vzq")))), nullptr);
    // A script opens for editing; only Run runs it.
    const QString script = workFolder() + QStringLiteral("/x.js");
    writeFileBytes(script, "var a = 1;\n");
    w.openFile(Path(script));
    EXPECT_EQ(codeEditors().keys(), QStringList{QStringLiteral("x.js")});
    // Three runs give two messages: the missing script is reported as unreadable and x.foo as
    // unknown, while x.c raises none. The texts are compared further down in this order.
    w.runFile(Path(workFolder() + QStringLiteral("/none.js")));
    w.runFile(Path(workFolder() + QStringLiteral("/x.c")));
    w.runFile(Path(workFolder() + QStringLiteral("/x.foo")));
    ASSERT_EQ(answers.asked.size(), 2);
    // The window's own run and compile of a type only answer whether a project file came.
    FileType *c = FileType::findByFileName(types, Path(QStringLiteral("/x/a.c")));
    // Both operations have the same signature, so one loop over member pointers checks them. With
    // 0 as the last argument the answer is false, with 1 it is true.
    for (bool (VeskWindow::*operation)(FileType *, const Path &, int) : {&VeskWindow::run, &VeskWindow::compile}) {
        EXPECT_FALSE((w.*operation)(c, Path(QStringLiteral("/x/a.c")), 0));
        EXPECT_TRUE((w.*operation)(c, Path(QStringLiteral("/x/a.c")), 1));
    }
    EXPECT_EQ(answers.asked[0].text, QStringLiteral("Can't open '%1' for reading.").arg(workFolder() + "/none.js"));
    EXPECT_EQ(answers.asked[1].text, QStringLiteral("Don't know how to run '%1'.").arg(workFolder() + "/x.foo"));
    // A PDF file is shown by a viewer; a missing one is not.
    const QString pdf = workFolder() + QStringLiteral("/doc.pdf");
    int status = -1;
    toolOutput(python(), {testData("write_pdf.py"), pdf, QStringLiteral("2")}, &status);
    EXPECT_TRUE(FileType::findByFileName(types, Path(pdf))->open(Path(pdf), 0));
    EXPECT_EQ(w.findChildren<PdfDocumentView *>().size(), 1);
    // The missing file is given to the type found for the PDF that exists, so the failure comes
    // from opening and not from the lookup.
    EXPECT_FALSE(FileType::findByFileName(types, Path(pdf))->open(Path(workFolder() + "/gone.pdf"), 0));
    // An HTML file opens in the HTML editor, and its view shows it in the help window.
    const QString html = page("h.htm", "<html><body>viewed</body></html>");
    FileType *htmlType = FileType::findByFileName(types, Path(html));
    EXPECT_TRUE(htmlType->open(Path(html), 0));
    // The editor comes back through an interface, so dynamic_cast crosses over to its widget. A
    // null result would fail the check.
    EXPECT_TRUE(EditorManager::isHTMLEditor(dynamic_cast<QWidget *>(w.findEditor(Path(html)))));
    EXPECT_TRUE(htmlType->view(Path(html), 0));
    EXPECT_TRUE(helpView()->plainText().contains(QStringLiteral("viewed")));
}

TEST_F(VeskWindowHelpTest, HelpContentsGiveTheHomePageTitlesAndQuickLinks)
{
    // A contents file as the documentation tool writes it, by an independent writer.
    const QString html = workFolder() + QStringLiteral("/html");
    QDir().mkpath(html);
    const QString bin = html + QStringLiteral("/contents.bin");
    int status = -1;
    // The numbers are big-endian. A string is its length in bytes followed by UTF-16 text; a node
    // is its child count, title, address and a number, followed by its children. The file holds
    // the counted quick links, then the tree under a root without title or address, then the
    // counted words. Each %1 becomes the html folder.
    toolOutput(python(),
               {QStringLiteral("-c"),
                QStringLiteral(
                    "import struct,sys\n"
                    "def s(t): b=t.encode('utf-16-be'); return struct.pack('>I',len(b))+b\n"
                    "def node(t,u,p,kids): return struct.pack('>i',len(kids))+s(t)+s(u)+struct.pack('>i',p)+b''.join(kids)\n"
                    "q=struct.pack('>i',1)+s('&Tutorial')+s('%1/tutorial.htm')\n"
                    "tree=node('',  '',0,[node('Book','',1,[node('Intro','%1/intro.htm',2,["
                    "node('Part','%1/intro.htm#part',3,[])])]),node('Web','http://example.com/',4,[])])\n"
                    "open(sys.argv[1],'wb').write(q+tree+struct.pack('>i',1)+s('intro')+struct.pack('>iii',1,2,5))\n")
                    .arg(html),
                bin},
               &status);
    ASSERT_EQ(status, 0);
    // The XML file named here is not written by the test, so the contents come from the binary
    // file.
    HelpSystem help(&documentWindow(), html + QStringLiteral("/contents.xml"), bin);
    help.initialize();
    // Book comes first in the tree but has no address, so the home page is that of its child
    // Intro. The quick link to the tutorial does not count.
    EXPECT_EQ(help.homeURL(), html + QStringLiteral("/intro.htm"));
    EXPECT_EQ(help.wordCount(), 1);
    ASSERT_EQ(help.quickLinks().size(), 1);
    EXPECT_EQ(help.quickLinks()[0].first, QStringLiteral("&Tutorial"));
    QString title;
    // The anchor does not take part in the lookup: the address of Part gives the title of its
    // page, Intro.
    EXPECT_TRUE(help.findPage(html + QStringLiteral("/intro.htm#part"), title));
    EXPECT_EQ(title, QStringLiteral("Intro"));
    // Intro has topics after it. Before it there is just Book, which has no page to show, so there
    // is no previous topic.
    help.syncContents(html + QStringLiteral("/intro.htm"));
    EXPECT_TRUE(help.hasNextTopic());
    EXPECT_FALSE(help.hasPreviousTopic());
    // Damaged: cut anywhere, the reading stops; initialize twice keeps one copy.
    const QByteArray good = fileBytesOf(bin);
    // Every length short of the whole is tried, followed by 0, 1 or 2 bytes of 0xFF in turn. The
    // extra bytes fall into a number or text that was cut and make it wrong instead of merely
    // short.
    for (qsizetype cut = 0; cut < good.size(); ++cut) {
        writeFileBytes(bin, good.left(cut) + QByteArray(cut % 3, '\xff'));
        help.initialize();
    }
    writeFileBytes(bin, good);
    help.initialize();
    help.initialize();
    // One quick link and two children, Book and Web, as in the file: the second reading replaces
    // the first, and nothing from the damaged rounds remains.
    EXPECT_EQ(help.quickLinks().size(), 1);
    EXPECT_EQ(help.root()->children.size(), 2u);
}

namespace {

// A dialog with help of its own.
class HelpfulWidget : public QWidget, public ContextHelp
{
    Q_OBJECT
public:
    int asked = 0;
public slots:
    void help() override { ++asked; }
};

} // namespace

TEST_F(VeskWindowHelpTest, ContextHelpFollowsTheFocusedWidgetsNames)
{
    ScopedInstallation installation;
    installation.write("html/editor.htm", "<html><body><h1><a name=\"find\">Find</a></h1>editor page</body></html>");
    VeskWindow &w = documentWindow();
    w.show();
    QApplication::setActiveWindow(&w);
    // The widgets on the stack are destroyed in reverse order, so the field leaves the container,
    // and the container leaves the window, before the parent could delete either.
    QWidget container(&w);
    // The names make up the address: $editor on the container gives html/editor.htm, and #find on
    // the field gives the anchor.
    container.setObjectName(QStringLiteral("$editor"));
    QLineEdit field(&container);
    field.setObjectName(QStringLiteral("#find"));
    container.show();
    field.setFocus();
    // Focus arrives through the event loop and needs an active window. Asking for help earlier
    // would use whatever widget had the focus before.
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == &field; }, 2000));
    w.helpHelpClicked();
    EXPECT_EQ(w.currentURL(), installation.file(QStringLiteral("html/editor.htm#find")));
    ASSERT_NE(helpView(), nullptr);
    EXPECT_TRUE(helpView()->plainText().contains(QStringLiteral("editor page")));
    // A widget with a help() slot answers itself.
    HelpfulWidget dialog;
    QLineEdit inside(&dialog);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    inside.setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == &inside; }, 2000));
    w.helpHelpClicked();
    EXPECT_EQ(dialog.asked, 1);
    // The address is still the one from the first request, so the widget's own help took the place
    // of the page and was not added to it.
    EXPECT_EQ(w.currentURL(), installation.file(QStringLiteral("html/editor.htm#find")));
    // A preview replaces the page and forgets its address.
    w.previewText(QStringLiteral("<p>preview text</p>"));
    // The preview has no address, so currentURL() is empty although the view shows text.
    EXPECT_EQ(w.currentURL(), QString());
    EXPECT_EQ(helpView()->windowTitle(), QStringLiteral("Preview"));
    EXPECT_TRUE(helpView()->plainText().contains(QStringLiteral("preview text")));
}

TEST_F(VeskWindowHelpTest, WithoutHelpInstalledTheBrowserAndTheContentsSaySo)
{
    VeskWindow &w = documentWindow();
    w.resize(900, 640);
    w.show();
    w.createActions();
    // A help system whose contents file is not there: no home page.
    HelpSystem help(&w, workFolder() + QStringLiteral("/html/contents.xml"),
                    workFolder() + QStringLiteral("/html/contents.bin"));
    help.initialize();
    ASSERT_TRUE(help.homeURL().isEmpty());

    // activate() belongs to VeskAction, so the QAction from the lookup is cast first.
    static_cast<VeskAction *>(actionNamed("ShowWebBrowser"))->activate();
    ASSERT_NE(helpView(), nullptr);
    EXPECT_TRUE(helpView()->isVisible());
    EXPECT_TRUE(helpView()->plainText().contains(QStringLiteral("No help is installed.")));
    EXPECT_EQ(w.veskStatusBar()->currentMessage(), QStringLiteral("No help is installed."));
    // Pending layout and paint events are worked off before the window is grabbed, or the picture
    // could show it half drawn.
    QApplication::processEvents();
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    EXPECT_TRUE(w.grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/help-none-installed.png")));
    // Again: the browser that is there comes forward.
    static_cast<VeskAction *>(actionNamed("ShowWebBrowser"))->activate();
    EXPECT_TRUE(helpView()->isVisible());

    static_cast<VeskAction *>(actionNamed("HelpContents"))->activate();
    // The list holds one title though the browser was shown twice before: the browser tells the
    // user in its view and in the status bar, while the contents action uses a message box.
    ASSERT_EQ(answers.titles(), QStringList{QStringLiteral("Help")});
    EXPECT_EQ(answers.asked[0].text, QStringLiteral("No help is installed."));
}

TEST_F(VeskWindowHelpTest, PictureOfAHelpPage)
{
    VeskWindow &w = documentWindow();
    w.resize(900, 640);
    w.show();
    const QString shown =
        page("welcome.htm", "<html><head><title>Welcome</title></head><body><h1>Getting started</h1>"
                            "<p>Open a <a href=\"sw://open-existing\">solution</a> or create a "
                            "<a href=\"sw://open-new\">new project</a>.</p><h2>Packages</h2><ul><li>"
                            "<a href=\"dynamic://packages\">Installed packages</a></li><li>Board support</li></ul>"
                            "</body></html>");
    w.showURL(shown);
    ASSERT_NE(helpView(), nullptr);
    QApplication::processEvents();
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    // The picture is just saved for people to look at and is not compared with another; the check
    // of the text below is what proves the page arrived.
    EXPECT_TRUE(w.grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/help-page.png")));
    EXPECT_TRUE(helpView()->plainText().contains(QStringLiteral("Getting started")));
}

#include "VeskWindowHelpTest.moc"
