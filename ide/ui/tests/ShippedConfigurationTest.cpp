// The configuration file the IDE ships: well-formed, staged beside the programs, and filling the
// stand-in main window exactly as the file says, offscreen and on a desktop's accessibility tree.

#include "UiTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QStandardPaths>
#include "editors/codeedit/tests/XvfbServer.h"
#include "tools/testsupport/MissingTool.h"

namespace {

// The expected menu bar and tool bars, read from the file by the independent reader.
QStringList expectedFromFile()
{
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(KESTRUN_UI_TREE_SCRIPT), QStringLiteral("expect"),
                                                      shippedConfiguration(),
                                                      QStringLiteral(KESTRUN_UI_SOURCE_DIR "/tests/standin-actions.txt")});
    EXPECT_TRUE(reader.waitForFinished(30000));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().constData();
    QStringList lines = QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList indented(const QString &title, const QWidget *widget)
{
    QStringList lines{title};
    for (const QString &line : dump(widget))
        lines.append(QStringLiteral("  ") + line);
    return lines;
}

const char *const dockWindowNames[] = {
    "ProjectWindow", "MemoryUsageWindow", "PropertiesWindow", "TerminalEmulatorWindow", "favoritesWindow",
    "clipboardRingWindow", "windowsWindow", "OutputWindow", "FindWindow", "JavaScriptConsoleWindow",
    "SymbolsWindow", "BreakpointsWindow", "LocalsWindow", "GlobalsWindow", "AutosWindow", "Watch1Window",
    "Watch2Window", "Watch3Window", "Watch4Window", "Register1Window", "Register2Window", "Register3Window",
    "Register4Window", "SourceNavigator", "ThreadsWindow", "CallsWindow", "Memory1Window", "Memory2Window",
    "Memory3Window", "Memory4Window", "ExecutionTraceWindow", "ExecutionCountsWindow", "TipOfTheDayWindow",
    "BookmarksWindow", "TargetsWindow", "HelpContentsWindow", "HelpIndexWindow", "HelpSearchWindow", "ICEWindow",
    "ETMWindow", "ETBWindow", "Debug I/O Terminal"};

class ShippedConfigurationTest : public BuilderFixture
{
protected:
    void SetUp() override
    {
        BuilderFixture::SetUp();
        builder = std::make_unique<GUIBuilder>();
        ASSERT_TRUE(builder->load(shippedConfiguration()));
        setGUIBuilder(builder.get());
    }
};

} // namespace

