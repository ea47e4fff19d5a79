// The main window's options, workspace and new-project commands: the pages they open, what OK
// writes as another reader of the settings file sees it, the workspace choices reaching the dock
// windows, and a project made through File > New Project.

#include "VeskWindowDockFixture.h"

#include "build/ARMBuildSystem.h"
#include "editors/options/EditorCodeTemplateOptions.h"
#include "editors/veskedit/VeskCodeEdit.h"
#include "foundation/Macros.h"
#include "ide/windows/project/ProjectDialogs.h"
#include "project/ARMProjectSystem.h"
#include "project/ProjectElement.h"
#include "ui/controls/TreeDialogListView.h"
#include "ui/controls/VeskListView.h"
#include "ui/dialogs/BooleanCheckListItemPropertyAcceptor.h"
#include "ui/options/EnvironmentOptionsDialog.h"
#include "ui/options/EnvironmentWorkspaceOptions.h"
#include "ui/options/ModalDialogProvider.h"
#include "ui/options/NewProjectDialog.h"

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QToolButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidgetItemIterator>
#include <QWizard>

#include <functional>

namespace {

// Runs each dialog the window opens through the test's answer.
class Dialogs : public ModalDialogProvider
{
public:
    // The object registers itself as the modal dialog provider for as long as it lives, and the
    // destructor clears the registration so that no pointer to a destroyed object stays behind.
    Dialogs() { setModalDialogProvider(this); }
    ~Dialogs() override { setModalDialogProvider(nullptr); }
    // The class name is noted before the answer runs, so a dialog that the answer turns down is
    // still listed in shown. With no answer set, the dialog is rejected at once and the command
    // that opened it returns without waiting for a user.
    int exec(QDialog *dialog) override
    {
        shown << QString::fromLatin1(dialog->metaObject()->className());
        return answer ? answer(dialog) : int(QDialog::Rejected);
    }
    QStringList shown;
    // May be empty. Tests replace it between commands, and it is called once for each dialog
    // passed to exec.
    std::function<int(QDialog *)> answer;
};

// Pictures for reviewers, under the build's screens folder.
void saveScreen(QWidget *widget, const QString &name)
{
    // QPixmap::save does not create folders, so the folder is made first; mkpath also succeeds
    // when it already exists.
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    widget->grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/") + name + QStringLiteral(".png"));
}

// The items of a list setting as an independent reader of the settings file splits them.
QStringList readListSetting(const QString &key)
{
    QString iniKey = QStringLiteral("Kestrun for ARM/") + key;
    // Brings the key into the form QSettings writes in an INI file: spaces become %20 and slashes
    // become backslashes. "Text Editor/Color Scheme" ends as
    // "Kestrun%20for%20ARM\Text%20Editor\Color%20Scheme".
    iniKey.replace(QLatin1Char(' '), QStringLiteral("%20")).replace(QLatin1Char('/'), QLatin1Char('\\'));
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral(KESTRUN_MAINWINDOW_TEST_DATA "/read_setting_list.py"),
                                        EnvironmentSettings::storeFileName(),
                                        QStringLiteral("Tellwyn%20Associates%20Limited"), iniKey});
    p.waitForFinished(60000);
    // On failure the script's error output becomes the message. Output that is not a JSON array
    // yields an empty list, which the callers then notice through their size or index checks.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QStringList items;
    for (const QJsonValue &v : QJsonDocument::fromJson(p.readAllStandardOutput()).array())
        items << v.toString();
    return items;
}

// Finds a window's row at the third level of the tree by its own text and the text of its
// grandparent, the workspace. The level between them is not compared. The result is null when no
// row fits or when the fitting row is not a check item.
BooleanCheckListItemPropertyAcceptor *checkItem(QTreeWidget *list, const QString &workspace, const QString &window)
{
    for (QTreeWidgetItemIterator it(list); *it; ++it)
        if ((*it)->text(0) == window && (*it)->parent() && (*it)->parent()->parent()
            && (*it)->parent()->parent()->text(0) == workspace)
            return dynamic_cast<BooleanCheckListItemPropertyAcceptor *>(*it);
    return nullptr;
}

