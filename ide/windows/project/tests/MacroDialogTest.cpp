// The macro dialog: the system and global pages, and the project page's macros per element and
// configuration, stored escaped, kept in the edit session until OK.

#include "ProjectRowsCheck.h"
#include "ProjectTestSupport.h"
#include "SettingsFixture.h"
#include "WidgetTestSupport.h"

#include "foundation/Macros.h"
#include "ide/windows/project/MacroDialog.h"
#include "ui/controls/VeskLabel.h"
#include "ui/controls/VeskListView.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QComboBox>
#include <QTabWidget>
#include <QTextEdit>

namespace {

// Gives each test a solution "S" holding one project "App", with "Debug" and "Release" added to
// it, so that what the dialog stores can be read straight from the project system.
class MacroDialogs : public SettingsFixture
{
protected:
    // The base fixture and the settings come first, since global() reads through
    // environmentSettings.
    void SetUp() override
    {
        SettingsFixture::SetUp();
        makeSettings();
        solution = system.newSolution(QStringLiteral("S"), work.path());
        system.setRoot(solution);
        system.newConfiguration(solution, QStringLiteral("Debug"), false);
        system.newConfiguration(solution, QStringLiteral("Release"), false);
        app = system.newProject(solution, QStringLiteral("App"), work.filePath(QStringLiteral("app")),
                                QStringLiteral("Executable"));
    }
    // Reads only what the element itself holds in that one configuration. With "Shared=1" set in
    // "Common", asking for "Debug" still gives an empty string, so a value that is merely
    // inherited can't pass for a stored one.
    QString own(ProjectElement *e, const QString &configuration)
    {
        return system.getLocalPropertyValue(e, system.nodeProperty(ProjectSystem::MacrosProp), configuration);
    }
    // Picks a configuration as a user would. QComboBox emits activated only for user interaction,
    // not for setCurrentIndex, so the signal is emitted by hand. A failed assertion here leaves
    // only this helper, and the calling test runs on.
    static void choose(MacroDialog &d, const QString &configuration)
    {
        const int at = d.configurationBox()->findText(configuration);
        ASSERT_GE(at, 0);
        d.configurationBox()->setCurrentIndex(at);
        emit d.configurationBox()->activated(at);
    }
    EnvironmentPropertyValue *global() { return environmentSettings->value(EnvironmentSetting::MacrosGlobalMacros); }

