// The environment options dialog and its pages over the real settings store: page order and rows,
// edits written at once and read by another program, OK and Cancel, the last page, and the
// workspace, colour-scheme and code-template pages with their working copies.

#include "OptionsTestSupport.h"
#include "RunTool.h"

#include "editors/codeedit/CodeEdit.h"
#include "editors/codeedit/CodeEditKeywordParsers.h"
#include "editors/options/EditorCodeTemplateOptions.h"
#include "editors/options/EditorColorSchemeOptions.h"
#include "editors/options/EditorOptionsHost.h"
#include "ui/base/DisplayPixmap.h"
#include "ui/controls/ColorPushButton.h"
#include "ui/controls/VeskLabel.h"
#include "ui/controls/VeskListView.h"
#include "ui/dialogs/BooleanCheckListItemPropertyAcceptor.h"
#include "ui/options/EnvironmentOptionsDialog.h"
#include "ui/options/EnvironmentWorkspaceOptions.h"
#include "ui/options/PropertiesChooserDialog.h"
#include "ui/options/PropertyListView.h"
#include "ui/settings/tests/SettingsFixture.h"
#include "ui/widgets/VeskToolBar.h"

#include <QComboBox>
#include <QLayout>
#include <QListWidget>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {

// The editor's services as a test double: a list of one language setting, a plain list form of
// schemes (name and the style words only) and the code editor with C colouring.
class TestEditorHost : public EditorOptionsHost
{
public:

    PropertyValueList *languageSettings() override { return &languages.list; }
    // Only the name survives a round trip: a stored "My Own" comes back under that name with the
    // colours and styles of the first built-in scheme.
    CodeEditColorScheme readColorScheme(const QStringList &stored) override
    {
        CodeEditColorScheme scheme = builtInColorSchemes().first();
        if (!stored.isEmpty())
            scheme.name = stored.first();
        return scheme;
    }
    // The name comes first, then one "style,foreground" entry per element. Selection and
    // background colours are left out, so changing those alone gives the same list as before.
    QStringList writeColorScheme(const CodeEditColorScheme &scheme) override
    {
        QStringList list{scheme.name};
        for (const CodeEditColorScheme::Element &e : scheme.elements)
            list << QString::number(e.style) + QLatin1Char(',') + colorName(e.foreground);
        return list;
    }
    CodeEdit *createExpansionEditor(QWidget *parent) override
    {
        // Static, so the one parser outlives every editor that holds its address.
        static CodeEditCParser parser;
        auto *editor = new CodeEdit(parent);
        editor->setParser(&parser);
        return editor;
    }

    // languageSettings() hands out a pointer into this set, so the host has to live longer than
    // the dialogs that show it.
    PropertySet languages;
};

// The keys of settingChanged signals, leaving out the dialogs' geometry.
QStringList changedKeys(const QSignalSpy &spy)
{
    // A key appears once per signal, so the size of the result counts the writes and a setting
    // written twice shows up twice.
    QStringList keys;
    for (const QList<QVariant> &signal : spy)
        if (!signal.at(0).toString().endsWith(QLatin1String("/Geometry")))
            keys << signal.at(0).toString();
    return keys;
}

QString storeFile()
{
    return EnvironmentSettings::storeFileName();
}

// What crudini reads for a setting key from the settings file, as another program sees it.
QString stored(const QString &key)
{
    // Builds the key as QSettings spells it in an INI file, with backslashes between groups and
    // %20 for blanks: "Text Editor/Color Scheme" becomes "Text%20Editor\Color%20Scheme" behind the
    // prefix, which is already in that form.
    QString ini = QStringLiteral("Kestrun%20for%20ARM\\") + key;
    ini.replace(QLatin1Char('/'), QLatin1Char('\\')).replace(QLatin1Char(' '), QStringLiteral("%20"));
    const ToolRun run = runTool(QStringLiteral("crudini"),
                                {QStringLiteral("--get"), storeFile(), QStringLiteral("Tellwyn%20Associates%20Limited"), ini});
    // A failing exit reads as "<absent>", which is how the tests recognise a key that was never
    // written.
    return run.exitCode == 0 ? run.out.trimmed() : QStringLiteral("<absent>");
}

// The page buttons' texts in the order of their column.
QStringList pageNames(const EnvironmentOptionsDialog &dialog)
{
    QStringList names;
    // Any page button leads to the column that holds them all. Layout items without a widget, such
    // as spacers, fail the cast below and are skipped.
    QLayout *column = dialog.pageButton(QStringLiteral("Workspaces"))->parentWidget()->layout();
    for (int i = 0; i < column->count(); ++i)
        if (auto *button = qobject_cast<QToolButton *>(column->itemAt(i)->widget()))
            names << button->text().trimmed();
    return names;
}

