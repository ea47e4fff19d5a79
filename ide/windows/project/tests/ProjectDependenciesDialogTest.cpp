// The dependencies dialog over a solution of three projects with visible, hidden and inheriting
// configurations: own values against inherited ones, the cycle rule in every configuration the
// value reaches, reordering, the edit session, the build order, and tessick building in that order.

#include "OptionsTestSupport.h"
#include "ProjectTestSupport.h"
#include "ProjectRowsCheck.h"
#include "RunTool.h"

#include "ide/windows/project/ProjectDependenciesDialog.h"
#include "ui/controls/VeskListView.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Three projects without dependencies of their own; each test adds what it needs through depend()
// or the dialog. Debug inherits the hidden Base, while Release inherits neither, so the two can
// give different results.
class DependenciesDialog : public ProjectTest
{
protected:
    void SetUp() override
    {
        solution = system.newSolution(QStringLiteral("S"), dir());
        system.setRoot(solution);
        system.newConfiguration(solution, QStringLiteral("Debug"), false);
        system.newConfiguration(solution, QStringLiteral("Release"), false);
        // Base carries the hidden mark, so the dialog does not offer it, yet a value stored there
        // reaches Debug. The cycle test is built on that.
        ProjectElement *base = system.newConfiguration(solution, QStringLiteral("Base"), false);
        base->setProperty(QStringLiteral("hidden"), QStringLiteral("Yes"));
        system.setInheritedConfigurations(solution, QStringLiteral("Debug"), {QStringLiteral("Base")});
        app = system.newProject(solution, QStringLiteral("App"), file(QStringLiteral("app")), QStringLiteral("Executable"));
        lib = system.newProject(solution, QStringLiteral("Lib"), file(QStringLiteral("lib")), QStringLiteral("Library"));
        util = system.newProject(solution, QStringLiteral("Util"), file(QStringLiteral("util")), QStringLiteral("Library"));
    }
    // Stores the value directly, past the dialog's checks. Project names are separated by
    // semicolons and their order counts, so "Util;Lib" is not the same as "Lib;Util".
    void depend(ProjectElement *p, const QString &configuration, const QString &value)
    {
        system.setPropertyValue(p, QStringLiteral("project_dependencies"), configuration, value);
    }
    // Returns only what the project holds itself for this configuration. A value that comes from
    // Common or an inherited configuration reads as empty, which lets tests tell written from
    // inherited.
    QString stored(ProjectElement *p, const QString &configuration)
    {
        return system.getLocalPropertyValue(p, system.findNodeProperty(QStringLiteral("project_dependencies")),
                                            configuration);
    }
    // The dependency rows as "[x] name", "[ ] name" or "(-) name" for a disabled row.
    static QStringList rows(const ProjectDependenciesDialog &d)
    {
        QStringList out;
        for (int i = 0; i < d.dependencyList()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *r = d.dependencyList()->topLevelItem(i);
            // The enabled flag is tested first, so a row blocked by the cycle rule shows as "(-)"
            // whatever its check state is.
            const QString mark = !(r->flags() & Qt::ItemIsEnabled) ? QStringLiteral("(-) ")
                                 : r->checkState(0) == Qt::Checked ? QStringLiteral("[x] ")
                                                                   : QStringLiteral("[ ] ");
            out << mark + r->text(0);
        }
        return out;
    }
    static QStringList order(const ProjectDependenciesDialog &d)
    {
        QStringList out;
        for (int i = 0; i < d.buildOrderList()->count(); ++i)
            out << d.buildOrderList()->item(i)->text();
        return out;
    }
    // Changing the index in code does not emit textActivated, which Qt sends only for a user's
    // choice. It is emitted by hand so the dialog reacts as it would to a click.
    static void choose(ProjectDependenciesDialog &d, const QString &configuration)
    {
        const int at = d.configurationBox()->findText(configuration);
        ASSERT_GE(at, 0) << configuration.toStdString();
        d.configurationBox()->setCurrentIndex(at);
        emit d.configurationBox()->textActivated(configuration);
    }
    // Projects sit below the solution row, so the search is recursive. Exactly one match is
    // required; otherwise the helper returns without changing the selection.
    static void selectProject(ProjectDependenciesDialog &d, const QString &name)
    {
        const QList<QTreeWidgetItem *> found = d.projectsList()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        d.projectsList()->setCurrentItem(found.first());
    }
    // The match covers the whole text, and a blocked row has the cycle suffix appended. Plain
    // "Lib" therefore does not find a disabled Lib row.
    static QTreeWidgetItem *row(ProjectDependenciesDialog &d, const QString &text)
    {
        const QList<QTreeWidgetItem *> found = d.dependencyList()->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }

