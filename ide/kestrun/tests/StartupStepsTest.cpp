// The start-up steps over a recording main window: the dock windows, the command-line file, the tip
// of the day and the widget style.

#include "ide/app/Splash.h"
#include "ide/kestrun/DockWindowTable.h"
#include "ide/kestrun/KestrunStartup.h"
#include "ide/kestrun/tests/StartupTestSupport.h"
#include "ide/windows/debug/MemoryWindow.h"
#include "ide/windows/debug/WatchWindow.h"
#include "ide/windows/tools/HelpPanes.h"
#include "ide/windows/tools/HelpSystem.h"
#include "ide/windows/tools/TipOfTheDay.h"
#include "ide/ui/UiHost.h"
#include "ui/options/PropertiesWindowInterface.h"
#include "ui/widgets/VeskStyle.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QStyle>

#include <gtest/gtest.h>

namespace {

// One row of the table that the dock window test holds against the recording main window. A row is
// matched by its index, so the order of the rows is checked as strictly as their contents.
struct ExpectedDock
{
    // Serves three lookups: the list from windowNames(), the object registered with GUIBuilder,
    // and the key that startup.window() takes in the other tests.
    const char *name;
    const char *caption;
    int position;
    bool editing;
    bool debug;
    // Need not equal the name: ExecutionTraceWindow is entered as "TraceWindow", and
    // SourceNavigator as "SourceNavigatorWindow".
    const char *sessionKey;   // null: none
};

// The 35 dock windows in creation order, as the window layouts and session files name them.
const ExpectedDock expectedDocks[] = {
    {"ProjectWindow", "Project Explorer", 4, true, false, "Project"},
    {"MemoryUsageWindow", "Memory Usage", 5, false, false, nullptr},
    {"PropertiesWindow", "Properties", 6, true, false, nullptr},
    {"TerminalEmulatorWindow", "Terminal Emulator", 3, false, false, nullptr},
    {"favoritesWindow", "Favorites", 6, false, false, nullptr},
    {"clipboardRingWindow", "Clipboard Ring", 5, false, false, nullptr},
    {"windowsWindow", "Windows", 5, false, false, nullptr},
    {"OutputWindow", "Output", 3, false, false, nullptr},
    {"FindWindow", "Find And Replace", 4, false, false, nullptr},
    {"JavaScriptConsoleWindow", "JavaScript Console", 3, false, false, nullptr},
    {"SymbolsWindow", "Symbol Browser", 5, false, false, nullptr},
    {"BreakpointsWindow", "Breakpoints", 5, false, false, "Breakpoints"},
    {"LocalsWindow", "Locals", 5, false, true, nullptr},
    {"GlobalsWindow", "Globals", 5, false, false, nullptr},
    {"AutosWindow", "Autos", 3, false, false, "Autos"},
    {"Watch1Window", "Watch 1", 3, false, false, "Watch1"},
    {"Watch2Window", "Watch 2", 3, false, false, "Watch2"},
    {"Watch3Window", "Watch 3", 3, false, false, "Watch3"},
    {"Watch4Window", "Watch 4", 3, false, false, "Watch4"},
    {"Register1Window", "Registers 1", 5, false, false, "Register1"},
    {"Register2Window", "Registers 2", 5, false, false, "Register2"},
    {"Register3Window", "Registers 3", 5, false, false, "Register3"},
    {"Register4Window", "Registers 4", 5, false, false, "Register4"},
    {"SourceNavigator", "Source Navigator", 5, false, false, "SourceNavigatorWindow"},
    {"ThreadsWindow", "Threads", 5, false, false, nullptr},
    {"CallsWindow", "Call Stack", 5, false, false, nullptr},
    {"Memory1Window", "Memory 1", 3, false, false, "Memory1"},
    {"Memory2Window", "Memory 2", 3, false, false, "Memory2"},
    {"Memory3Window", "Memory 3", 3, false, false, "Memory3"},
    {"Memory4Window", "Memory 4", 3, false, false, "Memory4"},
    {"ExecutionTraceWindow", "Execution Trace", 3, false, false, "TraceWindow"},
    {"ExecutionCountsWindow", "Execution Counts", 3, false, false, "ExecutionCountWindow"},
    {"TipOfTheDayWindow", "Tip of the Day", 3, false, false, nullptr},
    {"BookmarksWindow", "Bookmarks", 5, false, false, "Bookmarks"},
    {"TargetsWindow", "Targets", 5, true, false, nullptr},
};

} // namespace

