// Source control from the project window against real Subversion and CVS repositories through the
// installed plug-ins: connecting through the login and root-mapping dialogs, the states in the
// tree, adding, differences in the difference dialog, checking in (the repository's log shows it),
// getting the latest version over a file that differs, checking out, the explorer, the session.

#include "EditorsStub.h"
#include "ProjectRowsCheck.h"
#include "ProviderHarness.h"
#include "SettingsFixture.h"
#include "WidgetTestSupport.h"
#include "tools/testsupport/MissingTool.h"

#include "editors/diff/DiffDocument.h"
#include "ide/windows/project/ProjectItem.h"
#include "ide/windows/project/ProjectWindow.h"
#include "ide/windows/project/SourceCodeControlDialogs.h"
#include "ide/windows/sourcecontrol/SourceCodeControlConnection.h"
#include "ide/windows/sourcecontrol/SourceCodeControlOwner.h"
#include "ide/windows/sourcecontrol/SourceCodeControlProviderList.h"
#include "ide/windows/tests/RecordingProperties.h"
#include "project/tests/ProjectTestSupport.h"
#include "ui/controls/VeskListView.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/options/ModalDialogProvider.h"
#include "ui/options/PropertiesWindowInterface.h"
#include "foundation/PropertyValueList.h"
#include "foundation/PropertyClass.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QPointer>
#include <QRadioButton>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <optional>

namespace {

// Answers the modal dialogs in the order they come; a dialog nobody expected is recorded and
// closed, so that a test cannot hang.
class ModalAnswers
{
public:
    // The timer also fires inside the event loop of a modal dialog. That is what lets a test queue
    // its answers first and then call a window method that blocks until the dialogs are closed.
    ModalAnswers()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(10);
    }
    // Answers have to be queued before the call that opens the dialogs, one for each dialog and in
    // the order in which they appear.
    void then(std::function<void(QWidget *)> answer) { m_answers.push_back(std::move(answer)); }
    // True once every queued answer has been handed a dialog. It does not tell whether more
    // dialogs came than were expected; those are in unexpected.
    bool done() const { return m_answers.empty(); }
    QStringList seen;
    QStringList unexpected;

private:
    void poll()
    {
        QWidget *w = QApplication::activeModalWidget();
        // A dialog stays the active modal widget for several ticks while its answer runs or
        // processes events. Remembering it keeps the next tick from using up a second answer on
        // the same dialog.
        if (!w || !w->isVisible() || w == m_handled)
            return;
        m_handled = w;
        // Each entry is the class name and the title, such as "VeskMessageBox|Check In", so a test
        // can check the kind of dialog as well as its title.
        seen << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('|') + w->windowTitle();
        if (m_answers.empty()) {
            unexpected << seen.last();
            w->close();
            return;
        }
        // The answer leaves the queue before it runs. An answer that opens another dialog or
        // processes events can re-enter poll, which must then find the next answer at the front.
        auto answer = std::move(m_answers.front());
        m_answers.pop_front();
        answer(w);
    }
    QTimer m_timer;
    std::deque<std::function<void(QWidget *)>> m_answers;
    // A QPointer turns null when its dialog is destroyed, so a later dialog that happens to get
    // the same address is still answered.
    QPointer<QWidget> m_handled;
};

// A dialog of another kind fails the test with its real class name, and the result is then null.
template <class T> T *as(QWidget *w)
{
    T *dialog = qobject_cast<T *>(w);
    EXPECT_TRUE(dialog) << w->metaObject()->className();
    return dialog;
}

// Lays the dialog out, keeps its picture, then accepts it.
void pictureAndAccept(QDialog *dialog, const char *picture)
{
    // Pending layout and paint events have to run before the picture is taken. The poll timer may
    // fire here too, and passes over this dialog because it is already marked as handled.
    QApplication::processEvents();
    saveScreen(dialog, QString::fromLatin1(picture));
    dialog->accept();
}

// The solution names three files, but writeTree creates only main.c and util.c. The third, with a
// space and a non-ASCII letter, is the file that the tests add later or expect to be missing from
// the repository.
const QByteArray solution = solutionText(R"(<solution Name="Sc" version="1">
  <configuration Name="Common"/>
  <project Name="App">
    <configuration Name="Common" project_directory="." project_type="Executable"/>
    <file Name="main.c" file_name="main.c"/>
    <file Name="util.c" file_name="util.c"/>
    <file Name="notes né.txt" file_name="notes né.txt"/>
  </project>
</solution>
)");

// The explorer of Open Solution From: the repository folder "proj" and its Sc.vzp.
void pickSolution(QWidget *w)
{
    auto *explorer = as<SourceCodeControlExplorer>(w);
    EXPECT_EQ(explorer->windowTitle(), "Select solution (.vzp) file");
    QTreeWidgetItem *top = explorer->directoryView()->topLevelItem(0);
    for (int i = 0; i < top->childCount(); ++i)
        if (top->child(i)->text(0) == "proj")
            explorer->directoryView()->setCurrentItem(top->child(i));
    const auto files = explorer->fileView()->findItems("Sc.vzp", Qt::MatchExactly);
    EXPECT_EQ(files.size(), 1);
    // The dialog is accepted even if the file was not found, so that a failed check does not leave
    // it open and block the test.
    if (!files.isEmpty())
        explorer->fileView()->setCurrentItem(files.first());
    explorer->accept();
}

// The property set the window shows, as the properties window would keep it.
class SourceControlPropertyPane : public windowstest::RecordingProperties
{
public:
    // "name=value" of the source-control values, in their order.
    QStringList sourceControlValues() const
    {
        QStringList values;
        // With no property set shown the list is null and the result is empty. A test that expects
        // no values therefore checks the list as well.
        for (int i = 0; list && i < list->count(); ++i)
            if (list->at(i)->propertyClass()->name().startsWith("sccs_"))
                values << list->at(i)->propertyClass()->name() + '=' + list->at(i)->valueText();
        return values;
    }
};

// Counts how often the editors are asked to look at their files again.
class RefreshedEditors : public EditorsStub
{
public:
    void refreshEditors() override { ++refreshed; }
    int refreshed = 0;
};

