// The new-project dialog over a templates file: its tree in each grouping with the main window's
// templates kept, default names, typed names and locations, name conflicts, and the wizard.
// Then, for each bundled board, a project made through dialog and wizard is saved, built with
// tessick and run to its end on the simulator target; a cancelled wizard leaves the solution as it was.

#include "OptionsTestSupport.h"
#include "RunTool.h"

#include "build/ARMBuildSystem.h"
#include "foundation/FileUtil.h"
#include "foundation/Macros.h"
#include "project/ARMProjectSystem.h"
#include "project/NewProjectTemplate.h"
#include "project/ProjectElement.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/controls/FileNameValidator.h"
#include "ui/controls/TreeDialogListView.h"
#include "ui/options/NewProjectDialog.h"
#include "ui/options/NewProjectHost.h"
#include "ui/options/PropertiesChooserDialog.h"
#include "ui/options/PropertyListView.h"
#include "ui/settings/tests/SettingsFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QTreeWidgetItemIterator>
#include <QWizard>

namespace {

// Receives what the dialog asks of its host and appends one line per call to calls, a word for the
// kind and then the argument. Keeping a single list rather than one per method lets a test check
// the order between different kinds of call, as with "close Close" followed by "current
// .../First.vzp".
class RecordingHost : public NewProjectHost
{
public:
    bool queryCloseSolution(const QString &caption) override
    {
        // Recorded before the answer is worked out, so a refused close shows up in calls as well.
        // With allowClose false the && stops there and the base class's own query does not run.
        calls << QStringLiteral("close ") + caption;
        return allowClose && NewProjectHost::queryCloseSolution(caption);
    }
    void setCurrentProject(const QString &path) override { calls << QStringLiteral("current ") + path; }
    void showNewElement(ProjectElement *element) override { calls << QStringLiteral("shown ") + element->displayName(); }
    void editFile(const QString &path) override { calls << QStringLiteral("edit ") + path; }
    QStringList calls;
    bool allowClose = true;
};

QByteArray fileBytes(const QString &path)
{
    // A file that cannot be opened gives the same empty array as an empty file. A caller that
    // compares two results must first make sure that one of them holds something, as
    // ACancelledWizardLeavesTheSolutionAsItWas does.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList treePaths(TreeDialogListView *tree)
{
    // Collects the leaves alone, in the tree's top-down order. A group with children is seen
    // through their paths: "NXP ARM7" with the child "Ferro Blinky Board" yields the one entry
    // "NXP ARM7/Ferro Blinky Board".
    QStringList paths;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->childCount() == 0)
            paths << TreeDialogListView::itemPath(*it);
    return paths;
}

QStringList iconTexts(QListWidget *icons)
{
    // The texts keep the view's row order, so comparing the result with a list checks the order of
    // the icons too.
    QStringList texts;
    for (int i = 0; i < icons->count(); ++i)
        texts << icons->item(i)->text();
    return texts;
}

// Kit and Bare have no caption, so their place in the tree comes from the cpu and board
// attributes; the other three share the caption "Tests" and thus one leaf. In Wizard Kit,
// arm_architecture is empty so that the wizard has a value to ask for, and gone.c names a source
// that SetUp does not write, which gives the failed copy its test.
const QByteArray kFixture = R"X(<!DOCTYPE Project_Templates_File>
<projects>
  <project name="Kit" type="Executable" description="A kit." cpu_name="LPC2148" cpu_generic_name="ARM7"
           cpu_manufacturer="NXP" board_name="Blinky Board" board_manufacturer="Ferro"/>
  <project name="Bare" type="Executable" description="Bare STM32." cpu_name="STM32" cpu_generic_name="Cortex-M3"
           cpu_manufacturer="ST"/>
  <project name="Wizard Kit" type="Executable" description="Asks." caption="Tests">
    <property name="arm_architecture" value=""/>
    <folder name="Source Files" filter="c">
      <file name="$(ProjectName).c" source="$(VeskDir)/first.c" action="open"/>
      <file name="/opt/ein ordner/lib.s"/>
      <file name="gone.c" source="$(VeskDir)/gone.c"/>
    </folder>
    <configuration name="Debug"/>
    <configuration name="Release"/>
  </project>
  <project name="Plain" type="Library" description="Nothing to ask." caption="Tests"/>
  <project name="Main Kit" type="Executable" description="One main." caption="Tests">
    <folder name="Source Files" filter="c">
      <file name="main.c" source="$(VeskDir)/first.c"/>
    </folder>
  </project>
  <configurations>
    <configuration name="Debug"><property name="build_debug_information" value="Yes"/></configuration>
    <configuration name="Release"><property name="build_debug_information" value="No"/></configuration>
  </configurations>
</projects>
)X";

