// The symbol browser over an ARM program built here: it follows the session's current executable
// (rebuilt when shown, only marked when hidden, kept when debugging stops), its tool bar's grouping,
// column and filter commands with the settings that keep them, its font; a symbol row opens its
// definition through the main window.
#include "SessionDoubles.h"
#include "debuginfo/ObjectFileInterface.h"
#include "editors/codeedit/LineBreakpoints.h"
#include "editors/veskedit/VeskCodeEditHost.h"
#include "foundation/Path.h"
#include "foundation/PropertyValueList.h"
#include "ide/windows/debug/SymbolListModel.h"
#include "ide/windows/debug/SymbolsWindow.h"
#include "ide/windows/tests/RecordingProperties.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/settings/tests/SettingsFixture.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/tests/WidgetTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QHeaderView>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace symbolswindow {

using windowstest::ExecutableSession;

// The main window's side of the symbol commands, recorded.
class RecordingHost : public VeskCodeEditHost, public LineBreakpoints
{
public:
    // Registers itself for both interfaces at once, so one recorder sees watch, memory, definition
    // and breakpoint requests in the order they arrive.
    RecordingHost()
    {
        setVeskCodeEditHost(this);
        setLineBreakpoints(this);
    }
    // Takes back both registrations, so that no pointer to the recorder stays behind after a test.
    ~RecordingHost() override
    {
        setLineBreakpoints(nullptr);
        setVeskCodeEditHost(nullptr);
    }
    void addWatch(const QString &path, int line, const QString &expression) override
    {
        // Just the file name is recorded, which keeps the text independent of the directory the
        // program was built in.
        done << QStringLiteral("watch %1:%2 %3").arg(Path(path).fileName()).arg(line).arg(expression);
    }
    void locateMemory(const QString &address, const QString &size) override
    {
        done << QStringLiteral("memory %1 %2").arg(address, size);
    }
    void locateDisassembly(const QString &address) override { done << QStringLiteral("disassembly ") + address; }
    void goToDefinition(const Path &file, int line) override
    {
        // Here the full path is kept, because the test compares it with the name in the debug
        // information.
        done << QStringLiteral("definition %1:%2").arg(file.path()).arg(line);
    }
    // The plain breakpoint calls have nothing to report and leave no record; a test that caused
    // one would not see it in done.
    int breakpointState(const QString &, int, DebugModes::debugMode) override { return NoBreakpoint; }
    void setBreakpoint(const QString &, int, DebugModes::debugMode, int) override {}
    void setAddressBreakpoint(std::uint32_t) override {}
    void setExpressionBreakpoint(const QString &path, int line, const QString &expression, int) override
    {
        done << QStringLiteral("breakpoint %1:%2 %3").arg(Path(path).fileName()).arg(line).arg(expression);
    }
    int expressionBreakpointKind(const QString &, int, const QString &) override { return 0; }
    // One text per recorded call, in order of arrival. Tests clear it before a step whose calls
    // they want to see alone.
    QStringList done;
};

} // namespace symbolswindow

// The window over the test program, with its settings in a store of the test's own.
class SymbolsWindowTest : public SettingsFixture
{
protected:
    SymbolsWindowTest() : file(Path(QStringLiteral(SYMBOLS_PROGRAM))) {}
    void SetUp() override
    {
        // The settings must exist and the session must be registered before the window is made,
        // because the window starts with the stored grouping, columns and font.
        SettingsFixture::SetUp();
        makeSettings<ARMKestrunEnvironmentSettings>();
        session.file = &file;
        setDebugSessionInterface(&session);
        makeWindow();
    }
    void TearDown() override
    {
        // The window goes first, while the session and the settings it works with still exist.
        window.reset();
        setDebugSessionInterface(nullptr);
        SettingsFixture::TearDown();
    }
    // The new window is built before the assignment destroys the old one, so for a moment two
    // exist. Tests that want none alive in between reset the pointer first. The window stays
    // hidden until a test shows it.
    void makeWindow()
    {
        window = std::make_unique<SymbolsWindow>();
        window->resize(520, 420);
    }
    // Reads the model, not the view, so rows under closed headings can be listed too by passing
    // the heading's index.
    QStringList names(const QModelIndex &parent = QModelIndex()) const
    {
        QStringList texts;
        for (int r = 0; r < window->model()->rowCount(parent); ++r)
            texts << window->model()->index(r, 0, parent).data().toString();
        return texts;
    }
    QStringList headers() const
    {
        QStringList texts;
        for (int c = 0; c < window->model()->columnCount(); ++c)
            texts << window->model()->headerData(c, Qt::Horizontal).toString();
        return texts;
    }
    // Finds an action by its object name anywhere below the window; an unknown name gives null.
    QAction *action(const char *name) const { return window->findChild<QAction *>(QLatin1String(name)); }
    // The symbol row of that name, current in the flat list.
    const SymbolInformation *selectSymbol(const char *name)
    {
        // The flat list comes first, as in a grouped one row 0 would be a heading. The filter
        // matches beginnings, so the name must not be the start of another symbol's name; the
        // expectation on names() reports it if it is.
        action("SymbolBrowserSortAlphabetically")->trigger();
        window->filterBox()->setEditText(QLatin1String(name));
        EXPECT_EQ(names(), QStringList{QLatin1String(name)});
        window->list()->setCurrentIndex(window->model()->index(0, 0));
        return window->model()->symbol(window->model()->index(0, 0));
    }

