// Start-up's dock windows in the product's main window: each in its dock site, registered by name
// and entered in the session table under its key; the ARM window's folder macros; the F1 key.

#include "ide/kestrun/DockWindowTable.h"
#include "ide/kestrun/KestrunMainWindow.h"
#include "ide/kestrun/KestrunStartup.h"
#include "build/ARMBuildSystem.h"
#include "build/DiagnosticParser.h"
#include "foundation/FileUtil.h"
#include "foundation/Macros.h"
#include "foundation/PropertyClass.h"
#include "ide/mainwindow/VeskWindowActions.h"
#include "ide/mainwindow/VeskWindowDocking.h"
#include "ide/ui/DeferredWindow.h"
#include "ide/ui/GUIBuilder.h"
#include "ide/ui/UiHost.h"
#include "ide/windows/base/DebugSessionInterface.h"
#include "ide/windows/debug/DisplayWindow.h"
#include "ide/windows/debug/ETBWindow.h"
#include "ide/windows/debug/ETMWindow.h"
#include "ide/windows/debug/ICEWindow.h"
#include "ide/windows/debug/MemoryWindow.h"
#include "ide/windows/debug/SymbolsWindow.h"
#include "ide/windows/debug/WatchWindow.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskDockSite.h"
#include "ui/widgets/VeskStatusBar.h"
#include "ui/widgets/VeskTabGroup.h"
#include "ide/mainwindow/tests/PackageTestSupport.h"
#include "ide/mainwindow/tests/VeskWindowFixture.h"
#include "ide/windows/project/ProjectWindow.h"
#include "ide/windows/tools/BuildLog.h"
#include "ide/windows/tools/FindFilesDialog.h"
#include "ide/windows/tools/HelpSystem.h"
#include "ide/windows/tools/OutputWindow.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "editors/codeedit/CodeEdit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

class KestrunMainWindowTest : public VeskWindowFixture
{
protected:
    std::unique_ptr<VeskWindow> makeWindow() override { return std::make_unique<KestrunMainWindow>(); }
    KestrunMainWindow &mainWindow() { return static_cast<KestrunMainWindow &>(window()); }
    // Start-up's steps as far as the connections.
    static void startUp(KestrunStartup &startup)
    {
        startup.createDockWindows();
        startup.createHelpAndScriptSystems();
        startup.createTargetWindow();
        startup.loadConfigurationAndConnect();
    }
    // Start-up as far as the layout on the main window, with the build log it adopts.
    struct StartedUp
    {
        explicit StartedUp(KestrunMainWindow &main) : window(main), startup(window, nullptr)
        {
            startUp(startup);
            startup.restoreLayout();
        }
        BuildLog log{nullptr, "#Build_Log"};
        KestrunStartupWindow window;
        KestrunStartup startup;
    };
};

TEST_F(KestrunMainWindowTest, StartUpLeavesThirtyFiveDocksByNameAndSessionKey)
{
    BuildLog log(nullptr, "#Build_Log");
    KestrunMainWindow &main = mainWindow();
    KestrunStartupWindow startupWindow(main);
    KestrunStartup startup(startupWindow, nullptr);
    startUp(startup);
    startup.restoreLayout();

    QList<const DockWindowRow *> rows;
    for (const DockWindowRow &row : dockWindowRows)
        rows.append(&row);
    rows.append(&targetWindowRow);
    ASSERT_EQ(startup.windowNames().size(), 35);
    QStringList keys;
    for (const DockWindowRow *row : rows) {
        SCOPED_TRACE(row->name);
        QWidget *window = startup.window(QString::fromLatin1(row->name));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(GUIBuilder::namedObject(QString::fromLatin1(row->name)), window);
        EXPECT_TRUE(main.isAncestorOf(window));
        EXPECT_EQ(settings().dockSite(window), int(row->position));
        if (row->sessionKey)
            keys.append(QString::fromLatin1(row->sessionKey));
    }
    keys.sort();
    EXPECT_EQ(main.sessionObjects().keys(), keys);
    EXPECT_EQ(keys.size(), 19);
    EXPECT_EQ(startup.window(QStringLiteral("ProjectWindow")), theProjectWindow);
    // The connection step gives the output window the build log and the target log as pages.
    auto *output = qobject_cast<OutputWindow *>(startup.window(QStringLiteral("OutputWindow")));
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->logNames(), (QStringList{QStringLiteral("&Build Log"), QStringLiteral("&Target Log")}));
    EXPECT_TRUE(output->isAncestorOf(&log));
    EXPECT_EQ(main.sessionObjects().value(QStringLiteral("Project")), dynamic_cast<SessionObject *>(theProjectWindow));
}