// Adds nothing to the fixture; TEST_F needs a class of this name to group the tests. googletest
// builds a new object for each test, so the recorded calls and dock windows don't carry over.
class StartupStepsTest : public StartupFixture
{
};

TEST_F(StartupStepsTest, DockWindowsAreMadePlacedRegisteredAndEnteredInTheSession)
{
    // Declared before startup, which holds a pointer to it, so it is destroyed after it.
    Splash splash(nullptr, QPixmap(40, 20), 0, QString(), false);
    KestrunStartup startup(*window, &splash);
    startup.createDockWindows();
    // Must come second: TargetsWindow is the last row of the table, and rows are compared by
    // index.
    startup.createTargetWindow();

    // These two asserts end the test on a wrong size, before at(i) could run past the end of a
    // list. A new dock window needs a new table row and a new 35 here, in the next line and in the
    // loop.
    ASSERT_EQ(window->docked.size(), 35);
    ASSERT_EQ(startup.windowNames().size(), 35);
    // Counts the rows with a session key, 19 in the table, for the size check after the loop.
    int keys = 0;
    for (int i = 0; i < 35; ++i) {
        const ExpectedDock &e = expectedDocks[i];
        SCOPED_TRACE(e.name);
        const DockedWindow &d = window->docked.at(i);
        EXPECT_EQ(startup.windowNames().at(i), QString::fromLatin1(e.name));
        EXPECT_EQ(GUIBuilder::namedObject(QString::fromLatin1(e.name)), d.window);
        EXPECT_EQ(d.caption, QString::fromLatin1(e.caption));
        EXPECT_EQ(d.position, e.position);
        EXPECT_EQ(d.editing, e.editing);
        EXPECT_EQ(d.debug, e.debug);
        EXPECT_FALSE(d.fullScreen);
        EXPECT_EQ(d.window->parentWidget(), window->widget());
        // The icon is the view action's.
        EXPECT_FALSE(d.window->windowIcon().isNull());
        if (e.sessionKey) {
            ++keys;
            // value() gives null for an absent key, and the cast gives null for a window that is
            // no SessionObject, so two nulls would match here. The size check after the loop
            // catches the absent entry.
            EXPECT_EQ(window->sessionObjects.value(QString::fromLatin1(e.sessionKey)),
                      dynamic_cast<SessionObject *>(d.window));
        }
    }
    // Equal sizes also mean that no window without a key in the table was entered in the session.
    EXPECT_EQ(window->sessionObjects.size(), keys);
    // The whole list is compared, so any further call the recording window notes during creation
    // fails the test.
    EXPECT_EQ(window->calls, QStringList{QStringLiteral("createProjectWindow")});
    // Of the four watch and four memory windows, the first is current once all exist, not the one
    // made last.
    EXPECT_EQ(uiHost()->currentWatchWindow(), startup.window(QStringLiteral("Watch1Window")));
    EXPECT_EQ(uiHost()->currentMemoryWindow(), startup.window(QStringLiteral("Memory1Window")));
    ASSERT_NE(propertiesWindow, nullptr);
    EXPECT_EQ(propertiesWindow->propertiesWidget(), startup.window(QStringLiteral("PropertiesWindow")));

    // Only the first window of each numbered family shows its icon: the splash keeps the newest.
    EXPECT_EQ(splash.icons().size(), Splash::MaxIcons);
    // One text per row that has one, in order, ending with the targets window.
    EXPECT_EQ(startup.messages().size(), 26);
    EXPECT_EQ(startup.messages().front(), QStringLiteral("Creating Project Explorer Window..."));
    // The Autos row has index 14, so the Watch family starts at 15. Its four windows share one
    // text, which puts the registers at 16 and not 19. Three families of four save three texts
    // each: 35 - 9 = 26.
    EXPECT_EQ(startup.messages().at(15), QStringLiteral("Creating Watch Windows..."));
    EXPECT_EQ(startup.messages().at(16), QStringLiteral("Creating Register Windows..."));
    EXPECT_EQ(startup.messages().back(), QStringLiteral("Creating Target Window..."));
    // The splash screen shows the same text that startup keeps as its latest message.
    EXPECT_EQ(splash.messageText(), QStringLiteral("Creating Target Window..."));
}