    // Members are destroyed from the last to the first: the window, then the recorder, the session
    // and the file, so nothing outlives what it refers to.
    ARMElfDwarfObjectFileInterface file;
    symbolswindow::ExecutableSession session;
    symbolswindow::RecordingHost host;
    std::unique_ptr<SymbolsWindow> window;
};

TEST_F(SymbolsWindowTest, FollowsTheCurrentExecutableWhenShown)
{
    EXPECT_EQ(window->objectName(), QStringLiteral("$ide_symbols_window"));
    // Hidden: an executable change only marks the window.
    window->invalidate();
    // Zero also shows that making the window does not ask for the executable; the work waits until
    // the window is shown.
    EXPECT_EQ(session.asked, 0);
    EXPECT_FALSE(window->isUpToDate());
    window->show();
    EXPECT_EQ(session.asked, 1);
    EXPECT_TRUE(window->isUpToDate());
    EXPECT_TRUE(names().contains(QStringLiteral(".text")));
    // Shown again without a change: no rebuild.
    window->hide();
    // The count of requests stands in for the count of rebuilds here and in the tests below: each
    // rebuild asks the session once.
    window->show();
    EXPECT_EQ(session.asked, 1);

    // The symbols belong to the executable, not to the debug session: a stop does not rebuild them.
    emit session.invalidateDisplayWindows();
    // The signal that makes windows refresh at a stop must neither rebuild the list nor mark it as
    // out of date.
    EXPECT_EQ(session.asked, 1);
    EXPECT_TRUE(window->isUpToDate());
    emit session.stoppingDebugger();
    // The end of debugging does not empty the list either, although the session is still
    // registered and could be asked again.
    EXPECT_FALSE(names().isEmpty());

    // Visible: a change rebuilds at once; without an executable the list is empty.
    session.file = nullptr;
    window->invalidate();
    // The second request in the whole test: one came from the first show, one from this change.
    EXPECT_EQ(session.asked, 2);
    EXPECT_EQ(window->model()->rowCount(), 0);
}