class SourceControlWindow : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        makeSettings();
        // The setting exists only after makeSettings. It allows the status column, which still
        // stays away until a connection is open.
        setting("Project Explorer/Show Source Code Control Status")->setValueText("Yes");
        window.resize(420, 300);
    }
    void TearDown() override
    {
        // The order matters: the solution is closed while the provider is still there, the owner
        // then lets go of its pointer, and only after that is the loaded plug-in destroyed. The
        // base fixture is taken down last.
        window.closeSolution();
        window.sourceCodeControlOwner().setProvider(nullptr);
        provider.reset();
        SettingsFixture::TearDown();
    }
    void load(const char *library)
    {
        provider = std::make_unique<LoadedProvider>(installedProvider(library));
        // This ASSERT leaves only load itself, before the owner is given a provider that did not
        // load.
        ASSERT_TRUE(provider->get()) << provider->error().toStdString();
        window.sourceCodeControlOwner().setProvider(provider->get());
    }
    // The solution and its files in a folder of their own, to be imported.
    QString writeTree()
    {
        // Writing the same bytes again is harmless, so a test may call this for each of two
        // repositories and import the same folder twice.
        const QString tree = m_dir.filePath("tree");
        QDir().mkpath(tree);
        writeBytes(tree + "/Sc.vzp", solution);
        writeBytes(tree + "/main.c", "int main(void)\n{\n    return 0;\n}\n");
        writeBytes(tree + "/util.c", "int one = 1;\nint two = 2;\nint three = 3;\n");
        return tree;
    }
    // A Subversion repository holding the tree as "proj", the plug-in loaded and pointed at it;
    // nothing without the client.
    std::optional<ClientRepository> subversion()
    {
        auto repository = ClientRepository::make("plimsy", m_dir.filePath("repo"), writeTree());
        if (repository) {
            load("plimsy");
            // The provider gets the repository's address and client directly through setProperty,
            // without the environment settings.
            for (const auto &[key, value] : repository->settings(repository->root))
                provider->get()->setProperty(key, value);
        }
        return repository;
    }
    // The same checked out at "wc", with a file of the solution beside it that is not controlled.
    std::optional<ClientRepository> subversionWorkingCopy()
    {
        auto repository = subversion();
        if (repository) {
            repository->checkout(m_dir.filePath("wc"));
            // Written after the checkout and not part of the imported tree, so the solution lists
            // the file while the repository does not know it.
            writeBytes(m_dir.filePath("wc") + "/notes né.txt", "notes\n");
        }
        return repository;
    }
    void select(const QString &name)
    {
        ProjectItem *row = rowNamed(window.getTopProjectItem(), name);
        ASSERT_TRUE(row) << name.toStdString();
        window.listView()->setCurrentItem(row);
    }
    QString statusOf(const QString &name)
    {
        ProjectItem *row = rowNamed(window.getTopProjectItem(), name);
        // A status column of 0 means that the column is not shown. Column 0 holds the row's name,
        // so the marker text is returned to keep that name from passing for a status.
        return row && ProjectItem::statusColumn > 0 ? row->text(ProjectItem::statusColumn) : QStringLiteral("(no column)");
    }
    // Connects through the two dialogs, which show what the working copy gives.
    void connect(const QString &database, const QString &local, const QString &remote, bool pictures)
    {
        // Both answers are queued first, since openSourceCodeControlSystem returns only after the
        // login and the root mappings have been dealt with. The texts are compared before anything
        // is typed, so they are what the window itself proposes.
        answers.then([&](QWidget *w) {
            auto *login = as<SourceCodeControlLoginDialog>(w);
            EXPECT_EQ(login->databaseCombo()->currentText(), database);
            login->userEdit()->setText("tester");
            if (pictures)
                pictureAndAccept(login, "sc-login-dialog");
            else
                login->accept();
        });
        answers.then([&, local, remote](QWidget *w) {
            auto *roots = as<SourceCodeControlRootMappingsDialog>(w);
            EXPECT_EQ(roots->localEdit()->text(), local);
            EXPECT_EQ(roots->remoteEdit()->text(), remote);
            if (pictures)
                pictureAndAccept(roots, "sc-root-mappings-dialog");
            else
                roots->accept();
        });
        window.openSourceCodeControlSystem();
        // Both dialogs must have come. A connection made without asking would leave answers in the
        // queue, and the next dialog of the test would get the wrong one.
        ASSERT_TRUE(answers.done());
        ASSERT_TRUE(window.isSourceCodeControlOpen());
    }

    // The plug-ins come through the installation's providers file, as at start-up, with the
    // settings given; the named provider is loaded.
    void loadThroughProvidersFile(SourceCodeControlProviderList &providers, const QStringList &libraries,
                                  const QList<std::pair<QString, QString>> &settings, const char *name)
    {
        // Only the providers file and the named libraries are copied into the test's install
        // folder, so a test decides for itself which plug-ins can be found.
        for (const QString &file : QStringList{"scproviders.xml"} + libraries)
            ASSERT_TRUE(QFile::copy(QStringLiteral(KESTRUN_STAGE_DIR "/bin/") + file, m_dir.filePath("install/bin/") + file));
        sourceCodeControlProviders = &providers;
        // The list is bound to the window's owner before loading, because
        // loadSourceCodeControlProvider hands the provider on to that owner.
        providers.bind(&window.sourceCodeControlOwner());
        providers.readSourceCodeControlProviders(sourceCodeControlProvidersFile());
        for (const auto &[key, value] : settings)
            setting(key.toLatin1().constData())->setValueText(value);
        // The provider is chosen by its display name, such as "Subversion", not by its library,
        // and the setting must be in place before the load reads it.
        setting("Environment/Source Code Control/Provider")->setValueText(name);
        providers.loadSourceCodeControlProvider();
    }
    void unloadProviders(SourceCodeControlProviderList &providers)
    {
        // The solution goes first, while its provider is still loaded. The global is cleared last,
        // as the list it points at is a local of the test and is about to be destroyed.
        window.closeSolution();
        providers.unloadSourceCodeControlProvider();
        sourceCodeControlProviders = nullptr;
    }

    // Members are built in this order and destroyed in reverse, so the project system and the
    // editors exist before the window and outlive it.
    TestProjectSystem system;
    RefreshedEditors editors;
    ProjectWindow window;
    ModalAnswers answers;
    std::unique_ptr<LoadedProvider> provider;
};