    ProjectElement *solution = nullptr;
    ProjectElement *app = nullptr;
    ProjectElement *lib = nullptr;
    ProjectElement *util = nullptr;
};

TEST_F(DependenciesDialog, OpensOnThePageAndProjectAskedForWithTheConfigurationsOffered)
{
    ProjectDependenciesDialog byOrder(nullptr, app, false);
    // The last constructor argument picks the page: false opens the build order at index 1, true
    // the dependencies at index 0.
    EXPECT_EQ(byOrder.pages()->currentIndex(), 1);
    EXPECT_EQ(byOrder.windowTitle(), QStringLiteral("Project Dependencies"));
    ASSERT_NE(byOrder.projectsList()->currentItem(), nullptr);
    EXPECT_EQ(byOrder.projectsList()->currentItem()->text(0), QStringLiteral("App"));
    // The solution and its projects as the project tree shows them, solution and project icons apart.
    expectTreeRows(byOrder.projectsList(), {"Solution 'S'", "  App", "  Lib", "  Util"});
    const QTreeWidgetItem *top = byOrder.projectsList()->topLevelItem(0);
    // Icons have no comparison of their own, so they are drawn at the same size and the images
    // compared.
    EXPECT_NE(top->icon(0).pixmap(16, 16).toImage(), top->child(0)->icon(0).pixmap(16, 16).toImage());
    QStringList offered;
    for (int i = 0; i < byOrder.configurationBox()->count(); ++i)
        offered << byOrder.configurationBox()->itemText(i);
    // Common comes first and the hidden Base is left out.
    EXPECT_EQ(offered, (QStringList{"Common", "Debug", "Release"}));
    EXPECT_EQ(byOrder.configurationBox()->currentText(), QStringLiteral("Common"));
    // A project's order holds only itself and what it depends on. App has no dependencies yet, so
    // it stands alone.
    EXPECT_EQ(order(byOrder), QStringList{"App"});

    // Without a project nothing is selected, and the combo and both lists stay empty until the
    // user picks a row.
    ProjectDependenciesDialog byDependencies(nullptr, nullptr, true);
    EXPECT_EQ(byDependencies.pages()->currentIndex(), 0);
    EXPECT_EQ(byDependencies.projectsList()->currentItem(), nullptr);
    EXPECT_EQ(byDependencies.configurationBox()->count(), 0);
    EXPECT_TRUE(rows(byDependencies).isEmpty());
    EXPECT_EQ(byDependencies.buildOrderList()->count(), 0);
    // The actions are looked up by object name, so renaming them in the dialog breaks this test.
    // With no row to move, both must be disabled.
    for (const char *name : {"project-dependencies-move-up", "project-dependencies-move-down"}) {
        auto *action = byDependencies.findChild<QAction *>(QLatin1String(name));
        ASSERT_NE(action, nullptr) << name;
        EXPECT_FALSE(action->isEnabled());
    }
}

// The solution's build order puts every project after what it depends on, the rest by name.
TEST_F(DependenciesDialog, TheBuildOrderPageListsTheProjectsInTheOrderTheyBuild)
{
    depend(app, QStringLiteral("Common"), QStringLiteral("Util"));
    ProjectDependenciesDialog dialog(nullptr, nullptr, false);
    selectProject(dialog, QStringLiteral("Solution 'S'"));
    EXPECT_TRUE(rows(dialog).isEmpty());
    // By name the order would be App, Lib, Util. App needs Util, so Util moves in front of it, and
    // Lib, which depends on nothing, keeps its place after App.
    EXPECT_EQ(order(dialog), (QStringList{"Util", "App", "Lib"}));
    selectProject(dialog, QStringLiteral("Lib"));
    EXPECT_EQ(order(dialog), QStringList{"Lib"});
    dialog.pages()->setCurrentIndex(0);
    // Makes Lib depend on App, which already depends on Util. Lib's order then grows from one
    // entry to the chain Util, App, Lib.
    row(dialog, QStringLiteral("App"))->setCheckState(0, Qt::Checked);
    // The edit was made on the other page; the order must include it on return, before anything is
    // accepted.
    dialog.pages()->setCurrentIndex(1);
    EXPECT_EQ(order(dialog), (QStringList{"Util", "App", "Lib"}));
    selectProject(dialog, QStringLiteral("Solution 'S'"));
    EXPECT_EQ(order(dialog), (QStringList{"Util", "App", "Lib"}));
    dialog.show();
    saveScreen(&dialog, QStringLiteral("project-dependencies-build-order"));
}