// An installation whose templates file the test writes, with the IDE's settings and project and
// build systems.
class NewProject : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        makeSettings<ARMKestrunEnvironmentSettings>();
        // $(VeskDir) in the templates resolves to this folder: the source "$(VeskDir)/gone.c" is
        // later reported as install/gone.c. The templates file and first.c are written below it
        // before a test makes its dialog.
        setDirectoryMacros(m_dir.filePath(QStringLiteral("install")));
        QDir().mkpath(m_dir.filePath(QStringLiteral("install/targets")));
        writeFileAtomically(m_dir.filePath(QStringLiteral("install/targets/project_templates.xml")), kFixture);
        writeFileAtomically(m_dir.filePath(QStringLiteral("install/first.c")), "int main(void) { return 0; }\n");
        work = m_dir.filePath(QStringLiteral("work"));
        QDir().mkpath(work);
    }
    void TearDown() override
    {
        // The solution goes first, while everything the base SetUp made is still in place; this
        // undoes SetUp in reverse order.
        projects.closeSolution();
        SettingsFixture::TearDown();
    }
    // The main window's three templates, as it adds them.
    void addBuiltIns(NewProjectDialog &dialog)
    {
        // The same page name appears in the tree checks, where it is expected as the first entry.
        // The templates are handed the fixture's owner object, which outlives the dialogs the
        // tests make on the stack.
        const QString page = QStringLiteral("(Other Projects)");
        dialog.addTemplate(new NewEmptySolutionTemplate(&owner, page, QStringLiteral("Empty Solution"),
                                                        QStringLiteral("Create an empty solution containing no projects.")));
        dialog.addTemplate(new NewProjectTemplate(&owner, page, QStringLiteral("Staging"), QStringLiteral("Staging"),
                                                  QStringLiteral("A project for copying files to a target directory."),
                                                  QPixmap()));
        dialog.addTemplate(new NewProjectTemplate(&owner, page, QStringLiteral("Combining"), QStringLiteral("Combining"),
                                                  QStringLiteral("A project for running a custom build when files have "
                                                                 "changed."),
                                                  QPixmap()));
    }
    void choose(NewProjectDialog &dialog, const QString &page, const QString &entry, const QString &name)
    {
        // The page is a path in the grouping that is active, which is the family one in a new
        // dialog. A failed ASSERT here leaves just this helper, not the test that called it, so
        // the checks that follow in the test run all the same.
        dialog.setCurrentPage(page, entry);
        ASSERT_NE(dialog.currentTemplate(), nullptr) << entry.toStdString();
        ASSERT_EQ(dialog.currentTemplate()->templateName(), entry);
        // As typed by the user: marked as edited, then changed.
        emit dialog.nameEdit()->textEdited(name);
        // setText does not emit textEdited, which Qt keeps for the user's own edits, hence the
        // signal sent by hand before it. The location works the same way, and it is the fixture's
        // work folder, so a test that wants another place changes work first or sets the location
        // afterwards.
        dialog.nameEdit()->setText(name);
        emit dialog.locationEdit()->textEdited(work);
        dialog.locationEdit()->setText(work);
    }

    ARMProjectSystem projects;
    ARMBuildSystem build{QStringList()};
    QObject owner;
    RecordingHost host;
    // Answers the dialogs the code opens, so that no test waits for a user. Its calls list gets
    // entries such as "warning Failure|Project name already in use", folderAnswer is the reply to
    // a folder request, and onExec is given a dialog and returns its result code.
    AnsweringDialogs dialogs;
    QString work;
};

TEST_F(NewProject, EveryGroupingListsTheFilesTemplatesAndKeepsTheMainWindowsOwn)
{
    NewProjectDialog dialog(nullptr, nullptr, &host);
    addBuiltIns(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("New Project"));
    EXPECT_TRUE(dialog.groupingButton(NewProjectDialog::ByFamily)->isChecked());
    EXPECT_TRUE(dialog.newSolutionButton()->isChecked());
    const QStringList own{"(Other Projects)"};
    struct Case
    {
        int grouping;
        QStringList paths;
    };
    // Kit shows which attributes build a path: by device "NXP LPC2148", by family "NXP ARM7", by
    // manufacturer the board's maker "Ferro". Bare has no board, so it is listed as "Generic STM32
    // Board" and its chip maker ST takes the place of the board maker. The three captioned
    // templates stay under the single entry "Tests" in each grouping.
    const Case cases[] = {
        {NewProjectDialog::ByDevice, {"NXP LPC2148/Ferro Blinky Board", "ST STM32/Generic STM32 Board", "Tests"}},
        {NewProjectDialog::ByFamily, {"NXP ARM7/Ferro Blinky Board", "ST Cortex-M3/Generic STM32 Board", "Tests"}},
        {NewProjectDialog::ByManufacturer, {"Ferro/Blinky Board", "ST/Generic STM32 Board", "Tests"}},
        {NewProjectDialog::Alphabetically, {"Ferro Blinky Board", "ST Generic STM32 Board", "Tests"}},
    };
    dialog.resize(640, 460);
    dialog.show();
    // One dialog goes through all the cases, so a template lost in regrouping would be missed in
    // the next tree. The order matters at the start: the dialog opens by family, and clicking a
    // button that is already on turns it off, so a first case of ByFamily would fail its isChecked
    // test.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.grouping);
        dialog.groupingButton(c.grouping)->click();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(dialog.groupingButton(i)->isChecked(), i == c.grouping);
        EXPECT_EQ(treePaths(dialog.groupTree()), own + c.paths);
        dialog.setCurrentPage(QStringLiteral("(Other Projects)"), QStringLiteral("Staging"));
        // The icons come in the order addBuiltIns added them, whatever the grouping.
        EXPECT_EQ(iconTexts(dialog.iconView()), (QStringList{"Empty Solution", "Staging", "Combining"}));
        dialog.setCurrentPage(c.paths.first(), QString());
        // Lets the pending layout and paint events run, so that the picture shows the page just
        // chosen.
        QApplication::processEvents();
        // Indexed by the grouping's number, so the names must stay in the order of the dialog's
        // grouping values.
        static const char *names[] = {"device", "family", "manufacturer", "alphabetic"};
        saveScreen(&dialog, QStringLiteral("new-project-") + QLatin1String(names[c.grouping]));
    }
    // Switching the button that is on off changes nothing.
    dialog.groupingButton(NewProjectDialog::Alphabetically)->click();
    // The grouping and the tree stay although the button is now off. The four paths are the main
    // window's page and the three of the last case.
    EXPECT_EQ(dialog.grouping(), int(NewProjectDialog::Alphabetically));
    EXPECT_FALSE(dialog.groupingButton(NewProjectDialog::Alphabetically)->isChecked());
    EXPECT_EQ(treePaths(dialog.groupTree()).size(), 4);
}

