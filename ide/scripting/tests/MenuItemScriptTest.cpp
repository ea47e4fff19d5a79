// Scripts of menu items run through the IDE's script system: their error boxes over the main window,
// "&Stop JavaScript" ending an endless loop, and the actions switched back after every run.
#include "ScriptingTestSupport.h"

#include "script/tests/TestHost.h"

#include "ide/ui/GUIBuilder.h"
#include "ui/widgets/VeskPopupMenu.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QTest>

namespace {

// Each test gets a new window, hooks, host and recorder. The order of the members matters: the
// hooks take the window's address when they are built, and are destroyed before it, since members
// go in reverse order.
class MenuItemScripts : public ::testing::Test
{
protected:
    MenuItemScripts() : hooks(&window)
    {
        // Makes Host available to the test scripts in the contexts the script system prepares
        // through the hooks.
        hooks.setContextInitializer([this](ESContext *context, VeskScriptSystem &) { host.registerIn(context); });
        window.show();
    }

    // The state required after a run of whatever outcome: nothing running, run enabled, stop
    // disabled.
    void expectIdle()
    {
        EXPECT_FALSE(VeskScriptSystem::instance().isRunning());
        EXPECT_TRUE(window.run->isEnabled());
        EXPECT_FALSE(window.stop->isEnabled());
    }

    StandInMainWindow window;
    IdeScriptHooks hooks;
    TestHost host;
    BoxRecorder recorder;
};

// Every row runs in a new item and must give exactly one box and no script output; the item Fine
// then runs after it to prove that the system still accepts scripts.
TEST_F(MenuItemScripts, ErrorsShowTheirBoxOverTheMainWindowAndTheMenuGoesOn)
{
    struct Row
    {
        const char *script;
        const char *box;
    };
    // A thrown Error shows its message alone, while a thrown string, number or array is converted
    // to text after "Uncaught exception: ", so [1, 'x'] gives 1,x.
    const Row rows[] = {
        {"throw new Error('abc');", "Script Runtime Error: abc"},
        {"throw 'abc';", "Script Runtime Error: Uncaught exception: abc"},
        {"throw 1.5;", "Script Runtime Error: Uncaught exception: 1.5"},
        {"throw [1, 'x'];", "Script Runtime Error: Uncaught exception: 1,x"},
        {"var o = {};\no.f();", "Script Runtime Error: line 2: not a function object"},
        // a syntax error: its box and nothing else
        {"Host.print('never';", "Script Runtime Error: line 1: expected ) found ;"},
    };
    QAction *fine = window.addScriptItem(QStringLiteral("Fine"), QStringLiteral("Host.print('fine');"));
    // Only the first row's box is saved, as the recorder clears this path once it has taken the
    // picture.
    recorder.screenshot = QStringLiteral(KESTRUN_SCREENS_DIR "/script_runtime_error.png");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.script);
        recorder.boxes.clear();
        recorder.parents.clear();
        host.output.clear();
        window.addScriptItem(QStringLiteral("Item"), QString::fromUtf8(row.script))->trigger();
        EXPECT_EQ(recorder.boxes, QStringList{QString::fromUtf8(row.box)});
        EXPECT_EQ(recorder.parents.value(0), &window);
        EXPECT_TRUE(host.output.isEmpty());
        expectIdle();
        fine->trigger();
        EXPECT_EQ(host.output, QStringLiteral("fine\n"));
        EXPECT_EQ(recorder.boxes.size(), 1);
    }
}