// Common ground of the dialog tests: a settings object made for each test and a host with a single
// language setting. The host is a member so that it outlives the dialogs and pages, which the
// tests make as locals and which keep a pointer to it.
class OptionsDialog : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        settings = makeSettings<ARMKestrunEnvironmentSettings>();
        // The name is static to the dialog class and would carry over from the test before, so
        // each test starts from a known page.
        EnvironmentOptionsDialog::setLastPageName(QStringLiteral("Environment"));
        host.languages.add(QStringLiteral("Tab Size"), PropertyClass::IntegerRange, QStringLiteral("C and C++"),
                           QStringLiteral("4"));
    }

    EnvironmentSettings *settings = nullptr;
    TestEditorHost host;
    AnsweringDialogs dialogs;
};

TEST_F(OptionsDialog, PagesStandInTheirOrderEachWithTheRowsOfItsCategory)
{
    EnvironmentOptionsDialog dialog(nullptr, &host);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Options"));
    EXPECT_EQ(dialog.objectName(), QStringLiteral("$ide_environment_options_dialog"));
    // QMap returns its keys sorted, which puts the category pages in alphabetical order; the four
    // pages added below follow in a fixed order of their own.
    QStringList expected = environmentPropertyCategories().keys();
    expected << "Languages" << "Code Templates" << "Color Schemes" << "Workspaces";
    EXPECT_EQ(pageNames(dialog), expected);
    EXPECT_EQ(expected.mid(0, 5), (QStringList{"Building", "Debugging", "Environment", "Source Control", "Text Editor"}));

    const QMap<QString, PropertyValueList *> &categories = environmentPropertyCategories();
    int page = 0;
    for (auto it = categories.cbegin(); it != categories.cend(); ++it, ++page) {
        SCOPED_TRACE(it.key().toStdString());
        auto *widget = qobject_cast<EnvironmentPropertyOptionsWidget *>(dialog.pages().at(page));
        ASSERT_NE(widget, nullptr);
        // Collected as a set because the order of the rows does not matter here: a property
        // missing from the page or foreign to its category still makes the comparison fail.
        QSet<const PropertyValue *> shown;
        // The iterator also visits the group rows, which are no property items and are passed
        // over; each property row must hang under the row named after its group.
        for (QTreeWidgetItemIterator row(widget->propertyList()); *row; ++row)
            if (PropertyListViewItem *p = PropertyListViewItem::fromItem(*row)) {
                shown.insert(p->propertyValue());
                EXPECT_EQ(p->QTreeWidgetItem::parent()->text(0), p->propertyValue()->propertyClass()->group());
            }
        EXPECT_EQ(shown, QSet<const PropertyValue *>(it.value()->cbegin(), it.value()->cend()));
    }
    // The loop has counted page past the last category, so it now stands at the "Languages" page.
    auto *languages = qobject_cast<EnvironmentPropertyOptionsWidget *>(dialog.pages().at(page));
    ASSERT_NE(languages, nullptr);
    EXPECT_EQ(languages->propertyList()->properties(), &host.languages.list);
    EXPECT_EQ(dialog.pages().last()->objectName(), QStringLiteral("#Environment/Workspaces"));
}

// Property pages write through to the store when a row is edited, so Cancel has nothing to take
// back; the second half shows the command-line build picking up the same value.
TEST_F(OptionsDialog, AnEditIsInTheStoreAtOnceForOtherProgramsAndCancelRevertsNothing)
{
    EnvironmentOptionsDialog dialog(nullptr, &host);
    dialog.showPage(QStringLiteral("Building"));
    dialog.show();
    auto *page = qobject_cast<EnvironmentPropertyOptionsWidget *>(dialog.currentPage());
    ASSERT_NE(page, nullptr);
    page->propertyList()->setCurrentProperty(QStringLiteral("Generate -nostdlib linker option"));
    QComboBox *choice = page->propertyList()->currentPropertyRow()->comboBox();
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(page->descriptionLabel()->text(),
              QStringLiteral("<b>Generate -nostdlib linker option</b><p>Specifies whether to generate the -nostdlib "
                             "linker option."));
    // setCurrentIndex() does not emit activated(), so the signal is sent by hand to stand for the
    // user's choice. Entry 0 is "No", as the store shows next.
    choice->setCurrentIndex(0);
    emit choice->activated(0);
    EXPECT_EQ(stored(QStringLiteral("ARM/Build/GenerateNoStdlibOption")), QStringLiteral("No"));
    dialog.reject();
    EXPECT_EQ(settings->findValue(QStringLiteral("ARM/Build/GenerateNoStdlibOption"))->value(), QStringLiteral("No"));

    // tessick, on the same store, links the sample without the option.
    QTemporaryDir work;
    // The sample is built from a copy, so that its output does not land in the staged tree that
    // other tests use.
    ASSERT_EQ(runTool(QStringLiteral("cp"), {QStringLiteral("-r"), QStringLiteral(KESTRUN_STAGE_DIR "/samples/Hello"),
                                             work.path()}).exitCode, 0);
    // XDG_CONFIG_HOME points the tool at this test's settings directory, where the option has just
    // been stored as "No".
    const ToolRun build = runTool(stagedProgram(QStringLiteral("tessick")),
                                 {QStringLiteral("-echo"), QStringLiteral("-config"), QStringLiteral("Cortex-M3 Debug"),
                                  work.path() + QStringLiteral("/Hello/Hello.vzp")},
                                 QString(), {QStringLiteral("XDG_CONFIG_HOME=") + configDir()});
    ASSERT_EQ(build.exitCode, 0) << build.err.toStdString() << build.out.toStdString();
    // The linker call must be in the echoed output first; without it, the missing option on the
    // next line would prove nothing.
    EXPECT_TRUE(build.out.contains(QStringLiteral("/ld -X"))) << build.out.toStdString();
    EXPECT_FALSE(build.out.contains(QStringLiteral("-nostdlib"))) << build.out.toStdString();
}