class OptionsTest : public VeskWindowDockFixture
{
protected:
    void SetUp() override
    {
        VeskWindowDockFixture::SetUp();
        // The last page name is set through a static function and so outlasts a single dialog.
        // Resetting it gives each test the same starting page, whatever page an earlier test left.
        EnvironmentOptionsDialog::setLastPageName(QStringLiteral("Environment"));
        window().placeWindows();
        window().updateWindowVisibilities();
        // Passes each changed setting on to the window, so that what OK writes can take effect
        // there. The window and the settings come from the base fixture, whose SetUp therefore
        // runs first.
        QObject::connect(&settings(), &EnvironmentSettings::settingChanged, &window(), &VeskWindow::settingChanged);
    }
    // The options dialog's answer: the page it opened on, then the edit, then OK.
    void answerOptions(std::function<void(EnvironmentOptionsDialog &)> edit)
    {
        // The edit is captured by value because this lambda runs later, when a command opens the
        // dialog and answerOptions has already returned.
        dialogs.answer = [this, edit](QDialog *shown) {
            auto *options = qobject_cast<EnvironmentOptionsDialog *>(shown);
            if (!options)
                return int(QDialog::Rejected);
            // Noted before the edit runs, since the edit may move the dialog to another page.
            openedOn << options->currentPageName();
            if (edit)
                edit(*options);
            // The dialog never enters its own event loop here, so accept() has to be called to do
            // the work of OK. The returned code just tells the command how the dialog ended.
            options->accept();
            return int(QDialog::Accepted);
        };
    }

    // As a fixture member it is registered before SetUp runs and remains so until the fixture is
    // destroyed after TearDown.
    Dialogs dialogs;
    // One entry for each options dialog answered through answerOptions, in the order they opened.
    QStringList openedOn;
};

TEST_F(OptionsTest, ToolsOptionsOpensTheLastPageAndEditorPropertiesTheTextEditorPage)
{
    // The first dialog opens on Environment, as set in SetUp, and moves to Debugging, where the
    // second one opens. The editor command then asks for Text Editor, and the fourth dialog opens
    // there too, so a page chosen by a command is remembered like one chosen by the user.
    answerOptions([](EnvironmentOptionsDialog &d) { d.showPage(QStringLiteral("Debugging")); });
    window().toolOptionsClicked();
    window().toolOptionsClicked();
    answerOptions(nullptr);
    window().viewEditorProperties();
    window().toolOptionsClicked();
    EXPECT_EQ(openedOn, (QStringList{"Environment", "Debugging", "Text Editor", "Text Editor"}));
    EXPECT_EQ(dialogs.shown.first(), QStringLiteral("EnvironmentOptionsDialog"));
}

// With the colour-scheme page never shown, OK writes the scheme the page loaded, in full.
TEST_F(OptionsTest, OkWritesTheColourSchemeInItsThirteenEntryForm)
{
    answerOptions(nullptr);
    window().toolOptionsClicked();
    const QStringList items = readListSetting(QStringLiteral("Text Editor/Color Scheme"));
    // Thirteen entries are the name at 0, two plain colours at 1 and 2, and ten elements at 3 to
    // 12. The assertion stops the test before the fixed indexes below could run past a shorter
    // list.
    ASSERT_EQ(items.size(), 13) << items.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(items[0], builtInColorSchemes().first().name);
    const QRegularExpression colour(QStringLiteral("^(#[0-9a-f]{6}|Automatic)$"));
    // An element is a number followed by two colours, each either lower-case hex or the word
    // Automatic.
    const QRegularExpression element(QStringLiteral("^\\d+,(#[0-9a-f]{6}|Automatic),(#[0-9a-f]{6}|Automatic)$"));
    for (int i = 1; i < 3; ++i)
        EXPECT_TRUE(colour.match(items[i]).hasMatch()) << items[i].toStdString();
    for (int i = 3; i < 13; ++i)
        EXPECT_TRUE(element.match(items[i]).hasMatch()) << items[i].toStdString();
    // The comment's style: the default scheme shows comments in italics.
    EXPECT_TRUE(items[5].startsWith(QStringLiteral("2,"))) << items[5].toStdString();
    // Reading the stored entries and writing them again must give the same list, so a further OK
    // does not alter the scheme.
    EXPECT_EQ(VeskCodeEdit::writeColorScheme(VeskCodeEdit::readColorScheme(items)), items);
}