TEST_F(KestrunMainWindowTest, StartUpHandsTheMainWindowAPaneForEveryDockWindow)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("main.c"));
    QFile(file).open(QIODevice::WriteOnly);
    BuildLog log(nullptr, "#Build_Log");
    KestrunMainWindow &main = mainWindow();
    KestrunStartupWindow startupWindow(main);
    KestrunStartup startup(startupWindow, nullptr);
    startUp(startup);

    QList<const DockWindowRow *> rows;
    for (const DockWindowRow &row : dockWindowRows)
        rows.append(&row);
    rows.append(&targetWindowRow);
    EXPECT_EQ(main.panes().names(), startup.windowNames());
    for (const DockWindowRow *row : rows) {
        const QString name = QString::fromLatin1(row->name);
        SCOPED_TRACE(row->name);
        Pane *pane = main.panes().pane(name);
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane, startup.pane(name));
        ASSERT_EQ(pane->widget(), startup.window(name));
        EXPECT_FALSE(pane->displayName().isEmpty());
        EXPECT_EQ(pane->displayName(), pane->widget()->windowTitle());
        if (row->caption) {
            EXPECT_EQ(pane->displayName(), QString::fromLatin1(row->caption));
        }
        // Only the output window, showing the build log, has results to step through.
        const bool steps = name == QLatin1String("OutputWindow");
        EXPECT_EQ(pane->canNext(), steps);
        EXPECT_EQ(pane->canPrevious(), steps);
    }

    // The output pane is the one handed over; its next steps the build log it shows.
    OutputPane *output = main.outputPane();
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output, dynamic_cast<OutputPane *>(main.panes().pane(QStringLiteral("OutputWindow"))));
    EXPECT_EQ(main.outputWindow(), output->widget());
    ASSERT_TRUE(output->isCurrentLog(QStringLiteral("&Build Log")));
    log.setDiagnosticParser(new GCCDiagnosticParser);
    log.setWorkingDirectory(dir.path());
    log.processOutput(file + QStringLiteral(":4:1: error: 'y' undeclared"));
    QSignalSpy located(&log, &BuildLog::locateResult);
    output->goToNext();
    ASSERT_EQ(located.size(), 1);
    EXPECT_EQ(located.first().at(0).value<DiagnosticData>().line, 4);

    // A pane whose window is gone is no longer found.
    auto *gone = new QWidget;
    main.panes().add(QStringLiteral("GoneWindow"), dockPane(gone));
    EXPECT_EQ(main.panes().pane(QStringLiteral("GoneWindow"))->widget(), gone);
    delete gone;
    EXPECT_EQ(main.panes().pane(QStringLiteral("GoneWindow")), nullptr);
}