TEST_F(SymbolsWindowTest, GroupingCommandsAndTheCycleButton)
{
    window->show();
    // Group By Section is the default.
    EXPECT_TRUE(action("SymbolBrowserGroupBySection")->isChecked());
    EXPECT_TRUE(names().contains(QStringLiteral(".bss"))) << names().join(QLatin1Char(',')).toStdString();

    // The order in which the button steps on from the default; the fourth click is back at the
    // section grouping. An empty top means that the headings are not compared. The type grouping
    // has headings but no expanders at the root, unlike those by file and section.
    const struct
    {
        int grouping;
        const char *checked;
        QStringList top;
        bool decorated;
    } cycle[] = {
        {SymbolListModel::SortAlphabetically, "SymbolBrowserSortAlphabetically", {}, false},
        {SymbolListModel::GroupBySourceFile, "SymbolBrowserGroupByFile", {}, true},
        {SymbolListModel::GroupByType, "SymbolBrowserGroupByType", {"Functions", "Labels", "Sections", "Variables"},
         false},
        {SymbolListModel::GroupBySection, "SymbolBrowserGroupBySection", {}, true},
    };
    QToolButton *group = window->findChild<QToolButton *>(QStringLiteral("group"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->toolTip(), QStringLiteral("Cycle Grouping"));
    for (const auto &c : cycle) {
        SCOPED_TRACE(c.checked);
        group->click();
        EXPECT_EQ(window->grouping(), c.grouping);
        EXPECT_TRUE(action(c.checked)->isChecked());
        // The button shows the picture of the grouping in force.
        EXPECT_FALSE(action(c.checked)->icon().isNull());
        // Equal cache keys mean that both icons share the same picture data, not just that they
        // look alike.
        EXPECT_EQ(group->icon().cacheKey(), action(c.checked)->icon().cacheKey());
        EXPECT_EQ(window->list()->rootIsDecorated(), c.decorated);
        if (!c.top.isEmpty()) {
            EXPECT_EQ(names(), c.top);
        }
    }
    action("SymbolBrowserSortAlphabetically")->trigger();
    EXPECT_EQ(window->grouping(), int(SymbolListModel::SortAlphabetically));
    const QStringList flat = names();
    EXPECT_TRUE(flat.contains(QStringLiteral("abc")));
    EXPECT_TRUE(flat.contains(QStringLiteral("big_table")));
    action("SymbolBrowserGroupByFile")->trigger();
    const QStringList files = names();
    // Accepts the bare file name as a heading, or exactly one heading that contains it, for
    // instance with a directory before it.
    EXPECT_TRUE(files.contains(QStringLiteral("symbols.c")) || files.filter(QStringLiteral("symbols.c")).size() == 1)
        << files.join(QLatin1Char(',')).toStdString();
}

TEST_F(SymbolsWindowTest, TheGroupingAndTheColumnsAreEnvironmentSettingsKeptForTheNextRun)
{
    const QStringList groupings = {"Group By Section", "Group By Source File", "Group By Type", "Sort Alphabetically"};
    const QStringList shown = {"Hide", "Show"};
    // Row 0 is the grouping and rows 1 to 5 are the columns, in the order of the list's header.
    // The checks below depend on these places: rows[1] is Value and rows[3] is Size.
    const struct
    {
        const char *key, *shortName, *description, *defaultText;
        QStringList entries;
    } rows[] = {
        {"Environment/Symbol Browser/Grouping", "Sort Criteria", "Selects how to sort or group the symbols displayed.",
         "Group By Section", groupings},
        {"Environment/Symbol Browser/Display Value", "Value Field", "Selects whether the Value field is displayed.",
         "Hide", shown},
        {"Environment/Symbol Browser/Display Range", "Range Field", "Selects whether the Range field is displayed.",
         "Show", shown},
        {"Environment/Symbol Browser/Display Size", "Size Field", "Selects whether the Size field is displayed.", "Show",
         shown},
        {"Environment/Symbol Browser/Display Section", "Section Field",
         "Selects whether the Section field is displayed.", "Hide", shown},
        {"Environment/Symbol Browser/Display Data Type", "Data Type Field",
         "Selects whether the Data Type field is displayed.", "Hide", shown},
    };
    // Defined once, in this order on the options dialog's Environment page, however many windows.
    const PropertyValueList *page = environmentPropertyCategories().value(QStringLiteral("Environment"));
    ASSERT_NE(page, nullptr);
    // Taken while one window exists; after the second is made, the page must have the same size
    // and hold the same value objects.
    const qsizetype pageSize = page->size();
    std::vector<EnvironmentPropertyValue *> values;
    for (const auto &row : rows)
        values.push_back(setting(row.key));
    makeWindow();
    EXPECT_EQ(page->size(), pageSize);
    // indexOf gives -1 for a value that is not on the page, which is not greater than this start,
    // so a missing first value fails too. Later ones must each lie behind the one before, though
    // other settings may stand between.
    qsizetype previous = -1;
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(rows[i].key);
        ASSERT_NE(values[i], nullptr);
        EXPECT_EQ(setting(rows[i].key), values[i]);
        const PropertyClass *definition = values[i]->propertyClass();
        // The column settings are of the Boolean type, yet they too list their two texts, "Hide"
        // and "Show".
        EXPECT_EQ(definition->type(), i == 0 ? PropertyClass::Enumeration : PropertyClass::Boolean);
        EXPECT_EQ(definition->group(), QStringLiteral("Symbol Browser Options"));
        EXPECT_EQ(definition->shortDescription(), QLatin1String(rows[i].shortName));
        EXPECT_EQ(definition->longDescription(), QLatin1String(rows[i].description));
        EXPECT_EQ(definition->defaultValue(), QLatin1String(rows[i].defaultText));
        EXPECT_EQ(definition->enumerates(), rows[i].entries);
        EXPECT_GT(page->indexOf(values[i]), previous);
        previous = page->indexOf(values[i]);
    }

    // Each choice is in the store at once (what the next run reads: the default where nothing is).
    window->show();
    // A second reader of the same file, so the test sees what was really written and not what the
    // settings hold in memory.
    QSettings store(EnvironmentSettings::storeFileName(), QSettings::IniFormat);
    const auto stored = [&](const char *key) {
        // Without syncing first, the reader could answer from what it loaded earlier and miss the
        // latest change.
        store.sync();
        return store.value(EnvironmentSettings::keyPrefix() + QLatin1String(key),
                           setting(key)->propertyClass()->defaultValue())
            .toString();
    };
    action("SymbolBrowserSortAlphabetically")->trigger();
    EXPECT_EQ(stored(rows[0].key), QStringLiteral("Sort Alphabetically"));
    // setChecked signals just when the state changes. Value is hidden and Size shown by default,
    // so both calls are real changes.
    action("SymbolBrowserValueColumn")->setChecked(true);
    action("SymbolBrowserSizeColumn")->setChecked(false);
    EXPECT_EQ(stored(rows[1].key), QStringLiteral("Show"));
    EXPECT_EQ(stored(rows[3].key), QStringLiteral("Hide"));

    // The next run starts with them.
    window.reset();
    // With the window gone, the settings are made anew, so the choices can reach the next window
    // by way of the store alone.
    makeSettings<ARMKestrunEnvironmentSettings>();
    makeWindow();
    window->show();
    EXPECT_EQ(window->grouping(), int(SymbolListModel::SortAlphabetically));
    EXPECT_TRUE(action("SymbolBrowserSortAlphabetically")->isChecked());
    // The default columns with Value added and Size taken away.
    EXPECT_EQ(headers(), (QStringList{"Name", "Value", "Range"}));
    EXPECT_TRUE(action("SymbolBrowserValueColumn")->isChecked());
    EXPECT_FALSE(action("SymbolBrowserSizeColumn")->isChecked());

    // All and None store all five, and rebuild the list once.
    for (const bool all : {true, false}) {
        // Counted afresh for each command. "All" changes three settings here and "None" changes
        // five; a rebuild per setting would raise the count by that many instead of by one.
        const int asked = session.asked;
        action(all ? "SymbolBrowserAllFields" : "SymbolBrowserNoFields")->trigger();
        EXPECT_EQ(session.asked, asked + 1);
        // Starts at 1 to leave out the grouping, which these two commands do not touch.
        for (int i = 1; i < 6; ++i)
            EXPECT_EQ(stored(rows[i].key), all ? QStringLiteral("Show") : QStringLiteral("Hide")) << rows[i].key;
    }
    EXPECT_EQ(headers(), QStringList{"Name"});
}

