// A solution's life in the main window: opening the bundled sample, the session file beside it,
// the questions before a close, failures on the way, and the window's own close.

#include "VeskWindowSolutionSupport.h"
#include "ide/mainwindow/VeskWindowPrivate.h"

#include "foundation/FileUtil.h"
#include "ide/windows/base/BreakpointList.h"
#include "ide/windows/debug/WatchWindow.h"
#include "project/ProjectSystem.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/widgets/VeskDockSite.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QSplitter>

#include <csignal>

#include <sys/resource.h>

namespace {

QString settingText(EnvironmentSetting setting) { return environmentSettings->value(setting)->value(); }

// Loads by throwing, as a reader failing deep inside would.
class ThrowingSolutionWindow : public ProjectSystemSolutionWindow
{
public:
    using ProjectSystemSolutionWindow::ProjectSystemSolutionWindow;
    // Notes what openSolution has already put in place by the time the load begins, then throws.
    // The failure test hands an instance to setSolutionWindow and reads both notes afterwards.
    bool loadSolution(const QString &) override
    {
        // What a crash here would leave behind: no start-up solution, the building state.
        openProjectDuringLoad = environmentSettings->value(EnvironmentSetting::OpenProject)->value();
        stateDuringLoad = veskWindow->debugState();
        throw HException("reader gave up");
    }
    // The starting values "unset" and -1 differ from what the test expects, an empty setting and
    // state 1, so a load that is never reached fails the test instead of passing by luck.
    QString openProjectDuringLoad = QStringLiteral("unset");
    int stateDuringLoad = -1;
};

// Keeps what it is asked to state in the session.
class NamedSessionObject : public SessionObject
{
public:
    // The number 1 is stored as the text "1", which load() must hand back once the session is read
    // again.
    void save(QDomDocument &, QDomElement &element) override { element.setAttribute(QStringLiteral("kept"), 1); }
    void load(QDomDocument &, QDomElement &element) override { loaded = element.attribute(QStringLiteral("kept")); }
    QString loaded;
};

} // namespace

// The window with its registry in reach, its packages recorded and its solution close failing on
// request.
class SolutionTestWindow : public VeskWindow
{
public:
    // What queryCloseSolution does next: None passes the call on to the window, Cancel throws the
    // cancel exception, Error throws an ordinary one. A test that sets a failure puts None back
    // before it closes the solution for good.
    enum Failure { None, Cancel, Error };
    Failure failure = None;
    QStringList installed;

    SessionObjectRegistry &sessionObjects() { return m_sessionObjects; }
    // Straight to the window's own handler: the action table's shortcuts take some keys first.
    void pressKey(QKeyEvent *event) { keyPressEvent(event); }
    // Recorded and not passed on to the base class, so opening a solution in these tests installs
    // nothing. An interactive request is told apart by the suffix.
    void installPackage(const QString &fileName, bool interactive) override
    {
        installed << fileName + (interactive ? QStringLiteral(" interactive") : QString());
    }
    bool queryCloseSolution(const QString &caption) override
    {
        if (failure == Cancel)
            throw VeskCancelException();
        if (failure == Error)
            throw HException("The disk went away");
        return VeskWindow::queryCloseSolution(caption);
    }
};

class VeskWindowSolutionTest : public VeskWindowSolutionFixture
{
protected:
    // testWindow() casts without a check, so the window made here must stay a SolutionTestWindow
    // or a class derived from it.
    std::unique_ptr<VeskWindow> makeWindow() override { return std::make_unique<SolutionTestWindow>(); }
    SolutionTestWindow &testWindow() { return static_cast<SolutionTestWindow &>(window()); }
};

