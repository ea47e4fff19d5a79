// The new-file dialog over the installed file templates, on the ARM project and build systems: the
// categories and icons, the name rule, where files go, and the made file: its template's text with
// the new element's build macros expanded, added to the target and opened in the editor.

#include "EditorsStub.h"
#include "OptionsTestSupport.h"
#include "SettingsFixture.h"

#include "build/ARMBuildSetUp.h"
#include "build/ARMBuildSystem.h"
#include "foundation/FileUtil.h"
#include "foundation/Path.h"
#include "ide/windows/project/NewFileDialog.h"
#include "project/ARMProjectSystem.h"
#include "project/FileTemplates.h"
#include "project/ProjectElement.h"
#include "ui/controls/TreeDialogListView.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// One row of the template table. The extension has no leading dot and may be empty, as for Notes,
// whose icon then shows the bare name. A slash in the group nests categories, so "Misc/Text" sits
// below "Misc".
struct Template
{
    const char *name;
    const char *extension;
    const char *group;
};

// The main window's templates, and one in a nested category.
const Template templates[] = {
    {"C++ File", "cpp", "C C++"},         {"C File", "c", "C C++"},
    {"Header File", "h", "C C++"},        {"Assembly File", "asm", "Assembly"},
    {"Assembly File", "s", "Assembly"},   {"Include File", "inc", "Assembly"},
    {"XML File", "xml", "Misc"},          {"Notes", "", "Misc/Text"},
};

// Holds a solution with one project, App, and the templates handed to the dialogs. Each test makes
// its own dialogs as locals, so they are gone before TearDown closes the solution they point into.
class NewFile : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        initInstallDirs(KESTRUN_STAGE_DIR "/bin/kestrun", 1);
        // This folder is what the dialog proposes when it has no project to place the file in. It
        // differs from App's folder, so a test can tell which of the two was used.
        makeSettings()->value(EnvironmentSetting::ProjectsSolutionDirectory)->setValue(folder(QStringLiteral("new")));
        setUpARMBuild(build);
        // An empty name makes folder() return the temporary directory itself, so the solution lies
        // one level above app and new. File names relative to the solution therefore start with
        // "new/".
        solution = projects.newSolution(QStringLiteral("S"), folder(QString()));
        projects.setNewSolution(solution);
        app = projects.newProject(solution, QStringLiteral("App"), folder(QStringLiteral("app")), QStringLiteral("Executable"));
        projects.newConfiguration(solution, QStringLiteral("Debug"), false);
        // The fixture owns the templates and fill() passes plain pointers to them, so they have to
        // outlive each dialog. The description is built as "Creates " plus the name, which gives
        // the label test a predictable text.
        for (const Template &t : templates)
            made.push_back(std::make_unique<NewFileTemplate>(nullptr, QLatin1String(t.extension),
                                                             QStringLiteral("Creates ") + QLatin1String(t.name),
                                                             QLatin1String(t.name), QLatin1String(t.group), QPixmap()));
    }
    // The asker outlives the test body that set it, and one test's asker refers to a local list.
    // Resetting it here keeps a later question from reaching a list that no longer exists.
    void TearDown() override
    {
        setConfirmAsker(nullptr);
        projects.closeSolution();
        SettingsFixture::TearDown();
    }
    // Joins with a slash only when there is a name: "app" gives the temporary path plus "/app",
    // while an empty name adds no trailing slash.
    QString folder(const QString &name) const
    {
        return work.path() + (name.isEmpty() ? QString() : QLatin1Char('/') + name);
    }
    // Leaves "C C++" as the current category, so each test starts from the same icon list whatever
    // order the templates were added in.
    void fill(NewFileDialog &dialog)
    {
        for (const auto &t : made)
            dialog.addTemplate(t.get());
        dialog.setCurrentGroup(QStringLiteral("C C++"));
    }
    static QStringList icons(const NewFileDialog &dialog)
    {
        QStringList out;
        for (int i = 0; i < dialog.templateList()->count(); ++i)
            out << dialog.templateList()->item(i)->text();
        return out;
    }
    // The icon text has to be unique in its category, which the extension in brackets provides for
    // the two assembly templates. A failed assertion returns from this helper only; the calling
    // test goes on.
    static void choose(NewFileDialog &dialog, const QString &group, const QString &icon, const QString &name)
    {
        dialog.setCurrentGroup(group);
        const QList<QListWidgetItem *> found = dialog.templateList()->findItems(icon, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << icon.toStdString();
        dialog.templateList()->setCurrentItem(found.first());
        dialog.nameEdit()->setText(name);
    }
    // A file that cannot be opened reads as "<missing>", so it is not mistaken for one that exists
    // and is empty. The standalone case below depends on that difference.
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QStringList filesOf(ProjectElement *e)
    {
        QStringList out;
        for (ProjectElement *f : projects.getFiles(e))
            out << f->fileNameProperty();
        return out;
    }

    // Declared before the project system, so it is destroyed after it and the folder still exists
    // while the projects are torn down.
    QTemporaryDir work;
    ARMProjectSystem projects;
    ARMBuildSystem build{QStringList()};
    ProjectElement *solution = nullptr;
    ProjectElement *app = nullptr;
    std::vector<std::unique_ptr<NewFileTemplate>> made;
    OpenedFiles opened;
    AnsweringDialogs dialogs;
};