TEST_F(StartupStepsTest, ViewActionFocusesItsWindow)
{
    // Stands in for the window host and notes the widgets in the order they are asked for, so the
    // test needs no real keyboard focus.
    struct FocusRecorder : UiHost
    {
        void focusWindow(QWidget *window) override { focused.append(window); }
        QList<QWidget *> focused;
    } host;
    setWindowHost(&host);
    KestrunStartup startup(*window, nullptr);
    startup.createDockWindows();
    // Needed besides the dock windows: HelpIndex and HelpSearch lead to panes of the help system,
    // which are not in the dock table.
    startup.createHelpAndScriptSystems();
    // Fired by name, as a page's action link or a script does: only activated() is emitted.
    for (const char *name : {"ShowFindWindow", "ShowMemory3Window", "ShowProjectExplorer", "HelpIndex", "HelpSearch"})
        actionTable->activate(QString::fromLatin1(name));
    // host lives on the stack, so the global pointer to it is cleared before the test returns. The
    // recorded list stays readable for the check below.
    setWindowHost(nullptr);
    EXPECT_EQ(host.focused, (QList<QWidget *>{startup.window(QStringLiteral("FindWindow")),
                                              startup.window(QStringLiteral("Memory3Window")),
                                              startup.window(QStringLiteral("ProjectWindow")), helpSystem->indexPane(),
                                              helpSystem->searchPane()}));
}

TEST_F(StartupStepsTest, HelpSystemShowsItsPanesOnTheSplashScreen)
{
    QTemporaryDir dir;
    const QString logFile = dir.filePath(QStringLiteral("splash.log"));
    // Set before the splash screen is made and kept until the last report, so that every text
    // reaches the file. It is unset afterwards because the environment belongs to the process, and
    // later tests would inherit a path in a deleted directory.
    qputenv("KESTRUN_SPLASH_LOG", QFile::encodeName(logFile));
    Splash splash(nullptr, QPixmap(40, 20), 0, QString(), false);
    // Sets the global reference that splashMessage() and splashAddPixmap() report to, apart from
    // the pointer handed to KestrunStartup. It needs no reset here, since it ends with the splash
    // screen, as SplashReferenceTest checks.
    setStartupSplash(&splash);
    KestrunStartup startup(*window, &splash);
    startup.createHelpAndScriptSystems();
    qunsetenv("KESTRUN_SPLASH_LOG");

    QFile log(logFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{"Creating Help System...", "Creating Help Contents Window...", "Creating Help Index Window...",
                           "Creating Help Search Window...", "Creating Script System..."}));
    // Five texts but three icons: only the panes add one, the help and script systems themselves
    // don't. The assert also guards the at(i) calls below.
    ASSERT_EQ(splash.icons().size(), 3);
    const QList<QWidget *> panes{helpSystem->contentsPane(), helpSystem->indexPane(), helpSystem->searchPane()};
    // Compared as images because QPixmap has no equality operator. The order must be contents,
    // index, search.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(splash.icons().at(i).toImage(), panes.at(i)->windowIcon().pixmap(QSize(16, 16)).toImage()) << i;
    // Without this, the loop would also pass if all panes carried one and the same icon.
    EXPECT_NE(splash.icons().at(0).toImage(), splash.icons().at(1).toImage());
}