// Goes through open, close and open again: a handwritten session places the carets, the close
// writes a new session, xmllint inspects that file from outside, and the second open reads what
// the window itself wrote. The non-ASCII name has to survive in the path each time.
TEST_F(VeskWindowSolutionTest, SessionWithAUnicodeFileRoundTripsBesideTheSample)
{
    const QString unicode = sampleFolder() + QStringLiteral("/src/ünï.c");
    writeFileBytes(unicode, "int a;\nint b;\n/* ünï */ int c;\n");
    const QString main = sampleFolder() + QStringLiteral("/src/main.c");
    writeFileBytes(sampleSession(), sessionNaming({{main, 2, 1, false}, {unicode, 4, 2, true}}));

    SolutionTestWindow &w = testWindow();
    documentWindow();
    // The current editor is the page shown in the document area.
    w.show();
    NamedSessionObject alpha, zeta;
    // Inserted against the alphabet, so that finding Alpha before Zeta in the file shows sorting
    // by key and not the order of insertion.
    w.sessionObjects().insert(QStringLiteral("Zeta"), &zeta);
    w.sessionObjects().insert(QStringLiteral("Alpha"), &alpha);
    w.openSolution(sampleSolution());
    ASSERT_TRUE(theProjectSystem->hasSolution());
    EXPECT_EQ(settingText(EnvironmentSetting::OpenProject), QFileInfo(sampleSolution()).absoluteFilePath());
    EXPECT_EQ(w.debugState(), 0);
    EXPECT_TRUE(w.d->isDisplayEnabled());
    ASSERT_EQ(codeEditors().size(), 2);
    EXPECT_EQ(codeEditors().value(QStringLiteral("ünï.c"))->caret().line, 2);
    EXPECT_EQ(codeEditors().value(QStringLiteral("ünï.c"))->caret().column, 4);
    // Taken while the solution is open, since closing it empties the configuration box.
    const QString configuration = w.buildConfiguration();

    // Closing writes the session file examined below. Nothing has been edited, so no question may
    // come up on the way.
    w.closeSolution();
    EXPECT_FALSE(theProjectSystem->hasSolution());
    EXPECT_TRUE(codeEditors().isEmpty());
    EXPECT_TRUE(answers.asked.isEmpty()) << answers.titles().join(", ").toStdString();

    int status = -1;
    // A parser other than the program's own decides whether the file is well formed; it exits with
    // 0 if so.
    toolOutput(QStringLiteral("xmllint"), {QStringLiteral("--noout"), sampleSession()}, &status);
    EXPECT_EQ(status, 0) << fileBytesOf(sampleSession()).toStdString();
    // No XML declaration: the document type comes first.
    EXPECT_TRUE(fileBytesOf(sampleSession()).startsWith(("<!DOCTYPE " + sessionDocType() + ">\n").toUtf8()));
    // Evaluates one expression against the file on disk. The tool ends its output with a newline,
    // which has to go before the comparison.
    const auto xpath = [&](const char *expression) {
        return QString::fromUtf8(toolOutput(QStringLiteral("xmllint"),
                                            {QStringLiteral("--xpath"), QString::fromLatin1(expression), sampleSession()}))
            .trimmed();
    };
    // The registered objects in key order, then the files, then the window.
    EXPECT_EQ(xpath("name(/session/*[1])"), QStringLiteral("Alpha"));
    EXPECT_EQ(xpath("name(/session/*[2])"), QStringLiteral("Zeta"));
    EXPECT_EQ(xpath("name(/session/*[3])"), QStringLiteral("Files"));
    EXPECT_EQ(xpath("name(/session/*[4])"), QStringLiteral("VeskWindow"));
    EXPECT_EQ(xpath("count(/session/Files/*)"), QStringLiteral("2"));
    EXPECT_EQ(xpath("count(/session/Files/*[@selected='1'])"), QStringLiteral("1"));
    // string() gives the attribute with its escapes resolved, so it can be compared with the plain
    // path however the characters were written in the file.
    EXPECT_EQ(xpath("string(/session/Files/*[@selected='1']/@path)"), unicode);
    EXPECT_EQ(xpath("string(/session/Files/*[@selected='1']/@x)"), QStringLiteral("4"));
    EXPECT_EQ(xpath("string(/session/Files/*[@selected='1']/@y)"), QStringLiteral("2"));
    EXPECT_EQ(xpath("string(/session/*[4]/@buildConfiguration)"), configuration);

    // Read again: the same editors, the caret where it was, the objects given their elements.
    w.openSolution(sampleSolution());
    ASSERT_EQ(codeEditors().size(), 2);
    EXPECT_EQ(codeEditors().value(QStringLiteral("ünï.c"))->caret().column, 4);
    EXPECT_EQ(alpha.loaded, QStringLiteral("1"));
    w.closeSolution();
    // The registry holds pointers to alpha and zeta, which end with this function while the window
    // belongs to the fixture and lives on.
    w.sessionObjects().clear();
}