// One working copy goes through a whole round: connect, add, compare, check in, get the latest
// with the provider's merge, browse, merge with an outside command, save the session and
// disconnect. Each step starts from the state that the one before left, so the order of the blocks
// cannot be changed freely.
TEST_F(SourceControlWindow, SubversionFromTheTreeConnectsAddsComparesChecksInAndMergesTheLatest)
{
    const auto repository = subversionWorkingCopy();
    if (!repository)
        KESTRUN_MISSING_TOOL() << "svn is not installed";
    const QString svn = repository->client, url = repository->root, wc = m_dir.filePath("wc");

    ASSERT_TRUE(window.loadSolution(wc + "/Sc.vzp"));
    rowNamed(window.getTopProjectItem(), "App")->setExpanded(true);
    // The setting already says Yes, yet the column is missing until the connection is made.
    EXPECT_EQ(ProjectItem::statusColumn, 0);
    connect(url, wc, "proj", true);
    EXPECT_GT(ProjectItem::statusColumn, 0);
    EXPECT_EQ(statusOf("main.c"), "Controlled");
    EXPECT_EQ(statusOf("util.c"), "Controlled");
    EXPECT_EQ(statusOf("notes né.txt"), "Not Controlled");
    window.show();
    QApplication::processEvents();
    saveScreen(&window, "sc-project-tree-status");

    // Add: the one file not controlled, with its repository path and a comment
    select("notes né.txt");
    answers.then([](QWidget *w) {
        auto *dialog = as<SourceCodeControlMultiDialog>(w);
        EXPECT_EQ(dialog->windowTitle(), "Add");
        ASSERT_EQ(dialog->items().size(), 1);
        EXPECT_EQ(dialog->items().first()->text(1), "proj/notes né.txt");
        EXPECT_EQ(dialog->comment(), QString());
        dialog->commentEdit()->setText("notes");
        pictureAndAccept(dialog, "sc-add-dialog");
    });
    // The call blocks until the queued answer has accepted the dialog, so the new status can be
    // read straight after it.
    window.addToSourceControl();
    EXPECT_EQ(statusOf("notes né.txt"), "Controlled");
    // the provider commits what it adds
    EXPECT_TRUE(RUN_OK({svn, "log", "-l", "1", url + "/proj"}).text().contains("notes"));

    // an edit makes main.c different (red); the difference dialog shows the two versions
    writeBytes(wc + "/main.c", "int main(void)\n{\n    return 1;\n}\n");
    // The file was written behind the window's back. fileSaved is how the window hears of it and
    // asks again for this file's state.
    window.fileSaved(Path(wc + "/main.c"));
    // The row is kept across the check-in below. Reading the same pointer afterwards shows that
    // the row is updated in place.
    ProjectItem *mainRow = rowNamed(window.getTopProjectItem(), "main.c");
    EXPECT_TRUE(mainRow->sourceCodeControlStatus().different);
    EXPECT_EQ(mainRow->colorColumn(), ProjectItem::statusColumn);
    EXPECT_EQ(mainRow->color(), QColor(Qt::red));
    select("main.c");
    answers.then([](QWidget *w) {
        auto *dialog = as<DiffDialog>(w);
        ASSERT_TRUE(dialog);
        dialog->resize(640, 360);
        QApplication::processEvents();
        saveScreen(dialog, "sc-show-differences");
        dialog->reject();
    });
    window.showDifferences();
    EXPECT_TRUE(answers.done());

    // Check In (Recursive) on the project lists the changed file; the log shows the comment
    select("App");
    answers.then([](QWidget *w) {
        auto *dialog = as<SourceCodeControlMultiDialog>(w);
        QStringList names;
        for (auto *item : dialog->items())
            names << item->text(1);
        // Of the project's three files only main.c differs from the repository, so the recursive
        // check-in must offer that one alone.
        EXPECT_EQ(names, QStringList({"proj/main.c"}));
        dialog->commentEdit()->setText("from the IDE, grün");
        pictureAndAccept(dialog, "sc-check-in-dialog");
    });
    window.checkInToRecursive();
    EXPECT_TRUE(answers.done());
    EXPECT_TRUE(RUN_OK({svn, "log", "-l", "1", url + "/proj"}).text().contains("from the IDE, grün"));
    EXPECT_EQ(RUN_OK({svn, "cat", url + "/proj/main.c"}).out, "int main(void)\n{\n    return 1;\n}\n");
    EXPECT_FALSE(mainRow->sourceCodeControlStatus().different);
    // With -q the status lists only versioned files that have changes, so empty output means that
    // nothing was left uncommitted.
    EXPECT_EQ(RUN_OK({svn, "status", "-q", wc}).out, "");

    // another working copy changes util.c's first line, ours its last: Get Latest asks, and the
    // provider's merge keeps both
    const QString other = m_dir.filePath("other");
    RUN_OK({svn, "checkout", "-q", url + "/proj", other});
    writeBytes(other + "/util.c", "int one = 10;\nint two = 2;\nint three = 3;\n");
    RUN_OK({svn, "commit", "-q", "-m", "theirs", other});
    writeBytes(wc + "/util.c", "int one = 1;\nint two = 2;\nint three = 30;\n");
    window.refreshSourceCodeControlStatus();
    // The file is now both outdated and edited here; the status text shows the outdated side.
    EXPECT_EQ(statusOf("util.c"), "Old");
    select("util.c");
    // Two dialogs follow: the list of files to get, then the question about the one that differs
    // locally. The second offers three choices and starts on Overwrite, which would lose the local
    // edit, so the answer has to switch to the provider's merge.
    answers.then([](QWidget *w) { as<SourceCodeControlMultiDialog>(w)->accept(); });
    answers.then([](QWidget *w) {
        auto *dialog = as<SourceCodeControlDifferentDialog>(w);
        EXPECT_EQ(dialog->objectName(), "sc-different-dialog");
        EXPECT_EQ(dialog->findChildren<QRadioButton *>().size(), 3);
        EXPECT_EQ(dialog->choice(), SourceCodeControlDifferentDialog::Overwrite);
        dialog->setChoice(SourceCodeControlDifferentDialog::UseProviderMerge);
        pictureAndAccept(dialog, "sc-different-dialog");
    });
    // Earlier steps may have refreshed the editors, so the count starts again to cover getLatest
    // alone.
    editors.refreshed = 0;
    window.getLatest();
    EXPECT_TRUE(answers.done());
    EXPECT_EQ(readBytes(wc + "/util.c"), "int one = 10;\nint two = 2;\nint three = 30;\n");
    EXPECT_EQ(statusOf("util.c"), "Controlled");
    // The editors look at the files the provider changed.
    EXPECT_EQ(editors.refreshed, 1);

    // the explorer: the repository's top (no name for Subversion), its folder and files
    answers.then([](QWidget *w) {
        auto *explorer = as<SourceCodeControlExplorer>(w);
        QTreeWidgetItem *top = explorer->directoryView()->topLevelItem(0);
        EXPECT_EQ(top->text(0), "");
        ASSERT_EQ(top->childCount(), 1);
        EXPECT_EQ(top->child(0)->text(0), "proj");
        explorer->directoryView()->setCurrentItem(top->child(0));
        QStringList files;
        for (int i = 0; i < explorer->fileView()->topLevelItemCount(); ++i)
            files << explorer->fileView()->topLevelItem(i)->text(0);
        EXPECT_TRUE(files.contains("Sc.vzp") && files.contains("main.c") && files.contains("notes né.txt")) << files.join(',').toStdString();
        // The result is a list of path parts below the repository's top, here just one.
        EXPECT_EQ(explorer->selectedDirectory(), QStringList({"proj"}));
        pictureAndAccept(explorer, "sc-explorer");
    });
    window.showSourceCodeControlExplorer();
    EXPECT_TRUE(answers.done());

    // Merge by diff3: theirs at the top of main.c, ours at its end; the merged file replaces ours
    writeBytes(other + "/main.c", "/* theirs */\nint main(void)\n{\n    return 1;\n}\n");
    RUN_OK({svn, "update", "-q", other});
    RUN_OK({svn, "commit", "-q", "-m", "theirs again", other});
    writeBytes(wc + "/main.c", "int main(void)\n{\n    return 1;\n}\n/* ours */\n");
    // The setting is a list split at semicolons, so the one inside the shell script is written as
    // "\;". After -c come the script, "merge" as $0, and the local, common and remote files as $1
    // to $3. The script writes to a side file first, because redirecting straight to $2 would
    // empty the common file before diff3 reads it, and then moves the result over $2.
    setting("Environment/Source Code Control/MergeCommand")
        ->setValueText(R"(sh;-c;diff3 -m "$1" "$2" "$3" > "$2.merged"\; mv "$2.merged" "$2";merge;$(localfile);$(commonfile);$(remotefile))");
    window.refreshSourceCodeControlStatus();
    select("main.c");
    EXPECT_EQ(statusOf("main.c"), "Old");
    answers.then([&](QWidget *w) {
        auto *box = as<VeskMessageBox>(w);
        EXPECT_EQ(box->windowTitle(), "Save Merge");
        // The merged text does not replace the working file until the question is answered; button
        // 0 agrees to that.
        EXPECT_TRUE(box->text().startsWith("Do you want to overwrite " + wc + "/main.c")) << box->text().toStdString();
        box->button(0)->click();
    });
    editors.refreshed = 0;
    window.merge();
    EXPECT_TRUE(answers.done());
    EXPECT_EQ(readBytes(wc + "/main.c"), "/* theirs */\nint main(void)\n{\n    return 1;\n}\n/* ours */\n");
    EXPECT_EQ(editors.refreshed, 1);

    // the session records who logged in where, never a password
    QDomDocument document;
    QDomElement session = document.createElement("session");
    window.save(document, session);
    // The login is a child element of the session node, and its attributes are what a later load
    // connects with.
    const QDomElement login = session.firstChildElement(SourceCodeControlLoginElement);
    EXPECT_EQ(login.attribute("user"), "tester");
    EXPECT_EQ(login.attribute("localRoot"), wc);
    EXPECT_FALSE(login.hasAttribute("password"));

    window.closeSourceCodeControlSystem();
    EXPECT_FALSE(window.isSourceCodeControlOpen());
    // Closing the connection takes the status column away again, though the setting still says
    // Yes.
    EXPECT_EQ(ProjectItem::statusColumn, 0);
    EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join('\n').toStdString();
}