TEST_F(OptionsDialog, TheLastPageShownIsOpenedNextAndUnknownNamesShowNone)
{
    {
        EnvironmentOptionsDialog dialog(nullptr, &host);
        dialog.showLastPage();
        EXPECT_EQ(dialog.currentPageName(), QStringLiteral("Environment"));
        // Surplus blanks in a page name are ignored: "  Source   Control " finds "Source Control".
        dialog.showPage(QStringLiteral("  Source   Control "));
        EXPECT_TRUE(dialog.pageButton(QStringLiteral("Source Control"))->isChecked());
        dialog.accept();
    }
    EXPECT_EQ(EnvironmentOptionsDialog::lastPageName(), QStringLiteral("Source Control"));
    {
        EnvironmentOptionsDialog dialog(nullptr, &host);
        dialog.showLastPage();
        EXPECT_EQ(dialog.currentPageName(), QStringLiteral("Source Control"));
        dialog.showPage(QStringLiteral("Text Editor"));
        // Cancel records the current page just as OK does in the block above.
        dialog.reject();
    }
    EXPECT_EQ(EnvironmentOptionsDialog::lastPageName(), QStringLiteral("Text Editor"));
    {
        EnvironmentOptionsDialog dialog(nullptr, &host);
        // A name that matches no page leaves none current, and closing the dialog then records an
        // empty name.
        dialog.showPage(QStringLiteral("No Such Page"));
        EXPECT_TRUE(dialog.currentPageName().isEmpty());
        dialog.reject();
    }
    EXPECT_TRUE(EnvironmentOptionsDialog::lastPageName().isEmpty());
}

// The colour-scheme page holds its working copy from construction and so can write without being
// shown, while the template page has no rows to write until it is built.
TEST_F(OptionsDialog, OkWritesTheColourSchemeAlwaysAndTheOtherPagesOnlyWhenShown)
{
    QSignalSpy changed(settings, &EnvironmentSettings::settingChanged);
    {
        EnvironmentOptionsDialog dialog(nullptr, &host);
        dialog.showPage(QStringLiteral("Environment"));
        dialog.accept();
    }
    // Showing "Environment" without editing it writes nothing, so the colour scheme, not in the
    // store until now, is the one key reported.
    EXPECT_EQ(changedKeys(changed), QStringList{QStringLiteral("Text Editor/Color Scheme")});
    EXPECT_EQ(stored(QStringLiteral("Text Editor/Code Templates")), QStringLiteral("<absent>"));
    EXPECT_NE(stored(QStringLiteral("Text Editor/Color Scheme")), QStringLiteral("<absent>"));
    {
        // Nothing differs now: nothing is written again.
        EnvironmentOptionsDialog dialog(nullptr, &host);
        // The page now reads what the first dialog stored and turns it into the same list, so
        // setting it reports no change. The spy has run since the start of the test, hence a total
        // of 1 below and not 0.
        dialog.accept();
    }
    EXPECT_EQ(changedKeys(changed).size(), 1);
}

