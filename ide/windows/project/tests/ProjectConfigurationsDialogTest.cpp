// The configurations dialog and the batch-build dialog over a solution with visible and hidden
// configurations: adding (no duplicates), removing (after asking) everywhere in the tree, the
// hidden mark and inheritance written on leaving a row, the batch-build choice in the edit session,
// and tessick's batch build making the images of the chosen configurations.

#include "OptionsTestSupport.h"
#include "ProjectTestSupport.h"
#include "ProjectRowsCheck.h"
#include "RunTool.h"

#include "ide/windows/project/BatchBuildConfigurationsDialog.h"
#include "ide/windows/project/ProjectConfigurationsDialog.h"
#include "ui/controls/VeskListView.h"
#include "ui/dialogs/VeskMessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QPushButton>

namespace {

// Builds a tree with Release entries at three levels, solution, project and file, so that removal
// and inheritance can be checked below the solution as well.
class ConfigurationDialogs : public ProjectTest
{
protected:
    void SetUp() override
    {
        solution = system.newSolution(QStringLiteral("S"), dir());
        system.setRoot(solution);
        // Created out of alphabetical order on purpose for the checks: the dialogs are expected to
        // list them by name, as ARM, Debug, Flash, Release.
        for (const char *name : {"Debug", "Release", "ARM", "Flash"})
            system.newConfiguration(solution, QLatin1String(name), false);
        // Hidden is a property on the solution's configuration node with the value "Yes". Debug
        // and Release do not get it and so count as visible.
        for (const char *name : {"ARM", "Flash"})
            system.findConfigurationChild(solution, QLatin1String(name))
                ->setProperty(QStringLiteral("hidden"), QStringLiteral("Yes"));
        app = system.newProject(solution, QStringLiteral("App"), file(QStringLiteral("app")), QStringLiteral("Executable"));
        main = system.addFile(app, QStringLiteral("main.c"), false);
        // Setting a value for Release gives the project its own Release node, and the next call
        // does the same for the file. The removal test needs both to exist beforehand.
        system.setPropertyValue(app, QStringLiteral("gcc_optimization_level"), QStringLiteral("Release"),
                                QStringLiteral("Level 2"));
        system.setPropertyValue(main, QStringLiteral("build_exclude_from_build"), QStringLiteral("Release"),
                                QStringLiteral("Yes"));
    }
    // Renders the top-level rows with their check marks, such as "[x] Debug", so one comparison
    // covers names, order and state.
    static QStringList checked(const QTreeWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << (list->topLevelItem(i)->checkState(0) == Qt::Checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] "))
                       + list->topLevelItem(i)->text(0);
        return out;
    }
    // Searches all levels, since configurations are children of the solution row. Null means that
    // no row has exactly this text, which several tests use as proof that a row is absent.
    static QTreeWidgetItem *find(QTreeWidget *list, const QString &text)
    {
        const QList<QTreeWidgetItem *> found = list->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Sums up the three controls in a fixed order: New, Remove, hidden box. A dash means disabled,
    // so a visible configuration gives "-", "remove", "shown", and a dialog without a current row
    // gives three dashes.
    QStringList state(const ProjectConfigurationsDialog &d)
    {
        return {d.newButton()->isEnabled() ? "new" : "-", d.removeButton()->isEnabled() ? "remove" : "-",
                d.hiddenBox()->isEnabled() ? (d.hiddenBox()->isChecked() ? "hidden" : "shown") : "-"};
    }
    QString local(ProjectElement *e, const char *key, const QString &configuration)
    {
        ProjectElement *node = e->configurationElement(configuration);
        return node ? node->getProperty(QLatin1String(key)) : QStringLiteral("<none>");
    }

    ProjectElement *solution = nullptr;
    ProjectElement *app = nullptr;
    ProjectElement *main = nullptr;
    AnsweringDialogs dialogs;
};

TEST_F(ConfigurationDialogs, TheTreeShowsEachSolutionsConfigurationsAndTheControlsFollowTheRow)
{
    ProjectConfigurationsDialog dialog(nullptr, app);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Project Configurations"));
    EXPECT_EQ(projectRowTexts(dialog.configurationTree()), (QStringList{"S", "  ARM", "  Debug", "  Flash", "  Release"}));
    // No row is current when the dialog opens, even though it was given a project, so all three
    // controls start disabled.
    EXPECT_EQ(state(dialog), (QStringList{"-", "-", "-"}));
    dialog.configurationTree()->setCurrentItem(find(dialog.configurationTree(), QStringLiteral("S")));
    // New belongs to the solution row and Remove to configuration rows; the two are not enabled
    // together.
    EXPECT_EQ(state(dialog), (QStringList{"new", "-", "-"}));
    EXPECT_TRUE(projectRowTexts(dialog.inheritsList()).isEmpty());
    dialog.configurationTree()->setCurrentItem(find(dialog.configurationTree(), QStringLiteral("ARM")));
    EXPECT_EQ(state(dialog), (QStringList{"-", "remove", "hidden"}));
    // Only hidden configurations can be inherited, and none inherits itself.
    EXPECT_EQ(checked(dialog.inheritsList()), QStringList{"[ ] Flash"});
    // Debug is visible, so it is missing from the lists of others, but it can itself inherit from
    // both hidden configurations.
    dialog.configurationTree()->setCurrentItem(find(dialog.configurationTree(), QStringLiteral("Debug")));
    EXPECT_EQ(state(dialog), (QStringList{"-", "remove", "shown"}));
    EXPECT_EQ(checked(dialog.inheritsList()), (QStringList{"[ ] ARM", "[ ] Flash"}));
    dialog.show();
    saveScreen(&dialog, QStringLiteral("project-configurations"));
}

TEST_F(ConfigurationDialogs, InheritanceAndTheHiddenMarkAreWrittenOnLeavingTheRowOrOk)
{
    ProjectConfigurationsDialog dialog(nullptr, app);
    QTreeWidget *tree = dialog.configurationTree();
    tree->setCurrentItem(find(tree, QStringLiteral("Debug")));
    find(dialog.inheritsList(), QStringLiteral("ARM"))->setCheckState(0, Qt::Checked);
    dialog.hiddenBox()->setChecked(true);
    // The check mark and the hidden box are still pending in the dialog here. The solution has a
    // Debug node, so the empty string means unwritten and not a missing node.
    EXPECT_EQ(local(solution, "inherited_configurations", QStringLiteral("Debug")), QString());
    // Moving to another row is what writes the pending choices of the row being left.
    tree->setCurrentItem(find(tree, QStringLiteral("Release")));
    EXPECT_EQ(system.inheritedConfigurations(solution, QStringLiteral("Debug")), QStringList{"ARM"});
    EXPECT_EQ(local(solution, "hidden", QStringLiteral("Debug")), QStringLiteral("Yes"));
    // Nothing checked or unchecked: the inherited list is left alone.
    tree->setCurrentItem(find(tree, QStringLiteral("Flash")));
    EXPECT_EQ(local(solution, "inherited_configurations", QStringLiteral("Release")), QString());
    dialog.hiddenBox()->setChecked(false);
    // The Flash row is still current and is not left by a selection change, so accepting has to
    // write it too.
    dialog.accept();
    // Clearing the mark removes the property altogether; it is not stored as "No".
    EXPECT_FALSE(system.findConfigurationChild(solution, QStringLiteral("Flash"))->hasProperty(QStringLiteral("hidden")));

    // Closing by the title bar drops the row's pending choices.
    ProjectConfigurationsDialog again(nullptr, app);
    again.configurationTree()->setCurrentItem(find(again.configurationTree(), QStringLiteral("Release")));
    // ARM can still be offered here because it has kept its hidden mark; Flash lost its own above.
    find(again.inheritsList(), QStringLiteral("ARM"))->setCheckState(0, Qt::Checked);
    again.reject();
    EXPECT_EQ(local(solution, "inherited_configurations", QStringLiteral("Release")), QString());
}

TEST_F(ConfigurationDialogs, NewRefusesNamesInUseAndAddsOthers)
{
    ProjectConfigurationsDialog dialog(nullptr, app);
    // The optional answer separates a cancelled prompt from one confirmed with empty text. Both
    // end quietly, while a name in use brings a warning. "Common" is refused as well, although the
    // tree does not list it.
    struct Case
    {
        std::optional<QString> answer;
        bool added;
        bool warned;
    } cases[] = {
        {std::nullopt, false, false},
        {QString(), false, false},
        {QStringLiteral("Debug"), false, true},
        {QStringLiteral("Common"), false, true},
        {QStringLiteral("Checked"), true, false},
    };
    for (const Case &c : cases) {
        // New is enabled on the solution row only, and a click on a disabled button does nothing,
        // so the row is selected afresh on every pass.
        dialog.configurationTree()->setCurrentItem(find(dialog.configurationTree(), QStringLiteral("S")));
        // Emptied for each pass so that the first call is this pass's prompt and the count below
        // covers nothing older.
        dialogs.calls.clear();
        dialogs.textAnswer = c.answer;
        dialog.newButton()->click();
        const QString name = c.answer.value_or(QStringLiteral("<cancelled>"));
        ASSERT_FALSE(dialogs.calls.isEmpty());
        EXPECT_EQ(dialogs.calls.first(), QStringLiteral("text Add Configuration|Configuration Name:|")) << name.toStdString();
        // Exactly two calls, the prompt followed by a warning, count as warned. A quiet refusal or
        // a successful addition leaves just the prompt.
        EXPECT_EQ(dialogs.calls.size() == 2 && dialogs.calls.last().startsWith(QStringLiteral("warning Error|")), c.warned)
            << name.toStdString();
        EXPECT_EQ(find(dialog.configurationTree(), QStringLiteral("Checked")) != nullptr, c.added) << name.toStdString();
    }
    EXPECT_EQ(projectRowTexts(dialog.configurationTree()),
              (QStringList{"S", "  ARM", "  Checked", "  Debug", "  Flash", "  Release"}));
    // Both lookups must reach the same node: the refused "Debug" left no second node beside the
    // first.
    EXPECT_EQ(system.findConfigurationChild(solution, QStringLiteral("Debug")), solution->configurationElement(QStringLiteral("Debug")));
    // After the addition no row is current any more, so the controls fall back to disabled.
    EXPECT_EQ(state(dialog), (QStringList{"-", "-", "-"}));
}

TEST_F(ConfigurationDialogs, RemoveAsksAndThenRemovesTheConfigurationEverywhere)
{
    ProjectConfigurationsDialog dialog(nullptr, app);
    QStringList asked;
    // No runs first, since its pass must leave Release in place for the Yes pass to remove.
    for (int answer : {int(VeskMessageBox::No), int(VeskMessageBox::Yes)}) {
        // Stands in for running the box: it records the question and returns the answer as the
        // result. Any other kind of dialog is rejected, so an unexpected one cannot be taken for
        // consent.
        dialogs.onExec = [&](QDialog *shown) {
            auto *box = qobject_cast<VeskMessageBox *>(shown);
            if (!box)
                return int(QDialog::Rejected);
            asked << box->windowTitle() + QLatin1Char('|') + box->text();
            // No is the safe answer, and the default.
            EXPECT_EQ(box->buttonCode(1), VeskMessageBox::No);
            EXPECT_TRUE(box->button(1)->isDefault());
            return answer;
        };
        dialog.configurationTree()->setCurrentItem(find(dialog.configurationTree(), QStringLiteral("Release")));
        dialog.removeButton()->click();
        EXPECT_EQ(find(dialog.configurationTree(), QStringLiteral("Release")) == nullptr, answer == VeskMessageBox::Yes);
    }
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked.first().startsWith(QStringLiteral("Confirm removal|Remove the configuration Release")))
        << asked.first().toStdString();
    // The node must be gone from the solution, the project and the file alike. An entry left
    // further down would keep values for a configuration that no longer exists.
    EXPECT_EQ(system.findConfigurationChild(solution, QStringLiteral("Release")), nullptr);
    EXPECT_EQ(system.findConfigurationChild(app, QStringLiteral("Release")), nullptr);
    EXPECT_EQ(system.findConfigurationChild(main, QStringLiteral("Release")), nullptr);
    // The project's other nodes survive; only those named Release are removed.
    EXPECT_NE(system.findConfigurationChild(app, QStringLiteral("Common")), nullptr);
    EXPECT_EQ(state(dialog), (QStringList{"-", "-", "-"}));
}

TEST_F(ConfigurationDialogs, BatchBuildOffersVisibleConfigurationsAndKeepsTheChoiceOnlyOnOk)
{
    // Seeds a value with different case, "debug", and a name no configuration has, "Gone", to see
    // how each is read and later rewritten.
    system.setPropertyValue(app, QStringLiteral("batch_build_configurations"), QStringLiteral("Common"),
                            QStringLiteral("debug;Gone"));
    // The cancelled pass comes first and must leave the seeded value untouched, because the second
    // pass starts from the same rows.
    for (bool ok : {false, true}) {
        BatchBuildConfigurationsDialog dialog(nullptr);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Batch Build"));
        EXPECT_EQ(dialog.projectsList()->currentItem(), nullptr);
        EXPECT_EQ(dialog.configurationBox()->count(), 0);
        expectTreeRows(dialog.projectsList(), {"Solution 'S'", "  App"});
        dialog.projectsList()->setCurrentItem(find(dialog.projectsList(), QStringLiteral("App")));
        QStringList offered;
        for (int i = 0; i < dialog.configurationBox()->count(); ++i)
            offered << dialog.configurationBox()->itemText(i);
        // The combo offers hidden configurations and "Common" too, as places to store a choice.
        // The list below it shows only visible ones, as things to build.
        EXPECT_EQ(offered, (QStringList{"ARM", "Common", "Debug", "Flash", "Release"}));
        // "debug" ticks the Debug row, so names match without regard to case. "Gone" has no row to
        // tick.
        EXPECT_EQ(checked(dialog.configurationList()), (QStringList{"[x] Debug", "[ ] Release"}));
        find(dialog.configurationList(), QStringLiteral("Release"))->setCheckState(0, Qt::Checked);
        // Leaves App's change pending and makes a second one on the solution, so the test covers
        // edits to two elements in one session.
        dialog.projectsList()->setCurrentItem(find(dialog.projectsList(), QStringLiteral("Solution 'S'")));
        find(dialog.configurationList(), QStringLiteral("Release"))->setCheckState(0, Qt::Checked);
        // Shown again, a row reads the pending choice.
        dialog.projectsList()->setCurrentItem(find(dialog.projectsList(), QStringLiteral("App")));
        EXPECT_EQ(checked(dialog.configurationList()), (QStringList{"[x] Debug", "[x] Release"}));
        if (ok) {
            dialog.show();
            saveScreen(&dialog, QStringLiteral("batch-build-configurations"));
        }
        ok ? dialog.accept() : dialog.reject();
        // On OK the value is rebuilt from the ticked rows: "debug;Gone" becomes "Debug;Release",
        // with the row's spelling and without the unknown name. On Cancel the old text stays as it
        // was.
        EXPECT_EQ(local(app, "batch_build_configurations", QStringLiteral("Common")),
                  ok ? QStringLiteral("Debug;Release") : QStringLiteral("debug;Gone"));
        // The solution had no Common node before, and after Cancel it must still have none, not
        // merely an empty value.
        EXPECT_EQ(local(solution, "batch_build_configurations", QStringLiteral("Common")),
                  ok ? QStringLiteral("Release") : QStringLiteral("<none>"));
    }
}

// The sample's four configurations, of which the batch build is to make two.
TEST(BatchBuild, TessickBuildsTheChosenConfigurationsOfTheSample)
{
    // Works on a copy, because the test saves the solution and builds into its folder, which must
    // not alter the staged sample.
    const QString staged = QStringLiteral(KESTRUN_STAGE_DIR "/samples/Hello");
    ASSERT_TRUE(QFileInfo(staged + QStringLiteral("/Hello.vzp")).isFile()) << "sample not staged";
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("Hello"));
    QDirIterator it(staged, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        // The part cut from the source path keeps its leading slash, so "/Hello.vzp" is appended
        // to the copy's path without adding a separator.
        const QString to = copy + from.mid(staged.size());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(to).path()));
        ASSERT_TRUE(QFile::copy(from, to)) << to.toStdString();
        // Copying carries the permissions over, and a staged file may be read-only. The owner's
        // write bit is needed for the save further down.
        QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner);
    }
    TestProjectSystem system;
    system.openSolution(copy + QStringLiteral("/Hello.vzp"));
    ASSERT_TRUE(system.hasSolution());
    {
        BatchBuildConfigurationsDialog dialog(nullptr);
        // The first top-level row is the solution, so the choice is stored there and not on a
        // project.
        dialog.projectsList()->setCurrentItem(dialog.projectsList()->topLevelItem(0));
        ASSERT_EQ(dialog.configurationBox()->currentText(), QStringLiteral("Common"));
        const QStringList chosen{"ARM7TDMI Release", "Cortex-M3 Debug"};
        // Every row is set one way or the other, so a choice the sample already carries cannot
        // leak into the result.
        for (QTreeWidgetItem *row : dialog.configurationList()->findItems(QStringLiteral("*"), Qt::MatchWildcard))
            row->setCheckState(0, chosen.contains(row->text(0)) ? Qt::Checked : Qt::Unchecked);
        dialog.accept();
    }
    // The tool is a separate process that reads the file from disk, so the choice has to be saved
    // before it starts.
    system.saveSolution();
    // The configuration named on the command line is deliberately not among the chosen ones. Its
    // image must not appear, which shows that the batch list decides what is built. The private
    // config folder keeps the user's own settings out.
    const ToolRun run = runTool(stagedProgram(QStringLiteral("tessick")),
                                {QStringLiteral("Hello.vzp"), QStringLiteral("-config"), QStringLiteral("ARM7TDMI Debug"),
                                 QStringLiteral("-batch")},
                                copy, {QStringLiteral("XDG_CONFIG_HOME=") + dir.filePath(QStringLiteral("config"))});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    // Checks all four, the two that must have an image and the two that must not. Each image lies
    // in a folder named after its configuration, such as "Cortex-M3 Debug/Hello.elf".
    for (const char *configuration : {"ARM7TDMI Debug", "ARM7TDMI Release", "Cortex-M3 Debug", "Cortex-M3 Release"}) {
        const bool chosen = QByteArray(configuration) == "ARM7TDMI Release" || QByteArray(configuration) == "Cortex-M3 Debug";
        EXPECT_EQ(QFileInfo::exists(copy + QLatin1Char('/') + QLatin1String(configuration) + QStringLiteral("/Hello.elf")),
                  chosen)
            << configuration;
    }
}

} // namespace