// Follows one file through the edit cycle of CVS: nothing to check in, check out, a check-in that
// fails, and one that succeeds. The row's status text and its icon are compared along the way.
TEST_F(SourceControlWindow, CvsWithEditsChecksOutWithATickAndChecksInToTheLog)
{
    const QString cvs = QStandardPaths::findExecutable("cvs");
    if (cvs.isEmpty())
        KESTRUN_MISSING_TOOL() << "cvs is not installed";
    const QString repo = m_dir.filePath("cvsrepo"), wc = m_dir.filePath("cvswc");
    RUN_OK({cvs, "-d", repo, "init"});
    // RUN_OK's second argument is the folder to run in: the import takes the files of the tree,
    // and the checkout below creates cvswc inside the test's folder.
    RUN_OK({cvs, "-Q", "-d", repo, "import", "-m", "start", "proj", "vendor", "start"}, writeTree());
    RUN_OK({cvs, "-Q", "-d", repo, "checkout", "-d", "cvswc", "proj"}, m_dir.path());
    load("tarrow");
    provider->get()->setProperty("Environment/Source Code Control/CVSExecutable", cvs);
    provider->get()->setProperty("Environment/Source Code Control/CVSRoot", repo);
    // With edits supported, Check Out registers the user as an editor of the file in the
    // repository, which the editors command below confirms.
    provider->get()->setProperty("Environment/Source Code Control/CVSEditSupported", "Yes");

    ASSERT_TRUE(window.loadSolution(wc + "/Sc.vzp"));
    rowNamed(window.getTopProjectItem(), "App")->setExpanded(true);
    connect(repo, wc, "proj", false);
    EXPECT_EQ(statusOf("main.c"), "Controlled");
    ProjectItem *mainRow = rowNamed(window.getTopProjectItem(), "main.c");
    // The icon before the check-out is kept as an image. It must differ while the file is checked
    // out and be the same again after the check-in.
    const QImage plain = mainRow->icon(0).pixmap(16, 16).toImage();

    // nothing to check in yet
    select("main.c");
    answers.then([](QWidget *w) {
        auto *box = qobject_cast<QDialog *>(w);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->windowTitle(), "Check In");
        box->reject();
    });
    window.checkInTo();
    // The answer above accepts any dialog class, so the recorded entry is what proves that a
    // message box came and not the check-in list.
    EXPECT_EQ(answers.seen.last(), "VeskMessageBox|Check In");

    answers.then([](QWidget *w) {
        auto *dialog = as<SourceCodeControlMultiDialog>(w);
        EXPECT_EQ(dialog->windowTitle(), "Check Out");
        ASSERT_EQ(dialog->items().size(), 1);
        dialog->accept();
    });
    window.checkOut();
    EXPECT_EQ(statusOf("main.c"), "Checked Out");
    EXPECT_NE(mainRow->icon(0).pixmap(16, 16).toImage(), plain);
    EXPECT_TRUE(RUN_OK({cvs, "-d", repo, "editors", "main.c"}, wc).text().contains("main.c"));

    writeBytes(wc + "/main.c", "int main(void) { return 2; }\n");
    window.fileSaved(Path(wc + "/main.c"));

    // a vanished repository: the check-in fails with the client's words, the edit stays
    ASSERT_TRUE(QDir().rename(repo, repo + ".away"));
    // The list of files still comes up, and only the operation after it fails; hence one answer
    // for the list and one for the error.
    answers.then([](QWidget *w) { as<SourceCodeControlMultiDialog>(w)->accept(); });
    answers.then([&](QWidget *w) {
        auto *box = as<VeskMessageBox>(w);
        EXPECT_EQ(box->windowTitle(), "Check In");
        EXPECT_TRUE(box->text().contains(" on " + wc + "/main.c failed ")) << box->text().toStdString();
        EXPECT_EQ(box->button(0)->text(), "&Okay");
        // Button 0 is "&Okay"; the other button is pressed here. Either way the edited file must
        // be left as it is.
        box->button(1)->click();
    });
    window.checkInTo();
    EXPECT_TRUE(answers.done());
    EXPECT_EQ(readBytes(wc + "/main.c"), "int main(void) { return 2; }\n");
    ASSERT_TRUE(QDir().rename(repo + ".away", repo));

    // The file is offered again, which shows that the failed attempt did not mark it as checked
    // in.
    answers.then([](QWidget *w) {
        auto *dialog = as<SourceCodeControlMultiDialog>(w);
        dialog->commentEdit()->setText("checked in from the tree");
        dialog->accept();
    });
    window.checkInTo();
    EXPECT_TRUE(answers.done());
    EXPECT_TRUE(RUN_OK({cvs, "-d", repo, "log", "main.c"}, wc).text().contains("checked in from the tree"));
    // With -p the client prints the repository's revision to its output and leaves the working
    // file alone, so this compares what was really stored.
    EXPECT_EQ(RUN_OK({cvs, "-d", repo, "-Q", "update", "-p", "main.c"}, wc).out, "int main(void) { return 2; }\n");
    EXPECT_EQ(statusOf("main.c"), "Controlled");
    EXPECT_EQ(mainRow->icon(0).pixmap(16, 16).toImage(), plain);
    EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join('\n').toStdString();
}

// Checks the question that guards a check-in over a newer revision, and that the answer given by
// just pressing Return leaves both the file and the repository untouched.
TEST_F(SourceControlWindow, CheckInOfAFileTakenFromAnOldVersionAsksWithNoTheDefaultAndNoSkipsIt)
{
    const auto repository = subversion();
    if (!repository)
        KESTRUN_MISSING_TOOL() << "svn is not installed";
    const QString svn = repository->client, url = repository->root, wc = m_dir.filePath("wc"), other = m_dir.filePath("other");
    repository->checkout(wc);
    repository->checkout(other);
    // The other copy commits first and ours is edited afterwards on the older revision. That makes
    // main.c outdated already when the window connects.
    writeBytes(other + "/main.c", "/* theirs */\n");
    RUN_OK({svn, "commit", "-q", "-m", "theirs", other});
    writeBytes(wc + "/main.c", "/* ours */\n");
    ASSERT_TRUE(window.loadSolution(wc + "/Sc.vzp"));
    rowNamed(window.getTopProjectItem(), "App")->setExpanded(true);
    connect(url, wc, "proj", false);
    EXPECT_EQ(statusOf("main.c"), "Old");

    select("main.c");
    // The first dialog is the usual list. The question about the old version comes only after it
    // has been accepted.
    answers.then([](QWidget *w) { as<SourceCodeControlMultiDialog>(w)->accept(); });
    answers.then([&](QWidget *w) {
        auto *box = as<VeskMessageBox>(w);
        EXPECT_EQ(box->windowTitle(), "Check In");
        EXPECT_EQ(box->text(), wc + "/main.c was checked out from an old version.\nHave you merged with the latest "
                                    "version?\nProceed with check in?\n");
        EXPECT_EQ(box->button(0)->text(), "&Yes");
        EXPECT_EQ(box->button(1)->text(), "&No");
        EXPECT_EQ(box->button(2)->text(), "Yes&All");
        EXPECT_FALSE(box->button(0)->isDefault());
        EXPECT_TRUE(box->button(1)->isDefault());
        // Return answers with the default: the file is skipped, nothing is asked of the client
        QTest::keyClick(box, Qt::Key_Return);
    });
    window.checkInTo();
    EXPECT_TRUE(answers.done());
    EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join('\n').toStdString();
    EXPECT_EQ(readBytes(wc + "/main.c"), "/* ours */\n");
    // The repository still holds the other text and the status is still "Old", so nothing was sent
    // and the window does not pretend otherwise.
    EXPECT_EQ(RUN_OK({svn, "cat", url + "/proj/main.c"}).out, "/* theirs */\n");
    EXPECT_EQ(statusOf("main.c"), "Old");
}