namespace {

// Where a dock window's tab is: site, position in the tab bar, whether shown and current.
struct TabPlace
{
    int site = -1;
    int index = -1;
    bool shown = false;
    bool current = false;
};

TabPlace tabPlace(VeskWindow &main, QWidget *window)
{
    for (int i = 0; i < 7; ++i) {
        VeskTabGroup *group = main.dockSite(i) ? main.dockSite(i)->tabGroup() : nullptr;
        if (group && group->indexOf(window) >= 0)
            return {i, group->indexOf(window), group->isTabShown(window), group->currentPage() == window};
    }
    return {};
}

int objectsOfClass(QObject &root, const QMetaObject *windowClass)
{
    int count = 0;
    for (QObject *object : root.findChildren<QObject *>())
        count += object->metaObject()->inherits(windowClass) ? 1 : 0;
    return count;
}

// A window start-up leaves to a stand-in: the dock-window table's and the ARM register windows.
struct DeferredCase
{
    QString name;
    const char *viewAction;
    const QMetaObject *windowClass;
    int site;
    bool fromTable;   // with an icon and a pane, and start-up knows it by name
};

QList<DeferredCase> deferredCases()
{
    QList<DeferredCase> cases;
    for (const DockWindowRow &row : dockWindowRows)
        if (const QMetaObject *windowClass = deferredWindowClass(row)) {
            EXPECT_FALSE(row.showInEditing) << row.name;
            cases.append({QString::fromLatin1(row.name), row.viewAction, windowClass, int(row.position), true});
        }
    cases.append({QStringLiteral("ICEWindow"), "ShowEmbeddedICEWindow", &ICEWindow::staticMetaObject, 3, false});
    cases.append({QStringLiteral("ETMWindow"), "ShowETMWindow", &ETMWindow::staticMetaObject, 3, false});
    cases.append({QStringLiteral("ETBWindow"), "ShowETBWindow", &ETBWindow::staticMetaObject, 3, false});
    return cases;
}

} // namespace

// Windows no layout shows at start are stand-ins in their tabs until their view command shows
// them: then the window takes the stand-in's tab, name, pane and settings, once.
TEST_F(KestrunMainWindowTest, AWindowNotShownAtStartIsBuiltInItsStandInsTabByItsViewCommand)
{
    KestrunMainWindow &main = mainWindow();
    StartedUp started(main);
    KestrunStartup &startup = started.startup;

    for (const DeferredCase &c : deferredCases()) {
        SCOPED_TRACE(qPrintable(c.name));
        QPointer<DeferredWindow> standIn = qobject_cast<DeferredWindow *>(GUIBuilder::registeredObject(c.name));
        ASSERT_NE(standIn, nullptr);
        // Others of the class are those built already (the first memory window, an earlier row's).
        const int others = objectsOfClass(main, c.windowClass);
        const TabPlace before = tabPlace(main, standIn);
        EXPECT_EQ(before.site, c.site);
        EXPECT_FALSE(before.shown);
        const QString caption = standIn->windowTitle();
        EXPECT_FALSE(caption.isEmpty());
        EXPECT_EQ(standIn->windowIcon().isNull(), !c.fromTable);
        EXPECT_EQ(settings().dockSite(standIn), c.site);

        auto *view = qobject_cast<VeskAction *>(GUIBuilder::namedObject(QString::fromLatin1(c.viewAction)));
        ASSERT_NE(view, nullptr);
        view->activate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(standIn.isNull());
        auto *window = qobject_cast<QWidget *>(GUIBuilder::registeredObject(c.name));
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->metaObject()->inherits(c.windowClass));
        EXPECT_EQ(objectsOfClass(main, c.windowClass), others + 1);
        const TabPlace after = tabPlace(main, window);
        EXPECT_EQ(after.site, before.site);
        EXPECT_EQ(after.index, before.index);
        EXPECT_TRUE(after.shown);
        EXPECT_TRUE(after.current);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), caption);
        EXPECT_EQ(window->windowIcon().isNull(), !c.fromTable);
        EXPECT_EQ(settings().dockSite(window), c.site);
        if (c.fromTable) {
            EXPECT_EQ(startup.window(c.name), window);
            ASSERT_NE(main.panes().pane(c.name), nullptr);
            EXPECT_EQ(main.panes().pane(c.name)->widget(), window);
            EXPECT_EQ(startup.pane(c.name), main.panes().pane(c.name));
        }

        // Hidden and shown again by its command: the same window.
        main.hideWindow(window);
        EXPECT_FALSE(tabPlace(main, window).shown);
        view->activate();
        EXPECT_EQ(GUIBuilder::registeredObject(c.name), window);
        EXPECT_EQ(objectsOfClass(main, c.windowClass), others + 1);
        EXPECT_TRUE(tabPlace(main, window).shown);
    }
}