TEST(SplashReferenceTest, HeldUntilTheSplashScreenGoes)
{
    // Held by pointer so that the test can destroy it halfway and go on reporting.
    auto splash = std::make_unique<Splash>(nullptr, QPixmap(40, 20), 0, QString(), false);
    // With no splash screen set, a report must simply be dropped.
    splashMessage(QStringLiteral("nobody listens"));
    setStartupSplash(splash.get());
    splashMessage(QStringLiteral("Creating Help Index Window..."));
    splashAddPixmap(QPixmap(16, 16));
    EXPECT_EQ(splash->messageText(), QStringLiteral("Creating Help Index Window..."));
    EXPECT_EQ(splash->icons().size(), 1);
    // The reports after it go nowhere: a stale reference would reach a splash screen made in the
    // freed place (or the sanitizer would catch it).
    splash.reset();
    // Never passed to setStartupSplash(), so it must stay empty even if it gets the address of the
    // first one.
    const auto other = std::make_unique<Splash>(nullptr, QPixmap(40, 20), 0, QString(), false);
    splashMessage(QStringLiteral("after"));
    splashAddPixmap(QPixmap(16, 16));
    EXPECT_TRUE(other->messageText().isEmpty());
    EXPECT_TRUE(other->icons().isEmpty());
}

// The directory part is cut off first, so the dot in "/work/v1.2/Hello" counts for nothing.
// "a.b.vzp" yields "b.vzp", which is not "vzp" and so selects no action. Case matters too: "VZP"
// selects none.
TEST(CommandLineFileTest, ExtensionIsEverythingAfterTheFirstDotOfTheFileName)
{
    const struct
    {
        const char *argument;
        const char *extension;
        CommandLineAction action;
    } cases[] = {
        {"a.vzp", "vzp", CommandLineAction::OpenSolution},
        {"/work/sample/Hello.vzp", "vzp", CommandLineAction::OpenSolution},
        {"a.b.vzp", "b.vzp", CommandLineAction::None},
        {"A.VZP", "VZP", CommandLineAction::None},
        {"x.vzq", "vzq", CommandLineAction::InstallPackage},
        {"/work/v1.2/Hello", "", CommandLineAction::None},
        {"/work/v1.2/Hello.vzp", "vzp", CommandLineAction::OpenSolution},
        {"main.c", "c", CommandLineAction::None},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(commandLineExtension(QString::fromLatin1(c.argument)), QString::fromLatin1(c.extension));
        EXPECT_EQ(commandLineActionFor(QString::fromLatin1(c.argument)), c.action);
    }
}

// A solution file wins over the startup setting. Anything else, an installed package included,
// leaves the setting to decide whether the last solution is reopened: "x.vzq" with it on installs
// first and then reopens, with it off only installs.
TEST_F(StartupStepsTest, CommandLineFileOpensInstallsOrReopensTheLastSolution)
{
    // The arguments are relative, while the main window must receive them as absolute paths under
    // the current directory.
    const QString dir = QDir::currentPath() + QLatin1Char('/');
    const struct
    {
        const char *argument;   // null: none
        bool startupAction;
        QStringList calls;
        QStringList messages;
    } cases[] = {
        {"a.vzp", true, {"openSolution " + dir + "a.vzp"}, {"Opening Solution..."}},
        {"a.vzp", false, {"openSolution " + dir + "a.vzp"}, {"Opening Solution..."}},
        {"a.b.vzp", true, {"openLastProject"}, {"Opening Last Solution..."}},
        {"A.VZP", false, {}, {}},
        {"x.vzq", true, {"installPackage " + dir + "x.vzq 1", "openLastProject"}, {"Opening Last Solution..."}},
        {"x.vzq", false, {"installPackage " + dir + "x.vzq 1"}, {}},
        {nullptr, true, {"openLastProject"}, {"Opening Last Solution..."}},
        {nullptr, false, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.argument ? c.argument : "(none)");
        setting("Environment/Startup Action")->setValue(c.startupAction);
        // The window is shared by all rows, so its record is emptied for each. The messages need
        // no clearing, because each row makes its own KestrunStartup.
        window->calls.clear();
        KestrunStartup startup(*window, nullptr);
        startup.openCommandLineFile(c.argument ? QString::fromLatin1(c.argument) : QString());
        EXPECT_EQ(window->calls, c.calls);
        EXPECT_EQ(QStringList(startup.messages()), c.messages);
    }
}