// Saves a session after a normal login and loads it twice: once as saved, and once altered to look
// like another provider's. Neither load may open a dialog.
TEST_F(SourceControlWindow, TheSessionConnectsAgainWithoutAQuestionAndAnotherProvidersLoginKeepsItsDatabase)
{
    const auto repository = ClientRepository::make("plimsy", m_dir.filePath("repo"), writeTree());
    if (!repository)
        KESTRUN_MISSING_TOOL() << "svn is not installed";
    const QString svn = repository->client, url = repository->root, wc = m_dir.filePath("wc");
    repository->checkout(wc);
    // the plug-in comes through the installation's providers file, as at start-up
    for (const char *file : {"scproviders.xml", "plimsy.so"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(KESTRUN_STAGE_DIR "/bin/") + file, m_dir.filePath("install/bin/") + file));
    SourceCodeControlProviderList providers;
    sourceCodeControlProviders = &providers;
    providers.bind(&window.sourceCodeControlOwner());
    providers.readSourceCodeControlProviders(sourceCodeControlProvidersFile());
    // The settings name the client and the repository before the provider is loaded, and no
    // property is set on the provider by hand.
    setting("Environment/Source Code Control/SVNExecutable")->setValueText(svn);
    setting("Environment/Source Code Control/SVNRepositoryURL")->setValueText(url);
    setting("Environment/Source Code Control/Provider")->setValueText("Subversion");
    providers.loadSourceCodeControlProvider();
    ASSERT_TRUE(window.sourceCodeControlOwner().hasProvider());
    // The guard is declared after providers, so it runs before the list is destroyed, and it also
    // runs when a failed ASSERT leaves the test early.
    const auto unload = qScopeGuard([&] {
        window.closeSolution();
        providers.unloadSourceCodeControlProvider();
        sourceCodeControlProviders = nullptr;
    });

    ASSERT_TRUE(window.loadSolution(wc + "/Sc.vzp"));
    rowNamed(window.getTopProjectItem(), "App")->setExpanded(true);
    connect(url, wc, "proj", false);
    QDomDocument document;
    QDomElement session = document.createElement("session");
    window.save(document, session);
    QDomElement login = session.firstChildElement(SourceCodeControlLoginElement);
    EXPECT_EQ(login.attribute("provider"), "Subversion");

    // opened again, the solution connects at once: the local repository needs no password
    window.closeSolution();
    EXPECT_FALSE(window.isSourceCodeControlOpen());
    ASSERT_TRUE(window.loadSolution(wc + "/Sc.vzp"));
    // The number and order of the dialogs seen so far is kept. Comparing the whole list later
    // shows that connecting from the session asked nothing at all.
    const QStringList asked = answers.seen;
    window.load(document, session);
    EXPECT_TRUE(window.isSourceCodeControlOpen());
    EXPECT_EQ(answers.seen, asked);
    EXPECT_EQ(statusOf("main.c"), "Controlled");

    // a login saved under another provider keeps the database this provider was given (its own
    // would be refused), and takes the user and the roots
    login.setAttribute("provider", "CVS");
    login.setAttribute("database", "/somewhere/cvsroot");
    window.closeSolution();
    ASSERT_TRUE(window.loadSolution(wc + "/Sc.vzp"));
    window.load(document, session);
    EXPECT_TRUE(window.isSourceCodeControlOpen());
    EXPECT_EQ(answers.seen, asked);
    window.save(document, session);
    // Saving appends a second login element to the same session. The last child is therefore the
    // fresh one, and the first is still the altered one.
    const QDomElement again = session.lastChildElement(SourceCodeControlLoginElement);
    EXPECT_EQ(again.attribute("provider"), "Subversion");
    // The foreign database path was not taken over: the login written back names the repository
    // from this provider's own setting.
    EXPECT_EQ(again.attribute("database"), url);
    EXPECT_EQ(again.attribute("localRoot"), wc);
    EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join('\n').toStdString();
}

// Starts with no solution open and an empty connection. The answers follow the dialogs in turn:
// login, the explorer, the root mappings, the list of files to get, and the error for the one file
// that the repository does not have.
TEST_F(SourceControlWindow, ASolutionOpenedFromSubversionComesIntoAnEmptyFolderWithEveryFile)
{
    const auto repository = subversion();
    if (!repository)
        KESTRUN_MISSING_TOOL() << "svn is not installed";
    const QString svn = repository->client, url = repository->root, local = m_dir.filePath("fresh");
    QDir().mkpath(local);
    // a file of the solution that only this folder has survives the fetch of the others
    writeBytes(local + "/notes né.txt", "mine\n");

    answers.then([](QWidget *w) { as<SourceCodeControlLoginDialog>(w)->accept(); });
    answers.then(pickSolution);
    answers.then([&](QWidget *w) {
        auto *roots = as<SourceCodeControlRootMappingsDialog>(w);
        // With no solution open there is no working copy to propose, so the local folder is empty.
        // The remote one comes from the folder picked in the explorer.
        EXPECT_EQ(roots->localEdit()->text(), "");
        EXPECT_EQ(roots->remoteEdit()->text(), "proj");
        roots->localEdit()->setText(local);
        roots->accept();
    });
    answers.then([](QWidget *w) {
        auto *dialog = as<SourceCodeControlMultiDialog>(w);
        EXPECT_EQ(dialog->windowTitle(), "Get From Source Control");
        QStringList names;
        for (auto *item : dialog->items())
            names << item->text(1);
        // The list holds the solution file and the three files that it names, in sorted order. The
        // notes file is listed although the repository lacks it, because the list is made from the
        // solution.
        EXPECT_EQ(names, QStringList({"proj/Sc.vzp", "proj/main.c", "proj/notes né.txt", "proj/util.c"}));
        dialog->accept();
    });
    // the one file the repository lacks is reported, and kept; "&Okay" goes on with the next
    answers.then([&](QWidget *w) {
        auto *box = as<VeskMessageBox>(w);
        EXPECT_EQ(box->windowTitle(), "Get From Source Control");
        EXPECT_TRUE(box->text().contains(" on " + local + "/notes né.txt failed ")) << box->text().toStdString();
        box->button(0)->click();
    });
    QString path;
    // On success path receives the local name of the fetched solution file.
    ASSERT_TRUE(window.openSolutionFromSourceControl(path));
    EXPECT_TRUE(answers.done());
    EXPECT_EQ(path, local + "/Sc.vzp");
    // util.c sorts after the file that failed, so its content shows that the remaining files were
    // still fetched.
    EXPECT_EQ(readBytes(local + "/util.c"), "int one = 1;\nint two = 2;\nint three = 3;\n");
    EXPECT_EQ(readBytes(local + "/notes né.txt"), "mine\n");
    EXPECT_TRUE(window.isSourceCodeControlOpen());
    EXPECT_EQ(statusOf("main.c"), "Controlled");
    EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join('\n').toStdString();
}

} // namespace