// A stand-in's tab brought to the front builds the window there once the showing is over; what
// the window would have heard while hidden (an invalidate of the connection step's rows, the debug
// session's) it finds out of date, and the connection rows of its class reach it.
TEST_F(KestrunMainWindowTest, AStandInShownByItsTabOrAskedForIsTheWindowWithItsConnections)
{
    KestrunMainWindow &main = mainWindow();
    StartedUp started(main);
    KestrunStartup &startup = started.startup;
    main.show();

    // Shown by its tab: built when the events are handled, in the front of its site.
    auto *symbolsStandIn = qobject_cast<DeferredWindow *>(GUIBuilder::registeredObject(QStringLiteral("SymbolsWindow")));
    ASSERT_NE(symbolsStandIn, nullptr);
    emit main.currentExecutableChanged();
    const TabPlace before = tabPlace(main, symbolsStandIn);
    VeskTabGroup *group = main.dockSite(before.site)->tabGroup();
    main.dockSite(before.site)->show();
    group->showPage(symbolsStandIn, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<SymbolsWindow *>(group->currentPage()) != nullptr; }, 2000));
    auto *symbols = qobject_cast<SymbolsWindow *>(group->currentPage());
    EXPECT_EQ(group->indexOf(symbols), before.index);
    EXPECT_TRUE(group->isTabShown(symbols));
    EXPECT_EQ(GUIBuilder::namedObject(QStringLiteral("SymbolsWindow")), symbols);
    // Invalidated before it was built, it filled when it showed; hidden, a changed executable marks
    // it out of date through the row connected when it was built.
    EXPECT_TRUE(symbols->isUpToDate());
    main.hideWindow(symbols);
    emit main.currentExecutableChanged();
    EXPECT_FALSE(symbols->isUpToDate());

    // Asked for by name while hidden: built at once. One that heard nothing is up to date, as one
    // built at start would be; one that heard the session's invalidate is out of date.
    DebugSessionInterface *session = debugSessionInterface();
    ASSERT_NE(session, nullptr);
    auto *globals = qobject_cast<DisplayWindow *>(GUIBuilder::namedObject(QStringLiteral("GlobalsWindow")));
    ASSERT_NE(globals, nullptr);
    EXPECT_FALSE(globals->isVisible());
    EXPECT_TRUE(globals->isUpToDate());
    ASSERT_NE(qobject_cast<DeferredWindow *>(GUIBuilder::registeredObject(QStringLiteral("LocalsWindow"))), nullptr);
    emit session->invalidateDisplayWindows();
    EXPECT_FALSE(globals->isUpToDate());
    auto *locals = qobject_cast<DisplayWindow *>(startup.window(QStringLiteral("LocalsWindow")));
    ASSERT_NE(locals, nullptr);
    EXPECT_FALSE(locals->isVisible());
    EXPECT_FALSE(locals->isUpToDate());
}