// The tree follows the file as written: the file's "(Other Projects)" entry is what the main
// window's first page shows, a blank-padded maker gets a level of its own but never its icon, empty
// caption entries list nothing and a character-data section ends the list.
TEST_F(NewProject, TheTreeTakesTheFilesGroupsAsWritten)
{
    // Replaces the file SetUp wrote, and must do so before the dialog is made for its tree to show
    // these groups.
    writeFileAtomically(m_dir.filePath(QStringLiteral("install/targets/project_templates.xml")), R"X(<projects>
  <project name="Executable" type="Executable" description="Plain." caption="(Other Projects)"/>
  <project name="A" type="Executable" cpu_name="LPC" cpu_generic_name="ARM7" cpu_manufacturer="NXP"/>
  <project name="B" type="Executable" cpu_name="LPC" cpu_generic_name="ARM7" cpu_manufacturer=" NXP"/>
  <project name="E" type="Executable" caption=";"/>
  <![CDATA[x]]>
  <project name="Late" type="Executable" caption="Late"/>
</projects>)X");
    NewProjectDialog dialog(nullptr, nullptr, &host);
    addBuiltIns(dialog);
    QStringList tops;
    for (int i = 0; i < dialog.groupTree()->topLevelItemCount(); ++i)
        tops << dialog.groupTree()->topLevelItem(i)->text(0);
    EXPECT_EQ(tops, (QStringList{"(Other Projects)", "NXP ARM7", " NXP ARM7"}));
    // Six are the file's Executable, A and B and the three from addBuiltIns. The entry with the
    // caption ";" and the one after the character data do not count.
    EXPECT_EQ(dialog.templates().size(), 6);

    dialog.setCurrentPage(QStringLiteral("(Other Projects)"), QStringLiteral("Executable"));
    // The file's template comes ahead of the main window's three, although all four share the
    // page.
    EXPECT_EQ(iconTexts(dialog.iconView()), (QStringList{"Executable", "Empty Solution", "Staging", "Combining"}));
    ASSERT_NE(dialog.currentTemplate(), nullptr);
    EXPECT_EQ(dialog.descriptionLabel()->text(), QStringLiteral("Plain."));
    EXPECT_EQ(dialog.nameEdit()->text(), QStringLiteral("Executable_1"));
    // A board template shows a chip, unlike the main window's own templates.
    EXPECT_EQ(dialog.currentTemplate()->icon().toImage(), iconChipLarge()->toImage());
    // Row 1 is Empty Solution, one of the main window's templates; row 0 was the file's
    // Executable, which had the chip.
    dialog.iconView()->setCurrentRow(1);
    EXPECT_NE(dialog.currentTemplate()->icon().toImage(), iconChipLarge()->toImage());

    // Paths compare after the tree strips its levels, so B, listed under " NXP ARM7", never shows.
    for (int top : {1, 2}) {
        dialog.groupTree()->setCurrentItem(dialog.groupTree()->topLevelItem(top)->child(0));
        EXPECT_EQ(iconTexts(dialog.iconView()), QStringList{"A"}) << top;
    }
}

TEST_F(NewProject, AGroupWithSubGroupsShowsFolderIconsThatOpenThem)
{
    NewProjectDialog dialog(nullptr, nullptr, &host);
    // Without addBuiltIns there is no "(Other Projects)" page, so the first top-level item is the
    // file's first group, "NXP ARM7". Its icon stands for a sub-group and not for a template,
    // which is why there is no current template and OK is off.
    dialog.groupTree()->setCurrentItem(dialog.groupTree()->topLevelItem(0));
    EXPECT_EQ(iconTexts(dialog.iconView()), QStringList{"Ferro Blinky Board"});
    EXPECT_EQ(dialog.currentTemplate(), nullptr);
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    // The signal is sent by hand in place of a real double click. It moves the tree to the
    // sub-group, whose one template is then current without another click: its description appears
    // and OK comes on.
    emit dialog.iconView()->itemDoubleClicked(dialog.iconView()->item(0));
    EXPECT_EQ(TreeDialogListView::itemPath(dialog.groupTree()->currentItem()), QStringLiteral("NXP ARM7/Ferro Blinky Board"));
    EXPECT_EQ(iconTexts(dialog.iconView()), QStringList{"Kit"});
    EXPECT_EQ(dialog.descriptionLabel()->text(), QStringLiteral("A kit."));
    EXPECT_TRUE(dialog.okButton()->isEnabled());
}