// Runs through the window's other links to source control on one working copy: the menu toggle,
// the property pane, the status box, the progress signal and the offer to reload a solution that
// Get Latest has changed.
TEST_F(SourceControlWindow, SubversionStatusBoxPropertiesOptionsToggleProgressAndReloadOfAChangedSolution)
{
    const auto repository = subversionWorkingCopy();
    if (!repository)
        KESTRUN_MISSING_TOOL() << "svn is not installed";
    const QString svn = repository->client, url = repository->root, wc = m_dir.filePath("wc");
    // the settings came after the window: it hears them from now on
    QObject::connect(environmentSettings, SIGNAL(settingChanged(QString)), &window, SLOT(settingChanged(QString)));
    SourceControlPropertyPane pane;
    QStringList steps;
    QObject::connect(&window, &ProjectWindow::progress, [&](int done, int total, const char *title, const char *) {
        // Each signal becomes one line such as "0/1 Source Control Operation", so that a whole
        // operation can be compared as a list. The fourth argument is left out.
        steps << QString("%1/%2 %3").arg(done).arg(total).arg(QString::fromLatin1(title));
    });
    ASSERT_TRUE(window.loadSolution(wc + "/Sc.vzp"));
    rowNamed(window.getTopProjectItem(), "App")->setExpanded(true);
    connect(url, wc, "proj", false);

    // Show Source Control Status in the Options menu follows its setting and writes it
    QAction *toggle = window.ownAction("ProjectExplorerShowSourceCodeControlStatus");
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(window.optionsMenu()->actions().contains(toggle));
    EXPECT_EQ(toggle->statusTip(), "Show the source control status for each file");
    // The toggle is tested both ways round: first the setting drives the action and the column,
    // then triggering the action writes the setting and brings the column back.
    setting("Project Explorer/Show Source Code Control Status")->setValueText("No");
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(ProjectItem::statusColumn, 0);
    toggle->trigger();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(setting("Project Explorer/Show Source Code Control Status")->boolValue());
    ASSERT_GT(ProjectItem::statusColumn, 0);
    EXPECT_EQ(statusOf("main.c"), "Controlled");
    window.show();
    window.optionsMenu()->popup(window.mapToGlobal(QPoint(10, 30)));
    QApplication::processEvents();
    saveScreen(window.optionsMenu(), "sc-options-menu");
    window.optionsMenu()->hide();

    // the property pane: a controlled file's eight values less the check-out one (no locking), a
    // file outside source control none
    select("main.c");
    EXPECT_EQ(pane.sourceControlValues(),
              QStringList({"sccs_different=No", "sccs_old_version=No", "sccs_status=Controlled",
                           "sccs_provider_status=" + rowNamed(window.getTopProjectItem(), "main.c")->sourceCodeControlStatus().providerStatus,
                           "sccs_file_path=proj/main.c", "sccs_local_revision=1", "sccs_remote_revision=1"}))
        << pane.sourceControlValues().join('\n').toStdString();
    select("notes né.txt");
    // A property set must be shown for this file too. Without this check the empty list below
    // could also mean that the pane got nothing.
    EXPECT_TRUE(pane.list);
    EXPECT_EQ(pane.sourceControlValues(), QStringList());

    // Show Status asks afresh: an edit the tree has not heard of shows as different
    writeBytes(wc + "/main.c", "int main(void)\n{\n    return 2;\n}\n");
    select("main.c");
    answers.then([&](QWidget *w) {
        auto *box = as<VeskMessageBox>(w);
        EXPECT_EQ(box->windowTitle(), "Source Control Status");
        EXPECT_TRUE(box->text().startsWith(wc + "/main.c\n")) << box->text().toStdString();
        EXPECT_TRUE(box->text().contains("\nDifferent: Yes\n")) << box->text().toStdString();
        EXPECT_TRUE(box->text().contains("\nFile Path: proj/main.c\n")) << box->text().toStdString();
        EXPECT_TRUE(box->text().contains("\nLocal Revision: 1\n")) << box->text().toStdString();
        pictureAndAccept(box, "sc-show-status");
    });
    window.showSourceCodeControlFileStatus();
    EXPECT_TRUE(answers.done());
    // The fresh answer is not only shown in the box; the row and the property pane take it over as
    // well.
    EXPECT_TRUE(rowNamed(window.getTopProjectItem(), "main.c")->sourceCodeControlStatus().different);
    EXPECT_TRUE(pane.sourceControlValues().contains("sccs_different=Yes")) << pane.sourceControlValues().join('\n').toStdString();

    // a check-in counts its files in the progress display
    steps.clear();
    answers.then([](QWidget *w) { as<SourceCodeControlMultiDialog>(w)->accept(); });
    window.checkInTo();
    EXPECT_TRUE(answers.done());
    // The first signal carries the total and the title. Later ones only count up, with a total of
    // 0 and an empty title, and the last count is sent once more at the end.
    EXPECT_EQ(steps, QStringList({"0/1 Source Control Operation", "1/0 ", "1/0 "}));
    EXPECT_EQ(RUN_OK({svn, "cat", url + "/proj/main.c"}).out, "int main(void)\n{\n    return 2;\n}\n");
    // a recursive one counts the project's files while it asks their states, before it finds
    // nothing to do
    steps.clear();
    select("App");
    answers.then([](QWidget *w) {
        auto *box = as<VeskMessageBox>(w);
        EXPECT_EQ(box->text(), "No files for operation");
        box->accept();
    });
    window.checkInToRecursive();
    EXPECT_TRUE(answers.done());
    // App has three files, so the count runs to 3 although none of them needs a check-in.
    EXPECT_EQ(steps, QStringList({"0/3 Source Control Operation", "1/0 ", "2/0 ", "3/0 ", "3/0 "}));

    // another working copy adds a file to the solution; Get Latest brings the solution file and the
    // window offers to reload it: No keeps the tree, and the question does not come again
    const QString other = m_dir.filePath("other");
    RUN_OK({svn, "checkout", "-q", url + "/proj", other});
    QByteArray changed = readBytes(other + "/Sc.vzp");
    changed.replace("<file Name=\"util.c\" file_name=\"util.c\"/>",
                    "<file Name=\"util.c\" file_name=\"util.c\"/>\n    <file Name=\"extra.c\" file_name=\"extra.c\"/>");
    // If the replaced text were not found, the commit would be empty and the reload question would
    // not come. Stopping here names the real cause.
    ASSERT_NE(changed, readBytes(other + "/Sc.vzp"));
    writeBytes(other + "/Sc.vzp", changed);
    RUN_OK({svn, "commit", "-q", "-m", "extra", other});
    window.refreshSourceCodeControlStatus();
    // The top row is the solution itself, so Get Latest must offer the one file Sc.vzp and none of
    // the project's files.
    window.listView()->setCurrentItem(window.getTopProjectItem());
    const auto getSolution = [&](bool reload) {
        answers.then([](QWidget *w) {
            auto *dialog = as<SourceCodeControlMultiDialog>(w);
            ASSERT_EQ(dialog->items().size(), 1);
            EXPECT_EQ(dialog->items().first()->text(1), "proj/Sc.vzp");
            dialog->accept();
        });
        // The second dialog comes after the fetch, when the window notices that its open solution
        // file has changed on disk. The flag is captured by value and decides which button is
        // pressed.
        answers.then([reload](QWidget *w) {
            auto *question = as<ConfirmDialog>(w);
            EXPECT_EQ(question->windowTitle(), "Project Modified Externally");
            if (reload) {
                QApplication::processEvents();
                saveScreen(question, "sc-project-modified-externally");
                question->yesButton()->click();
            } else {
                question->noButton()->click();
            }
        });
        window.getLatest();
        EXPECT_TRUE(answers.done());
    };
    getSolution(false);
    EXPECT_EQ(readBytes(wc + "/Sc.vzp"), changed);
    // The file on disk is already the new one, but after No the tree still shows the solution as
    // it was loaded.
    EXPECT_FALSE(rowNamed(window.getTopProjectItem(), "extra.c"));
    // A further check must stay silent about the same change. A second question would be closed
    // and recorded in unexpected.
    window.checkProjectChanged();
    EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join('\n').toStdString();

    // once more from the repository's older revision, then Yes reloads the solution
    RUN_OK({svn, "update", "-q", "-r", "1", wc + "/Sc.vzp"});
    window.refreshSourceCodeControlStatus();
    window.listView()->setCurrentItem(window.getTopProjectItem());
    getSolution(true);
    // Only the solution file was fetched; extra.c was not created anywhere. The row comes from the
    // reloaded solution alone.
    EXPECT_TRUE(rowNamed(window.getTopProjectItem(), "extra.c"));
    EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join('\n').toStdString();
}