// The trigger of the endless item returns only when its script ends, so everything done during the
// loop is queued on timers beforehand; they fire because menu item scripts run with events
// processed.
TEST_F(MenuItemScripts, StopJavaScriptEndsAnEndlessLoopAndTheNextScriptRuns)
{
    QAction *endless = window.addScriptItem(QStringLiteral("Endless"), QStringLiteral("Host.print('looping');\nfor (;;) {}"));
    QAction *other = window.addScriptItem(QStringLiteral("Other"), QStringLiteral("Host.print('other');"));
    bool runningState = false;
    // While the loop runs: another item is refused, then "&Stop JavaScript" is chosen from its menu.
    QTimer::singleShot(50, &window, [&] {
        runningState = VeskScriptSystem::instance().isRunning() && window.stop->isEnabled() && !window.run->isEnabled();
        other->trigger();
        window.debugMenu->popup(window.mapToGlobal(QPoint(10, 10)));
        // popup() returns at once, and the key is sent 50 ms later, when the menu is up; S is the
        // mnemonic of "&Stop JavaScript".
        QTimer::singleShot(50, &window, [&] { QTest::keyClick(window.debugMenu, Qt::Key_S); });
    });
    QElapsedTimer clock;
    clock.start();
    endless->trigger();
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_TRUE(runningState);
    // The one box belongs to the refused item; the stop itself shows none.
    EXPECT_EQ(recorder.boxes, QStringList{"Error: Script already running."});
    EXPECT_EQ(host.output, QStringLiteral("looping\n"));
    expectIdle();

    other->trigger();
    EXPECT_EQ(host.output, QStringLiteral("looping\nother\n"));
    EXPECT_EQ(recorder.boxes.size(), 1);
    expectIdle();
}

TEST_F(MenuItemScripts, ClosingTheScriptsEditorEndsItWithAnError)
{
    auto *editor = new QWidget(&window, Qt::Window);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->show();
    QPointer<QWidget> watch(editor);
    QTimer::singleShot(30, editor, &QWidget::close);
    // Run from inside an event loop, as the IDE's commands run, so that the deferred deletion of the
    // closed window follows the rules it meets there.
    bool result = true;
    QEventLoop loop;
    QTimer::singleShot(0, &window, [&] {
        result = VeskScriptSystem::instance().runScript(QStringLiteral("for (;;) {}"), true, editor, QStringLiteral("loop.js"));
        loop.quit();
    });
    loop.exec();
    // result began as true, so false here proves that runScript() returned and reported the
    // failure.
    EXPECT_FALSE(result);
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(recorder.boxes, QStringList{"Script Runtime Error: line 1: loop.js was closed while the script was running"});
    expectIdle();
}

// The two failures take different ways: exhaust is reported by the script system with a line
// number, while fail gets past it to the catch-all in runMenuItemScript(), which puts the item's
// name before the text.
TEST_F(MenuItemScripts, AFailureEscapingTheSystemIsShownNotThrown)
{
    window.addScriptItem(QStringLiteral("Failing Host"), QStringLiteral("Host.exhaust();"))->trigger();
    window.addScriptItem(QStringLiteral("Broken"), QStringLiteral("Host.fail('gone');"))->trigger();
    ASSERT_EQ(recorder.boxes.size(), 2);
    EXPECT_EQ(recorder.boxes[0], QStringLiteral("Script Runtime Error: line 1: out of memory"));
    EXPECT_EQ(recorder.boxes[1], QStringLiteral("Script Fatal Error: Broken: unknown failure"));
    expectIdle();
}

} // namespace

// Takes the whole path from configuration text to box: the builder makes the menu, its items call
// the window host, which is the fixture's window, and that calls runMenuItemScript().
TEST_F(MenuItemScripts, ConfigurationItemsRunTheirScriptThroughTheSystem)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("vesk.xml"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<ui><definemenu name='ToolsMenu'><item text='Hello' script=\"Host.print('from menu');\"/>"
            "<item text='Broken' script=\"throw 'abc';\"/></definemenu></ui>");
    f.close();
    GUIBuilder builder;
    ASSERT_TRUE(builder.load(file));
    std::unique_ptr<VeskPopupMenu> menu = builder.makeMenu(QStringLiteral("ToolsMenu"));
    ASSERT_EQ(menu->actions().size(), 2);
    menu->actions()[0]->trigger();
    EXPECT_EQ(host.output, QStringLiteral("from menu\n"));
    menu->actions()[1]->trigger();
    EXPECT_EQ(recorder.boxes, QStringList{QStringLiteral("Script Runtime Error: Uncaught exception: abc")});
    expectIdle();
}