TEST_F(NewFile, CategoriesNestAndIconsNameTheirExtension)
{
    NewFileDialog dialog(nullptr, app);
    fill(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("New File"));
    EXPECT_EQ(icons(dialog), (QStringList{"C++ File (.cpp)", "C File (.c)", "Header File (.h)"}));
    EXPECT_EQ(dialog.descriptionLabel()->text(), QStringLiteral("Creates C++ File"));
    dialog.setCurrentGroup(QStringLiteral("Assembly"));
    EXPECT_EQ(icons(dialog), (QStringList{"Assembly File (.asm)", "Assembly File (.s)", "Include File (.inc)"}));
    dialog.setCurrentGroup(QStringLiteral("Misc/Text"));
    EXPECT_EQ(icons(dialog), QStringList{"Notes"});
    // The current item is the nested Text row, so its parent must give the path "Misc". That shows
    // the slash became a tree level and not part of a label.
    EXPECT_EQ(TreeDialogListView::itemPath(dialog.categoryList()->currentItem()->parent()), QStringLiteral("Misc"));
    // A category lists its own templates and not those of its children: Notes from "Misc/Text"
    // must not appear here.
    dialog.setCurrentGroup(QStringLiteral("Misc"));
    EXPECT_EQ(icons(dialog), QStringList{"XML File (.xml)"});
    // Both assembly templates share one text.
    EXPECT_EQ(fileTemplateText(QStringLiteral("Assembly/Assembly File")).isEmpty(), false);
    dialog.setCurrentGroup(QStringLiteral("C C++"));
    dialog.show();
    saveScreen(&dialog, QStringLiteral("new-file-dialog"));
}

TEST_F(NewFile, OkWaitsForANameOfLettersDigitsUnderscoresAndBlanks)
{
    NewFileDialog dialog(nullptr, app);
    fill(dialog);
    EXPECT_EQ(dialog.nameEdit()->text(), QStringLiteral("<Enter name>"));
    // The placeholder is selected as a whole, so the first key typed replaces it. While it stands
    // there OK stays disabled, although the field is not empty.
    EXPECT_EQ(dialog.nameEdit()->selectedText(), QStringLiteral("<Enter name>"));
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    // Pairs what is typed with what the field keeps. In "a.b/c" the dot and the slash are dropped
    // and "abc" remains; "../x" shrinks to "x", so a name cannot lead out of the folder. Blanks
    // are kept, but blanks alone do not enable OK.
    struct Case
    {
        const char *typed;
        const char *shown;
        bool ok;
    } cases[] = {
        {"   ", "   ", false}, {"main", "main", true}, {"my file_2", "my file_2", true},
        {"a.b/c", "abc", true}, {"../x", "x", true},
    };
    for (const Case &c : cases) {
        dialog.nameEdit()->clear();
        // Sends real key events, so every character passes the field's own filtering as it does
        // for a user. Setting the text directly would not exercise that path.
        QTest::keyClicks(dialog.nameEdit(), QLatin1String(c.typed));
        EXPECT_EQ(dialog.nameEdit()->text(), QLatin1String(c.shown)) << c.typed;
        EXPECT_EQ(dialog.okButton()->isEnabled(), c.ok) << c.typed;
    }
}