TEST_F(StartupStepsTest, TipOfTheDayFollowsTheStoredDayAndIndex)
{
    KestrunStartup startup(*window, nullptr);
    // The tip window is one of the dock windows, so it exists only after this call.
    startup.createDockWindows();
    auto *tip = qobject_cast<TipOfTheDay *>(startup.window(QStringLiteral("TipOfTheDayWindow")));
    ASSERT_NE(tip, nullptr);
    // A fixed day passed in as today keeps the rows independent of the clock.
    const QDate today(2026, 12, 16);
    const struct
    {
        const char *storedDate;
        int storedIndex;
        bool showAtStartup;
        // Both the tip on display and the index stored afterwards. Index 4 stays 4 on the same day
        // and becomes 5 on another; 14 is the last and wraps to 1, as 0 is the greeting. An empty
        // date gives 0 whatever the index, so 7 becomes 0.
        int shown;
    } cases[] = {
        {"", 0, true, 0},             // the first start greets
        {"", 7, false, 0},
        {"2026-12-16", 4, true, 4},   // the same day, the same tip
        {"2026-12-15", 4, true, 5},   // a new day, the next one
        {"2025-12-16", 13, false, 14},
        {"2026-12-01", 14, true, 1},  // past the last, tip 1 and not the greeting
        {"yesterday", 2, true, 3},    // a date that does not parse is another day
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.storedDate);
        setting("Environment/General/Tip of the Day/Date")->setValue(QString::fromLatin1(c.storedDate));
        setting("Environment/General/Tip of the Day/Index")->setValue(c.storedIndex);
        setting("Environment/General/Tip of the Day/Show at Startup")->setValue(c.showAtStartup);
        // createDockWindows() has already recorded a call, and earlier rows may have added
        // showWindow, so the record is emptied before each step.
        window->calls.clear();
        startup.showTipOfTheDay(today);
        EXPECT_EQ(tip->currentTip(), c.shown);
        // The index and date are stored even when the window stays hidden: with the setting off,
        // 13 still moves on to 14.
        EXPECT_EQ(setting("Environment/General/Tip of the Day/Index")->intValue(), c.shown);
        EXPECT_EQ(setting("Environment/General/Tip of the Day/Date")->valueText(), QStringLiteral("2026-12-16"));
        EXPECT_EQ(window->calls, c.showAtStartup ? QStringList{QStringLiteral("showWindow Tip of the Day 1")}
                                                 : QStringList{});
    }
}

// The text may stand anywhere in the path, even in a directory name such as "/home/nostyle", but
// only in lower case: "NoStyle" still gets the style.
TEST(WidgetStyleTest, InstalledUnlessThePathHoldsNostyle)
{
    const struct
    {
        const char *path;
        bool veskStyle;
    } cases[] = {
        {"/opt/kestrun/bin/kestrun", true},
        {"/opt/kestrun/bin/kestrun-nostyle", false},
        {"/home/nostyle/kestrun/bin/kestrun", false},
        {"/opt/kestrun/bin/kestrun-NoStyle", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        // The application style outlives a row. Without this reset, the VeskStyle from the first
        // row would still be there in the second, which expects none.
        QApplication::setStyle(QStringLiteral("Fusion"));
        installWidgetStyle(QString::fromLatin1(c.path));
        EXPECT_EQ(qobject_cast<VeskStyle *>(QApplication::style()) != nullptr, c.veskStyle);
    }
    // The last row installs VeskStyle, so the plain style is put back for tests that run later in
    // the process.
    QApplication::setStyle(QStringLiteral("Fusion"));
}