// The login offers the repository of the working copy that holds the solution, whatever the
// setting names; a commit made elsewhere shows when the user comes back to the IDE.
TEST_F(SourceControlWindow, TheLoginOffersTheWorkingCopysRepositoryAndAnOutsideCommitShowsOnComingBack)
{
    for (const QString library : {"plimsy", "tarrow"}) {
        SCOPED_TRACE(library.toStdString());
        const QString folder = m_dir.filePath(library);
        // Each library gets a folder of its own with repository and working copies, so the second
        // pass does not meet the files of the first.
        const auto repository = ClientRepository::make(library, folder + "/repo", writeTree());
        if (!repository)
            KESTRUN_MISSING_TOOL() << library.toStdString() << "'s client is not installed";
        const QString wc = folder + "/wc", other = folder + "/other";
        repository->checkout(wc);
        repository->checkout(other);
        load(library.toLatin1().constData());
        // The settings name a repository that does not exist. The login can therefore only show
        // the right one if it is read from the working copy.
        for (const auto &[key, value] : repository->settings(folder + "/nowhere"))
            provider->get()->setProperty(key, value);

        ASSERT_TRUE(window.loadSolution(wc + "/Sc.vzp"));
        rowNamed(window.getTopProjectItem(), "App")->setExpanded(true);
        connect(repository->root, wc, "proj", false);
        EXPECT_EQ(statusOf("util.c"), "Controlled");

        writeBytes(other + "/util.c", "int one = 10;\n");
        repository->commit(other);
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        // Leaving the application must not ask for the states; the outside commit is still unseen.
        // Only the change to active below brings "Old".
        EXPECT_EQ(statusOf("util.c"), "Controlled");
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        EXPECT_EQ(statusOf("util.c"), "Old");

        // the IDE active again while a check-in runs over a closed project: the files ticked, and
        // only they, are checked in
        const QByteArray solutionBefore = readBytes(wc + "/Sc.vzp");
        writeBytes(wc + "/main.c", "int main(void) { return 3; }\n");
        // Two files now differ locally. The comment added to the solution file is the change that
        // must not reach the repository, as its box will be cleared in the dialog.
        writeBytes(wc + "/Sc.vzp", solutionBefore + "<!-- not for the repository -->\n");
        rowNamed(window.getTopProjectItem(), "App")->setExpanded(false);
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        window.listView()->setCurrentItem(window.getTopProjectItem());
        // Every progress signal during the check-in now claims that the application has become
        // active, which asks for a refresh in the middle of the operation. This must not disturb
        // the choice of files.
        const QMetaObject::Connection activating = QObject::connect(&window, &ProjectWindow::progress, [] {
            emit qApp->applicationStateChanged(Qt::ApplicationActive);
        });
        answers.then([](QWidget *w) {
            auto *dialog = as<SourceCodeControlMultiDialog>(w);
            // Every item is set explicitly, on for main.c and off for the rest, so the result does
            // not depend on what the dialog ticks at first.
            for (auto *item : dialog->items())
                item->setOn(item->text(1) == "proj/main.c");
            dialog->accept();
        });
        window.checkInToRecursive();
        // The connection has to end with the check-in, or later progress signals would go on
        // simulating activations.
        QObject::disconnect(activating);
        EXPECT_TRUE(answers.done());
        // the other working copy gets main.c's new text and the solution as it was
        if (repository->subversion())
            RUN_OK({repository->client, "update", "-q", other});
        else
            RUN_OK({repository->client, "-Q", "-d", repository->root, "update"}, other);
        EXPECT_EQ(readBytes(other + "/main.c"), "int main(void) { return 3; }\n");
        EXPECT_EQ(readBytes(other + "/Sc.vzp"), solutionBefore);
        // The same order as in TearDown, needed here because the next pass loads another plug-in
        // into the same window.
        window.closeSolution();
        window.sourceCodeControlOwner().setProvider(nullptr);
        provider.reset();
    }
    EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join('\n').toStdString();
}

// After another solution and another provider the dialogs offer what belongs to them: the
// second solution's working copy, the second provider's repository.
TEST_F(SourceControlWindow, AnotherSolutionAndAnotherProviderOfferTheirOwnRootsAndRepository)
{
    const auto svn = ClientRepository::make("plimsy", m_dir.filePath("svnrepo"), writeTree());
    const auto cvs = ClientRepository::make("tarrow", m_dir.filePath("cvsrepo"), writeTree());
    if (!svn || !cvs)
        KESTRUN_MISSING_TOOL() << "svn or cvs is not installed";
    // a and b are two working copies of the Subversion repository and c is one of the CVS
    // repository, so any value carried over from an earlier step differs visibly from the right
    // one.
    const QString a = m_dir.filePath("a"), b = m_dir.filePath("b"), c = m_dir.filePath("c");
    svn->checkout(a);
    svn->checkout(b);
    cvs->checkout(c);
    SourceCodeControlProviderList providers;
    const auto unload = qScopeGuard([&] { unloadProviders(providers); });
    // The settings of both providers are written from the start. Switching later changes only the
    // provider's name, and the repository offered must follow it.
    loadThroughProvidersFile(providers, {"plimsy.so", "tarrow.so"}, svn->settings(svn->root) + cvs->settings(cvs->root),
                             "Subversion");

    ASSERT_TRUE(window.loadSolution(a + "/Sc.vzp"));
    answers.then([](QWidget *w) { as<SourceCodeControlLoginDialog>(w)->accept(); });
    answers.then([&](QWidget *w) {
        auto *roots = as<SourceCodeControlRootMappingsDialog>(w);
        EXPECT_EQ(roots->localEdit()->text(), a);
        roots->accept();
    });
    window.openSourceCodeControlSystem();
    ASSERT_TRUE(window.isSourceCodeControlOpen());
    window.closeSolution();

    ASSERT_TRUE(window.loadSolution(b + "/Sc.vzp"));
    // connect compares the proposed local folder with b; the folder mapped for a in the connection
    // before would fail here.
    connect(svn->root, b, "proj", false);
    window.closeSolution();

    // the options switch to CVS, as the main window's setting handler does it
    window.closeSourceCodeControlSystem();
    providers.unloadSourceCodeControlProvider();
    setting("Environment/Source Code Control/Provider")->setValueText("CVS");
    providers.loadSourceCodeControlProvider();
    ASSERT_TRUE(window.loadSolution(c + "/Sc.vzp"));
    rowNamed(window.getTopProjectItem(), "App")->setExpanded(true);
    connect(cvs->root, c, "proj", false);
    EXPECT_EQ(statusOf("main.c"), "Controlled");
    EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join('\n').toStdString();
}