TEST_F(SymbolsWindowTest, ASettingChangedElsewhereIsAppliedAtOnce)
{
    window->show();
    // As the options dialog writes them: the column and its check in the Field Chooser follow.
    int asked = session.asked;
    // The value is written without using any of the window's actions, so the window can learn of
    // it just through the setting's change.
    setting("Environment/Symbol Browser/Display Value")->setValue(QStringLiteral("Show"));
    EXPECT_EQ(headers(), (QStringList{"Name", "Value", "Range", "Size"}));
    EXPECT_TRUE(action("SymbolBrowserValueColumn")->isChecked());
    setting("Environment/Symbol Browser/Display Range")->setValue(QStringLiteral("Hide"));
    EXPECT_EQ(headers(), (QStringList{"Name", "Value", "Size"}));
    EXPECT_FALSE(action("SymbolBrowserRangeColumn")->isChecked());
    setting("Environment/Symbol Browser/Grouping")->setValue(QStringLiteral("Group By Type"));
    EXPECT_TRUE(action("SymbolBrowserGroupByType")->isChecked());
    EXPECT_FALSE(window->list()->rootIsDecorated());
    EXPECT_EQ(names(), (QStringList{"Functions", "Labels", "Sections", "Variables"}));
    // Three separate changes from outside give three rebuilds, one each; nothing gathers them.
    EXPECT_EQ(session.asked, asked + 3);

    // A grouping command rebuilds once, though its setting reports the change too.
    asked = session.asked;
    // The command writes the setting, and the setting's change comes back to the window. If both
    // rebuilt, the count would rise by two.
    action("SymbolBrowserGroupBySection")->trigger();
    EXPECT_EQ(session.asked, asked + 1);
    // Other settings leave the list alone.
    setting("Call Stack/Font")->setValue(QFont(QStringLiteral("Courier"), 15));
    EXPECT_EQ(session.asked, asked + 1);
}

TEST_F(SymbolsWindowTest, AStoredGroupingOfNoEntryChecksNoGroupingAndTheCycleGoesOnWithSourceFiles)
{
    // The window must be gone before the value is written, so that the next one meets it at its
    // start and not as a change.
    window.reset();
    setting("Environment/Symbol Browser/Grouping")->setValue(QStringLiteral("Group By Colour"));
    makeWindow();
    window->show();
    // A text that matches no entry gives -1 and does not fall back to the default grouping.
    EXPECT_EQ(window->grouping(), -1);
    for (const char *name : {"SymbolBrowserGroupBySection", "SymbolBrowserGroupByFile", "SymbolBrowserGroupByType",
                             "SymbolBrowserSortAlphabetically"})
        EXPECT_FALSE(action(name)->isChecked()) << name;
    window->findChild<QToolButton *>(QStringLiteral("group"))->click();
    // From no grouping the cycle lands on the source files, the step that otherwise follows the
    // alphabetical list.
    EXPECT_EQ(window->grouping(), int(SymbolListModel::GroupBySourceFile));
    EXPECT_TRUE(action("SymbolBrowserGroupByFile")->isChecked());
    // The step also replaces the unknown text in the setting by a proper entry.
    EXPECT_EQ(setting("Environment/Symbol Browser/Grouping")->valueText(), QStringLiteral("Group By Source File"));
}