// Check items of other lists in the program (another window's, another dialog's) are theirs to write.
TEST_F(OptionsDialog, OkWritesOnlyTheAcceptorsOfItsOwnPages)
{
    // The test needs the value to start as true: only then would a stray write of false be
    // noticed.
    EnvironmentPropertyValue *value = settings->value(EnvironmentSetting::StatusBar);
    ASSERT_TRUE(value->boolValue());
    QTreeWidget elsewhere;
    auto *stray = new BooleanCheckListItemPropertyAcceptor(elsewhere.invisibleRootItem(), QStringLiteral("Status Bar"), value);
    // Unchecks the item alone; the setting would follow only if this item were asked to accept.
    stray->setOn(false);
    EnvironmentOptionsDialog dialog(nullptr, &host);
    // The page is shown so that the dialog has check items of its own to accept, the very kind it
    // must not confuse with the stray one.
    dialog.showPage(QStringLiteral("Workspaces"));
    dialog.accept();
    EXPECT_TRUE(value->boolValue());
    EXPECT_EQ(stored(QStringLiteral("Environment/Status Bar")), QStringLiteral("<absent>"));
}

TEST_F(OptionsDialog, GroupRowsDescribeNoPropertyAndEachPageHasAPicture)
{
    EnvironmentOptionsDialog dialog(nullptr, &host);
    dialog.resize(760, 560);
    dialog.show();
    const QStringList names{"Building", "Debugging", "Environment", "Source Control", "Text Editor",
                            "Languages", "Code Templates", "Color Schemes", "Workspaces"};
    for (const QString &name : names) {
        dialog.showPage(name);
        // Lets the page lay itself out and paint before the picture is taken.
        QApplication::processEvents();
        // replace() changes the string in place, so it works on a copy of the constant name:
        // "Source Control" is saved as "options-source-control".
        saveScreen(&dialog, QStringLiteral("options-") + QString(name).replace(QLatin1Char(' '), QLatin1Char('-')).toLower());
    }
    dialog.showPage(QStringLiteral("Environment"));
    auto *page = qobject_cast<EnvironmentPropertyOptionsWidget *>(dialog.currentPage());
    // The first top-level row is a group, not a property, so the description falls back to its
    // placeholder text.
    page->propertyList()->setCurrentItem(page->propertyList()->topLevelItem(0));
    EXPECT_EQ(page->descriptionLabel()->text(), QStringLiteral("<b>(No Property)</b>"));
    dialog.reject();
}

// ---- workspaces

class WorkspaceOptions : public OptionsDialog
{
protected:
    // Adds one dock window and one toolbar, so each of the three workspaces has exactly two check
    // items. The counts and keys in the tests below rest on that.
    void SetUp() override
    {
        OptionsDialog::SetUp();
        // The title is set before the window is registered, since the tests find the window by it
        // both in the tree and at the end of its settings key.
        output.setWindowTitle(QStringLiteral("Output"));
        settings->defineDockWindowSettings(&output, 3, true, true, false);
        toolbar = new VeskToolBar(&main, "Build");
        toolbar->setWindowTitle(QStringLiteral("Build"));
        // The list leaves out the full-screen workspace, so "Build" starts unchecked there and a
        // test can switch it on.
        toolbar->setWorkspaceVisibility(QStringLiteral("edit,debug"));
    }
    // Finds a check item by its whole path, because the same window name stands under every
    // workspace. The name must belong to a window or toolbar: it is compared first, and only then
    // are the parent and grandparent read, which rows higher up do not have. Gives null when
    // nothing matches.
    BooleanCheckListItemPropertyAcceptor *checkItem(QTreeWidget *list, const QString &workspace, const QString &group,
                                                    const QString &name)
    {
        for (QTreeWidgetItemIterator it(list); *it; ++it)
            if ((*it)->text(0) == name && (*it)->parent()->text(0) == group
                && (*it)->parent()->parent()->text(0) == workspace)
                return dynamic_cast<BooleanCheckListItemPropertyAcceptor *>(*it);
        return nullptr;
    }

    QWidget output;
    QMainWindow main;
    VeskToolBar *toolbar = nullptr;
};