// A solution's session that would fetch into a folder nobody chose in this run asks first; No
// runs nothing, Yes connects and fetches.
TEST_F(SourceControlWindow, ASessionsLoginIntoAFolderNotChosenHereAsksFirst)
{
    const auto svn = ClientRepository::make("plimsy", m_dir.filePath("repo"), writeTree());
    if (!svn)
        KESTRUN_MISSING_TOOL() << "svn is not installed";
    const QString wc = m_dir.filePath("wc"), fetched = m_dir.filePath("fetched");
    svn->checkout(wc);
    SourceCodeControlProviderList providers;
    const auto unload = qScopeGuard([&] { unloadProviders(providers); });
    loadThroughProvidersFile(providers, {"plimsy.so"}, svn->settings(svn->root), "Subversion");
    ASSERT_TRUE(window.loadSolution(wc + "/Sc.vzp"));

    // The session is built by hand instead of being saved by the window, so its local folder is
    // one that was not chosen in any dialog of this run.
    QDomDocument document;
    QDomElement session = document.createElement("session");
    QDomElement login = document.createElement(SourceCodeControlLoginElement);
    login.setAttribute("provider", "Subversion");
    login.setAttribute("database", svn->root);
    login.setAttribute("user", "tester");
    login.setAttribute("localRoot", fetched);
    login.setAttribute("repositoryRoot", "proj");
    session.appendChild(login);
    // No comes first, as it must leave nothing behind. The same session is then loaded again and
    // has to ask again, because a refusal is not remembered as a choice.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        answers.then([&, yes](QWidget *w) {
            auto *box = as<VeskMessageBox>(w);
            EXPECT_EQ(box->windowTitle(), "Connect to Source Control");
            // The question names the folder that would be written to, so the user can see what is
            // being agreed to.
            EXPECT_TRUE(box->text().contains(fetched)) << box->text().toStdString();
            if (!yes) {
                QApplication::processEvents();
                saveScreen(box, "sc-session-login-question");
            }
            box->button(yes ? 0 : 1)->click();
        });
        window.load(document, session);
        EXPECT_TRUE(answers.done());
        EXPECT_EQ(window.isSourceCodeControlOpen(), yes);
        // Before the loop the folder does not exist. Its solution file must be missing after No
        // and present after Yes.
        EXPECT_EQ(QFileInfo::exists(fetched + "/Sc.vzp"), yes);
    }
    EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join('\n').toStdString();
}

namespace {

// A solution that links another one in a folder below it, and one solution without links.
QString writeLinkingTree(const QString &tree)
{
    QDir().mkpath(tree + "/lib");
    // %1 is the solution's name and also ends the project's name, so "Other" gives the project
    // AppOther. %2 is the line with the link, or nothing.
    const QByteArray app = R"(<solution Name="%1" version="1">
  <configuration Name="Common"/>
  <project Name="App%1">
    <configuration Name="Common" project_directory="." project_type="Executable"/>
    <file Name="main.c" file_name="main.c"/>
  </project>
%2</solution>
)";
    // Sc and Other link the same lib/Lib.vzp and Plain links nothing. Plain can therefore be
    // loaded while the linked file is missing, which the test needs for its second part.
    writeBytes(tree + "/Sc.vzp", solutionText(QString::fromLatin1(app).arg("Sc", "  <import file_name=\"lib/Lib.vzp\"/>\n").toUtf8()));
    writeBytes(tree + "/Other.vzp", solutionText(QString::fromLatin1(app).arg("Other", "  <import file_name=\"lib/Lib.vzp\"/>\n").toUtf8()));
    writeBytes(tree + "/Plain.vzp", solutionText(QString::fromLatin1(app).arg("Plain", "").toUtf8()));
    writeBytes(tree + "/main.c", "int main(void) { return 0; }\n");
    // The row lib.c that the test looks for can only come from this file, as none of the three
    // solutions above names it.
    QFile::copy(QStringLiteral(PROJECT_TESTS_DATA_DIR "/Lib.vzp"), tree + "/lib/Lib.vzp");
    writeBytes(tree + "/lib/lib.c", "int lib;\n");
    return tree;
}

// Answers the file dialog of Add Existing Project.
class LinkedFileAnswer : public ModalDialogProvider
{
public:
    // The object puts itself in place as the provider of modal dialogs and withdraws in its
    // destructor, so it answers just as long as its scope lasts.
    explicit LinkedFileAnswer(const QString &file) : m_file(file) { setModalDialogProvider(this); }
    ~LinkedFileAnswer() override { setModalDialogProvider(nullptr); }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override { return m_file; }

private:
    QString m_file;
};

} // namespace

// While connected, a linked solution whose file the working copy lacks is fetched as the solution
// loads: opening a solution from the repository into an empty folder, and linking an existing
// solution into the open one.
TEST_F(SourceControlWindow, ALinkedSolutionMissingLocallyIsFetchedWhileConnected)
{
    for (const QString library : {"plimsy", "tarrow"}) {
        SCOPED_TRACE(library.toStdString());
        const QString folder = m_dir.filePath(library);
        const auto repository = ClientRepository::make(library, folder + "/repo", writeLinkingTree(folder + "/tree"));
        if (!repository)
            KESTRUN_MISSING_TOOL() << library.toStdString() << "'s client is not installed";
        load(library.toLatin1().constData());
        // Here the repository given to the provider is the real one, as Open Solution From starts
        // without a working copy to read it from.
        for (const auto &[key, value] : repository->settings(repository->root))
            provider->get()->setProperty(key, value);

        // Open Solution From: the mapping fetches the top folder, the linked solution comes
        const QString fresh = folder + "/fresh";
        answers.then([](QWidget *w) { as<SourceCodeControlLoginDialog>(w)->accept(); });
        answers.then(pickSolution);
        answers.then([&](QWidget *w) {
            auto *roots = as<SourceCodeControlRootMappingsDialog>(w);
            roots->localEdit()->setText(fresh);
            roots->accept();
        });
        answers.then([](QWidget *w) {
            auto *dialog = as<SourceCodeControlMultiDialog>(w);
            EXPECT_EQ(dialog->windowTitle(), "Get From Source Control");
            dialog->accept();
        });
        QString path;
        ASSERT_TRUE(window.openSolutionFromSourceControl(path));
        EXPECT_TRUE(answers.done());
        EXPECT_EQ(path, fresh + "/Sc.vzp");
        // This row shows that the linked solution was not only fetched but also loaded into the
        // tree.
        EXPECT_TRUE(rowNamed(window.getTopProjectItem(), "lib.c"));
        EXPECT_EQ(readBytes(fresh + "/lib/Lib.vzp"), readBytes(folder + "/tree/lib/Lib.vzp"));
        EXPECT_EQ(readBytes(fresh + "/lib/lib.c"), "int lib;\n");
        window.closeSolution();

        // Add Existing Project: a working copy that lost the linked solution's file
        const QString wc = folder + "/wc";
        repository->checkout(wc);
        // The file is deleted with a plain remove, so the client still counts it as controlled and
        // can bring it back.
        ASSERT_TRUE(QFile::remove(wc + "/lib/Lib.vzp"));
        ASSERT_TRUE(window.loadSolution(wc + "/Plain.vzp"));
        connect(repository->root, wc, "proj", false);
        window.listView()->setCurrentItem(window.getTopProjectItem());
        {
            LinkedFileAnswer linked(wc + "/Other.vzp");
            window.importSolution();
        }
        // Other.vzp was in the working copy already; only the solution that it links in turn had
        // to be fetched.
        EXPECT_TRUE(rowNamed(window.getTopProjectItem(), "AppOther"));
        EXPECT_TRUE(rowNamed(window.getTopProjectItem(), "lib.c"));
        EXPECT_EQ(readBytes(wc + "/lib/Lib.vzp"), readBytes(folder + "/tree/lib/Lib.vzp"));

        // not connected: nothing is fetched, the load reports the missing file
        window.closeSolution();
        ASSERT_TRUE(QFile::remove(wc + "/lib/Lib.vzp"));
        answers.then([](QWidget *w) {
            auto *box = as<VeskMessageBox>(w);
            EXPECT_EQ(box->windowTitle(), "Project load failed");
            box->accept();
        });
        EXPECT_FALSE(window.loadSolution(wc + "/Other.vzp"));
        EXPECT_TRUE(answers.done());
        // The failed load must not have brought the file back by some other way.
        EXPECT_FALSE(QFileInfo::exists(wc + "/lib/Lib.vzp"));
        window.closeSolution();
        window.sourceCodeControlOwner().setProvider(nullptr);
        provider.reset();
    }
    EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join('\n').toStdString();
}
