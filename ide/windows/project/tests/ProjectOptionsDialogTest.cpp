// The project options dialog on the sample: the outline, the configurations, the grid of the chosen
// element, the edit session over the whole tree, and the saved solution building with the edits.

#include "EditorsStub.h"
#include "HelloSampleFixture.h"
#include "RunTool.h"
#include "WidgetTestSupport.h"

#include "build/ARMBuildSystem.h"
#include "foundation/PropertyClass.h"
#include "foundation/PropertyValue.h"
#include "ide/windows/project/ProjectItem.h"
#include "ide/windows/project/ProjectOptionsDialog.h"
#include "ide/windows/project/ProjectWindow.h"
#include "project/ProjectElement.h"
#include "ui/controls/VeskLabel.h"
#include "ui/controls/VeskListView.h"
#include "ui/options/PropertyListView.h"
#include "ui/options/PropertyListViewItem.h"
#include "ui/options/PropertyOperations.h"

#include <QComboBox>

namespace {

// Drives the project options dialog over the Hello sample and checks what it shows, what it edits
// and where the edits end up. A test opens the dialog on the project and a configuration, picks an
// element in the outline and a configuration in the box, and then reads or writes the grid's value
// for a property. The edits stay pending until the dialog is accepted; rejecting it drops them for
// every element touched. The last test saves the solution, reads it back with xmllint and builds
// it with the staged command-line tool.
class ProjectOptions : public HelloSample
{
protected:
    void SetUp() override
    {
        HelloSample::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be asked for here before the sample's projects are used.
        if (HasFatalFailure())
            return;
        main = projects.findFileByRelativePath(hello, QStringLiteral("src/main.c"));
        ASSERT_NE(main, nullptr);
    }
    static void select(ProjectOptionsDialog &d, const QString &text)
    {
        // Exactly one row may carry the text. With two matches the test could edit another element
        // than it means to.
        const QList<QTreeWidgetItem *> found = d.outline()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        d.outline()->setCurrentItem(found.first());
    }
    static void choose(ProjectOptionsDialog &d, const QString &configuration)
    {
        const int at = d.configurationBox()->findText(configuration);
        ASSERT_GE(at, 0) << configuration.toStdString();
        d.configurationBox()->setCurrentIndex(at);
        // Setting the index from code does not emit textActivated, which Qt keeps for a choice by
        // the user, so the signal is sent by hand.
        emit d.configurationBox()->textActivated(configuration);
    }
    // The grid's value of the property, written as the row's editor writes it.
    static PropertyValue *value(ProjectOptionsDialog &d, const char *name)
    {
        PropertyClass *cls = theBuildSystem->findPropertyClass(QLatin1String(name));
        PropertyListViewItem *row = cls ? d.propertyGrid()->rowOf(cls) : nullptr;
        EXPECT_NE(row, nullptr) << name;
        return row ? row->propertyValue() : nullptr;
    }
    QString local(ProjectElement *e, const char *name, const QString &configuration)
    {
        ProjectElement *node = e->configurationElement(configuration);
        return node ? node->getProperty(QLatin1String(name)) : QStringLiteral("<none>");
    }