// A stand-in's session entry: what a session file gives it the window reads when it is built, and
// writing the session builds the window to write its part.
TEST_F(KestrunMainWindowTest, AStandInsSessionStateWaitsForItsWindowAndWritingTheSessionBuildsIt)
{
    KestrunMainWindow &main = mainWindow();
    StartedUp started(main);
    const auto isStandIn = [](const char *name) {
        return qobject_cast<DeferredWindow *>(GUIBuilder::registeredObject(QString::fromLatin1(name))) != nullptr;
    };
    const auto part = [](SessionObject *session) {
        QDomDocument document;
        QDomElement element = document.createElement(QStringLiteral("Part"));
        document.appendChild(element);
        session->save(document, element);
        return document.toString();
    };
    SessionObject *second = main.sessionObjects().value(QStringLiteral("Register2"));
    SessionObject *third = main.sessionObjects().value(QStringLiteral("Register3"));
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    ASSERT_TRUE(isStandIn("Register2Window"));
    ASSERT_TRUE(isStandIn("Register3Window"));

    // Written while a stand-in: the window is built and writes what a new one writes.
    const QString fresh = part(second);
    EXPECT_FALSE(isStandIn("Register2Window"));
    EXPECT_TRUE(fresh.contains(QStringLiteral("<RegisterWindow ")));
    EXPECT_EQ(part(dynamic_cast<SessionObject *>(started.startup.window(QStringLiteral("Register2Window")))), fresh);

    // Read while a stand-in: kept until the window is built, which then writes it back.
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QStringLiteral(
        "<Part><RegisterWindow visibleGroups=\"Core\" openNodes=\"r0\" binaryNodes=\"\" octalNodes=\"\""
        " decimalNodes=\"r1\" unsignedNodes=\"\" asciiNodes=\"\"/></Part>")));
    QDomElement element = document.documentElement();
    third->load(document, element);
    EXPECT_TRUE(isStandIn("Register3Window"));
    auto *view = qobject_cast<VeskAction *>(GUIBuilder::namedObject(QStringLiteral("ShowRegister3Window")));
    ASSERT_NE(view, nullptr);
    view->activate();
    ASSERT_FALSE(isStandIn("Register3Window"));
    auto *window = dynamic_cast<SessionObject *>(GUIBuilder::namedObject(QStringLiteral("Register3Window")));
    ASSERT_NE(window, nullptr);
    const QString loaded = part(window);
    EXPECT_TRUE(loaded.contains(QStringLiteral("visibleGroups=\"Core\"")));
    EXPECT_TRUE(loaded.contains(QStringLiteral("decimalNodes=\"r1\"")));
    // The entry reads and writes for the window from then on.
    EXPECT_EQ(part(third), loaded);
    third->load(document, element = document.createElement(QStringLiteral("Part")));
    EXPECT_EQ(part(third), part(window));
    EXPECT_FALSE(part(window).contains(QStringLiteral("Core")));

    // Watches, or being the current watch window, are state a window must hold at once: the
    // editors' line changes move the watches, new watches go to the current one.
    const auto watchPart = [&](const char *key, const QString &text) {
        QDomDocument watches;
        EXPECT_TRUE(watches.setContent(text));
        QDomElement root = watches.documentElement();
        main.sessionObjects().value(QString::fromLatin1(key))->load(watches, root);
    };
    watchPart("Watch2", QStringLiteral("<Part><Watches active=\"0\"/></Part>"));
    EXPECT_TRUE(isStandIn("Watch2Window"));
    watchPart("Watch3", QStringLiteral("<Part><Watches active=\"1\"/></Part>"));
    ASSERT_FALSE(isStandIn("Watch3Window"));
    EXPECT_EQ(uiHost()->currentWatchWindow(), GUIBuilder::namedObject(QStringLiteral("Watch3Window")));
    watchPart("Watch4", QStringLiteral("<Part><Watches active=\"0\"><Watchpoint filename=\"a.c\" linenumber=\"3\""
                                       " name=\"n\" expression=\"n\" radix=\"10\"/></Watches></Part>"));
    ASSERT_FALSE(isStandIn("Watch4Window"));
    EXPECT_TRUE(part(main.sessionObjects().value(QStringLiteral("Watch4"))).contains(QStringLiteral("expression=\"n\"")));
    // Closing the solution empties the built ones and passes the stand-in by.
    main.closeSolution();
    EXPECT_TRUE(isStandIn("Watch2Window"));
    EXPECT_FALSE(part(main.sessionObjects().value(QStringLiteral("Watch4"))).contains(QStringLiteral("Watchpoint")));
}