// Puts one bad session after another beside the same solution. In each case the solution must open
// without a question, no editor may appear, and the state and display must be back to normal, so a
// bad session costs the user no more than the restored files.
TEST_F(VeskWindowSolutionTest, BadSessionsRestoreNothingAndTheSolutionStillOpens)
{
    const QString folder = sampleFolder() + QStringLiteral("/src");
    struct Case
    {
        const char *name;
        QByteArray text;
    };
    const QByteArray deep = QByteArray("<session>") + QByteArray("<a>").repeated(2000) + "</session>";
    // The entities multiply: a is 10 characters, b is ten of a, making 100, and c is ten of b,
    // making 1000, all from a short text. In the last case the paths are a missing file, a folder
    // and /dev/zero, a device that never reaches an end when read.
    const Case cases[] = {
        {"not XML", "this is no session <<<"},
        {"expanding entities", "<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                               "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
                               "<session><Files><SessionOpenFile useTextEdit=\"1\" path=\"&c;\"/></Files></session>"},
        {"an outside entity", "<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                              "<session><Files><SessionOpenFile useTextEdit=\"1\" path=\"&x;\"/></Files></session>"},
        {"nested too deeply", deep},
        {"vanished files and a folder",
         sessionNaming({{folder + QStringLiteral("/gone.c"), 0, 0, true}, {folder, 0, 0, false},
                        {QStringLiteral("/dev/zero"), 0, 0, false}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, because the close at the end of the previous one saves a
        // session of its own under this name.
        writeFileBytes(sampleSession(), c.text);
        VeskWindow &w = window();
        w.openSolution(sampleSolution());
        EXPECT_TRUE(theProjectSystem->hasSolution());
        EXPECT_TRUE(codeEditors().isEmpty());
        EXPECT_EQ(w.debugState(), 0);
        EXPECT_TRUE(w.d->isDisplayEnabled());
        EXPECT_TRUE(answers.asked.isEmpty());
        w.closeSolution();
        EXPECT_FALSE(theProjectSystem->hasSolution());
    }
}

// Covers both ways a load can fail: loadSolution reporting failure, which gives the box "Project
// load failed", and an exception out of it, which gives a box titled "Kestrun". Either way there
// is exactly one box, and the start-up setting ends up empty, so the failed solution is not
// reopened at the next start.
TEST_F(VeskWindowSolutionTest, SolutionThatFailsToLoadLeavesNothingOpenAndTheStateIdle)
{
    // Two kinds of wrong content: the first file breaks off in the middle of a tag, the second is
    // well-formed XML whose root element is not a solution.
    const QString notXml = workFolder() + QStringLiteral("/broken.vzp");
    writeFileBytes(notXml, "<solution Name=\"x\"><project");
    const QString notSolution = workFolder() + QStringLiteral("/other.vzp");
    writeFileBytes(notSolution, "<?xml version=\"1.0\"?><memory_map/>");
    struct Case
    {
        const char *name;
        QString path;
        bool throws;
        const char *title;
    };
    const Case cases[] = {
        {"missing", workFolder() + QStringLiteral("/none.vzp"), false, "Project load failed"},
        {"not XML", notXml, false, "Project load failed"},
        {"not a solution", notSolution, false, "Project load failed"},
        {"reader throws", sampleSolution(), true, "Kestrun"},
    };
    VeskWindow &w = window();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        answers.asked.clear();
        // A known earlier value, so that the empty setting afterwards shows it was cleared by this
        // open.
        environmentSettings->value(EnvironmentSetting::OpenProject)->setValue(QStringLiteral("/before.vzp"));
        ThrowingSolutionWindow throwing(&w);
        w.setSolutionWindow(c.throws ? &throwing : nullptr);
        w.openSolution(c.path);
        // The throwing window ends with this pass of the loop, so the main window must let go of
        // it first.
        w.setSolutionWindow(nullptr);
        EXPECT_FALSE(theProjectSystem->hasSolution());
        EXPECT_EQ(settingText(EnvironmentSetting::OpenProject), QString());
        EXPECT_EQ(w.debugState(), 0);
        EXPECT_TRUE(w.d->isDisplayEnabled());
        ASSERT_EQ(answers.asked.size(), 1);
        EXPECT_EQ(answers.asked[0].title, QString::fromLatin1(c.title));
        EXPECT_FALSE(answers.asked[0].text.isEmpty());
        // A failed open must not leave a session file behind. The sample is exempt, as its folder
        // may hold a session for other reasons.
        EXPECT_FALSE(QFileInfo::exists(sessionFileNameFor(c.path)) && c.path != sampleSolution());
        if (c.throws) {
            EXPECT_EQ(throwing.openProjectDuringLoad, QString());
            EXPECT_EQ(throwing.stateDuringLoad, 1);
        }
    }
}

// Fills the things that belong to a solution, a breakpoint, a watch and the two combo boxes, and
// checks that closing empties them. The boxes are first seen to hold text, or their zero counts
// would prove nothing.
TEST_F(VeskWindowSolutionTest, ClosingTheSolutionEmptiesBreakpointsWatchesAndBoxes)
{
    BreakpointList breakpoints;
    setLineBreakpoints(&breakpoints);
    VeskWindow &w = window();
    auto *watch = new WatchWindow(&w, QStringLiteral("Watch 1"));
    w.openSolution(sampleSolution());
    ASSERT_TRUE(theProjectSystem->hasSolution());
    breakpoints.addLine(QString(), sampleFolder() + QStringLiteral("/src/main.c"), 3, DebugModes::SourceMode, LineBreakpoints::Enabled);
    watch->addWatch(QStringLiteral("counter"));
    ASSERT_FALSE(w.d->m_activeProjectCombo->currentText().isEmpty());
    ASSERT_FALSE(w.d->m_buildConfigurationCombo->currentText().isEmpty());

    w.closeSolution();
    EXPECT_FALSE(theProjectSystem->hasSolution());
    EXPECT_TRUE(breakpoints.items().isEmpty());
    EXPECT_TRUE(watch->watchExpressions().isEmpty());
    EXPECT_EQ(w.d->m_activeProjectCombo->count(), 0);
    EXPECT_EQ(w.d->m_buildConfigurationCombo->count(), 0);
    // The list is a local object, so the global pointer to it is taken back before it ends.
    setLineBreakpoints(nullptr);
}

TEST_F(VeskWindowSolutionTest, SessionPathIsAbsoluteAndCutAtTheLastDot)
{
    const QString cwd = QDir::currentPath();
    // The current folder belongs to the whole process. It is changed so that relative names
    // resolve against the work folder, and put back below for the tests that follow.
    ASSERT_TRUE(QDir::setCurrent(workFolder()));
    // The last suffix alone is replaced: app.test.vzp gives app.test.vzs. A name without a dot,
    // such as plain, gets the suffix added.
    EXPECT_EQ(sessionFileNameFor(QStringLiteral("Hello/app.test.vzp")), sampleFolder() + QStringLiteral("/app.test.vzs"));
    EXPECT_EQ(sessionFileNameFor(QStringLiteral("plain")), workFolder() + QStringLiteral("/plain.vzs"));
    VeskWindow &w = window();
    w.openSolution(QStringLiteral("Hello/Hello.vzp"));
    EXPECT_EQ(w.sessionFileName(), sampleSession());
    // The setting holds the absolute path although a relative one was opened, so a later start
    // from another folder still finds the solution.
    EXPECT_EQ(settingText(EnvironmentSetting::OpenProject), sampleSolution());
    w.closeSolution();
    QDir::setCurrent(cwd);
    EXPECT_TRUE(QFileInfo::exists(sampleSession()));
}

TEST_F(VeskWindowSolutionTest, ShippedSampleBecomesTheStartupSolutionButMovesNoDialogFolder)
{
    // An installation of its own: closing the sample writes its session file beside it.
    const QString stagedInstall = installDir();
    const QString install = workFolder() + QStringLiteral("/install");
    ASSERT_TRUE(copyTree(QStringLiteral(KESTRUN_STAGE_DIR "/samples/Hello"), install + QStringLiteral("/samples/Hello")));
    // The installation folder is worked out from the path of the program, here
    // install/bin/kestrun, which makes the copied sample count as a shipped one. The second call
    // restores the real folder before the first assertion that could leave the test.
    initInstallDirs(QFile::encodeName(install + QStringLiteral("/bin/kestrun")).constData(), 1);
    // Built from installDir() and not from the local string, so the path has the same form as the
    // folder the window compares it with.
    const QString staged = installDir() + QStringLiteral("/samples/Hello/Hello.vzp");
    const QString folder = settingText(EnvironmentSetting::ProjectsSolutionDirectory);
    VeskWindow &w = window();
    w.openSolution(staged);
    initInstallDirs(QFile::encodeName(stagedInstall + QStringLiteral("/bin/kestrun")).constData(), 1);
    ASSERT_TRUE(theProjectSystem->hasSolution());
    EXPECT_EQ(settingText(EnvironmentSetting::OpenProject), staged);
    EXPECT_EQ(settingText(EnvironmentSetting::ProjectsSolutionDirectory), folder);
    w.closeSolution();

    // Anywhere else the dialog's folder follows the solution.
    w.openSolution(sampleSolution());
    EXPECT_EQ(settingText(EnvironmentSetting::ProjectsSolutionDirectory), sampleFolder());
    w.closeSolution();

    // Reopened at start-up from the setting; nothing to reopen after a close refused nothing.
    window().openLastProject();
    // The close before kept the start-up setting, which is why there is a solution to reopen.
    EXPECT_TRUE(theProjectSystem->hasSolution());
    EXPECT_EQ(theProjectSystem->solutionFilePath(), sampleSolution());
}

TEST_F(VeskWindowSolutionTest, SessionThatCannotBeWrittenAsksRetryIgnoreCancelAndLosesNothing)
{
    const QString main = sampleFolder() + QStringLiteral("/src/main.c");
    writeFileBytes(sampleSession(), sessionNaming({{main, 0, 0, true}}));
    const QByteArray solutionBytes = fileBytesOf(sampleSolution());
    struct Case
    {
        const char *name;
        QStringList plan;
        int questions;
        bool closed;
    };
    // The folder is still in the way on the second attempt, so Retry leads to the same question
    // again and Ignore ends it: two questions and a closed solution. Cancel stops the close at the
    // first one and keeps the solution and its editor.
    const Case cases[] = {
        {"retry then ignore", {"Retry", "Ignore"}, 2, true},
        {"cancel", {"Cancel"}, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VeskWindow &w = documentWindow();
        w.openSolution(sampleSolution());
        ASSERT_EQ(codeEditors().size(), 1);
        // A folder where the session file goes: it cannot be written over.
        QFile::remove(sampleSession());
        ASSERT_TRUE(QDir().mkdir(sampleSession()));
        answers.asked.clear();
        answers.plan = c.plan;
        QStringList messages;
        // Each failed attempt also sends a message, so there are as many messages as questions.
        // The handler refers to a list local to this pass and is disconnected before that list
        // ends.
        QObject::connect(&w, &VeskWindow::message, &w, [&](const QString &text) { messages << text; });
        w.closeSolution();
        QObject::disconnect(&w, &VeskWindow::message, &w, nullptr);
        ASSERT_EQ(answers.asked.size(), c.questions);
        for (const AskedQuestion &q : answers.asked) {
            EXPECT_EQ(q.title, QStringLiteral("Cannot save session file"));
            EXPECT_EQ(q.text, QStringLiteral("Cannot open ") + sampleSession() + QStringLiteral(" for writing"));
        }
        EXPECT_EQ(messages.size(), c.questions);
        EXPECT_EQ(theProjectSystem->hasSolution(), !c.closed);
        EXPECT_EQ(codeEditors().size(), c.closed ? 0 : 1);
        EXPECT_TRUE(w.d->isDisplayEnabled());
        EXPECT_EQ(fileBytesOf(sampleSolution()), solutionBytes);
        // With the folder gone the session can be written again. The handwritten one is put back
        // so that the next case opens main.c as this one did.
        QDir().rmdir(sampleSession());
        writeFileBytes(sampleSession(), sessionNaming({{main, 0, 0, true}}));
        if (!c.closed) {
            w.closeSolution();
            EXPECT_FALSE(theProjectSystem->hasSolution());
        }
    }
}

TEST_F(VeskWindowSolutionTest, FullSolutionFolderKeepsTheOldSessionFile)
{
    // A small file system of its own, filled up once the solution is open.
    const QString mount = workFolder() + QStringLiteral("/small");
    QDir().mkpath(mount);
    int status = -1;
    toolOutput(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                         QStringLiteral("size=256k"), QStringLiteral("tmpfs"), mount}, &status);
    // Mounting needs rights that not every machine running the tests gives, so the test is skipped
    // there.
    if (status != 0)
        GTEST_SKIP() << "no tmpfs mount here";
    // Unmounts however the test is left, a failed assertion included. The filler file is declared
    // later and so is destroyed, and thereby closed, first; an open file would keep the mount
    // busy.
    struct Unmount
    {
        QString path;
        ~Unmount() { toolOutput(QStringLiteral("umount"), {path}); }
    } unmount{mount};
    const QString folder = mount + QStringLiteral("/Hello");
    ASSERT_TRUE(copyTree(sampleFolder(), folder));
    const QString session = folder + QStringLiteral("/Hello.vzs");
    const QByteArray old = sessionNaming({{folder + QStringLiteral("/src/main.c"), 3, 0, true}});
    writeFileBytes(session, old);

    VeskWindow &w = window();
    w.openSolution(folder + QStringLiteral("/Hello.vzp"));
    ASSERT_TRUE(theProjectSystem->hasSolution());
    QFile filler(mount + QStringLiteral("/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    // Flushing after every block brings the lack of space to light at once, where QFile's buffer
    // would hide it. At 4096 bytes a block, 256 KiB are used up after at most 64 blocks.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    // Ignore closes the solution without a new session, and the old file must then still be there
    // byte for byte.
    answers.plan = {"Ignore"};
    w.closeSolution();
    ASSERT_EQ(answers.titles(), QStringList{QStringLiteral("Cannot save session file")});
    EXPECT_EQ(fileBytesOf(session), old);
    EXPECT_FALSE(theProjectSystem->hasSolution());
    QFile::remove(filler.fileName());
}

// Three edited files and, in two cases, an edited solution are closed with planned answers. A
// Cancel at any question must leave everything as it was, including editors already answered with
// No, so nothing may be thrown away until the last answer is in.
TEST_F(VeskWindowSolutionTest, SaveQuestionsAreAllAnsweredBeforeAnyEditorIsDiscarded)
{
    QStringList paths;
    for (const char *name : {"a.c", "b.c", "c.c"}) {
        paths << sampleFolder() + QStringLiteral("/src/") + QLatin1String(name);
        writeFileBytes(paths.last(), QByteArray("int ") + name[0] + ";\n");
    }
    struct Case
    {
        const char *name;
        QStringList plan;
        bool solutionModified;
        bool closed;
    };
    // Each edited file asks one question and a modified solution adds a fourth. In "no, then
    // cancel" the third file is never asked about, so two questions are expected and not three.
    const Case cases[] = {
        {"yes, no, no", {"Yes", "No", "No"}, false, true},
        {"no, then cancel", {"No", "Cancel"}, false, false},
        {"no to all, cancel for the solution", {"No", "No", "No", "Cancel"}, true, false},
        {"no to all, no for the solution", {"No", "No", "No", "No"}, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A Yes in an earlier case has changed its file, so all three are reset to their one line.
        for (const QString &path : paths)
            writeFileBytes(path, "int " + QFileInfo(path).baseName().toUtf8() + ";\n");
        writeFileBytes(sampleSession(),
                       sessionNaming({{paths[0], 0, 0, true}, {paths[1], 0, 0, false}, {paths[2], 0, 0, false}}));
        const QByteArray session = fileBytesOf(sampleSession());
        VeskWindow &w = documentWindow();
        w.openSolution(sampleSolution());
        ASSERT_EQ(codeEditors().size(), 3);
        // The text goes in at the very start, which is why a saved file must read "// edited"
        // followed by its original line.
        for (CodeEdit *edit : codeEditors()) {
            edit->setCaretPosition(0, 0);
            edit->insertPastedText(QStringLiteral("// edited\n"));
            ASSERT_TRUE(edit->isModified());
        }
        if (c.solutionModified)
            theProjectSystem->setPropertyValue(theProjectSystem->root(), QStringLiteral("macros"),
                                               QStringLiteral("Common"), QStringLiteral("Edited=1"));
        answers.asked.clear();
        answers.plan = c.plan;
        w.closeSolution();
        // Carries out pending deferred deletions now. codeEditors() searches the window's children
        // and would otherwise still find editors that are only waiting to be deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(answers.asked.size(), c.plan.size());
        EXPECT_EQ(theProjectSystem->hasSolution(), !c.closed);
        // Each editor asked once, in whatever order the window keeps them; only a Yes wrote its file.
        QStringList saved;
        for (const QString &path : paths) {
            int asked = 0;
            for (const AskedQuestion &q : answers.asked) {
                if (q.title == QStringLiteral("Save") && q.text.contains(path)) {
                    ++asked;
                    if (q.answer == QStringLiteral("Yes"))
                        saved << path;
                }
            }
            EXPECT_LE(asked, 1) << path.toStdString();
            const QByteArray original = "int " + QFileInfo(path).baseName().toUtf8() + ";\n";
            EXPECT_EQ(fileBytesOf(path), saved.contains(path) ? "// edited\n" + original : original) << path.toStdString();
        }
        // As many files written as there were Yes answers, whichever file the window asked about
        // first.
        EXPECT_EQ(saved.size(), int(c.plan.count(QStringLiteral("Yes"))));
        if (c.closed) {
            EXPECT_TRUE(codeEditors().isEmpty());
            EXPECT_NE(fileBytesOf(sampleSession()), session);
        } else {
            // Nothing discarded, no session written: every editor still holds its edit.
            EXPECT_EQ(fileBytesOf(sampleSession()), session);
            ASSERT_EQ(codeEditors().size(), 3);
            EXPECT_EQ(w.editors().size(), 3);
            for (CodeEdit *edit : codeEditors())
                EXPECT_TRUE(edit->isModified()) << edit->path().path().toStdString();
            // Four answers cover three files and a modified solution. If the solution is
            // unmodified one is left over, and the next case replaces the plan.
            answers.plan = {"No", "No", "No", "No"};
            w.closeSolution();
            EXPECT_FALSE(theProjectSystem->hasSolution());
        }
        EXPECT_TRUE(w.d->isDisplayEnabled());
    }
}

TEST_F(VeskWindowSolutionTest, ClosingTheWindowStoresSplittersAndStaysOpenOnCancelOrFailure)
{
    struct Case
    {
        const char *name;
        SolutionTestWindow::Failure failure;
        bool accepted;
        QStringList titles;
    };
    // A cancel is silent, as the user has just chosen it, while an error is shown in one box
    // titled "Exit". Both leave the close event refused.
    const Case cases[] = {
        {"closes", SolutionTestWindow::None, true, {}},
        {"cancelled", SolutionTestWindow::Cancel, false, {}},
        {"fails", SolutionTestWindow::Error, false, {QStringLiteral("Exit")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SolutionTestWindow &w = testWindow();
        w.failure = c.failure;
        w.openSolution(sampleSolution());
        answers.asked.clear();
        QCloseEvent event;
        // The event is sent straight to the window, so the window is not hidden or deleted by the
        // call and can serve the next case.
        QApplication::sendEvent(&w, &event);
        EXPECT_EQ(event.isAccepted(), c.accepted);
        EXPECT_EQ(answers.titles(), c.titles);
        EXPECT_TRUE(w.d->isDisplayEnabled());
        EXPECT_EQ(theProjectSystem->hasSolution(), !c.accepted);
        if (c.failure == SolutionTestWindow::Error) {
            EXPECT_TRUE(answers.asked[0].text.contains(QStringLiteral("The disk went away")));
            EXPECT_TRUE(answers.asked[0].text.contains(QStringLiteral("stays open")));
        }
        // The splitter sizes are stored even if the close is then refused: the value must hold
        // three numbers in all three cases.
        const QString main = settingText(EnvironmentSetting::MainWindowMainSplitter);
        EXPECT_FALSE(main.isEmpty());
        EXPECT_EQ(splitIntList(main).size(), 3) << main.toStdString();
        w.failure = SolutionTestWindow::None;
        w.closeSolution();
    }
}

TEST_F(VeskWindowSolutionTest, CloseIsRefusedWhileBuildingOrDebugging)
{
    VeskWindow &w = window();
    w.openSolution(sampleSolution());
    const std::pair<DebuggerHost::RunState, const char *> cases[] = {
        {DebuggerHost::Building, "You cannot exit/close while build is still in progress"},
        {DebuggerHost::Running, "You cannot exit/close while debugging"},
        {DebuggerHost::Stopped, "You cannot exit/close while debugging"},
    };
    for (const auto &[state, text] : cases) {
        SCOPED_TRACE(state);
        answers.asked.clear();
        w.setStatusDisplay(state);
        // Asked directly, without a close around it. The refusal comes as one box with the given
        // caption as its title, and the solution stays open.
        EXPECT_FALSE(w.queryCloseSolution(QStringLiteral("Close")));
        ASSERT_EQ(answers.asked.size(), 1);
        EXPECT_EQ(answers.asked[0].title, QStringLiteral("Close"));
        EXPECT_EQ(answers.asked[0].text, QString::fromLatin1(text));
        EXPECT_TRUE(theProjectSystem->hasSolution());
        EXPECT_TRUE(w.d->isDisplayEnabled());
    }
    // Back to idle, where the same call agrees; this also shows that the refusals came from the
    // state alone.
    w.setStatusDisplay(DebuggerHost::Idle);
    EXPECT_TRUE(w.queryCloseSolution(QStringLiteral("Close")));
}

TEST_F(VeskWindowSolutionTest, UnwritableSettingsAreReportedAndTheSessionStillWritten)
{
    // The settings file replaced by a folder: no write of the store can succeed.
    const QString store = EnvironmentSettings::storeFileName();
    QFile::remove(store);
    ASSERT_TRUE(QDir().mkpath(store));
    VeskWindow &w = window();
    w.openSolution(sampleSolution());
    EXPECT_TRUE(theProjectSystem->hasSolution());
    // Opening stores the start-up solution, which is when the failed write is reported. The
    // solution is open all the same.
    ASSERT_FALSE(answers.asked.isEmpty());
    EXPECT_TRUE(answers.asked[0].text.startsWith(QStringLiteral("The settings could not be saved")))
        << answers.asked[0].text.toStdString();
    answers.asked.clear();
    w.closeSolution();
    EXPECT_FALSE(theProjectSystem->hasSolution());
    EXPECT_TRUE(QFileInfo(sampleSession()).isFile());
    // Removes the folder so that the settings can be stored again under this name.
    QDir().rmdir(store);
}

TEST_F(VeskWindowSolutionTest, EscapeAndAltZeroWorkTheBottomDockSite)
{
    SolutionTestWindow &w = testWindow();
    auto *editor = new CodeEdit(w.centralWidget());
    auto *other = new QLineEdit(w.centralWidget());
    w.show();
    // Keyboard focus goes to a widget of the active window, so without this the setFocus() calls
    // below might not take effect and the handler could not tell the editor from the other field.
    QApplication::setActiveWindow(&w);
    VeskDockSite *bottom = w.dockSite(3);
    bottom->show();
    // Returns whether the window took the key. A key event starts out accepted, so a false result
    // means that the handler passed it on, as it must for a plain A.
    const auto key = [&](QWidget *focus, int k, Qt::KeyboardModifiers modifiers) {
        focus->setFocus();
        QKeyEvent press(QEvent::KeyPress, k, modifiers);
        w.pressKey(&press);
        return press.isAccepted();
    };
    EXPECT_TRUE(key(other, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(bottom->isHidden()) << "Escape in a tool window only moves the focus";
    EXPECT_TRUE(key(editor, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_TRUE(bottom->isHidden());
    EXPECT_TRUE(key(other, Qt::Key_0, Qt::AltModifier));
    EXPECT_FALSE(bottom->isHidden());
    // With Shift, Escape hides the site even from a field where plain Escape left it shown.
    EXPECT_TRUE(key(other, Qt::Key_Escape, Qt::ShiftModifier));
    EXPECT_TRUE(bottom->isHidden());
    EXPECT_FALSE(key(other, Qt::Key_A, Qt::NoModifier));
}

TEST_F(VeskWindowSolutionTest, SessionWriteCutShortKeepsTheOldSessionFile)
{
    // Writes beyond a few bytes fail, as on a disk that fills up while the session is written.
    const QString main = sampleFolder() + QStringLiteral("/src/main.c");
    const QByteArray old = sessionNaming({{main, 3, 0, true}});
    writeFileBytes(sampleSession(), old);
    VeskWindow &w = documentWindow();
    w.openSolution(sampleSolution());
    ASSERT_TRUE(theProjectSystem->hasSolution());
    answers.plan = {"Ignore"};
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding the file size limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // lets the write fail with an error instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // The soft limit alone is lowered; the hard one stays, so the old value can be set again. A
    // session naming a file is longer than 64 bytes, so its write is cut short.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = w.saveSession();
    // The limit holds for every file the process writes, so it is lifted before the checks and
    // before the close, which has a session to write.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_EQ(answers.titles(), QStringList{QStringLiteral("Cannot save session file")});
    EXPECT_EQ(fileBytesOf(sampleSession()), old);
    w.closeSolution();
}

// The file is 201 bytes and 202 with the inserted x, well past the limit of 64, so the save asked
// for with Yes fails. The close must then stop, with the old file whole on disk and the edit still
// in the editor.
TEST_F(VeskWindowSolutionTest, YesToSavingOnAFullDiskKeepsTheFileAndTheSolutionOpen)
{
    const QString file = sampleFolder() + QStringLiteral("/src/big.c");
    const QByteArray original = QByteArray(200, 'a') + "\n";
    writeFileBytes(file, original);
    writeFileBytes(sampleSession(), sessionNaming({{file, 0, 0, true}}));
    VeskWindow &w = documentWindow();
    w.openSolution(sampleSolution());
    ASSERT_EQ(codeEditors().size(), 1);
    CodeEdit *edit = codeEditors().first();
    edit->insertPastedText(QStringLiteral("x"));
    // Yes answers the question about saving, OK the report that it failed.
    answers.plan = {"Yes", "OK"};
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    w.closeSolution();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(fileBytesOf(file), original);
    EXPECT_TRUE(theProjectSystem->hasSolution());
    ASSERT_EQ(codeEditors().size(), 1);
    EXPECT_TRUE(edit->isModified());
    // With the limit lifted, the edit is given up on purpose so that the solution can close.
    answers.plan = {"No"};
    w.closeSolution();
    EXPECT_FALSE(theProjectSystem->hasSolution());
}