    ProjectElement *main = nullptr;
    const QString debug = QStringLiteral("ARM7TDMI Debug");
};

TEST_F(ProjectOptions, ShowsTheActiveProjectInTheBuildConfigurationAndDescribesTheCurrentProperty)
{
    ProjectOptionsDialog dialog(nullptr, hello, debug);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Project Properties"));
    EXPECT_EQ(dialog.configurationBox()->currentText(), debug);
    EXPECT_EQ(dialog.configurationBox()->itemText(0), QStringLiteral("ARM7TDMI"));
    EXPECT_GE(dialog.configurationBox()->findText(QStringLiteral("Common")), 0);
    ASSERT_NE(dialog.outline()->currentItem(), nullptr);
    EXPECT_EQ(dialog.outline()->currentItem()->text(0), QStringLiteral("Hello"));
    // Configurations belong to the box alone: "Common" is offered there but must have no row in
    // the outline.
    EXPECT_EQ(dialog.outline()->findItems(QStringLiteral("Common"), Qt::MatchExactly | Qt::MatchRecursive).size(), 0);
    EXPECT_EQ(value(dialog, "gcc_optimization_level")->valueText(), QStringLiteral("None"));
    dialog.propertyGrid()->setCurrentItem(dialog.propertyGrid()->rowOf(
        theBuildSystem->findPropertyClass(QStringLiteral("gcc_optimization_level"))));
    EXPECT_TRUE(dialog.descriptionLabel()->text().startsWith(QStringLiteral("<b>")));
    EXPECT_NE(dialog.descriptionLabel()->text(), QStringLiteral("<b>(No Property)</b>"));
    // The first top-level row of the grid is not a property, so the description falls back to its
    // placeholder.
    dialog.propertyGrid()->setCurrentItem(dialog.propertyGrid()->topLevelItem(0));
    EXPECT_EQ(dialog.descriptionLabel()->text(), QStringLiteral("<b>(No Property)</b>"));
    // Another configuration refills the grid for the same element.
    choose(dialog, QStringLiteral("ARM7TDMI Release"));
    EXPECT_EQ(value(dialog, "gcc_optimization_level")->valueText(), QStringLiteral("Level 1"));
    dialog.show();
    saveScreen(&dialog, QStringLiteral("project-options"));

    ProjectOptionsDialog missing(nullptr, hello, QStringLiteral("Gone"));
    // An unknown configuration name selects the first entry and does not leave the box without a
    // choice.
    EXPECT_EQ(missing.configurationBox()->currentIndex(), 0);
}

// The outline holds the project tree's rows and opens on the row current in the project explorer
// (Properties from a file's context menu shows that file), else on the active project.
TEST_F(ProjectOptions, OpensOnTheExplorersCurrentRowWithTheTreesRows)
{
    {
        ProjectWindow explorer;
        explorer.addItems(projects.root(), nullptr);
        explorer.selectNode(main);
        // The global is set only while the dialog is constructed, which shows that the starting
        // row is picked there. It is cleared before explorer goes out of scope, so it does not
        // point at a dead window.
        theProjectWindow = &explorer;
        ProjectOptionsDialog dialog(nullptr, hello, debug);
        theProjectWindow = nullptr;
        ASSERT_NE(dialog.outline()->currentItem(), nullptr);
        EXPECT_EQ(static_cast<ProjectItem *>(dialog.outline()->currentItem())->element(), main);
        EXPECT_EQ(dialog.outline()->topLevelItem(0)->text(0), QStringLiteral("Solution 'Hello'"));
    }
    ProjectOptionsDialog alone(nullptr, hello, debug);
    ASSERT_NE(alone.outline()->currentItem(), nullptr);
    EXPECT_EQ(static_cast<ProjectItem *>(alone.outline()->currentItem())->element(), hello);
}

// A file-name value offers "&Open", which opens the expanded file; one set at this level also
// offers "Use &Inherited Value".
TEST_F(ProjectOptions, AFileNameValueOpensItsFileAndASetValueInherits)
{
    OpenedFiles editors;
    ProjectOptionsDialog dialog(nullptr, hello, debug);
    PropertyOperations *operations = dialog.propertyGrid()->operations();
    ASSERT_NE(operations, nullptr);
    PropertyValue *map = value(dialog, "linker_memory_map_file");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(operations->operations(map), QStringList{QStringLiteral("&Open")});
    operations->execute(map, QStringLiteral("&Open"));
    // The value is opened as an expanded path: the configuration's name becomes a folder, as in
    // board/ARM7TDMI Debug/board.xml.
    EXPECT_EQ(editors.opened, QStringList{folder + QStringLiteral("/board/") + debug + QStringLiteral("/board.xml")});
    // The debug configuration only inherits the map file, so there was nothing to reset above.
    // Common is the level that sets it, hence the extra operation.
    choose(dialog, QStringLiteral("Common"));
    EXPECT_EQ(operations->operations(value(dialog, "linker_memory_map_file")),
              (QStringList{QStringLiteral("Use &Inherited Value"), QStringLiteral("&Open")}));
}

TEST_F(ProjectOptions, CancelDropsTheEditsOfEveryElementAndOkKeepsThem)
{
    // Cancel runs first on the same project. Its pass must leave no node behind, or the later pass
    // with OK would not start from a clean element.
    for (bool ok : {false, true}) {
        ProjectOptionsDialog dialog(nullptr, hello, debug);
        value(dialog, "gcc_optimization_level")->setValueText(QStringLiteral("Level 2"));
        // Moving to main.c leaves the project's edit pending, so one session now holds changes to
        // two elements.
        select(dialog, QStringLiteral("main.c"));
        value(dialog, "c_preprocessor_definitions")->setValueText(QStringLiteral("EXTRA=1"));
        ok ? dialog.accept() : dialog.reject();
        EXPECT_EQ(local(hello, "gcc_optimization_level", debug), ok ? QStringLiteral("Level 2") : QStringLiteral("<none>"));
        EXPECT_EQ(local(main, "c_preprocessor_definitions", debug), ok ? QStringLiteral("EXTRA=1") : QStringLiteral("<none>"));
    }
}

TEST_F(ProjectOptions, EditsReachTheSolutionFileAndTheNextBuild)
{
    {
        ProjectOptionsDialog dialog(nullptr, hello, debug);
        value(dialog, "gcc_optimization_level")->setValueText(QStringLiteral("Level 2"));
        select(dialog, QStringLiteral("main.c"));
        value(dialog, "c_preprocessor_definitions")->setValueText(QStringLiteral("EXTRA=1"));
        // Accepting puts the edits into the project tree; the file on disk changes only with
        // saveSolution below.
        dialog.accept();
    }
    projects.saveSolution();
    const QString vzp = folder + QStringLiteral("/Hello.vzp");
    const ToolRun lint = runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), vzp});
    EXPECT_EQ(lint.exitCode, 0) << lint.err.toStdString();
    // The XPath string() gives the attribute's text, or an empty string if the project's
    // configuration lacks it, so a lost edit shows up as a plain mismatch.
    const ToolRun query = runTool(
        QStringLiteral("xmllint"),
        {QStringLiteral("--xpath"),
         QStringLiteral("string(//project[@Name='Hello']/configuration[@Name='ARM7TDMI Debug']/@gcc_optimization_level)"),
         vzp});
    EXPECT_EQ(query.out.trimmed(), QStringLiteral("Level 2")) << query.err.toStdString();

    // The build runs in the sample's folder on the saved file, so it sees only what was written to
    // disk. XDG_CONFIG_HOME points into the test's own folder to keep the user's settings out of
    // the result.
    const ToolRun run = runTool(stagedProgram(QStringLiteral("tessick")),
                                {QStringLiteral("Hello.vzp"), QStringLiteral("-config"), debug, QStringLiteral("-echo")},
                                folder, {QStringLiteral("XDG_CONFIG_HOME=") + dir.filePath(QStringLiteral("config"))});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    QStringList compiles;
    // With -echo the output holds the commands. Lines with both cc1 and an -O option are taken as
    // the compiler runs; other output is passed over.
    for (const QString &line : run.out.split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral("cc1")) && line.contains(QStringLiteral(" -O")))
            compiles << line;
    ASSERT_EQ(compiles.size(), 2) << run.out.toStdString();
    // The project's "Level 2" arrives as -O2 in both compiles, while the definition set on main.c
    // must appear only in that file's command.
    EXPECT_TRUE(compiles.at(0).contains(QStringLiteral(" -O2")) && compiles.at(0).contains(QStringLiteral("-DEXTRA=1"))
                && compiles.at(0).contains(QStringLiteral("main.c")))
        << compiles.at(0).toStdString();
    EXPECT_TRUE(compiles.at(1).contains(QStringLiteral(" -O2")) && !compiles.at(1).contains(QStringLiteral("-DEXTRA=1")))
        << compiles.at(1).toStdString();
}

} // namespace