// The project's file: the template with the element's build macros, under the project, opened.
TEST_F(NewFile, AProjectFileIsItsTemplateWithTheBuildMacrosExpandedAndOpens)
{
    NewFileDialog dialog(nullptr, app, QStringLiteral("Debug"));
    fill(dialog);
    EXPECT_EQ(dialog.locationEdit()->text(), folder(QStringLiteral("app")));
    EXPECT_TRUE(dialog.projectChoice()->isChecked());
    EXPECT_TRUE(dialog.projectChoice()->isEnabled());
    choose(dialog, QStringLiteral("C C++"), QStringLiteral("Header File (.h)"), QStringLiteral("board"));
    dialog.okButton()->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    const QString path = folder(QStringLiteral("app/board.h"));
    // Both forms of the name are expanded: the full "board.h" in the heading and the bare "board"
    // in the guard, with its case unchanged.
    EXPECT_EQ(read(path), QByteArray("/* board.h */\n#ifndef board_H\n#define board_H\n\n#endif\n"));
    // The project stores the name relative to its own folder, while the editor below receives the
    // full path.
    EXPECT_EQ(filesOf(app), QStringList{"board.h"});
    EXPECT_EQ(opened.opened, QStringList{path});

    // In a folder not there yet.
    NewFileDialog again(nullptr, app, QStringLiteral("Debug"));
    fill(again);
    choose(again, QStringLiteral("C C++"), QStringLiteral("C File (.c)"), QStringLiteral("main"));
    again.locationEdit()->setText(folder(QStringLiteral("app/src")));
    // Answers yes to whatever is asked on the way, so the missing folder does not stop the file
    // from being made.
    setConfirmAsker([](ConfirmQuestion, const QString &, const QString &) { return true; });
    again.accept();
    EXPECT_EQ(read(folder(QStringLiteral("app/src/main.c"))), QByteArray("/* main.c */\n\n"));
    // The subfolder becomes part of the stored name, "src/main.c", and the earlier board.h stays
    // in front.
    EXPECT_EQ(filesOf(app), (QStringList{"board.h", "src/main.c"}));
}

