// The IDE's script contexts as the main window equips them, and its keyboard-macro commands.

#include "VeskWindowFixture.h"

#include "debugger/script/JavaScriptConsole.h"
#include "editors/codeedit/CodeEdit.h"
#include "foundation/HException.h"
#include "ide/actions/Actions.h"
#include "ide/base/VeskScriptSystem.h"
#include "ide/scripting/IdeScriptHooks.h"
#include "ide/windows/debug/BreakpointWindow.h"
#include "script/ESContext.h"
#include "ui/widgets/VeskAction.h"

#include <QApplication>
#include <QTest>

#include <memory>

namespace {

// Collects what the scripts Echo.
class RecordingConsole : public JavaScriptConsoleInterface
{
public:
    RecordingConsole() { setJavaScriptConsole(this); }
    ~RecordingConsole() override { setJavaScriptConsole(nullptr); }
    void appendText(const QString &text) override { lines << text; }
    QStringList lines;
};

// A context as the JavaScript console keeps one; it stops once stopAfter instructions have run.
class ConsoleContext : public ESContext
{
public:
    bool keepRunning() override { return stopAfter < 0 || --stopAfter > 0; }
    int stopAfter = -1;
};

const char *const objectsScript =
    "Script.Echo(typeof Vesk.Delay + ' ' + typeof Vesk.SetError + ' ' + typeof WScript.Echo + ' ' +"
    " typeof Script.Arguments + ' ' + typeof Breakpoint.enable + ' ' + typeof Debug.go);";
const QString objectsSeen = QStringLiteral("function function function object function function");

} // namespace

class VeskWindowScriptsTest : public VeskWindowFixture
{
protected:
    // The window with its breakpoints window, as start-up places it.
    VeskWindow &windowWithBreakpoints()
    {
        VeskWindow &w = window();
        if (!m_breakpoints)
            m_breakpoints = new BreakpointWindow(&w);
        return w;
    }

    std::unique_ptr<ConsoleContext> console()
    {
        auto context = std::make_unique<ConsoleContext>();
        ESContext::create(nullptr, context.get());
        windowWithBreakpoints().initScriptContext(context.get());
        return context;
    }

    BreakpointWindow *m_breakpoints = nullptr;
    RecordingConsole m_console;
};

TEST_F(VeskWindowScriptsTest, MenuItemAndConsoleScriptsSeeTheIdeObjectsAndEchoReachesTheConsole)
{
    windowWithBreakpoints();
    EXPECT_TRUE(runMenuItemScript(QString::fromLatin1(objectsScript), QStringLiteral("Menu item")));
    auto context = console();
    const ESCompletion completion = context->evaluate(QString::fromLatin1(objectsScript));
    EXPECT_EQ(completion.type, ESCompletion::Normal);
    EXPECT_EQ(m_console.lines, QStringList({objectsSeen, objectsSeen}));
}

TEST_F(VeskWindowScriptsTest, SetErrorEndsTheScriptWithItsTextAndDebugRunControlIsNotSupported)
{
    auto context = console();
    try {
        context->evaluate(QStringLiteral("Vesk.SetError(42); Script.Echo('after');"));
        ADD_FAILURE() << "SetError did not throw";
    } catch (const HException &e) {
        EXPECT_EQ(e.message(), "42");
    }
    // The context stays usable, and the debugger's run methods say why they do nothing.
    EXPECT_EQ(context->evaluate(QStringLiteral("try { Debug.go(); } catch (e) { Script.Echo(e.message); }")).type,
              ESCompletion::Normal);
    ASSERT_EQ(m_console.lines.size(), 1);
    EXPECT_TRUE(m_console.lines[0].contains(QStringLiteral("Debug.go is not supported"))) << m_console.lines[0].toStdString();
}

TEST_F(VeskWindowScriptsTest, DelayOfAnyLengthEndsAtAStopRequest)
{
    auto context = console();
    // -1 converts to 4294967295 ms. The script's few instructions use few of the 30 looks at the
    // stop request: the rest are the delay's, which ends when the request comes.
    context->stopAfter = 30;
    const ESCompletion completion = context->evaluate(QStringLiteral("Vesk.Delay(-1); Script.Echo('after');"));
    EXPECT_EQ(completion.type, ESCompletion::Normal);
    EXPECT_EQ(context->stopAfter, 0);
    EXPECT_TRUE(m_console.lines.isEmpty());
    context->stopAfter = -1;
    EXPECT_EQ(context->evaluate(QStringLiteral("Vesk.Delay('x'); Vesk.Delay(2.9); Script.Echo('done');")).type,
              ESCompletion::Normal);
    EXPECT_EQ(m_console.lines, QStringList{QStringLiteral("done")});
}