// A stored scheme of too few fields, and templates whose last triple is short and ends in a lone
// backslash: the pages load what there is, and OK writes the scheme in full.
TEST_F(OptionsTest, StoredSchemesAndTemplatesWithTooFewFieldsOrOddEscapesLoad)
{
    // A semicolon separates the fields, so this scheme holds just a name and one colour.
    settings().value(EnvironmentSetting::TextEditorColorScheme)->setValueText(QStringLiteral("Short;#102030"));
    settings().value(EnvironmentSetting::TextEditorCodeTemplates)->setValueText(QStringLiteral("ife;if-else;x;wh\\;\\"));
    QStringList rows;
    answerOptions([&](EnvironmentOptionsDialog &d) {
        d.showPage(QStringLiteral("Code Templates"));
        auto *page = d.findChild<EditorCodeTemplateOptions *>();
        for (int i = 0; i < page->templateList()->topLevelItemCount(); ++i) {
            QTreeWidgetItem *row = page->templateList()->topLevelItem(i);
            rows << row->text(0) + QLatin1Char('|') + row->text(1) + QLatin1Char('|') + row->text(2);
        }
    });
    window().toolOptionsClicked();
    // The escaped ";" stays in the key; the lone backslash at the end is kept as it is.
    EXPECT_EQ(rows, (QStringList{"ife|if-else|x", "wh;\\||"}));
    const QStringList scheme = readListSetting(QStringLiteral("Text Editor/Color Scheme"));
    ASSERT_EQ(scheme.size(), 13);
    // The two stored fields come back unchanged, and the other eleven are filled in to make up the
    // thirteen.
    EXPECT_EQ(scheme.mid(0, 2), (QStringList{"Short", "#102030"}));
}

TEST_F(OptionsTest, CodeTemplatesWithSeparatorsAndBackslashesReachTheEditors)
{
    // Both the separator and the escape character occur inside the texts. The expansion also ends
    // in a backslash, which would swallow the separator after it if it were stored unescaped.
    const QString keys = QStringLiteral("a;b\\c");
    const QString expansion = QStringLiteral("f(|);\n\\x;\\");
    answerOptions([&](EnvironmentOptionsDialog &d) {
        d.showPage(QStringLiteral("Code Templates"));
        auto *page = d.findChild<EditorCodeTemplateOptions *>();
        // The click makes the new row the current one, which is how the next line gets hold of it.
        page->newButton()->click();
        QTreeWidgetItem *row = page->templateList()->currentItem();
        row->setText(0, keys);
        row->setText(1, QStringLiteral("semi;colon"));
        page->expansionEditor()->setText(expansion);
        // Setting the text from code does not stand for a finished edit, so the signal is emitted
        // by hand before OK.
        emit page->expansionEditor()->finished();
    });
    window().viewEnvironmentOptionsDialog(QStringLiteral("Code Templates"));
    const QStringList items = readListSetting(QStringLiteral("Text Editor/Code Templates"));
    // The rows are stored as the page lists them, sorted by key sequence.
    const qsizetype at = items.indexOf(keys);
    ASSERT_GE(at, 0);
    EXPECT_EQ(items.mid(at, 3), (QStringList{keys, QStringLiteral("semi;colon"), expansion}));
    VeskCodeEdit editor;
    // The map is read through the class and not through one editor, so it shows what the editors
    // share after OK.
    ASSERT_TRUE(VeskCodeEdit::templateMap().contains(keys));
    EXPECT_EQ(VeskCodeEdit::templateMap().value(keys).expansion, expansion);
    EXPECT_EQ(VeskCodeEdit::templateMap().value(keys).description, QStringLiteral("semi;colon"));
}