TEST(ShippedConfigurationFileTest, IsWellFormedAndStagedBesideThePrograms)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), shippedConfiguration()});
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0);
    EXPECT_TRUE(lint.readAllStandardError().isEmpty());

    QFile source(shippedConfiguration());
    QFile staged(QStringLiteral(KESTRUN_STAGE_DIR "/bin/vesk.xml"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    ASSERT_TRUE(staged.open(QIODevice::ReadOnly));
    EXPECT_EQ(staged.readAll(), source.readAll());
}

TEST_F(ShippedConfigurationTest, MainWindowIsFilledAsTheFileSaysWithoutWarnings)
{
    StandInMainWindow main;
    makeStandInActions(&main);
    StandInObjects objects(&main);
    WarningCatcher catcher;
    const QList<VeskToolBar *> bars = fillMainWindow(*builder, main);
    objects.fillDropdowns(*builder, &main);
    EXPECT_EQ(catcher.warnings, QStringList());

    QStringList built = indented(QStringLiteral("menubar"), main.menuBar());
    for (VeskToolBar *bar : bars)
        built += indented(QStringLiteral("toolbar ") + bar->windowTitle(), bar);
    EXPECT_EQ(built, expectedFromFile());
    EXPECT_EQ(main.menuBar()->actions().size(), 9);
    EXPECT_GE(bars.size(), 8);
}

TEST_F(ShippedConfigurationTest, EveryMenuTheIdeFillsByNameIsDefinedAndFills)
{
    StandInMainWindow main;
    makeStandInActions(&main);
    StandInObjects objects(&main);
    WarningCatcher catcher;
    for (const char *name : {"WindowsMenu", "NewMenu", "OpenMenu", "PasteMenu", "DebugWindowsMenu", "VeskWindowMenu",
                             "WebBrowserTextSizeMenu", "ViewMenu", "DockTabContextMenu", "WebBrowserContextMenu",
                             "StatusBarMenu", "QuickLinksMenu"}) {
        std::unique_ptr<VeskPopupMenu> menu = builder->makeMenu(QString::fromLatin1(name), &main);
        EXPECT_GE(menu->actions().size(), 2) << name;
    }
    EXPECT_EQ(catcher.warnings, QStringList());
}

TEST_F(ShippedConfigurationTest, LayoutsPlaceOnlyDockWindowsAtKnownSites)
{
    StandInMainWindow main;
    QSet<QString> names;
    for (const char *name : dockWindowNames) {
        auto *window = new QWidget(&main);
        window->setObjectName(QString::fromLatin1(name));
        window->setWindowTitle(QString::fromLatin1(name));
        GUIBuilder::registerObject(window);
        names.insert(window->objectName());
    }
    auto *layouts = qobject_cast<QMenu *>(GUIBuilder::namedObject(QStringLiteral("WindowLayoutsMenu")));
    ASSERT_TRUE(layouts);
    ASSERT_GE(layouts->actions().size(), 2);
    WarningCatcher catcher;
    for (QAction *layout : layouts->actions()) {
        main.placed.clear();
        layout->trigger();
        EXPECT_GE(main.placed.size(), 6) << qPrintable(layout->text());
        for (const auto &place : main.placed)
            EXPECT_TRUE(names.contains(place.first)) << qPrintable(place.first);
    }
    EXPECT_EQ(catcher.warnings, QStringList());
    // The default layout puts every dock window of the IDE somewhere.
    main.placed.clear();
    builder->layoutWindows(0);
    QSet<QString> placed;
    for (const auto &place : main.placed)
        placed.insert(place.first);
    EXPECT_EQ(placed, names);
}

TEST(ShippedConfigurationDesktopTest, AccessibilityTreeOfMenusAndToolBarsEqualsTheFile)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty()
        || !QFile::exists(QStringLiteral("/usr/libexec/at-spi-bus-launcher")))
        KESTRUN_MISSING_TOOL() << "no Xvfb, session bus or accessibility bus";
    XvfbServer x(QStringLiteral("1280x1024x24"));
    ASSERT_FALSE(x.display.isEmpty()) << "Xvfb did not start";
    // The accessibility bus keeps its socket in folders of this run alone, which its processes name.
    QTemporaryDir own;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), x.display);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), own.path());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), own.path());
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QProcess run;
    run.setProcessEnvironment(env);
    // The viewer and the reader share a session bus of their own, on which the accessibility bus starts.
    run.start(QStringLiteral("dbus-run-session"),
              {QStringLiteral("--"), QStringLiteral("/usr/bin/python3"), QStringLiteral(KESTRUN_UI_TREE_SCRIPT),
               QStringLiteral("atspi"), QStringLiteral(KESTRUN_UI_VIEWER), shippedConfiguration(),
               QStringLiteral(KESTRUN_UI_SOURCE_DIR "/tests/standin-actions.txt")});
    // Each wait of the script is generous; together they stay within the test's own time limit.
    ASSERT_TRUE(run.waitForFinished(280000));
    const QByteArray output = run.readAllStandardOutput();
    if (run.exitCode() == 77)
        KESTRUN_MISSING_TOOL() << "no accessibility tree: " << output.constData();
    EXPECT_EQ(run.exitCode(), 0) << output.constData() << run.readAllStandardError().constData();
    EXPECT_TRUE(output.startsWith("equal")) << output.constData();
    // Nothing the run started outlives it: the accessibility bus's daemon and registry end with it.
    QStringList left;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile cmdline(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
        if (!pid.front().isDigit() || !cmdline.open(QIODevice::ReadOnly))
            continue;
        const QByteArray words = cmdline.readAll().replace('\0', ' ');
        if (words.contains(own.path().toUtf8()))
            left << pid + QLatin1Char(' ') + QString::fromUtf8(words);
    }
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char('\n')).toStdString();
}