TEST_F(SymbolsWindowTest, TheListTakesTheSymbolBrowserFontAndItsHeaderTheApplicationsFont)
{
    // Chosen in an earlier run.
    window.reset();
    setting("Symbol Browser/Font")->setValue(QFont(QStringLiteral("Courier"), 13));
    makeWindow();
    window->show();
    EXPECT_EQ(window->list()->font().family(), QStringLiteral("Courier"));
    EXPECT_EQ(window->list()->font().pointSize(), 13);
    // In Qt a child widget takes over its parent's font unless it has one of its own, so the
    // header would follow the list's font without a font set for it.
    EXPECT_EQ(window->list()->header()->font(), QApplication::font());
    // Kept for comparison: a larger font must also make the rows higher, or their text would be
    // cut.
    const int rowHeight13 = window->list()->sizeHintForRow(0);

    // Changed while the window is open; the header keeps the application's font.
    setting("Symbol Browser/Font")->setValue(QFont(QStringLiteral("Courier"), 26));
    EXPECT_EQ(window->list()->font().pointSize(), 26);
    EXPECT_GT(window->list()->sizeHintForRow(0), rowHeight13);
    EXPECT_EQ(window->list()->header()->font(), QApplication::font());

    // Emptied: the window's own font.
    setting("Symbol Browser/Font")->setValueText(QString());
    // An empty text means no choice, so the list goes back to the window's font and does not keep
    // the last one chosen.
    EXPECT_EQ(window->list()->font(), window->font());
}

TEST_F(SymbolsWindowTest, ColumnChoicesAndTheFilter)
{
    window->show();
    // Range and Size are shown by default; Value, Section and Type are not.
    EXPECT_EQ(headers(), (QStringList{"Name", "Range", "Size"}));
    action("SymbolBrowserAllFields")->trigger();
    EXPECT_EQ(headers(), (QStringList{"Name", "Value", "Range", "Size", "Section", "Type"}));
    action("SymbolBrowserNoFields")->trigger();
    EXPECT_EQ(headers(), (QStringList{"Name"}));
    // Columns chosen one by one, starting from none, take their fixed places in the header:
    // Section comes after Value, and Range and Size leave no gap.
    action("SymbolBrowserValueColumn")->setChecked(true);
    action("SymbolBrowserSectionColumn")->setChecked(true);
    EXPECT_EQ(headers(), (QStringList{"Name", "Value", "Section"}));
    for (const char *name : {"SymbolBrowserValueColumn", "SymbolBrowserRangeColumn", "SymbolBrowserSizeColumn",
                             "SymbolBrowserSectionColumn", "SymbolBrowserDataTypeColumn"}) {
        EXPECT_TRUE(action(name)->isCheckable()) << name;
    }

    // Each change of the filter text rebuilds at once.
    action("SymbolBrowserSortAlphabetically")->trigger();
    // Setting the text is enough; no Return is pressed. The list is flat at this point, so names()
    // gives the symbols themselves and not headings.
    window->filterBox()->setEditText(QStringLiteral("ab"));
    EXPECT_EQ(names(), (QStringList{"abc", "abe"}));
    window->filterBox()->setEditText(QStringLiteral("[aA]b"));
    EXPECT_EQ(names(), (QStringList{"abc", "Abd", "abe"}));
    window->filterBox()->setEditText(QString());
    // The last filter left three rows, so more than three shows that emptying the text removed it.
    EXPECT_GT(names().size(), 3);
}