TEST_F(OptionsTest, TheWorkspacePageAndDialogWriteHideAndShowAndTheWindowFollows)
{
    // Without this the later check that the window is hidden would prove nothing.
    ASSERT_TRUE(isShown("Output"));
    answerOptions([](EnvironmentOptionsDialog &d) {
        d.showPage(QStringLiteral("Workspaces"));
        auto *page = d.findChild<EnvironmentWorkspaceOptions *>();
        BooleanCheckListItemPropertyAcceptor *output = checkItem(page->listView(), QStringLiteral("Normal"),
                                                                 QStringLiteral("Output"));
        // A failed assertion leaves just this lambda; answerOptions still accepts the dialog and
        // the test goes on to the checks below.
        ASSERT_NE(output, nullptr);
        EXPECT_TRUE(output->isOn());
        output->setOn(false);
        d.resize(760, 560);
        saveScreen(&d, QStringLiteral("options-workspaces"));
    });
    window().toolOptionsClicked();
    // The page shows the workspace as Normal, while its settings are stored under Editing.
    EXPECT_EQ(fileValue(QStringLiteral("Environment/Workspace/Editing/DockVisibilities/Output")), QStringLiteral("Hide"));
    EXPECT_FALSE(isShown("Output"));

    dialogs.answer = [](QDialog *shown) {
        auto *workspaces = qobject_cast<WorkspaceDialog *>(shown);
        if (!workspaces)
            return int(QDialog::Rejected);
        checkItem(workspaces->listView(), QStringLiteral("Normal"), QStringLiteral("Output"))->setOn(true);
        saveScreen(workspaces, QStringLiteral("workspace-dialog-main-window"));
        // With no name given, findChild returns the first push button it meets, so this step
        // depends on the order of the dialog's children.
        workspaces->findChild<QPushButton *>()->click();
        return int(QDialog::Accepted);
    };
    window().customize();
    EXPECT_EQ(dialogs.shown.last(), QStringLiteral("WorkspaceDialog"));
    EXPECT_EQ(fileValue(QStringLiteral("Environment/Workspace/Editing/DockVisibilities/Output")), QStringLiteral("Show"));
    EXPECT_TRUE(isShown("Output"));
}

// File > New Project with the installed templates: a Cortex-M3 executable in a new solution, its
// first source file opened for editing.
TEST_F(OptionsTest, NewProjectCreatesTheProjectThroughTheWizardAndOpensItsFirstFile)
{
    ARMProjectSystem projects;
    ARMBuildSystem build{QStringList()};
    // Points the directory macros at the staged installation, whose project templates the dialog
    // offers.
    setDirectoryMacros(QStringLiteral(KESTRUN_STAGE_DIR));
    QTemporaryDir work;
    QStringList icons;
    dialogs.answer = [&](QDialog *shown) {
        // Two dialogs come through this answer: the project dialog and then a wizard, which is
        // accepted with its values as they stand.
        if (qobject_cast<QWizard *>(shown))
            return int(QDialog::Accepted);
        auto *dialog = qobject_cast<NewProjectDialog *>(shown);
        if (!dialog)
            return int(QDialog::Rejected);
        // Read before the page changes, so these are the icons of the page the dialog opens on.
        for (int i = 0; i < dialog->iconView()->count(); ++i)
            icons << dialog->iconView()->item(i)->text();
        dialog->setCurrentPage(QStringLiteral("ARM Cortex-M3/Generic Cortex-M3 Board"),
                               QStringLiteral("Generic Cortex-M3 Board Executable"));
        // QLineEdit emits textEdited for typing but not for setText, so the signal is sent by hand
        // to let the dialog treat the name as typed.
        emit dialog->nameEdit()->textEdited(QStringLiteral("Blinky"));
        dialog->nameEdit()->setText(QStringLiteral("Blinky"));
        emit dialog->locationEdit()->textEdited(work.path());
        dialog->locationEdit()->setText(work.path());
        dialog->accept();
        return int(QDialog::Accepted);
    };
    window().newProject();
    EXPECT_EQ(icons, (QStringList{"Empty Solution", "Staging", "Combining"}));
    ASSERT_NE(projects.root(), nullptr);
    EXPECT_NE(projects.findProjectByName(projects.root(), QStringLiteral("Blinky")), nullptr);
    QStringList open;
    for (CodeEdit *edit : window().openCodeEdits())
        open << QFileInfo(edit->path().path()).fileName();
    EXPECT_EQ(open, QStringList{"main.c"});
    // Closed while the project system and the temporary folder still exist; both go at the end of
    // the scope.
    projects.closeSolution();
}