// Unchecks one window and checks one toolbar in different workspaces, then looks for exactly those
// two writes after OK.
TEST_F(WorkspaceOptions, ThePageShowsEveryWorkspaceAndOkWritesTheUncheckedWindows)
{
    QSignalSpy changed(settings, &EnvironmentSettings::settingChanged);
    EnvironmentOptionsDialog dialog(nullptr, &host);
    auto *page = qobject_cast<EnvironmentWorkspaceOptions *>(dialog.pages().last());
    ASSERT_NE(page, nullptr);
    // The list is made when the page is first shown, so there is none yet.
    EXPECT_EQ(page->listView(), nullptr);
    dialog.showPage(QStringLiteral("Workspaces"));
    VeskListView *list = page->listView();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // The list sorts by name.
    const QStringList workspaces{"Debug", "Full Screen", "Normal"};
    for (int i = 0; i < 3; ++i) {
        QTreeWidgetItem *row = list->topLevelItem(i);
        EXPECT_EQ(row->text(0), workspaces[i]);
        EXPECT_TRUE(row->isExpanded());
        ASSERT_EQ(row->childCount(), 2);
        EXPECT_EQ(row->child(0)->text(0), QStringLiteral("Docking Windows"));
        EXPECT_EQ(row->child(1)->text(0), QStringLiteral("Toolbars"));
        // Only the current workspace (Normal) is open down to its windows.
        EXPECT_EQ(row->child(0)->isExpanded(), i == 2);
        EXPECT_EQ(row->child(1)->isExpanded(), i == 2);
    }
    // Row 2 is "Normal", the current workspace, which is selected as well as opened.
    EXPECT_EQ(list->currentItem(), list->topLevelItem(2));
    BooleanCheckListItemPropertyAcceptor *debugOutput = checkItem(list, "Debug", "Docking Windows", "Output");
    BooleanCheckListItemPropertyAcceptor *fullBuild = checkItem(list, "Full Screen", "Toolbars", "Build");
    // Both items are dereferenced from here on, so a failed search has to end the test.
    ASSERT_TRUE(debugOutput && fullBuild);
    EXPECT_TRUE(debugOutput->isOn());
    EXPECT_FALSE(fullBuild->isOn());
    saveScreen(&dialog, QStringLiteral("options-workspaces-tree"));
    debugOutput->setOn(false);
    fullBuild->setOn(true);
    dialog.accept();
    EXPECT_EQ(stored(QStringLiteral("Environment/Workspace/Debug/DockVisibilities/Output")), QStringLiteral("Hide"));
    EXPECT_EQ(stored(QStringLiteral("Environment/Workspace/Full Screen/Toolbars/Build")), QStringLiteral("Show"));
    // The first OK also stores the colour scheme, which has nothing to do with this page, so it is
    // taken out before counting. The check items left as they were must not add keys.
    QStringList keys = changedKeys(changed);
    keys.removeAll(QStringLiteral("Text Editor/Color Scheme"));
    EXPECT_EQ(keys.size(), 2);
}

// Covers the two ways a dialog can close without touching the workspace settings: an edit that is
// cancelled, and OK on a dialog whose page was never opened.
TEST_F(WorkspaceOptions, CancelAndAnUnshownPageWriteNothing)
{
    {
        EnvironmentOptionsDialog dialog(nullptr, &host);
        dialog.showPage(QStringLiteral("Workspaces"));
        auto *page = qobject_cast<EnvironmentWorkspaceOptions *>(dialog.pages().last());
        // Changes the check item only; the setting would follow on OK, which this dialog never
        // gets.
        checkItem(page->listView(), "Debug", "Docking Windows", "Output")->setOn(false);
        dialog.reject();
    }
    EXPECT_EQ(stored(QStringLiteral("Environment/Workspace/Debug/DockVisibilities/Output")), QStringLiteral("<absent>"));
    {
        EnvironmentOptionsDialog dialog(nullptr, &host);
        dialog.accept();
        // The colour-scheme and code-template pages, and no check item.
        EXPECT_EQ(dialog.acceptors().size(), 2);
    }
    EXPECT_EQ(stored(QStringLiteral("Environment/Workspace/Debug/DockVisibilities/Output")), QStringLiteral("<absent>"));
}