TEST_F(SymbolsWindowTest, GoToDefinitionAsksTheMainWindowForTheSymbolsSourceLine)
{
    window->show();
    // A heading row opens nothing.
    window->list()->setCurrentIndex(window->model()->index(0, 0));
    // A section heading can have a symbol of its own, so the test makes sure that the one in row 0
    // has none.
    ASSERT_EQ(window->model()->symbol(window->list()->currentIndex()), nullptr);
    action("SymbolBrowserGoToDefinition")->trigger();
    EXPECT_TRUE(host.done.isEmpty());

    // The file as the debug information names it, for the main window to find, and the line; by the
    // action and by Return on the row.
    const SymbolInformation *symbol = selectSymbol("reset_handler");
    ASSERT_NE(symbol, nullptr);
    // The line and file are needed for a definition to open; without them the checks below would
    // fail for a reason other than the command.
    ASSERT_GT(symbol->line(), 0);
    ASSERT_TRUE(symbol->fileName().endsWith(QStringLiteral("/symbols.c"))) << symbol->fileName().toStdString();
    action("SymbolBrowserGoToDefinition")->trigger();
    // The key goes to the list itself, as when it has the focus. Together with the action before
    // it this must leave two equal entries in the record.
    QTest::keyClick(window->list(), Qt::Key_Return);
    const QString definition = QStringLiteral("definition %1:%2").arg(symbol->fileName()).arg(symbol->line());
    EXPECT_EQ(host.done, (QStringList{definition, definition}));

    // A symbol without a source file: the menu's entry is disabled, and the tool bar's enabled again
    // once the menu has gone.
    host.done.clear();
    ASSERT_NE(selectSymbol(".text"), nullptr);
    // A section's row is a real symbol that has no source file, which sets it apart from the
    // heading tried above.
    ASSERT_TRUE(window->model()->symbol(window->list()->currentIndex())->fileName().isEmpty());
    {
        // The caller owns the menu. The inner block ends its life before the tool bar is looked at
        // again.
        std::unique_ptr<VeskPopupMenu> menu(window->createContextMenu());
        ASSERT_FALSE(menu->actions().isEmpty());
        // The menu holds the same action object as the tool bar, not a copy, so disabling the
        // entry also disables the button until the menu is destroyed.
        EXPECT_EQ(menu->actions().first(), action("SymbolBrowserGoToDefinition"));
        EXPECT_FALSE(menu->actions().first()->isEnabled());
    }
    EXPECT_TRUE(action("SymbolBrowserGoToDefinition")->isEnabled());
    // Even when enabled, the command must do nothing for a symbol without a file.
    action("SymbolBrowserGoToDefinition")->trigger();
    EXPECT_TRUE(host.done.isEmpty());

    window->filterBox()->setEditText(QString());
    action("SymbolBrowserAllFields")->trigger();
    action("SymbolBrowserGroupBySection")->trigger();
    window->list()->expandAll();
    window->resize(760, 460);
    // mkpath makes missing parent directories too and also succeeds if the directory is already
    // there. The window is filled, expanded and resized first, because grab() draws it as it is at
    // that moment.
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    EXPECT_TRUE(window->grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/symbols-window.png")));
}


TEST_F(SymbolsWindowTest, TheCurrentSymbolsPropertiesAndTheCommandsOfItsMenu)
{
    windowstest::RecordingProperties properties;
    // The action table's entries as the main window makes them.
    QObject table;
    // The actions have table as their parent, which deletes them at the end of the test; the hash
    // just finds them by name.
    QHash<QString, QAction *> actions;
    // Each text ends in "%1", a place the window fills in. The menu below shows it removed for the
    // watch and memory entries, and replaced by a space and the quoted name for the breakpoint.
    for (const char *name : {"DebugAddToWatch", "DebugLocateMemory", "SetExpressionBreakpoint"})
        actions.insert(QLatin1String(name), new VeskAction(QLatin1String(name), QIcon(),
                                                           QLatin1String(name) + QStringLiteral("%1"),
                                                           QKeySequence(), &table, name));
    // The lookup holds a reference to the local hash, so it must be taken back before the test
    // returns.
    setNamedActionLookup([&](const QString &name) { return actions.value(name); });
    window->show();
    action("SymbolBrowserSortAlphabetically")->trigger();

    using Rows = QList<QPair<QString, QString>>;
    struct Case
    {
        const char *name;
        bool function;
    };
    // One variable and one function, because the labels of range and size and the section differ
    // between the two.
    for (const Case c : {Case{"counter", false}, Case{"reset_handler", true}}) {
        window->filterBox()->setEditText(QLatin1String(c.name));
        ASSERT_EQ(names(), QStringList{QLatin1String(c.name)});
        // Emptied just before the row becomes current, so what is recorded comes from this
        // selection and not from the previous symbol.
        properties.forget();
        window->list()->setCurrentIndex(window->model()->index(0, 0));
        const SymbolInformation *symbol = window->model()->symbol(window->model()->index(0, 0));
        ASSERT_NE(symbol, nullptr);
        ASSERT_NE(symbol->size(), 0u);
        // The order of the rows counts as well as their texts. Expected texts come from the symbol
        // itself, so this checks which rows are shown and not how a range or size is written.
        const Rows expected = {{"(Name)", c.name},
                               {"Section", c.function ? ".text" : ".data"},
                               {c.function ? "Code Range" : "Data Range", symbol->rangeText()},
                               {"File Name", symbol->fileName()},
                               {c.function ? "Code Size" : "Data Size", symbol->sizeText()},
                               {"Type", symbol->typeText()}};
        EXPECT_EQ(properties.rows(), expected) << c.name;
        EXPECT_EQ(properties.key, QStringLiteral("symbol-properties"));
        EXPECT_EQ(properties.title, QStringLiteral("Symbol Properties [%1]").arg(QLatin1String(c.name)));
        // The properties must not just be filled in but also brought to the front, under the same
        // key.
        EXPECT_EQ(properties.shown, properties.key);
    }
    // The menu of a symbol row, in its order; its commands reach the main window's side.
    window->filterBox()->setEditText(QStringLiteral("reset_handler"));
    window->list()->setCurrentIndex(window->model()->index(0, 0));
    const SymbolInformation *handler = window->model()->symbol(window->model()->index(0, 0));
    ASSERT_NE(handler, nullptr);
    ASSERT_GT(handler->line(), 0);
    std::unique_ptr<VeskPopupMenu> menu(window->createContextMenu());
    // "-" stands for a separator, and '&' marks the letter that works as the entry's keyboard
    // shortcut.
    const QStringList entries = menuEntryTexts(menu.get());
    // (the breakpoint's menu text ends with a space and the quoted name)
    EXPECT_EQ(entries, (QStringList{"Go To &Definition", "-", "DebugAddToWatch", "DebugLocateMemory",
                                    "Locate Disassembly", "SetExpressionBreakpoint \"reset_handler\"", "-",
                                    "Pr&operties"}));
    for (QAction *a : menu->actions())
        if (a->text() == QStringLiteral("Pr&operties")) {
            // Selecting the row has already set this, so it is cleared to show that the menu entry
            // sets it again.
            properties.shown.clear();
            a->trigger();
        }
    EXPECT_EQ(properties.shown, QStringLiteral("symbol-properties"));
    // Calling by name through Qt's meta-object works whatever the access of the slots. The order
    // here is the order expected in the record below.
    for (const char *slot : {"addToWatch", "locateMemory", "setExpressionBreakpoint", "locateDisassembly"})
        QMetaObject::invokeMethod(window.get(), slot);
    // Addresses are written in hexadecimal with "0x" and no leading zeros, unlike the eight digits
    // of the value column; the size is decimal. 0x8040 with 16 bytes would give "memory 0x8040
    // 16".
    EXPECT_EQ(host.done,
              (QStringList{QStringLiteral("watch symbols.c:%1 reset_handler").arg(handler->line()),
                           QStringLiteral("memory 0x%1 %2").arg(handler->address(), 0, 16).arg(handler->size()),
                           QStringLiteral("breakpoint symbols.c:%1 reset_handler").arg(handler->line()),
                           QStringLiteral("disassembly 0x%1").arg(handler->address(), 0, 16)}));

    // A heading has no properties, no menu, and its commands do nothing.
    window->filterBox()->setEditText(QString());
    action("SymbolBrowserGroupBySection")->trigger();
    host.done.clear();
    properties.forget();
    window->list()->setCurrentIndex(window->model()->index(0, 0));
    // A heading still reports to the properties, with no rows, which removes those of the symbol
    // chosen before.
    EXPECT_EQ(properties.key, QStringLiteral("symbol-properties"));
    EXPECT_TRUE(properties.rows().isEmpty());
    // The pointer is wrapped so that a menu made by mistake is deleted as well as reported.
    EXPECT_EQ(std::unique_ptr<VeskPopupMenu>(window->createContextMenu()), nullptr);
    for (const char *slot : {"addToWatch", "locateMemory", "setExpressionBreakpoint", "locateDisassembly"})
        QMetaObject::invokeMethod(window.get(), slot);
    EXPECT_TRUE(host.done.isEmpty());
    // A right click on a heading, or below the rows, after a symbol row was current: no menu opens
    // (one that did would be closed and counted).
    int menusShown = 0;
    QTimer closer;
    // An open menu may run its own event loop and hold up the test. The timer keeps firing inside
    // such a loop, so it can close the menu and let the test go on.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            ++menusShown;
            popup->close();
        }
    });
    closer.start(50);
    // The first symbol below the first heading. It is made current before each click, so a menu
    // that went by the current row and not by the place clicked would open and be counted.
    const QModelIndex symbolRow = window->model()->index(0, 0, window->model()->index(0, 0));
    ASSERT_NE(window->model()->symbol(symbolRow), nullptr);
    QWidget *viewport = window->list()->viewport();
    for (const QPoint at : {window->list()->visualRect(window->model()->index(0, 0)).center(),
                            QPoint(10, viewport->height() - 2)}) {
        window->list()->setCurrentIndex(symbolRow);
        // Scrolling views receive mouse events on their viewport, so the point is given in its
        // coordinates, together with the matching place on the screen.
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &click);
        // Long enough for the 50 ms timer to fire and find a menu that opened late.
        QTest::qWait(120);
    }
    EXPECT_EQ(menusShown, 0);
    setNamedActionLookup({});
}