TEST_F(DependenciesDialog, OwnValuesAreCheckedInStoredOrderAndInheritedOnesAreNotWrittenAgain)
{
    depend(app, QStringLiteral("Common"), QStringLiteral("Lib"));
    // The stored order differs from the order by name, and Gone names no project. The rows must
    // follow the stored order and skip the unknown name.
    depend(app, QStringLiteral("Release"), QStringLiteral("Util;Gone;Lib"));
    ProjectDependenciesDialog dialog(nullptr, app, true);
    // Checked dependencies come first and the remaining projects follow unchecked.
    EXPECT_EQ(rows(dialog), (QStringList{"[x] Lib", "[ ] Util"}));
    choose(dialog, QStringLiteral("Release"));
    EXPECT_EQ(rows(dialog), (QStringList{"[x] Util", "[x] Lib"}));
    choose(dialog, QStringLiteral("Debug"));
    // Debug has no value of its own. Lib reaches it from Common, but the rows show own values
    // only, so both are unchecked.
    EXPECT_EQ(rows(dialog), (QStringList{"[ ] Lib", "[ ] Util"}));
    // Debug's effective value already names Lib.
    row(dialog, QStringLiteral("Lib"))->setCheckState(0, Qt::Checked);
    // Ticking Lib would store what Debug already gets from Common, so nothing is written and the
    // local value stays empty.
    EXPECT_EQ(stored(app, QStringLiteral("Debug")), QString());
    // A name matching no project goes at the next write.
    choose(dialog, QStringLiteral("Release"));
    row(dialog, QStringLiteral("Util"))->setCheckState(0, Qt::Unchecked);
    // Unchecking Util rewrites "Util;Gone;Lib" from the rows that are still checked, which drops
    // Gone along with Util.
    EXPECT_EQ(stored(app, QStringLiteral("Release")), QStringLiteral("Lib"));
    dialog.accept();
    EXPECT_EQ(stored(app, QStringLiteral("Release")), QStringLiteral("Lib"));
}

// A dependency that closes a cycle cannot be checked; the test covers each configuration the new
// value would reach: its own, those inheriting it, and all of them from "Common".
TEST_F(DependenciesDialog, ProjectsThatWouldCloseACycleInAnyReachedConfigurationAreDisabled)
{
    // The two dependencies hold in different configurations. Taken together, App to Util to Lib to
    // App would be a cycle, but no single configuration contains both, so the test fails if the
    // dialog mixes them.
    depend(util, QStringLiteral("Release"), QStringLiteral("Lib"));
    depend(lib, QStringLiteral("Debug"), QStringLiteral("App"));
    ProjectDependenciesDialog dialog(nullptr, app, true);
    const QString cycle = ProjectDependenciesDialog::cycleSuffix();
    // Expected rows for App. A value in Common reaches Debug, where Lib already depends on App, so
    // Lib is blocked there as well as in Debug. In Release that dependency does not hold and Lib
    // stays free.
    struct Case
    {
        const char *configuration;
        QStringList rows;
    } cases[] = {
        // Lib -> App holds in Debug only and Util -> Lib in Release only: no cycle runs through Util.
        {"Common", {"(-) Lib" + cycle, "[ ] Util"}},
        {"Debug", {"(-) Lib" + cycle, "[ ] Util"}},
        {"Release", {"[ ] Lib", "[ ] Util"}},
    };
    for (const Case &c : cases) {
        choose(dialog, QLatin1String(c.configuration));
        EXPECT_EQ(rows(dialog), c.rows) << c.configuration;
    }
    // Base is hidden from the combo, but Debug inherits it: a value there would close the cycle.
    dialog.configurationBox()->addItem(QStringLiteral("Base"));
    choose(dialog, QStringLiteral("Base"));
    EXPECT_EQ(rows(dialog), (QStringList{"(-) Lib" + cycle, "[ ] Util"}));
    // Found only with the suffix, since the blocked row's text is longer than the project's name.
    QTreeWidgetItem *disabled = row(dialog, QStringLiteral("Lib") + cycle);
    ASSERT_NE(disabled, nullptr);
    EXPECT_FALSE(disabled->flags() & Qt::ItemIsUserCheckable);
    dialog.show();
    saveScreen(&dialog, QStringLiteral("project-dependencies"));
}