// Runs the stand-alone dialog three times under one spy: an edit dropped by Escape, OK without an
// edit, and an edit with OK. Only the last may write.
TEST_F(WorkspaceOptions, TheDialogWritesOnOkOnlyAndWritesNothingUnchanged)
{
    QSignalSpy changed(settings, &EnvironmentSettings::settingChanged);
    {
        WorkspaceDialog dialog(nullptr);
        EXPECT_EQ(dialog.objectName(), QStringLiteral("workspace-dialog"));
        EXPECT_EQ(dialog.size(), QSize(630, 480));
        // Three workspaces with one dock window and one toolbar each make 3 x 2 = 6 check items.
        EXPECT_EQ(dialog.acceptors().size(), 6);
        checkItem(dialog.listView(), "Normal", "Docking Windows", "Output")->setOn(false);
        showActive(&dialog);
        saveScreen(&dialog, QStringLiteral("workspace-dialog"));
        // Escape makes a QDialog reject, so the edit above is lost.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_EQ(changed.count(), 0);
    {
        WorkspaceDialog dialog(nullptr);
        dialog.accept();
    }
    EXPECT_EQ(changed.count(), 0);
    {
        WorkspaceDialog dialog(nullptr);
        checkItem(dialog.listView(), "Normal", "Docking Windows", "Output")->setOn(false);
        // findChild() without a name returns the first push button it meets, which this test
        // relies on being OK; the stored value below confirms it.
        dialog.findChild<QPushButton *>()->click();
    }
    // The workspace listed as "Normal" is stored under the name "Editing", so the key differs from
    // the row's text.
    EXPECT_EQ(stored(QStringLiteral("Environment/Workspace/Editing/DockVisibilities/Output")), QStringLiteral("Hide"));
    // The count covers all three dialogs, so the single write comes from the last one.
    EXPECT_EQ(changed.count(), 1);
}

// The visibility maps are keyed by window: the trees list the windows by caption, whatever the
// order of the windows in memory.
TEST_F(WorkspaceOptions, BothTreesListTheWindowsByCaption)
{
    std::vector<std::unique_ptr<QWidget>> windows;
    for (int i = 0; i < 4; ++i)
        windows.push_back(std::make_unique<QWidget>());
    // Sorts by falling address while the captions below rise, so "Breakpoints" gets the highest
    // address and "Memory 1" the lowest. A tree that followed the pointer order of the map would
    // list them backwards and fail.
    std::sort(windows.begin(), windows.end(), [](const auto &a, const auto &b) { return a.get() > b.get(); });
    const QStringList captions{"Breakpoints", "Call Stack", "Locals", "Memory 1"};
    for (int i = 0; i < 4; ++i) {
        windows[i]->setWindowTitle(captions[i]);
        settings->defineDockWindowSettings(windows[i].get(), 5, true, true, false);
    }
    // "Output" is the window the fixture registered; it sorts last here.
    const QStringList expected{"Breakpoints", "Call Stack", "Locals", "Memory 1", "Output"};
    // Collects the dock windows of one workspace in the order shown. Child 0 of a workspace row is
    // its "Docking Windows" group.
    const auto docked = [](QTreeWidget *list, const QString &workspace) {
        QStringList names;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (QTreeWidgetItem *row = list->topLevelItem(i); row->text(0) == workspace)
                for (int j = 0; j < row->child(0)->childCount(); ++j)
                    names << row->child(0)->child(j)->text(0);
        return names;
    };

    EnvironmentOptionsDialog dialog(nullptr, &host);
    dialog.showPage(QStringLiteral("Workspaces"));
    auto *page = qobject_cast<EnvironmentWorkspaceOptions *>(dialog.pages().last());
    EXPECT_EQ(docked(page->listView(), QStringLiteral("Normal")), expected);
    WorkspaceDialog workspaces(nullptr);
    EXPECT_EQ(docked(workspaces.listView(), QStringLiteral("Debug")), expected);
    EXPECT_EQ(workspaces.listView()->topLevelItem(0)->text(0), QStringLiteral("Debug"));
    dialog.reject();
}

// ---- colour schemes

TEST_F(OptionsDialog, ColourSchemeEditsChangeTheWorkingCopyOnlyAsTheUserDoes)
{
    // The page stands alone, without a dialog to build it, so the test calls initialize() itself.
    EditorColorSchemeOptions page(nullptr, &host);
    page.initialize();
    const QList<CodeEditColorScheme> builtins = builtInColorSchemes();
    EXPECT_EQ(page.schemeBox()->count(), builtins.size());
    EXPECT_EQ(page.schemeBox()->currentIndex(), 0);
    // Loading the controls edited nothing.
    EXPECT_EQ(page.scheme().elements[0].foreground, builtins[0].elements[0].foreground);

    // setCurrentIndex() moves the box without emitting activated(), so the signal is sent by hand
    // as a user's choice would send it. The same pair is used for scheme 4 below.
    page.schemeBox()->setCurrentIndex(2);
    emit page.schemeBox()->activated(2);
    EXPECT_EQ(page.scheme().name, builtins[2].name);
    page.elementList()->setCurrentRow(2);  // Comment
    // setColor() reports the new colour as a change, which takes it into the working copy. The
    // background and style checked below must stay those of the built-in scheme.
    page.foregroundButton()->setColor(QColor(255, 0, 0));
    EXPECT_EQ(page.scheme().elements[2].foreground, QColor(255, 0, 0));
    EXPECT_EQ(page.scheme().elements[2].background, builtins[2].elements[2].background);
    EXPECT_EQ(page.scheme().elements[2].style, builtins[2].elements[2].style);

    page.elementList()->setCurrentRow(3);  // Keyword
    // All three are switched off before they are switched on, because toggled() fires on a change
    // of state only. Whatever style the built-in scheme gave this element, each bit is cleared and
    // then set, which ends at 7.
    for (int style : {CodeEditColorScheme::Bold, CodeEditColorScheme::Italic, CodeEditColorScheme::Underline})
        page.fontButton(style)->setChecked(false);
    for (int style : {CodeEditColorScheme::Bold, CodeEditColorScheme::Italic, CodeEditColorScheme::Underline})
        page.fontButton(style)->setChecked(true);
    EXPECT_EQ(page.scheme().elements[3].style, 7);
    // Takes bit 2 out of 7 and leaves 5, so the other two flags are untouched.
    page.fontButton(CodeEditColorScheme::Italic)->setChecked(false);
    EXPECT_EQ(page.scheme().elements[3].style, 5);
    page.selectionButton()->setColor(QColor(1, 2, 3));

    // Moving between elements keeps every edit; another base scheme drops them all.
    page.elementList()->setCurrentRow(2);
    EXPECT_EQ(page.foregroundButton()->color(), QColor(255, 0, 0));
    // Loading element 2 changes the state of the font buttons; element 3 keeps its 5 because the
    // page moves its current index before it loads them.
    EXPECT_EQ(page.scheme().elements[3].style, 5);
    page.schemeBox()->setCurrentIndex(4);
    emit page.schemeBox()->activated(4);
    EXPECT_EQ(page.scheme().name, builtins[4].name);
    EXPECT_EQ(page.scheme().selection, builtins[4].selection);
    EXPECT_EQ(page.scheme().elements[3].style, builtins[4].elements[3].style);
    // The new base scheme keeps the element selected, and the button now shows that element's
    // colour from scheme 4 in place of the red set earlier.
    EXPECT_EQ(page.currentElement(), 2);
    EXPECT_EQ(page.foregroundButton()->color(), builtins[4].elements[2].foreground);
}

// The combo box can show built-in schemes only, so its position must not be taken for the name of
// the scheme being edited.
TEST_F(OptionsDialog, AStoredSchemeOfNoBuiltInNameIsKeptWhileTheBoxShowsTheFirst)
{
    // Stored before the page is made, because the constructor is what reads the setting.
    settings->value(EnvironmentSetting::TextEditorColorScheme)->setValue(QStringList{QStringLiteral("My Own")});
    EditorColorSchemeOptions page(nullptr, &host);
    page.initialize();
    EXPECT_EQ(page.schemeBox()->currentIndex(), 0);
    // Writes the working copy under its own name, although the box stands on the first built-in
    // scheme.
    page.accept();
    EXPECT_EQ(settings->value(EnvironmentSetting::TextEditorColorScheme)->stringListValue().value(0),
              QStringLiteral("My Own"));
}

// ---- code templates

class TemplateOptions : public OptionsDialog
{
protected:
    void SetUp() override
    {
        OptionsDialog::SetUp();
        // One flat list with three strings per template: key sequence, description, expansion.
        // "ife" is stored before "for" on purpose, so that the sorted list differs from the stored
        // one.
        value()->setValue(QStringList{"ife", "if-else", "if (|)\n  {\n  }\nelse\n  {\n  }", "for", "for loop",
                                      "for (|;;)\n  {\n  }"});
    }
    PropertyValue *value() const { return settings->value(EnvironmentSetting::TextEditorCodeTemplates); }
    // Counts rows as they are listed at the moment, so an index may mean another template after a
    // sort or a deletion.
    QTreeWidgetItem *row(EditorCodeTemplateOptions &page, int i) { return page.templateList()->topLevelItem(i); }
    // The user types into the expansion editor: each finished step is an edit.
    void typeExpansion(EditorCodeTemplateOptions &page, const QString &text)
    {
        page.expansionEditor()->setText(text);
        emit page.expansionEditor()->finished();
    }
};

TEST_F(TemplateOptions, RowsKeepTheirOwnEditsAndEverythingWaitsForOk)
{
    // Kept to show at each stage below that the setting has not moved before OK.
    const QString before = value()->value();
    EditorCodeTemplateOptions page(nullptr, &host);
    page.accept();  // never shown
    EXPECT_EQ(value()->value(), before);
    page.initialize();
    // The list sorts by key sequence.
    ASSERT_EQ(page.templateList()->topLevelItemCount(), 2);
    EXPECT_EQ(row(page, 0)->text(0), QStringLiteral("for"));
    EXPECT_EQ(row(page, 1)->text(0), QStringLiteral("ife"));
    EXPECT_EQ(row(page, 1)->text(1), QStringLiteral("if-else"));

    // Selecting "ife" loads its expansion, which is then edited. Going to the other row and back
    // shows that the edit was kept with its own row and did not spill into "for".
    page.templateList()->setCurrentItem(row(page, 1));
    EXPECT_EQ(page.expansionEditor()->text(), QStringLiteral("if (|)\n  {\n  }\nelse\n  {\n  }"));
    typeExpansion(page, QStringLiteral("if (|) { }"));
    page.templateList()->setCurrentItem(row(page, 0));
    EXPECT_EQ(page.expansionEditor()->text(), QStringLiteral("for (|;;)\n  {\n  }"));
    page.templateList()->setCurrentItem(row(page, 1));
    EXPECT_EQ(page.expansionEditor()->text(), QStringLiteral("if (|) { }"));
    EXPECT_EQ(value()->value(), before);

    // Deleting the current row shows the next one; the setting waits for OK.
    page.deleteButton()->click();
    EXPECT_EQ(page.templateList()->topLevelItemCount(), 1);
    // "ife" was the last row, so the selection falls on the one row that remains.
    EXPECT_EQ(page.expansionEditor()->text(), QStringLiteral("for (|;;)\n  {\n  }"));
    EXPECT_EQ(value()->value(), before);
    page.deleteButton()->click();
    // With no row left the editor is emptied, so it does not go on showing a deleted template's
    // text.
    EXPECT_TRUE(page.expansionEditor()->text().isEmpty());

    page.newButton()->click();
    ASSERT_EQ(page.templateList()->topLevelItemCount(), 1);
    // The semicolons, backslashes and line breaks here and in the expansion check that the stored
    // form splits back into the same strings.
    row(page, 0)->setText(0, QStringLiteral("sw;\\"));
    typeExpansion(page, QStringLiteral("switch (|)\n  {\n  case 1;\\\n  }"));
    page.accept();
    // The description was never filled in, yet its empty string keeps its place; without it the
    // groups of three would shift.
    EXPECT_EQ(value()->stringListValue(true),
              (QStringList{"sw;\\", "", "switch (|)\n  {\n  case 1;\\\n  }"}));
}

// OK stores the rows in the order the list shows them: the first time sorted by key sequence, and
// then, with nothing changed, nothing at all.
TEST_F(TemplateOptions, OkStoresTheRowsAsListedAndNothingWhenTheyAreAsStored)
{
    const QStringList sorted{"for", "for loop", "for (|;;)\n  {\n  }", "ife", "if-else",
                             "if (|)\n  {\n  }\nelse\n  {\n  }"};
    // Made after the fixture has stored the unsorted templates, so that write is not counted.
    QSignalSpy changed(settings, &EnvironmentSettings::settingChanged);
    // The first pass finds "ife" before "for" in the store and writes the sorted order. The second
    // finds the rows as stored and writes nothing, so the count below stays at 1 in both passes.
    for (int pass = 0; pass < 2; ++pass) {
        EnvironmentOptionsDialog dialog(nullptr, &host);
        dialog.showPage(QStringLiteral("Code Templates"));
        dialog.resize(760, 560);
        dialog.show();
        auto *page = dialog.findChild<EditorCodeTemplateOptions *>();
        // Selecting a row loads the expansion editor, which must not count as an edit.
        page->templateList()->setCurrentItem(row(*page, 1));
        QApplication::processEvents();
        if (pass == 0)
            saveScreen(&dialog, QStringLiteral("options-code-templates-selected"));
        dialog.accept();
        EXPECT_EQ(value()->stringListValue(true), sorted);
        EXPECT_EQ(changedKeys(changed).count(QStringLiteral("Text Editor/Code Templates")), 1);
    }
}

// A new row typed in through the keyboard takes its place by its key sequence.
TEST_F(TemplateOptions, ANewRowTypedInIsSortedAndStoredWithItsExpansion)
{
    EnvironmentOptionsDialog dialog(nullptr, &host);
    dialog.showPage(QStringLiteral("Code Templates"));
    dialog.resize(760, 560);
    showActive(&dialog);
    auto *page = dialog.findChild<EditorCodeTemplateOptions *>();
    // A new row opens at once for in-place editing, so the focus widget on the next line is that
    // editor.
    QTest::mouseClick(page->newButton(), Qt::LeftButton);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("gx"));
    // The label's accelerator leaves the in-place editor, which keeps the key sequence.
    QTest::keyClick(&dialog, Qt::Key_E, Qt::AltModifier);
    // The keys that follow are meant for the expansion editor, so the test stops if the focus is
    // elsewhere.
    ASSERT_EQ(QApplication::focusWidget(), page->expansionEditor());
    QTest::keyClicks(page->expansionEditor(), QStringLiteral("go|"));
    QApplication::processEvents();
    // Two templates come from the fixture and one is new; "gx" sorts between "for" and "ife",
    // which makes it row 1.
    ASSERT_EQ(page->templateList()->topLevelItemCount(), 3);
    EXPECT_EQ(row(*page, 1)->text(0), QStringLiteral("gx"));
    // The selection has to follow the row when sorting moves it; otherwise the typed expansion
    // would go to another template.
    EXPECT_EQ(page->templateList()->currentItem(), row(*page, 1));
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    // Row 1 starts at string 1 x 3 = 3 of the flat list, so mid(3, 3) is the new template with its
    // empty description.
    EXPECT_EQ(value()->stringListValue(true).mid(3, 3), (QStringList{"gx", "", "go|"}));
}

} // namespace