TEST_F(NewProject, DefaultNamesAvoidTheSolutionsProjectsAndTypedTextsStay)
{
    ProjectElement *solution = projects.newSolution(QStringLiteral("S"), work);
    projects.setNewSolution(solution);
    // Takes the name that "Board + Kit" would be given first, so the solution's case has to move
    // on to _2 while the case without a solution stays at _1. "Kit" still gets _1, since a project
    // whose name merely ends in Kit_1 is no conflict.
    projects.newProject(solution, QStringLiteral("Board_p_Kit_1"), work, QStringLiteral("Executable"));
    struct Case
    {
        const char *name;
        ProjectElement *solution;
        const char *expected;
    };
    // A "+" becomes "p", while blanks, "-", "." and "/" become "_", and a number is added at the
    // end: "C++ Ü" gives "Cpp_Ü_1". A letter outside ASCII is kept, which is why the texts are
    // read as UTF-8.
    const Case cases[] = {{"Board + Kit", solution, "Board_p_Kit_2"}, {"Board + Kit", nullptr, "Board_p_Kit_1"},
                          {"Kit", solution, "Kit_1"}, {"C++ Ü", nullptr, "Cpp_Ü_1"},
                          {"Generic Cortex-M3 Board 1.2/x", nullptr, "Generic_Cortex_M3_Board_1_2_x_1"}};
    for (const Case &c : cases) {
        // Not const, because validate takes the text by reference and may change it. The proposal
        // must pass the validator as it stands, since a user may press OK without touching it.
        QString name = NewProjectDialog::defaultName(QString::fromUtf8(c.name), c.solution);
        EXPECT_EQ(name, QString::fromUtf8(c.expected));
        int position = 0;
        EXPECT_EQ(FileNameValidator().validate(name, position), QValidator::Acceptable) << c.name;
    }

    // Given a solution, the dialog starts out adding to it and proposes the solution's own folder
    // as the location.
    NewProjectDialog dialog(nullptr, solution, &host);
    EXPECT_EQ(dialog.solution(), solution);
    EXPECT_TRUE(dialog.addToSolutionButton()->isChecked());
    EXPECT_EQ(dialog.locationEdit()->text(), solution->dirPath(true));
    dialog.setCurrentPage(QStringLiteral("NXP ARM7/Ferro Blinky Board"), QStringLiteral("Kit"));
    EXPECT_EQ(dialog.nameEdit()->text(), QStringLiteral("Kit_1"));
    // Key clicks count as the user's edit, unlike setText. Up to here the name followed the chosen
    // template; from now on it must survive the change to Bare below, where an untouched name
    // would be proposed anew.
    QTest::keyClicks(dialog.nameEdit(), QStringLiteral("x"));
    // Set before the click, because the folder request is answered from it during the click. The
    // button is found by its text, mnemonic included, so a new label has to be changed here as
    // well.
    dialogs.folderAnswer = m_dir.filePath(QStringLiteral("elsewhere"));
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("&Browse..."))
            b->click();
    EXPECT_EQ(dialogs.calls.last(), QStringLiteral("folder Project Location|") + solution->dirPath(true));
    dialog.setCurrentPage(QStringLiteral("ST Cortex-M3/Generic STM32 Board"), QStringLiteral("Bare"));
    EXPECT_EQ(dialog.nameEdit()->text(), QStringLiteral("Kit_1x"));
    // A folder picked by browsing counts as the user's choice, just like a typed one, and outlives
    // the change of template.
    EXPECT_EQ(dialog.locationEdit()->text(), dialogs.folderAnswer);
    // Only letters, digits, "_" and blanks can be typed, and the dialog says so; a blank name keeps
    // OK off with its reason shown.
    dialog.show();
    // isVisible is false for a child of a hidden window whatever the child's own state, so the
    // checks on the hint say something only once the dialog is shown.
    EXPECT_FALSE(dialog.nameHintLabel()->isVisible());
    QTest::keyClicks(dialog.nameEdit(), QStringLiteral("-/"));
    EXPECT_EQ(dialog.nameEdit()->text(), QStringLiteral("Kit_1x"));
    EXPECT_TRUE(dialog.nameHintLabel()->isVisible());
    EXPECT_EQ(dialog.nameHintLabel()->text(), QStringLiteral("A project name may hold only letters, digits, \"_\" and blanks."));
    // The refused keys leave the old text in place, so the name is still good: the hint explains
    // the keys and does not turn OK off.
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    // setText does not go through the key filter, but blanks are allowed characters anyway; it is
    // the name as a whole that is refused. Typing "Blink" after the two blanks makes it acceptable
    // again.
    dialog.nameEdit()->setText(QStringLiteral("  "));
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    EXPECT_TRUE(dialog.nameHintLabel()->isVisible());
    EXPECT_EQ(dialog.nameHintLabel()->text(), QStringLiteral("Enter a name for the project."));
    saveScreen(&dialog, QStringLiteral("new-project-blank-name"));
    QTest::keyClicks(dialog.nameEdit(), QStringLiteral("Blink"));
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    EXPECT_FALSE(dialog.nameHintLabel()->isVisible());
}