// File > New File offers the ten templates with "C C++" chosen; the file joins the active project
// and opens. The project commands open their dialogs.
TEST_F(OptionsTest, NewFileAndTheProjectCommandsOpenTheirDialogs)
{
    ARMProjectSystem projects;
    QTemporaryDir work;
    ProjectElement *solution = projects.newSolution(QStringLiteral("S"), work.path());
    projects.setNewSolution(solution);
    // The new file needs a project to join, and this one is expected to be the active project.
    projects.newProject(solution, QStringLiteral("App"), work.path(), QStringLiteral("Executable"));
    QStringList groups, offered;
    dialogs.answer = [&](QDialog *shown) {
        auto *dialog = qobject_cast<NewFileDialog *>(shown);
        if (!dialog)
            return int(QDialog::Rejected);
        for (int i = 0; i < dialog->categoryList()->topLevelItemCount(); ++i)
            groups << dialog->categoryList()->topLevelItem(i)->text(0);
        // The first entry of offered is the category chosen when the dialog opens; the template
        // names added below belong to Assembly.
        offered << dialog->categoryList()->currentItem()->text(0);
        dialog->setCurrentGroup(QStringLiteral("Assembly"));
        for (int i = 0; i < dialog->templateList()->count(); ++i)
            offered << dialog->templateList()->item(i)->text();
        // Row 1 is "Assembly File (.s)", so the name "start" becomes start.s on disk, in the
        // project and in the editor.
        dialog->templateList()->setCurrentRow(1);
        dialog->nameEdit()->setText(QStringLiteral("start"));
        dialog->accept();
        return int(QDialog::Accepted);
    };
    window().newFile();
    EXPECT_EQ(groups, (QStringList{"Assembly", "C C++", "Misc"}));
    EXPECT_EQ(offered, (QStringList{"C C++", "Assembly File (.asm)", "Assembly File (.s)", "Include File (.inc)"}));
    EXPECT_TRUE(QFileInfo::exists(work.filePath(QStringLiteral("start.s"))));
    QStringList files;
    for (ProjectElement *f : projects.getFiles(projects.findProjectByName(solution, QStringLiteral("App"))))
        files << f->fileName();
    EXPECT_EQ(files, QStringList{"start.s"});
    QStringList open;
    for (CodeEdit *edit : window().openCodeEdits())
        open << QFileInfo(edit->path().path()).fileName();
    EXPECT_EQ(open, QStringList{"start.s"});

    // From here each dialog is rejected as soon as it opens, and its class name is all that is
    // recorded. Clearing the list drops the entry of the new-file dialog.
    dialogs.answer = nullptr;
    dialogs.shown.clear();
    window().projectDependencies();
    window().projectBuildOrder();
    window().configurationsClicked();
    window().toolMacrosClicked();
    window().toolBatchBuildConfigurationsClicked();
    // Dependencies and build order share one dialog class, which is why it is listed twice.
    EXPECT_EQ(dialogs.shown, (QStringList{"ProjectDependenciesDialog", "ProjectDependenciesDialog",
                                          "ProjectConfigurationsDialog", "MacroDialog", "BatchBuildConfigurationsDialog"}));
    projects.closeSolution();
}

} // namespace