namespace symbolswindow {

// Prints the window to a PDF the way the print command does and reads it back with pdftotext -layout.
struct PrintedPages
{
    // The number the window's layout reports, not one counted in the finished PDF.
    int pages = 0;
    QStringList lines;
};

// The height limits how much of the page may be used, in the writer's units. It is cut to the
// page's own height, so 1 << 20 means the full page and 1 leaves less than a line.
PrintedPages printToPdf(SymbolsWindow &window, const QString &path, int printableHeight)
{
    PrintedPages printed;
    QPdfWriter writer(path);
    // Set before painting starts, as the writer's width and height and the metrics for the layout
    // follow from the resolution.
    writer.setResolution(300);
    QPainter painter(&writer);
    PrintContext context;
    context.painter = &painter;
    context.metrics = &writer;
    context.printInterface = &window;
    // The order matters: the window prepares itself with painter and metrics, then the area is
    // set, then the pages are laid out, and pageCount() is read after that.
    window.preparePrinting(context);
    context.printableArea = QRect(0, 0, writer.width(), qMin(printableHeight, writer.height()));
    printed.pages = window.layoutPages(context);
    for (int page = 0; page < window.pageCount(); ++page) {
        // The writer opens with its first page ready, so a new page is asked for from the second
        // on; otherwise the PDF would begin with a blank one.
        if (page > 0)
            writer.newPage();
        window.printPage(page);
    }
    // Ending the painter finishes the file. It has to happen before pdftotext opens it, or the
    // program would read an incomplete PDF.
    painter.end();
    QProcess p;
    // The final "-" sends the text to standard output, where it is read without a second file.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    // pdftotext puts a form feed between pages, which would stand before the first text of the
    // next page and spoil comparisons from the start. Blank lines are dropped, but leading spaces
    // stay, as the test checks the indentation.
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            printed.lines << QString(line).remove(QLatin1Char('\f'));
    return printed;
}

} // namespace symbolswindow