    QTemporaryDir work;
    // Declared after the folder, so it is destroyed first, while the folder still exists.
    TestProjectSystem system;
    ProjectElement *solution = nullptr;
    ProjectElement *app = nullptr;
};

TEST_F(MacroDialogs, SystemAndGlobalPagesShowTheirMacrosAndOnlyOkWritesTheGlobalOnes)
{
    setMacro(globalMacroMap(), QStringLiteral("Zeta"), QStringLiteral("last"));
    global()->setValue(QStringList{"Lib=/opt/lib", "Rate=9600"});
    // Cancel has to run first: it leaves the two seeded macros in place, and the second pass
    // expects to find them again. After OK they are replaced.
    for (bool ok : {false, true}) {
        MacroDialog dialog(nullptr, nullptr);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Macros"));
        EXPECT_TRUE(dialog.systemText()->isReadOnly());
        EXPECT_TRUE(dialog.systemText()->toPlainText().endsWith(QStringLiteral("\nZeta=last")));
        EXPECT_TRUE(dialog.infoLabel()->text().startsWith(QStringLiteral("<b>System&nbsp;Macros</b> are defined by ")));
        EXPECT_FALSE(dialog.configurationBox()->isEnabled());
        dialog.pages()->setCurrentIndex(1);
        EXPECT_TRUE(dialog.infoLabel()->text().startsWith(QStringLiteral("<b>Global&nbsp;Macros</b> are stored")));
        EXPECT_EQ(dialog.globalText()->toPlainText(), QStringLiteral("Lib=/opt/lib\nRate=9600"));
        // Blank lines are dropped and a semicolon does not split an entry here: these lines become
        // the two strings "Lib=/usr/lib" and "Path=a;b".
        dialog.globalText()->setPlainText(QStringLiteral("Lib=/usr/lib\n\nPath=a;b\n"));
        if (ok) {
            dialog.show();
            saveScreen(&dialog, QStringLiteral("macros-global"));
        }
        ok ? dialog.accept() : dialog.reject();
        EXPECT_EQ(global()->stringListValue(), ok ? (QStringList{"Lib=/usr/lib", "Path=a;b"})
                                                  : (QStringList{"Lib=/opt/lib", "Rate=9600"}))
            << ok;
    }
    // The macro map is not part of the fixture, so the entry is taken out again by hand.
    globalMacroMap().remove(QStringLiteral("Zeta"));
}

TEST_F(MacroDialogs, WithoutASolutionThereIsNoProjectPage)
{
    system.closeSolution();
    MacroDialog dialog(nullptr, nullptr);
    EXPECT_EQ(dialog.pages()->count(), 2);
    EXPECT_EQ(dialog.projectText(), nullptr);
    // OK must also work when projectText() is null.
    dialog.accept();
}

TEST_F(MacroDialogs, ProjectMacrosAreStoredPerConfigurationWhenLeftAndKeptOnlyOnOk)
{
    // Set outside any dialog, so it must survive both Cancel and OK.
    system.setPropertyValue(app, QStringLiteral("macros"), QStringLiteral("Common"), QStringLiteral("Shared=1"));
    // Cancel first again: the OK pass expects "Debug" to start out empty.
    for (bool ok : {false, true}) {
        MacroDialog dialog(nullptr, app);
        ASSERT_EQ(dialog.pages()->count(), 3);
        expectTreeRows(dialog.projectsList(), {"Solution 'S'", "  App"});
        dialog.pages()->setCurrentIndex(2);
        EXPECT_EQ(dialog.infoLabel()->text(),
                  QStringLiteral("<b>Project&nbsp;Macros</b> are stored in the project file as project properties."));
        EXPECT_TRUE(dialog.configurationBox()->isEnabled());
        EXPECT_EQ(dialog.configurationBox()->currentText(), QStringLiteral("Common"));
        EXPECT_EQ(dialog.projectText()->toPlainText(), QStringLiteral("Shared=1"));
        choose(dialog, QStringLiteral("Debug"));
        // Each configuration shows only its own lines.
        EXPECT_EQ(dialog.projectText()->toPlainText(), QString());
        // Lines are joined with ";", so a semicolon or backslash within a value gets a backslash
        // before it: "A=1", a blank line and "B=x;y\z" are stored as "A=1;B=x\;y\\z".
        dialog.projectText()->setPlainText(QStringLiteral("A=1\n\nB=x;y\\z"));
        // Leaving "Debug" is what stores its text, and the project system shows the value at once,
        // before OK.
        choose(dialog, QStringLiteral("Release"));
        EXPECT_EQ(own(app, QStringLiteral("Debug")), QStringLiteral("A=1;B=x\\;y\\\\z"));
        // Switching without typing writes nothing.
        choose(dialog, QStringLiteral("Debug"));
        EXPECT_EQ(own(app, QStringLiteral("Release")), QString());
        // Reading back undoes the escaping, but the blank line is gone for good.
        EXPECT_EQ(dialog.projectText()->toPlainText(), QStringLiteral("A=1\nB=x;y\\z"));
        // The solution's row; typing there is stored on OK.
        dialog.projectsList()->setCurrentItem(dialog.projectsList()->topLevelItem(0));
        EXPECT_EQ(dialog.configurationBox()->currentText(), QStringLiteral("Debug"));
        // Neither the row nor the configuration changes after this, so accept() itself has to
        // store the pending text.
        dialog.projectText()->setPlainText(QStringLiteral("Top=yes"));
        ok ? dialog.accept() : dialog.reject();
        // Cancel takes back even the value that was already stored when "Debug" was left.
        EXPECT_EQ(own(app, QStringLiteral("Debug")), ok ? QStringLiteral("A=1;B=x\\;y\\\\z") : QString()) << ok;
        EXPECT_EQ(own(solution, QStringLiteral("Debug")), ok ? QStringLiteral("Top=yes") : QString()) << ok;
        EXPECT_EQ(own(app, QStringLiteral("Common")), QStringLiteral("Shared=1"));
    }
    // The last pass ended in OK, so "Debug" has kept macros to show in the picture.
    MacroDialog shown(nullptr, app);
    shown.pages()->setCurrentIndex(2);
    choose(shown, QStringLiteral("Debug"));
    shown.show();
    saveScreen(&shown, QStringLiteral("macros-project"));
}

} // namespace