TEST_F(NewProject, AnEmptySolutionIsMadeOnlyAsANewSolutionAndNamesInUseAreRefused)
{
    {
        NewProjectDialog dialog(nullptr, nullptr, &host);
        addBuiltIns(dialog);
        choose(dialog, QStringLiteral("(Other Projects)"), QStringLiteral("Empty Solution"), QStringLiteral("First"));
        EXPECT_FALSE(dialog.newSolutionButton()->isEnabled());
        dialog.accept();
        ASSERT_NE(projects.root(), nullptr);
        EXPECT_EQ(projects.root()->displayName(), QStringLiteral("First"));
        EXPECT_TRUE(projects.projectNames().isEmpty());
        // The open solution is queried before the new one becomes current. There is no "shown"
        // entry, as an empty solution has no project to show.
        EXPECT_EQ(host.calls, (QStringList{"close Close", "current " + work + "/First.vzp"}));
    }
    ProjectElement *solution = projects.root();
    projects.newProject(solution, QStringLiteral("Taken"), work, QStringLiteral("Executable"));
    {
        NewProjectDialog dialog(nullptr, solution, &host);
        addBuiltIns(dialog);
        dialog.show();
        choose(dialog, QStringLiteral("(Other Projects)"), QStringLiteral("Empty Solution"), QStringLiteral("Second"));
        EXPECT_FALSE(dialog.addToSolutionButton()->isEnabled());
        // The button keeps its check mark while disabled, so the dialog still stands at adding to
        // the solution. That cannot be done with an empty solution, and accept leaves the root as
        // it was.
        EXPECT_TRUE(dialog.addToSolutionButton()->isChecked());
        dialog.accept();
        EXPECT_EQ(projects.root(), solution);  // nothing created
    }
    {
        NewProjectDialog dialog(nullptr, solution, &host);
        addBuiltIns(dialog);
        dialog.show();
        choose(dialog, QStringLiteral("(Other Projects)"), QStringLiteral("Staging"), QStringLiteral("Taken"));
        dialog.accept();
        // A name in use is reported and the dialog stays open with the user's entries, so a
        // changed name and a second accept are enough to make the project.
        EXPECT_EQ(dialogs.calls.last(), QStringLiteral("warning Failure|Project name already in use"));
        EXPECT_TRUE(dialog.isVisible());
        dialog.nameEdit()->setText(QStringLiteral("Stage"));
        dialog.accept();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_NE(projects.findProjectByName(solution, QStringLiteral("Stage")), nullptr);
        EXPECT_EQ(host.calls.last(), QStringLiteral("shown Stage"));
    }
    // A refused close creates nothing.
    host.allowClose = false;
    NewProjectDialog dialog(nullptr, solution, &host);
    addBuiltIns(dialog);
    choose(dialog, QStringLiteral("(Other Projects)"), QStringLiteral("Staging"), QStringLiteral("Third"));
    // Choosing a new solution is what brings in the host's close query. The host refuses, and
    // neither the root nor its projects may have changed.
    dialog.newSolutionButton()->setChecked(true);
    dialog.accept();
    EXPECT_EQ(projects.root(), solution);
    EXPECT_EQ(projects.findProjectByName(solution, QStringLiteral("Third")), nullptr);
}

// The wizard's pages, answered as the user would: a value chosen on the settings page, one file and
// one configuration switched off.
TEST_F(NewProject, TheWizardAsksForTheOpenValuesFilesAndConfigurations)
{
    QStringList titles;
    // Runs inside dialog.accept(), at the point where the wizard would wait for the user. It
    // captures the test's locals by reference, so titles is filled by the time accept returns.
    // Anything but a wizard is turned down.
    dialogs.onExec = [&](QDialog *shown) {
        auto *wizard = qobject_cast<QWizard *>(shown);
        if (!wizard)
            return int(QDialog::Rejected);
        EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Project Setup"));
        wizard->resize(560, 420);
        wizard->show();
        for (int id : wizard->pageIds()) {
            titles << wizard->page(id)->title();
            // The user can finish from whichever page is showing, so the pages not visited must
            // hold usable answers.
            EXPECT_TRUE(wizard->page(id)->isFinalPage());
        }
        auto *chooser = wizard->findChild<PropertiesChooserDialog *>();
        EXPECT_NE(chooser, nullptr);
        if (chooser) {
            PropertyListView *grid = chooser->propertyList();
            // The property is in the grid because the template left it empty, and it goes by its
            // display name here. Should there be no row or no combo box, nothing is set and the
            // v5TE check further down fails.
            grid->setCurrentProperty(QStringLiteral("ARM Architecture"));
            if (PropertyListViewItem *row = grid->currentPropertyRow(); row && row->comboBox()) {
                row->comboBox()->setCurrentIndex(row->comboBox()->findText(QStringLiteral("v5TE")));
                // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the
                // user, so it is sent by hand to have the row take the new value.
                emit row->comboBox()->activated(row->comboBox()->currentIndex());
            }
        }
        int page = 0;
        for (int id : wizard->pageIds()) {
            // restart goes to the start page, so moving the start id opens any page directly
            // without going through Next. The check marks are changed only after this tour, when
            // no page is set up again.
            wizard->setStartId(id);
            wizard->restart();
            QApplication::processEvents();
            saveScreen(wizard, QStringLiteral("new-project-wizard-%1").arg(++page));
        }
        // Goes through all the tree lists of the wizard, since files and configurations are on
        // different pages. The file is listed by its name alone, lib.s, without the folder given
        // in the template.
        for (QTreeWidget *list : wizard->findChildren<QTreeWidget *>())
            for (QTreeWidgetItemIterator it(list); *it; ++it)
                if ((*it)->text(0) == QStringLiteral("lib.s") || (*it)->text(0) == QStringLiteral("Release"))
                    (*it)->setCheckState(0, Qt::Unchecked);
        return int(QDialog::Accepted);
    };
    NewProjectDialog dialog(nullptr, nullptr, &host);
    choose(dialog, QStringLiteral("Tests"), QStringLiteral("Wizard Kit"), QStringLiteral("Blink"));
    dialog.accept();
    EXPECT_EQ(titles, (QStringList{"Choose common project settings", "Select files to add to project",
                                   "Select configurations to add to project"}));
    ProjectElement *solution = projects.root();
    ASSERT_NE(solution, nullptr);
    ProjectElement *project = projects.findProjectByName(solution, QStringLiteral("Blink"));
    ASSERT_NE(project, nullptr);
    // A value chosen in the wizard is stored in the project's Common configuration.
    EXPECT_EQ(project->configurationElement(QStringLiteral("Common"))->getProperty(QStringLiteral("arm_architecture")),
              QStringLiteral("v5TE"));
    QStringList files;
    for (ProjectElement *f : projects.getFiles(project))
        files << f->fileName();
    // $(ProjectName).c has become Blink.c after the typed name, and the unticked lib.s is gone.
    EXPECT_EQ(files, (QStringList{"Blink.c", "gone.c"}));
    // The file the template could not copy is named; the project keeps its element.
    EXPECT_TRUE(dialogs.calls.last().startsWith(QStringLiteral("warning Warning|Cannot read the template file ")
                                                + m_dir.filePath(QStringLiteral("install/gone.c"))))
        << dialogs.calls.last().toStdString();
    EXPECT_EQ(fileBytes(work + QStringLiteral("/Blink.c")), QByteArray("int main(void) { return 0; }\n"));
    // Blink.c is handed to the editor because its template entry has action="open".
    EXPECT_TRUE(host.calls.contains(QStringLiteral("edit ") + work + QStringLiteral("/Blink.c")));
    // The ticked configuration is found at the solution, and the one switched off was not created
    // there.
    EXPECT_NE(projects.findConfigurationChild(solution, QStringLiteral("Debug")), nullptr);
    EXPECT_EQ(projects.findConfigurationChild(solution, QStringLiteral("Release")), nullptr);
}