// The first watch and memory windows are the current ones from the start but stand-ins until the
// current one is asked for or they are shown: then the window built is the current one, once.
TEST_F(KestrunMainWindowTest, TheFirstWatchAndMemoryWindowsAreCurrentAndBuiltWhenAskedForOrShown)
{
    KestrunMainWindow &main = mainWindow();
    StartedUp started(main);
    const auto standIn = [](const char *name) {
        return qobject_cast<DeferredWindow *>(GUIBuilder::registeredObject(QString::fromLatin1(name)));
    };
    QPointer<DeferredWindow> watchStandIn = standIn("Watch1Window");
    QPointer<DeferredWindow> memoryStandIn = standIn("Memory1Window");
    ASSERT_NE(watchStandIn, nullptr);
    ASSERT_NE(memoryStandIn, nullptr);
    EXPECT_TRUE(uiHost()->standsInForCurrentWatchWindow(watchStandIn));
    EXPECT_TRUE(uiHost()->standsInForCurrentMemoryWindow(memoryStandIn));

    // A session that only makes it current again, and another window's building and going, leave
    // the stand-in.
    QDomDocument session;
    ASSERT_TRUE(session.setContent(QStringLiteral("<Part><Watches active=\"1\"/></Part>")));
    QDomElement part = session.documentElement();
    main.sessionObjects().value(QStringLiteral("Watch1"))->load(session, part);
    delete started.startup.window(QStringLiteral("Watch2Window"));
    EXPECT_NE(standIn("Watch1Window"), nullptr);

    // Asked for: built in the stand-in's place and current.
    WatchWindow *watch = uiHost()->currentWatchWindow();
    ASSERT_NE(watch, nullptr);
    EXPECT_EQ(GUIBuilder::registeredObject(QStringLiteral("Watch1Window")), watch);
    EXPECT_EQ(started.startup.window(QStringLiteral("Watch1Window")), watch);
    EXPECT_TRUE(uiHost()->isCurrentWatchWindow(watch));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watchStandIn.isNull());
    EXPECT_EQ(uiHost()->currentWatchWindow(), watch);

    // Shown by its command first: the window shown is the current one.
    auto *view = qobject_cast<VeskAction *>(GUIBuilder::namedObject(QStringLiteral("ShowMemory1Window")));
    ASSERT_NE(view, nullptr);
    view->activate();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(memoryStandIn.isNull());
    auto *memory = qobject_cast<MemoryWindow *>(GUIBuilder::registeredObject(QStringLiteral("Memory1Window")));
    ASSERT_NE(memory, nullptr);
    EXPECT_TRUE(uiHost()->isCurrentMemoryWindow(memory));
    EXPECT_EQ(uiHost()->currentMemoryWindow(), memory);
    EXPECT_EQ(objectsOfClass(main, &MemoryWindow::staticMetaObject), 1);

    // The current one gone, there is none.
    delete memory;
    EXPECT_EQ(uiHost()->currentMemoryWindow(), nullptr);
}

// The find-in-files dialog is made by the first find in files, once, and reports to the status bar.
TEST_F(KestrunMainWindowTest, TheFindInFilesDialogIsMadeByTheFirstFindInFiles)
{
    KestrunMainWindow &main = mainWindow();
    StartedUp started(main);
    const auto dialogs = [&] { return main.findChildren<FindFilesDialog *>(); };
    EXPECT_TRUE(dialogs().isEmpty());
    // Ending with no search made: nothing to stop.
    EXPECT_FALSE(main.stopSearches());
    EXPECT_TRUE(dialogs().isEmpty());

    main.findInFiles();
    ASSERT_EQ(dialogs().size(), 1);
    QPointer<FindFilesDialog> dialog = dialogs().front();
    EXPECT_TRUE(dialog->isVisible());
    dialog->hide();
    main.findInProjectDirectoryFiles();
    EXPECT_EQ(dialogs().size(), 1);
    EXPECT_TRUE(dialog->isVisible());
    emit dialog->message(QStringLiteral("3 matches"));
    EXPECT_EQ(main.veskStatusBar()->currentMessage(), QStringLiteral("3 matches"));
    dialog->hide();
}