TEST_F(NewFile, AFileAlreadyInTheProjectIsAddedAgainOnlyWhenTheUserSaysSo)
{
    // Registers the name in the project before the dialog runs. The file on disk is written
    // separately in the loop, so both questions, duplicate entry and overwrite, can come up.
    projects.addFile(app, QStringLiteral("main.c"), false);
    QStringList asked;
    // Refuses each confirmation and notes its title, which puts these questions into the same list
    // as the message boxes and fixes their order.
    setConfirmAsker([&](ConfirmQuestion, const QString &title, const QString &) {
        asked << title;
        return false;
    });
    // No comes first, because it must leave the project as it was for the Yes pass.
    for (int answer : {int(VeskMessageBox::No), int(VeskMessageBox::Yes)}) {
        dialogs.onExec = [&](QDialog *shown) {
            auto *box = qobject_cast<VeskMessageBox *>(shown);
            EXPECT_NE(box, nullptr);
            if (box)
                asked << box->windowTitle() + QLatin1Char('|') + box->text();
            return answer;
        };
        NewFileDialog dialog(nullptr, app, QStringLiteral("Debug"));
        fill(dialog);
        choose(dialog, QStringLiteral("C C++"), QStringLiteral("C File (.c)"), QStringLiteral("main"));
        ASSERT_TRUE(QDir().mkpath(folder(QStringLiteral("app"))));
        ASSERT_TRUE(writeFileAtomically(folder(QStringLiteral("app/main.c")), "int kept;\n"));
        dialog.accept();
    }
    // The No pass adds one entry and stops there. The Yes pass adds the same box again and then
    // "Warning", so the overwrite question comes only after the duplicate is accepted.
    EXPECT_EQ(asked, (QStringList{"File already in project|The file main.c is already in the project - continue",
                                  "File already in project|The file main.c is already in the project - continue",
                                  "Warning"}));
    // Declined overwrite: the file keeps its text, joins the project and opens.
    EXPECT_EQ(read(folder(QStringLiteral("app/main.c"))), QByteArray("int kept;\n"));
    // The duplicate is a real second entry; names are not merged. With a single opened path below,
    // this also shows that the No pass neither added nor opened a file.
    EXPECT_EQ(filesOf(app), (QStringList{"main.c", "main.c"}));
    EXPECT_EQ(opened.opened, QStringList{folder(QStringLiteral("app/main.c"))});
}

TEST_F(NewFile, WithoutAProjectTheFileIsMadeEmptyBesideTheSolutionSetting)
{
    // Runs the dialog with no element at all and with the solution itself. In both cases the
    // choice between project and standalone is fixed by the target and cannot be changed.
    struct Case
    {
        bool solutionTarget;
        const char *name;
    } cases[] = {{false, "alone"}, {true, "top"}};
    setConfirmAsker([](ConfirmQuestion, const QString &, const QString &) { return true; });
    for (const Case &c : cases) {
        NewFileDialog dialog(nullptr, c.solutionTarget ? solution : nullptr, QStringLiteral("Debug"));
        fill(dialog);
        EXPECT_EQ(dialog.locationEdit()->text(), folder(QStringLiteral("new"))) << c.name;
        EXPECT_EQ(dialog.projectChoice()->isChecked(), c.solutionTarget) << c.name;
        EXPECT_EQ(dialog.standaloneChoice()->isChecked(), !c.solutionTarget) << c.name;
        EXPECT_FALSE(dialog.projectChoice()->isEnabled()) << c.name;
        EXPECT_FALSE(dialog.standaloneChoice()->isEnabled()) << c.name;
        choose(dialog, QStringLiteral("C C++"), QStringLiteral("C File (.c)"), QLatin1String(c.name));
        dialog.accept();
        const QString path = folder(QStringLiteral("new/")) + QLatin1String(c.name) + QStringLiteral(".c");
        // Only the file that joins the solution gets the template's text. The standalone one has
        // no element to expand macros for and is created empty, which read() tells apart from
        // missing.
        EXPECT_EQ(read(path), c.solutionTarget ? QByteArray("/* top.c */\n\n") : QByteArray()) << c.name;
        EXPECT_EQ(opened.opened.last(), path) << c.name;
    }
    // Only top.c was added; alone.c was made on disk and opened without joining the solution.
    EXPECT_EQ(filesOf(solution), QStringList{"new/top.c"});
    // A category without templates: OK makes nothing.
    NewFileDialog dialog(nullptr, app);
    fill(dialog);
    dialog.setCurrentGroup(QStringLiteral("Misc"));
    // No template belongs to this category, so the icon list must empty itself when the selection
    // moves here from Misc, which has one.
    dialog.setCurrentGroup(QStringLiteral("Empty"));
    EXPECT_EQ(dialog.templateList()->count(), 0);
    dialog.nameEdit()->setText(QStringLiteral("none"));
    dialog.accept();
    // The count still stands at the two files of the loop, so accepting with a valid name but no
    // template opened nothing.
    EXPECT_EQ(opened.opened.size(), 2);
}

} // namespace