TEST_F(VeskWindowScriptsTest, BreakpointObjectSetsAndClearsLineBreakpointsAndGroups)
{
    auto context = console();
    auto run = [&](const char *script) {
        const ESCompletion completion = context->evaluate(QString::fromLatin1(script));
        EXPECT_EQ(completion.type, ESCompletion::Normal) << script << context->toString(completion.value).toStdString();
    };
    auto stateAt = [&](const char *file, int line) {
        BreakpointListItem *item = m_breakpoints->findLineBreakpoint(QString::fromLatin1(file), line);
        return item ? item->state : 1;
    };
    run("Breakpoint.enable('main.c', 10); Breakpoint.enable('main.c', 10);");
    EXPECT_EQ(m_breakpoints->breakpoints().size(), 1);
    EXPECT_EQ(stateAt("main.c", 10), 2);
    run("Breakpoint.disable('main.c', 10); Breakpoint.disable('main.c', 11); Breakpoint['delete']('x.c', 1);");
    EXPECT_EQ(stateAt("main.c", 10), 3);
    EXPECT_EQ(m_breakpoints->breakpoints().size(), 1);
    run("Breakpoint.setgroup('Loop'); Breakpoint.enable('loop.c', 3); Breakpoint.enable('loop.c', 4);"
        " Breakpoint.disablegroup('Loop');");
    EXPECT_EQ(m_breakpoints->findLineBreakpoint(QStringLiteral("loop.c"), 3)->group, QStringLiteral("Loop"));
    EXPECT_EQ(stateAt("loop.c", 3), 3);
    EXPECT_EQ(stateAt("loop.c", 4), 3);
    run("Breakpoint.enablegroup('Loop'); Breakpoint.deletegroup('Loop'); Breakpoint.deletegroup('None');"
        " Breakpoint['delete']('main.c', 10);");
    EXPECT_TRUE(m_breakpoints->breakpoints().isEmpty());
    EXPECT_FALSE(m_breakpoints->groups().contains(QStringLiteral("Loop")));
    EXPECT_EQ(m_breakpoints->activeGroup(), QString::fromLatin1(BreakpointWindow::DefaultGroup));
}

TEST_F(VeskWindowScriptsTest, MacroCommandsMoveTheStartKeyToStopAndNeedACodeEditorToStart)
{
    VeskWindow &w = window();
    Actions &a = *actionTable;
    const QKeySequence startKey = a.MacroStartRecording->shortcut();
    ASSERT_EQ(startKey, QKeySequence(QStringLiteral("Ctrl+Shift+R")));
    // No code editor has the focus: nothing changes.
    w.startRecording();
    EXPECT_TRUE(a.MacroStartRecording->isEnabled());
    EXPECT_EQ(CodeEdit::recorderState(), int(CodeEdit::RecorderIdle));
    w.stopRecording();
    EXPECT_EQ(a.MacroStartRecording->shortcut(), startKey);
    EXPECT_TRUE(a.MacroStopRecording->shortcut().isEmpty());
}

TEST_F(VeskWindowScriptsTest, MacrosRecordPauseStopPlayAndCancelInTheFocusedEditor)
{
    VeskWindow &w = window();
    w.show();
    w.activateWindow();
    CodeEdit *edit = w.newUntitledTextFile(QStringLiteral("Text%1.txt"));
    edit->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    Actions &a = *actionTable;

    w.startRecording();
    EXPECT_EQ(CodeEdit::recorderState(), int(CodeEdit::RecorderRecording));
    EXPECT_FALSE(a.MacroStartRecording->isEnabled());
    EXPECT_FALSE(a.MacroPlayRecording->isEnabled());
    EXPECT_TRUE(a.MacroPauseRecording->isEnabled() && a.MacroStopRecording->isEnabled()
                && a.MacroCancelRecording->isEnabled());
    EXPECT_EQ(a.MacroStopRecording->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+R")));
    QTest::keyClicks(edit, QStringLiteral("ab"));
    a.MacroPauseRecording->setChecked(true);
    w.pauseRecording(true);
    QTest::keyClicks(edit, QStringLiteral("-"));
    w.pauseRecording(false);
    QTest::keyClicks(edit, QStringLiteral("c"));
    w.stopRecording();
    EXPECT_FALSE(a.MacroPauseRecording->isChecked());
    EXPECT_TRUE(a.MacroPlayRecording->isEnabled());
    w.playRecording();
    EXPECT_EQ(edit->text(), QStringLiteral("ab-cabc"));

    w.startRecording();
    QTest::keyClicks(edit, QStringLiteral("z"));
    w.cancelRecording();
    w.playRecording();
    EXPECT_EQ(edit->text(), QStringLiteral("ab-cabcz"));
    EXPECT_EQ(a.MacroStartRecording->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+R")));
}