TEST_F(DependenciesDialog, MovingACheckedDependencyWritesTheNewOrder)
{
    depend(app, QStringLiteral("Common"), QStringLiteral("Util;Lib"));
    ProjectDependenciesDialog dialog(nullptr, app, true);
    ASSERT_EQ(rows(dialog), (QStringList{"[x] Util", "[x] Lib"}));
    // The first checked row can only go down and the last only up, so the user cannot move a row
    // past either end.
    struct Case
    {
        int row;
        bool up, down;
    } cases[] = {{0, false, true}, {1, true, false}};
    for (const Case &c : cases) {
        dialog.dependencyList()->setCurrentItem(dialog.dependencyList()->topLevelItem(c.row));
        EXPECT_EQ(dialog.moveUpAction()->isEnabled(), c.up) << c.row;
        EXPECT_EQ(dialog.moveDownAction()->isEnabled(), c.down) << c.row;
    }
    // The loop ended on row 1, which is Lib, so this moves Lib above Util.
    dialog.moveUpAction()->trigger();
    EXPECT_EQ(rows(dialog), (QStringList{"[x] Lib", "[x] Util"}));
    // The move is written to the project at once, before the dialog is accepted.
    EXPECT_EQ(stored(app, QStringLiteral("Common")), QStringLiteral("Lib;Util"));
    // The selection follows the moved row. The action can therefore be repeated on the same
    // dependency, and it is disabled again now that Lib is first.
    EXPECT_EQ(dialog.dependencyList()->currentItem()->text(0), QStringLiteral("Lib"));
    EXPECT_FALSE(dialog.moveUpAction()->isEnabled());
    dialog.moveDownAction()->trigger();
    EXPECT_EQ(stored(app, QStringLiteral("Common")), QStringLiteral("Util;Lib"));
    // An unchecked row moves nowhere.
    row(dialog, QStringLiteral("Lib"))->setCheckState(0, Qt::Unchecked);
    // The row is looked up again by its text, so the check does not depend on where it stands
    // after being unchecked.
    dialog.dependencyList()->setCurrentItem(row(dialog, QStringLiteral("Lib")));
    EXPECT_FALSE(dialog.moveUpAction()->isEnabled());
    EXPECT_FALSE(dialog.moveDownAction()->isEnabled());
}

// Cancel drops every edit of the session, configuration entries it made included; OK keeps them.
TEST_F(DependenciesDialog, CancelDropsEveryEditAndOkKeepsThem)
{
    // Cancel runs first and has to leave no trace, because the OK pass begins with the same clicks
    // on unchecked rows.
    for (bool ok : {false, true}) {
        ProjectDependenciesDialog dialog(nullptr, app, true);
        row(dialog, QStringLiteral("Lib"))->setCheckState(0, Qt::Checked);
        choose(dialog, QStringLiteral("Release"));
        row(dialog, QStringLiteral("Util"))->setCheckState(0, Qt::Checked);
        selectProject(dialog, QStringLiteral("Util"));
        // Switching projects keeps the chosen configuration, so the next edit goes to Util's
        // Release value and not to its Common one.
        EXPECT_EQ(dialog.configurationBox()->currentText(), QStringLiteral("Release"));
        // App was made to depend on Util in Release a moment ago. The cycle rule already counts
        // that unaccepted edit and blocks App for Util.
        EXPECT_EQ(rows(dialog), (QStringList{"(-) App" + ProjectDependenciesDialog::cycleSuffix(), "[ ] Lib"}));
        row(dialog, QStringLiteral("Lib"))->setCheckState(0, Qt::Checked);
        ok ? dialog.accept() : dialog.reject();
        EXPECT_EQ(stored(app, QStringLiteral("Common")), ok ? QStringLiteral("Lib") : QString()) << ok;
        EXPECT_EQ(stored(app, QStringLiteral("Release")), ok ? QStringLiteral("Util") : QString()) << ok;
        EXPECT_EQ(stored(util, QStringLiteral("Release")), ok ? QStringLiteral("Lib") : QString()) << ok;
        // An empty value would not be enough after Cancel. The Release nodes that the edits
        // created on App and Util must be gone as well.
        EXPECT_EQ(system.findConfigurationChild(app, QStringLiteral("Release")) != nullptr, ok) << ok;
        EXPECT_EQ(system.findConfigurationChild(util, QStringLiteral("Release")) != nullptr, ok) << ok;
    }
}