TEST_F(KestrunMainWindowTest, TheARMBuildOffersTheLoadFormatsAndFollowsTheRelease15Settings)
{
    QTemporaryDir dir;
    const QString old15 = dir.filePath(QStringLiteral("old 1.5"));
    const QString solution = dir.filePath(QStringLiteral("S.vzp"));
    const auto writeSolution = [&](const char *name) {
        QFile file(solution);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("<!DOCTYPE Kestrun_Project_File>\n<solution Name=\"") + name +
                   "\" version=\"1\"/>\n");
    };
    BuildLog log(nullptr, "#Build_Log");
    KestrunMainWindow &main = mainWindow();
    KestrunStartupWindow startupWindow(main);
    KestrunStartup startup(startupWindow, nullptr);
    startup.createDockWindows();
    startup.createTargetWindow();
    startup.loadConfigurationAndConnect();
    startup.restoreLayout();
    auto *build = dynamic_cast<ARMBuildSystem *>(theBuildSystem);
    ASSERT_NE(build, nullptr);
    const auto expectFolders = [](const QString &folder) {
        EXPECT_EQ(globalMacroValue(QStringLiteral("VeskDir")), folder);
        EXPECT_EQ(globalMacroValue(QStringLiteral("PackagesDir")), folder);
        EXPECT_EQ(globalMacroValue(QStringLiteral("TargetsDir")), folder + QStringLiteral("/targets"));
        EXPECT_EQ(globalMacroValue(QStringLiteral("SamplesDir")), folder + QStringLiteral("/samples"));
    };

    // An externally built program's load file is one of the formats the targets window loads.
    EXPECT_EQ(build->property(StandardBuildSystem::ExternalLoadFileType)->enumerates(),
              (QStringList{QStringLiteral("Detect"), QStringLiteral("bin"), QStringLiteral("ihex"), QStringLiteral("hex"),
                           QStringLiteral("tihex"), QStringLiteral("srec"), QStringLiteral("elf")}));

    // With no solution open only the macros and the build's compatibility follow.
    settings().value(EnvironmentSetting::ARMBuild15InstallDirectory)->setValue(old15);
    settings().value(EnvironmentSetting::ARMBuildGenerate15CommandLine)->setValue(true);
    expectFolders(old15);
    EXPECT_TRUE(build->compatibility15());
    EXPECT_FALSE(theProjectSystem->hasSolution());

    // An open solution is read again, so what changed on disk since it was opened shows.
    writeSolution("Before");
    main.openSolution(solution);
    ASSERT_TRUE(theProjectSystem->hasSolution());
    EXPECT_EQ(theProjectSystem->root()->getProperty(QStringLiteral("Name")), QStringLiteral("Before"));
    writeSolution("After");
    settings().value(EnvironmentSetting::ARMBuildGenerate15CommandLine)->setValue(false);
    expectFolders(installDir());
    EXPECT_FALSE(build->compatibility15());
    ASSERT_TRUE(theProjectSystem->hasSolution());
    EXPECT_EQ(theProjectSystem->root()->getProperty(QStringLiteral("Name")), QStringLiteral("After"));
}