using symbolswindow::PrintedPages;
using symbolswindow::printToPdf;

TEST_F(SymbolsWindowTest, PrintsEveryRowLinedUpOverPages)
{
    window->show();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("symbols.pdf"));

    // The type grouping, headings closed: every row printed, symbols indented under their heading,
    // the size column starting at one place on every line.
    action("SymbolBrowserGroupByType")->trigger();
    // Clearing all fields and then adding Size leaves two columns, so the first number behind a
    // name is its size.
    action("SymbolBrowserNoFields")->trigger();
    action("SymbolBrowserSizeColumn")->setChecked(true);
    int rows = 0;
    // One for the heading plus its symbols, counted in the model, where it makes no difference
    // whether the heading is open in the view.
    for (int r = 0; r < window->model()->rowCount(); ++r)
        rows += 1 + window->model()->rowCount(window->model()->index(r, 0));
    PrintedPages one = printToPdf(*window, pdf, 1 << 20);
    EXPECT_EQ(one.pages, 1);
    ASSERT_EQ(one.lines.size(), rows) << one.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(one.lines[0].startsWith(QStringLiteral("Functions")));
    EXPECT_TRUE(one.lines[1].startsWith(QStringLiteral("    abc")));
    // Four spaces and "abc" take up places 0 to 6, so the search from 8 begins behind the name and
    // finds the first digit of the size.
    const int sizeColumn = one.lines[1].indexOf(QRegularExpression(QStringLiteral("\\d")), 8);
    // value(0) gives an empty text if the table was not printed; the search in it then gives -1,
    // and the comparison fails instead of reading past the list.
    const QString table = one.lines.filter(QStringLiteral("big_table")).value(0);
    EXPECT_EQ(table.indexOf(QStringLiteral("4,100")), sizeColumn) << table.toStdString();

    // A printable area lower than a line still holds one row a page.
    PrintedPages low = printToPdf(*window, pdf, 1);
    // Each page must take at least one row even if it does not fit, or the layout would never get
    // to the end of the list.
    EXPECT_EQ(low.pages, rows);
    // (pdftotext lays out a page of one line without its padding.)
    ASSERT_EQ(low.lines.size(), one.lines.size());
    // Runs of blanks are reduced to one before comparing, so the texts and their order are checked
    // here but not the alignment.
    for (int i = 0; i < low.lines.size(); ++i)
        EXPECT_EQ(low.lines[i].simplified(), one.lines[i].simplified());

    // An empty list prints no page.
    window->filterBox()->setEditText(QStringLiteral("no_such_symbol"));
    // With zero pages the print loop does not run, so the window is never asked to draw a page
    // that does not exist.
    EXPECT_EQ(printToPdf(*window, pdf, 1 << 20).pages, 0);
}