// The order the dialog shows is the order tessick builds the saved solution in.
TEST_F(DependenciesDialog, TessickBuildsInTheOrderTheDependenciesGive)
{
    // Runs the tool on the saved file and returns the projects in the order their headings appear,
    // together with the full output, which is shown if a comparison fails.
    const auto headings = [&] {
        const ToolRun run = runTool(stagedProgram(QStringLiteral("tessick")),
                                    {file(QStringLiteral("S.vzp")), QStringLiteral("-config"), QStringLiteral("Debug"),
                                     QStringLiteral("-show"), QStringLiteral("-rebuild")},
                                    dir(), {QStringLiteral("XDG_CONFIG_HOME=") + file(QStringLiteral("config"))});
        QStringList names;
        // Allows one non-word character, such as a quote, before the name, and the word boundary
        // keeps a longer name from matching. Only the three projects count, so other "Building"
        // lines are ignored.
        const QRegularExpression heading(QStringLiteral("^\\s*Building \\W?(App|Lib|Util)\\b"));
        for (const QString &line : run.out.split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch m = heading.match(line);
            if (m.hasMatch())
                names << m.captured(1);
        }
        return std::make_pair(names, run.out + run.err);
    };
    // Libraries without files build without a memory map.
    system.setPropertyValue(app, QStringLiteral("project_type"), QStringLiteral("Common"), QStringLiteral("Library"));
    ASSERT_TRUE(system.saveSolutionAs(solution, file(QStringLiteral("S.vzp"))));
    const auto before = headings();
    // Without dependencies the projects build by name. This baseline shows that the later change
    // of order comes from the dialog.
    EXPECT_EQ(before.first, (QStringList{"App", "Lib", "Util"})) << before.second.toStdString();

    QStringList shown;
    {
        ProjectDependenciesDialog dialog(nullptr, app, true);
        // Stored under Common, where the dialog starts, so it also holds for Debug, the
        // configuration the tool is given.
        row(dialog, QStringLiteral("Util"))->setCheckState(0, Qt::Checked);
        selectProject(dialog, QStringLiteral("Util"));
        choose(dialog, QStringLiteral("Debug"));
        // This one is stored for Debug alone, so the order has to combine a Common value with a
        // Debug value.
        row(dialog, QStringLiteral("Lib"))->setCheckState(0, Qt::Checked);
        selectProject(dialog, QStringLiteral("Solution 'S'"));
        // The order depends on the configuration, so Debug is chosen for the solution row as well,
        // to match the tool's run.
        choose(dialog, QStringLiteral("Debug"));
        for (int i = 0; i < dialog.buildOrderList()->count(); ++i)
            shown << dialog.buildOrderList()->item(i)->text();
        dialog.accept();
    }
    // App needs Util and Util needs Lib, so the order is the reverse of the baseline and cannot be
    // reached by sorting names.
    EXPECT_EQ(shown, (QStringList{"Lib", "Util", "App"}));
    // Accepting changes only the project tree in memory. The file has to be written before the
    // tool runs again, or it would build in the old order.
    ASSERT_TRUE(system.writeSolution(solution));
    const auto after = headings();
    EXPECT_EQ(after.first, shown) << after.second.toStdString();
}

} // namespace