namespace {

// Counts the application's help requests on their way to the main window.
class CountingHelp : public ContextHelpProvider
{
public:
    explicit CountingHelp(ContextHelpProvider &to) : m_to(to) {}
    void helpHelpClicked() override
    {
        ++asked;
        m_to.helpHelpClicked();
    }
    int asked = 0;

private:
    ContextHelpProvider &m_to;
};

void writeHelpSource(const QString &folder, const char *name, const QByteArray &text)
{
    QFile file(folder + QLatin1Char('/') + QLatin1String(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

TEST_F(KestrunMainWindowTest, F1ByKeyShowsTheEditorsWordAndTheFocusedDockWindowsPageOnce)
{
    // Help pages that the documentation tool indexes into the installation's html folder.
    ScopedInstallation installation;
    QTemporaryDir source;
    writeHelpSource(source.path(), "contents.xml",
                    "<contents><content url=\"home.htm\"><content url=\"gizmo.htm\"/>"
                    "<content url=\"ide_breakpoint_window.htm\"/></content></contents>");
    writeHelpSource(source.path(), "home.htm", "<html><head><title>Home</title></head><body>Welcome.</body></html>");
    writeHelpSource(source.path(), "gizmo.htm",
                    "<html><head><title>Gizmo</title></head><body>gizmo gizmo gizmo</body></html>");
    writeHelpSource(source.path(), "ide_breakpoint_window.htm",
                    "<html><head><title>Breakpoints</title></head><body>The breakpoints window.</body></html>");
    const QString html = installation.file(QStringLiteral("html"));
    QProcess drossel;
    drossel.setWorkingDirectory(source.path());
    drossel.start(QStringLiteral(KESTRUN_STAGE_DIR "/bin/drossel"),
                  {"contents.xml", html, ".", "-bc", html + "/contents.bin"});
    ASSERT_TRUE(drossel.waitForFinished(60000));
    ASSERT_EQ(drossel.exitCode(), 0) << drossel.readAllStandardError().toStdString();

    BuildLog log(nullptr, "#Build_Log");
    KestrunMainWindow &main = mainWindow();
    KestrunStartupWindow startupWindow(main);
    KestrunStartup startup(startupWindow, nullptr);
    startUp(startup);
    ASSERT_NE(helpSystem, nullptr);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    // The application object takes the key; the action only shows it in the menu.
    CountingHelp counting(main);
    VeskApplication::setContextHelpProvider(&counting);
    QAction *action = actionNamed("HelpF1Help");
    ASSERT_NE(action, nullptr);
    QSignalSpy triggered(action, &QAction::triggered);
    QSignalSpy shown(helpSystem, &HelpSystem::helpSelectionChanged);
    const auto pressF1 = [&](QWidget *focus) {
        focus->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == focus; }, 2000));
        counting.asked = 0;
        triggered.clear();
        shown.clear();
        QTest::keyClick(focus, Qt::Key_F1);
        EXPECT_EQ(counting.asked, 1);
        EXPECT_EQ(triggered.size(), 0);
    };

    // In an editor: the word at the caret, looked up in the index, shows its page.
    QTemporaryDir sources;
    const QString file = sources.filePath(QStringLiteral("main.c"));
    writeHelpSource(sources.path(), "main.c", "int gizmo;\n");
    CodeEdit *editor = main.openTextFile(Path(file), false, Edit::Writable);
    ASSERT_NE(editor, nullptr);
    editor->setCaret(QCodeBufferPosition(0, 5));
    pressF1(editor);
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(main.currentURL(), html + QStringLiteral("/gizmo.htm"));

    // In a dock window: the page named after the window.
    QWidget *breakpoints = startup.window(QStringLiteral("BreakpointsWindow"));
    ASSERT_NE(breakpoints, nullptr);
    main.focusWindow(breakpoints);
    QWidget *inside = breakpoints->focusProxy() ? breakpoints->focusProxy() : breakpoints;
    for (QWidget *child : breakpoints->findChildren<QWidget *>())
        if (child->focusPolicy() != Qt::NoFocus && child->isVisible()) {
            inside = child;
            break;
        }
    pressF1(inside);
    EXPECT_EQ(shown.size(), 0);
    EXPECT_EQ(main.currentURL(), html + QStringLiteral("/ide_breakpoint_window.htm"));

    VeskApplication::setContextHelpProvider(&main);
}