// A template that leaves nothing open still asks to confirm the project on a page of no title;
// the project is of the template's type and the solution gets no configuration of its own.
TEST_F(NewProject, AWizardWithNothingToAskConfirmsOrTakesTheProjectAway)
{
    // The cancelled pass has to come first. It starts without a solution and leaves one that has
    // no project, which the second pass then adds to; the other way round, Lib would already exist
    // when the cancelled pass looks for it.
    for (const bool finish : {false, true}) {
        SCOPED_TRACE(finish);
        QStringList titles;
        dialogs.onExec = [&](QDialog *shown) {
            auto *wizard = qobject_cast<QWizard *>(shown);
            if (!wizard)
                return int(QDialog::Rejected);
            for (int id : wizard->pageIds())
                titles << wizard->page(id)->title();
            return int(finish ? QDialog::Accepted : QDialog::Rejected);
        };
        NewProjectDialog dialog(nullptr, projects.root(), &host);
        dialog.show();
        choose(dialog, QStringLiteral("Tests"), QStringLiteral("Plain"), QStringLiteral("Lib"));
        // Return in the name field presses OK, the default button.
        QTest::keyClick(dialog.nameEdit(), Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
        // A list of one empty title, which means one page; an empty list would mean that no wizard
        // was shown.
        EXPECT_EQ(titles, QStringList{QString()});
        ASSERT_NE(projects.root(), nullptr);
        ProjectElement *project = projects.findProjectByName(projects.root(), QStringLiteral("Lib"));
        EXPECT_EQ(project != nullptr, finish);
        if (project) {
            EXPECT_EQ(projects.getProjectType(project), QStringLiteral("Library"));
        }
        EXPECT_EQ(projects.getConfigurationNames(projects.root(), 4), QStringList{"Common"});
    }
}

// A project added where another project lives gets a folder of its own, so that the template's
// main.c neither replaces nor shares the other's; a template file that another project holds is
// neither written nor added.
TEST_F(NewProject, AProjectAddedBesideAnotherGetsAFolderOfItsOwnAndNeverTakesItsFiles)
{
    QStringList overwrites;
    // Says yes to everything, so an overwrite that was asked for would go ahead and be noted. An
    // empty list therefore means that the question did not come up, not that it was declined.
    setConfirmAsker([&](ConfirmQuestion question, const QString &, const QString &text) {
        if (question == ConfirmQuestion::Overwrite)
            overwrites << text;
        return true;
    });
    dialogs.onExec = [](QDialog *shown) { return int(qobject_cast<QWizard *>(shown) ? QDialog::Accepted : QDialog::Rejected); };
    // The first makes the solution, the others are added to it (Project > Add New Project).
    const auto make = [&](const QString &name, const QString &location) {
        NewProjectDialog dialog(nullptr, projects.root(), &host);
        choose(dialog, QStringLiteral("Tests"), QStringLiteral("Main Kit"), name);
        // Comes after choose, which has already marked the location as edited and set it to work.
        dialog.locationEdit()->setText(location);
        dialog.accept();
        ProjectElement *project = projects.root() ? projects.findProjectByName(projects.root(), name) : nullptr;
        EXPECT_NE(project, nullptr) << name.toStdString();
        QStringList files;
        for (ProjectElement *f : project ? projects.getFiles(project) : QList<ProjectElement *>())
            files << f->absoluteFilePath();
        // The project's folder and its files' absolute paths; both are empty when the project was
        // not made.
        return std::make_pair(project ? ProjectSystem::getProjectDirectory(project) : QString(), files);
    };
    const auto first = make(QStringLiteral("First"), work);
    EXPECT_EQ(first.first, work);
    EXPECT_EQ(first.second, QStringList{work + QStringLiteral("/main.c")});
    // Makes First's file differ from the template's text, so that a later overwrite would show in
    // the comparison.
    writeFileAtomically(work + QStringLiteral("/main.c"), "// First's own\n");

    const auto second = make(QStringLiteral("Second"), work);
    // First's project folder is work itself, so Second moves to a folder named after it, and its
    // main.c is a new copy of the template's.
    EXPECT_EQ(second.first, work + QStringLiteral("/Second"));
    EXPECT_EQ(second.second, QStringList{work + QStringLiteral("/Second/main.c")});
    EXPECT_EQ(fileBytes(work + QStringLiteral("/Second/main.c")), QByteArray("int main(void) { return 0; }\n"));
    EXPECT_EQ(fileBytes(work + QStringLiteral("/main.c")), QByteArray("// First's own\n"));
    EXPECT_TRUE(overwrites.isEmpty()) << overwrites.join('\n').toStdString();

    // First holds a file where Third's template would write its own: left alone, not shared.
    ProjectElement *firstProject = projects.findProjectByName(projects.root(), QStringLiteral("First"));
    QDir().mkpath(work + QStringLiteral("/lib"));
    writeFileAtomically(work + QStringLiteral("/lib/main.c"), "// First's library\n");
    projects.addFile(firstProject, work + QStringLiteral("/lib/main.c"), false);
    // Cleared so that the last entry below must come from making Third.
    dialogs.calls.clear();
    const auto third = make(QStringLiteral("Third"), work + QStringLiteral("/lib"));
    // Unlike Second, Third keeps the location as given: First holds a file in lib, but its project
    // folder is work.
    EXPECT_EQ(third.first, work + QStringLiteral("/lib"));
    EXPECT_TRUE(third.second.isEmpty()) << third.second.join(',').toStdString();
    EXPECT_EQ(fileBytes(work + QStringLiteral("/lib/main.c")), QByteArray("// First's library\n"));
    EXPECT_TRUE(overwrites.isEmpty()) << overwrites.join('\n').toStdString();
    ASSERT_FALSE(dialogs.calls.isEmpty());
    EXPECT_EQ(dialogs.calls.last(), QStringLiteral("warning Warning|The file ") + work
                                        + QStringLiteral("/lib/main.c belongs to the project First and was not added"));
    // The asker refers to this test's local list, so it must be taken out before the list goes.
    setConfirmAsker({});
}

// ---- the bundled boards, from the installation the build lays out

class BundledBoards : public NewProject
{
protected:
    void SetUp() override
    {
        // The base SetUp points the macros at the test's own installation, so the switch to the
        // staged one has to follow it. The projects themselves are still made below the temporary
        // folder.
        NewProject::SetUp();
        initInstallDirs(KESTRUN_STAGE_DIR "/bin/kestrun", 1);
        setDirectoryMacros(QStringLiteral(KESTRUN_STAGE_DIR));
    }

    // Makes a project through the dialog and the wizard, switching the placement to RAM on the
    // settings page; the solution is saved.
    QString makeProject(const QString &group, const QString &entry, const QString &name, bool newSolution)
    {
        // Replaces any earlier onExec, so a test that wants other answers must set its own after
        // this call. A board without a Section Placement row passes with its defaults.
        dialogs.onExec = [](QDialog *shown) {
            auto *wizard = qobject_cast<QWizard *>(shown);
            if (!wizard)
                return int(QDialog::Rejected);
            if (auto *chooser = wizard->findChild<PropertiesChooserDialog *>()) {
                chooser->propertyList()->setCurrentProperty(QStringLiteral("Section Placement"));
                if (PropertyListViewItem *row = chooser->propertyList()->currentPropertyRow(); row && row->comboBox()) {
                    row->comboBox()->setCurrentIndex(row->comboBox()->findText(QStringLiteral("RAM")));
                    emit row->comboBox()->activated(row->comboBox()->currentIndex());
                }
            }
            return int(QDialog::Accepted);
        };
        // No solution is passed even when one is open, so the caller's newSolution decides which
        // button is on.
        NewProjectDialog dialog(nullptr, nullptr, &host);
        choose(dialog, group, entry, name);
        (newSolution ? dialog.newSolutionButton() : dialog.addToSolutionButton())->setChecked(true);
        dialog.accept();
        // The tools run as separate processes and read the solution from disk, so it has to be
        // saved before its path is returned.
        projects.saveSolution();
        return projects.root() ? projects.root()->absoluteFilePath() : QString();
    }
};

TEST_F(BundledBoards, AProjectMadeInTheWizardBuildsAndRunsToItsEndOnTheSimulator)
{
    struct Board
    {
        const char *group;
        const char *entry;
        const char *configuration;
        const char *visible; // the configurations a build can choose; their bases stay hidden
    };
    const char *const both = "ARM Debug;ARM Release;THUMB Debug;THUMB Release";
    // The Cortex-M3 executes Thumb code only, so its template offers no ARM configurations; the
    // other two boards have both.
    const Board boards[] = {
        {"ARM ARM7/Generic ARM7TDMI Board", "Generic ARM7TDMI Board Executable", "ARM Debug", both},
        {"ARM ARM9/Generic ARM926EJ-S Board", "Generic ARM9 Board Executable", "THUMB Debug", both},
        {"ARM Cortex-M3/Generic Cortex-M3 Board", "Generic Cortex-M3 Board Executable", "THUMB Debug",
         "THUMB Debug;THUMB Release"},
    };
    const QString readelf = QStandardPaths::findExecutable(QStringLiteral("arm-none-eabi-readelf"));
    // A missing readelf fails the test instead of skipping it.
    ASSERT_FALSE(readelf.isEmpty());
    for (const Board &b : boards) {
        SCOPED_TRACE(b.entry);
        // The second word of the entry, counted from 0: "Generic ARM9 Board Executable" gives
        // "ARM9". It names the project, its folder and the ELF file.
        const QString name = QString::fromLatin1(b.entry).section(QLatin1Char(' '), 1, 1);
        // A folder for each board, so that one board's main.c and output do not meet another's.
        work = m_dir.filePath(QStringLiteral("boards/") + name);
        QDir().mkpath(work);
        const QString solution = makeProject(QString::fromLatin1(b.group), QString::fromLatin1(b.entry), name, true);
        ASSERT_TRUE(QFileInfo::exists(solution)) << solution.toStdString();
        EXPECT_TRUE(QFileInfo::exists(work + QStringLiteral("/main.c")));
        EXPECT_EQ(projects.getConfigurationNames(projects.root(), ProjectSystem::IncludeVisible),
                  QString::fromLatin1(b.visible).split(QLatin1Char(';')));
        const QString configuration = QString::fromLatin1(b.configuration);
        // The tools are given the fixture's configuration folder, so that they do not read the
        // settings of the user who runs the test.
        const QStringList env{QStringLiteral("XDG_CONFIG_HOME=") + configDir()};
        const ToolRun built = runTool(stagedProgram(QStringLiteral("tessick")),
                                      {QStringLiteral("-config"), configuration, solution}, work, env);
        // An ASSERT, since without a successful build there is no ELF file to inspect or run.
        ASSERT_EQ(built.exitCode, 0) << built.out.toStdString() << built.err.toStdString();
        // For the second board this is work/THUMB Debug/ARM9.elf.
        const QString elf = work + QLatin1Char('/') + configuration + QLatin1Char('/') + name + QStringLiteral(".elf");
        const ToolRun header = runTool(readelf, {QStringLiteral("-h"), elf});
        EXPECT_EQ(header.exitCode, 0) << header.err.toStdString();
        // Matched with the padding readelf prints between label and value, so the check depends on
        // that layout.
        EXPECT_TRUE(header.out.contains(QStringLiteral("Machine:                           ARM")));
        const ToolRun run = runTool(stagedProgram(QStringLiteral("ambrel")),
                                    {QStringLiteral("-target"), QStringLiteral("sim"), QStringLiteral("-solution"), solution,
                                     QStringLiteral("-project"), name, QStringLiteral("-config"), configuration,
                                     QStringLiteral("-quiet"), QStringLiteral("-serve")},
                                    work, env);
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
        // The exit code alone would not show that the project's own main ran; its greeting does.
        EXPECT_TRUE(run.out.contains(QStringLiteral("Hello from a new project"))) << run.out.toStdString();
    }
}

TEST_F(BundledBoards, EveryBundledTemplateProposesANameTheDialogTakes)
{
    NewProjectDialog dialog(nullptr, nullptr, &host);
    dialog.show();
    ASSERT_FALSE(dialog.templates().isEmpty());
    for (const NewProjectTemplate *t : dialog.templates()) {
        SCOPED_TRACE(t->templateName().toStdString());
        // The name field is not edited in this loop, so each template puts in its own proposal,
        // and the group serves as the page path because the dialog is still in its first grouping.
        dialog.setCurrentPage(t->group(), t->templateName());
        EXPECT_TRUE(dialog.okButton()->isEnabled()) << dialog.nameEdit()->text().toStdString();
        EXPECT_FALSE(dialog.nameHintLabel()->isVisible());
    }
    dialog.setCurrentPage(QStringLiteral("ARM Cortex-M3/Generic Cortex-M3 Board"),
                          QStringLiteral("Generic Cortex-M3 Board Executable"));
    EXPECT_EQ(dialog.nameEdit()->text(), QStringLiteral("Generic_Cortex_M3_Board_Executable_1"));
}

TEST_F(BundledBoards, ACancelledWizardLeavesTheSolutionAsItWas)
{
    const QString solution = makeProject(QStringLiteral("ARM Cortex-M3/Generic Cortex-M3 Board"),
                                         QStringLiteral("Generic Cortex-M3 Board Executable"), QStringLiteral("First"), true);
    const QByteArray before = fileBytes(solution);
    ASSERT_FALSE(before.isEmpty());
    // Set after makeProject, which installs an accepting handler of its own.
    dialogs.onExec = [](QDialog *) { return int(QDialog::Rejected); };
    {
        NewProjectDialog dialog(nullptr, projects.root(), &host);
        choose(dialog, QStringLiteral("ARM Cortex-M3/Generic Cortex-M3 Board"),
               QStringLiteral("Generic Cortex-M3 Board Executable"), QStringLiteral("Second"));
        EXPECT_TRUE(dialog.addToSolutionButton()->isChecked());
        dialog.accept();
    }
    EXPECT_EQ(projects.findProjectByName(projects.root(), QStringLiteral("Second")), nullptr);
    ASSERT_TRUE(writeFileAtomically(solution + QStringLiteral(".before"), before));
    // Saved again because the project was taken away in memory; anything the cancelled wizard left
    // behind would now be written. cmp ends with 0 just when the two files are the same byte for
    // byte.
    projects.saveSolution();
    EXPECT_EQ(runTool(QStringLiteral("cmp"), {solution, solution + QStringLiteral(".before")}).exitCode, 0);
}

} // namespace
