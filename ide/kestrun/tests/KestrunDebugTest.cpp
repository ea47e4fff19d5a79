// Debugging the sample in the IDE on the simulator target: F5 stops at main, the steps move the
// execution marker, the program's output reaches the debug I/O terminal and the session ends when
// the program exits.

#include "IdeSessionFixture.h"

#include "editors/codeedit/CodeEdit.h"
#include "editors/codeedit/LineBreakpoints.h"
#include "editors/codeedit/QCodeBuffer.h"
#include "editors/veskedit/DisassemblyCodeEdit.h"
#include "editors/veskedit/VeskCodeEdit.h"
#include "editors/veskedit/VeskCodeEditHost.h"
#include "debugger/core/SymbolicDebuggerInterface.h"
#include "debuginfo/ElfDwarfFile.h"
#include "editors/diff/VerifyDiffDialog.h"
#include "ide/actions/Actions.h"
#include "ide/mainwindow/DebugDialogs.h"
#include "ide/ui/UiHost.h"
#include "ide/windows/debug/AutosWindow.h"
#include "ide/windows/debug/MemoryWindow.h"
#include "ide/windows/debug/QuickWatchDialog.h"
#include "ide/windows/debug/TargetWindow.h"
#include "ide/windows/debug/WatchWindow.h"
#include "ide/windows/targets/TargetIOServerWindow.h"
#include "project/ProjectSystem.h"
#include "target/TargetIOServer.h"
#include "target/TargetInterface.h"
#include "target/TargetMemoryInterface.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskStatusBar.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QRegularExpression>
#include <QDir>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Gives the 1-based number of the first line of the file that contains the text, or -1 when the
// file cannot be opened or no line matches. The editors count lines from 0, which is why the tests
// compare it with executionLine() + 1.
int lineOf(const QString &file, const char *text)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The file is read afresh on each call, so the number fits what is on disk at that moment,
    // including a main.c that a test has just rewritten or moved away.
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(text))
            return i + 1;
    return -1;
}

} // namespace

// Tests on the fixture's window and its copy of the sample. Most of them go through the same
// sequence: copy the sample, open it, build, activate DebugStartActive, wait for stopped(), then
// drive the session through actions or window calls until runState() is Idle again.
class KestrunDebugTest : public IdeSessionFixture
{
protected:
    // Reads the window's run state at the moment of the call. A start or a step completes through
    // the event queue, so the tests wait on this instead of testing it once.
    bool stopped() { return mainWindow().runState() == DebuggerHost::Stopped; }
    // The sample copied, opened, shown, built and started (Debug > Start Debugging), stopped at main:
    // the path of its main.c.
    QString debugSampleToMain()
    {
        // The copy comes first because the tests rewrite sources, builds and solution files; what
        // they spoil is the copy and not the sample itself.
        const QString solution = copySample();
        openSample(solution);
        VeskWindow &w = mainWindow();
        w.show();
        // EXPECT is used here because a googletest ASSERT can only stand in a function returning
        // void. A failure is therefore recorded while the function runs on, and the callers check
        // HasFailure() straight after the call before they rely on the stop.
        EXPECT_TRUE(w.build(7));
        actionTable->DebugStartActive->activate();
        EXPECT_TRUE(idetest::waitUntil([&] { return stopped(); }));
        // The solution file lies in the sample's folder, so its absolute path without the file
        // name, with /src/main.c added, names the copied source and not the original.
        return QFileInfo(solution).absolutePath() + QStringLiteral("/src/main.c");
    }
};

// The plain session from start to end: a start, one step, then a run to the exit. Each part
// depends on where the one before it left the program, so their order cannot be changed.
TEST_F(KestrunDebugTest, F5StopsAtMainAndTheProgramRunsToItsEndInTheTerminal)
{
    const QString solution = copySample();
    openSample(solution);
    VeskWindow &w = mainWindow();
    const QString main = QFileInfo(solution).absolutePath() + QStringLiteral("/src/main.c");
    ASSERT_TRUE(w.build(7));
    ASSERT_TRUE(actionTable->DebugStartActive->isEnabled());
    actionTable->DebugStartActive->activate();
    ASSERT_TRUE(idetest::waitUntil([&] { return stopped(); })) << "state " << w.runState();
    // The editor holding the execution marker is fetched anew after each stop, since a stop may be
    // shown in another editor than the last one; it is null when no editor holds the marker.
    CodeEdit *edit = executionEditor();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->path().fileName(), QStringLiteral("main.c"));
    EXPECT_EQ(edit->executionLine() + 1, lineOf(main, "console_init();"));
    // F5 now continues.
    EXPECT_EQ(actionTable->DebugGo->shortcut(), QKeySequence(Qt::Key_F5));

    // The marker stands on console_init(), so stepping over runs that call to its end and the next
    // stop is on the printf. Stepping into it would stop inside console_init instead, as the auto
    // step test sees.
    actionTable->DebugStepOver->activate();
    ASSERT_TRUE(idetest::waitUntil([&] { return stopped(); }));
    edit = executionEditor();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->executionLine() + 1, lineOf(main, "printf(\"%s\\n\", greeting);"));

    // The printf has not run yet at this stop. Its text can reach the terminal only after the
    // continue, and the output is read once Idle shows that the program has exited.
    actionTable->DebugGo->activate();
    ASSERT_TRUE(idetest::waitUntil([&] { return w.runState() == DebuggerHost::Idle; }));
    auto *terminal = mainWindow().debugTerminalWindow()->terminal();
    EXPECT_TRUE(terminal->outputSoFar().contains(QStringLiteral("Hello from the Cortex-M3 board")))
        << terminal->outputSoFar().toStdString();
}

// Checks that a program blocked in fgets costs nothing while it waits: its execution count stands
// still and the input request is not repeated. The two passes end the wait in the two ways a user
// can, by typing a line and by stopping the session.
TEST_F(KestrunDebugTest, AProgramWaitingForInputWaitsOnTheEventQueueUntilTypedOrStopped)
{
    const QString solution = copySample();
    const QString main = QFileInfo(solution).absolutePath() + QStringLiteral("/src/main.c");
    {
        // The sample's main.c is replaced before the solution is opened and built, so that the
        // project builds this program from the start. The inner block closes the file, which
        // flushes the text to disk before the build reads it.
        QFile f(main);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("#include <stdio.h>\n"
                "int main(void)\n{\n  char line[40];\n  printf(\"name?\\n\");\n"
                "  if (fgets(line, sizeof line, stdin))\n    printf(\"got %s\", line);\n  return 7;\n}\n");
    }
    openSample(solution);
    VeskWindow &w = mainWindow();
    ASSERT_TRUE(w.build(7));
    TargetIOServerTerminal *terminal = mainWindow().debugTerminalWindow()->terminal();
    // The server may not exist before the first session, so a null here is allowed. The loop looks
    // again once the program has stopped, and only then insists on having one.
    auto *server = mainWindow().findChild<TargetIOServer *>();

    // The typed pass comes first and leaves "got Kestrun" in the same terminal. The second pass
    // expects that text to be absent, so it also checks that a new session does not begin with the
    // old output.
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped while waiting" : "typed while waiting");
        actionTable->DebugStartActive->activate();
        ASSERT_TRUE(idetest::waitUntil([&] { return stopped(); })) << "state " << w.runState();
        if (!server)
            server = mainWindow().findChild<TargetIOServer *>();
        ASSERT_NE(server, nullptr);
        int requests = 0;
        // The server outlives a pass of the loop while the counter it writes to does not, so the
        // connection is kept in order to be cut at the end of the pass.
        QMetaObject::Connection counting =
            QObject::connect(server, &TargetIOServer::inputRequested, [&] { ++requests; });
        // The wait runs inside the program's request: what the user does there comes from timers.
        std::uint32_t executedWhenWaiting = 0;
        int requestsWhenWaiting = 0;
        int ticks = 0;
        bool idleWhileWaiting = true;
        // Stands in for the user. It fires every 20 ms from the event queue, so it can fire during
        // the program's wait only if that wait lets the queue run, which is part of what is
        // tested.
        QTimer user;
        user.setInterval(20);
        QObject::connect(&user, &QTimer::timeout, [&] {
            // Ticks before the program has reached fgets are not counted; ticks therefore numbers
            // the firings during the wait and not the time since the start.
            if (!terminal->isWaiting())
                return;
            TargetInterface *target = mainWindow().connectedTarget();
            // The first tick of the wait records the execution count and the number of requests.
            // The next four, with ticks at 2 to 5, compare against them, and the one that brings
            // ticks to 6 acts as the user: about 100 ms of waiting are observed.
            if (ticks++ == 0) {
                executedWhenWaiting = target->executionCount();
                requestsWhenWaiting = requests;
                return;
            }
            // A few turns of the event queue later the program has not run on, nor asked again.
            if (ticks < 6) {
                // The earlier result is carried along with &&, so a single tick that saw the
                // program run on or ask again makes the whole pass fail, even when later ticks
                // look right.
                idleWhileWaiting = idleWhileWaiting && target->executionCount() == executedWhenWaiting &&
                                   requests == requestsWhenWaiting;
                return;
            }
            // The timer is stopped before the user's action, because that action can turn the
            // event queue itself and a further tick would type or stop a second time.
            user.stop();
            if (stop)
                w.debugStopClicked();
            else
                terminal->type(QStringLiteral("Kestrun\n"));
        });
        // The timer has to run before the program is continued. The wait happens inside the
        // continued program's request, so code placed after DebugGo cannot be relied on to act
        // during it.
        user.start();
        actionTable->DebugGo->activate();
        ASSERT_TRUE(idetest::waitUntil([&] { return w.runState() == DebuggerHost::Idle; })) << "state " << w.runState();
        QObject::disconnect(counting);
        // Guards the next check: idleWhileWaiting starts as true and would also hold if the
        // program had never waited, in which case ticks would still be 0.
        EXPECT_GE(ticks, 6);
        EXPECT_TRUE(idleWhileWaiting);
        // One request waited; typing or stopping answered it without the program asking round again.
        EXPECT_LE(requests, 2);
        EXPECT_FALSE(terminal->isWaiting());
        EXPECT_TRUE(terminal->outputSoFar().contains(QStringLiteral("name?"))) << terminal->outputSoFar().toStdString();
        // One check serves both passes: with stop false the echoed line must be there, with stop
        // true it must not, because the program was ended before fgets could return a line.
        EXPECT_EQ(terminal->outputSoFar().contains(QStringLiteral("got Kestrun")), !stop)
            << terminal->outputSoFar().toStdString();
    }
}

// The source is spoiled before anything has been built, so each start finds an out of date project
// without a program. The three answers to the question then lead to three outcomes, each of which
// has to leave the window idle.
TEST_F(KestrunDebugTest, AnOutOfDateProjectIsBuiltOnlyWhenTheUserSaysSoAndFailedStartsLeaveTheIDEIdle)
{
    const QString solution = copySample();
    openSample(solution);
    VeskWindow &w = mainWindow();
    const QString main = QFileInfo(solution).absolutePath() + QStringLiteral("/src/main.c");
    QFile source(main);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // The unspoiled text is kept in memory because it is needed twice: as the base of the broken
    // version and to mend the file at the end.
    const QByteArray good = source.readAll();
    source.close();
    // The ASSERT returns from this lambda only; the test itself goes on with the failure recorded.
    auto writeMain = [&](const QByteArray &text) {
        QFile f(main);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    // The missing semicolon after return is a syntax error, so a build attempted from here fails.
    // The rest of the file stays as it was, which keeps console_init() on the line the last part
    // looks for.
    writeMain(good + "\nint broken(void) { return }\n");

    const struct
    {
        // The button that answers the "out of date" question; a different question would be
        // answered with Ok and then fail the check that just one was asked.
        int answer;
        const char *shown; // the error shown ends with it; none for nullptr
        const char *logged; // the build log's last result line
    } cases[] = {
        {VeskMessageBox::Cancel, nullptr, nullptr},
        {VeskMessageBox::No, "/Cortex-M3 Debug/Hello.elf does not exist.", nullptr},
        {VeskMessageBox::Yes, nullptr, "Build failed"},
    };
    // Cancel gives up the start, No goes on to a program that is not there, and Yes builds and
    // fails. None of them produces Hello.elf, so no row changes what the next one finds.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        // The questions and the build log gather over the whole test. Both are cleared before each
        // start, or the counts and the search for "Build failed" would see the rows before.
        asked.clear();
        log().clear();
        answerer = [&](const WindowQuestion &q) {
            return q.text.contains(QStringLiteral("out of date")) ? c.answer : int(VeskMessageBox::Ok);
        };
        actionTable->DebugStartActive->activate();
        QCoreApplication::processEvents();
        EXPECT_EQ(w.runState(), 0);
        // Has to be an ASSERT: the next lines read asked[0] and asked.last(), which must not be
        // done on an empty list.
        ASSERT_GE(asked.size(), 1);
        EXPECT_TRUE(asked[0].text.contains(QStringLiteral("out of date"))) << asked[0].text.toStdString();
        // The failure is shown as errors are (on the status bar by default), and nothing else is asked.
        EXPECT_EQ(asked.size(), 1) << asked.last().text.toStdString();
        if (c.shown) {
            EXPECT_TRUE(w.veskStatusBar()->currentMessage().endsWith(QString::fromLatin1(c.shown)))
                << w.veskStatusBar()->currentMessage().toStdString();
        }
        // Only whether logged is null matters here: the log must hold "Build failed" in the row
        // that builds and must not in the two rows that do not.
        EXPECT_EQ(log().allText().contains(QStringLiteral("Build failed")), c.logged != nullptr)
            << log().allText().toStdString();
    }

    // Mended outside the IDE (the editor the failed build opened takes the file again unasked),
    // the same command builds and stops at main.
    settings().value(EnvironmentSetting::TextEditorConfirmModifiedFileReload)->setValue(false);
    writeMain(good);
    // Replaces the answerer of the loop, so that the start now gets Yes to the out of date
    // question and builds the mended source.
    answerer = [](const WindowQuestion &) { return int(VeskMessageBox::Yes); };
    actionTable->DebugStartActive->activate();
    ASSERT_TRUE(idetest::waitUntil([&] { return stopped(); })) << "state " << w.runState();
    ASSERT_NE(executionEditor(), nullptr);
    EXPECT_EQ(executionEditor()->executionLine() + 1, lineOf(main, "console_init();"));
    w.debugStopClicked();
    EXPECT_EQ(w.runState(), 0);
}

// Runs one built program under seven combinations of the two settings and a breakpoint of the
// user's. The program is built once; only the settings and the breakpoint change between the
// sessions.
TEST_F(KestrunDebugTest, TheInitialBreakpointFollowsItsSettings)
{
    const QString solution = copySample();
    openSample(solution);
    VeskWindow &w = mainWindow();
    const QString main = QFileInfo(solution).absolutePath() + QStringLiteral("/src/main.c");
    // The doubled backslash makes the search text contain a backslash and an n, as the C source
    // spells the newline. A real newline character could not be found, since lineOf compares line
    // by line.
    const int printLine = lineOf(main, "printf(\"%s\\n\", greeting);");
    ASSERT_TRUE(w.build(7));
    LineBreakpoints *breakpoints = lineBreakpoints();
    ASSERT_NE(breakpoints, nullptr);

    const struct
    {
        const char *when, *expression;
        bool breakpointOnPrint;
        // Lines are counted from 1 by lineOf, which leaves 0 free to mean that no stop is
        // expected.
        int stopLine; // 0: the program runs to its end
    } cases[] = {
        {"Always", "main", false, lineOf(main, "console_init();")},
        {"Always", "main", true, lineOf(main, "console_init();")},
        {"Only With No Breakpoints Set", "main", true, printLine},
        {"Only With No Breakpoints Set", "main", false, lineOf(main, "console_init();")},
        {"Never", "main", false, 0},
        {"Always", "", false, 0},
        // An initial breakpoint that cannot be set is ignored: no question, no message.
        {"Always", "no_such_function", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.when) + " / " + c.expression + (c.breakpointOnPrint ? " / print" : ""));
        // Both settings are written in each pass before the start, so no row depends on what the
        // row before it left behind.
        settings().value(EnvironmentSetting::DebuggerSetInitialBreakpoint)->setValue(c.when);
        settings().value(EnvironmentSetting::DebuggerInitialBreakpoint)->setValue(c.expression);
        // Called in the rows without a breakpoint too, with NoBreakpoint, because that is what
        // takes away the one set by the row before. The fourth row would otherwise stop on the
        // printf.
        breakpoints->setBreakpoint(main, printLine, DebugModes::SourceMode,
                                   c.breakpointOnPrint ? LineBreakpoints::Enabled
                                                       : LineBreakpoints::NoBreakpoint);
        w.veskStatusBar()->clearMessage();
        asked.clear();
        auto *terminal = mainWindow().debugTerminalWindow()->terminal();
        actionTable->DebugStartActive->activate();
        // Read directly after the start, on a status bar cleared just before it, so a message
        // about an initial breakpoint that cannot be set would show up here.
        EXPECT_EQ(w.veskStatusBar()->currentMessage(), QString());
        // The text after << is evaluated only when the check fails, and then the list has an
        // entry, so first() is not called on an empty one.
        EXPECT_TRUE(asked.isEmpty()) << asked.first().text.toStdString();
        if (c.stopLine) {
            ASSERT_TRUE(idetest::waitUntil([&] { return stopped(); })) << "state " << w.runState();
            ASSERT_NE(executionEditor(), nullptr);
            EXPECT_EQ(executionEditor()->executionLine() + 1, c.stopLine);
            w.debugStopClicked();
        } else {
            // The program runs to its exit, which ends the session.
            EXPECT_EQ(w.runState(), 2);
            ASSERT_TRUE(idetest::waitUntil([&] { return w.runState() == DebuggerHost::Idle; }))
                << "state " << w.runState() << " line "
                << (executionEditor() ? executionEditor()->executionLine() + 1 : -1);
            EXPECT_TRUE(terminal->outputSoFar().contains(QStringLiteral("Hello from the Cortex-M3 board")))
                << terminal->outputSoFar().toStdString();
        }
        EXPECT_EQ(w.runState(), 0);
    }
}

// One stop at main feeds the watch window, the quick watch dialog and the memory window, all asked
// about the same array. The later parts use the caret, the rows and the windows as the earlier
// ones left them.
TEST_F(KestrunDebugTest, WatchQuickWatchAndMemoryShowTheStopsValues)
{
    const QString main = debugSampleToMain();
    // debugSampleToMain() records its failures without stopping the test, so this ends it before
    // anything is read from a session that did not stop.
    ASSERT_FALSE(HasFailure());
    VeskWindow &w = mainWindow();
    const QString elf = QFileInfo(main).absolutePath() + QStringLiteral("/../Cortex-M3 Debug/Hello.elf");
    // Where the linker put the greeting.
    const QString symbols = idetest::runProgram(idetest::binutil("nm"), {elf}).out;
    QString greetingAddress;
    for (const QString &line : symbols.split(QLatin1Char('\n')))
        if (line.endsWith(QStringLiteral(" greeting")))
            greetingAddress = line.section(QLatin1Char(' '), 0, 0);
    ASSERT_FALSE(greetingAddress.isEmpty()) << symbols.toStdString();

    auto *edit = qobject_cast<VeskCodeEdit *>(executionEditor());
    ASSERT_NE(edit, nullptr);
    const int printLine = lineOf(main, "printf(\"%s\\n\", greeting);");
    // Puts the caret one character into the word, so that the word is the one under the caret. The
    // line given to the buffer is counted from 0, hence printLine - 1.
    auto caretOn = [&](const char *word) {
        const QString text = edit->buffer().line(printLine - 1)->text;
        edit->setCaret(QCodeBufferPosition(printLine - 1, text.indexOf(QLatin1String(word)) + 1));
    };

    ASSERT_NE(uiHost()->currentWatchWindow(), nullptr);
    // Starts from an empty list, since the number of watches is checked at the end: four are added
    // below and one is removed, which leaves three.
    uiHost()->currentWatchWindow()->clearAllWatches();
    caretOn("greeting");
    edit->addToWatch();
    uiHost()->currentWatchWindow()->addWatch(main, printLine, QStringLiteral("sizeof(greeting)"));
    // The one watch that cannot be evaluated. It shows how a failed watch looks, and it is the row
    // that the tool bar later removes.
    uiHost()->currentWatchWindow()->addWatch(main, printLine, QStringLiteral("no_such_name"));
    // Watches are rows found by their expression; an array is one row until it is opened.
    auto watchRow = [](const char *expression) {
        return uiHost()->currentWatchWindow()->view()->findItem(QString::fromLatin1(expression));
    };
    ASSERT_NE(watchRow("greeting"), nullptr);
    ASSERT_NE(watchRow("sizeof(greeting)"), nullptr);
    ASSERT_NE(watchRow("no_such_name"), nullptr);
    EXPECT_EQ(watchRow("greeting")->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    // "Hello from the Cortex-M3 board" has 30 characters, and the terminating zero makes 31 bytes.
    // The other numbers follow from it: 32 for GREETING_END, 31 child rows, and 30 for the quick
    // watch.
    EXPECT_EQ(watchRow("sizeof(greeting)")->value().toSigned(), 31);
    EXPECT_EQ(watchRow("no_such_name")->state(), VariableViewItem::NotEvaluated);
    // A watch named apart from its expression (the memory-map editor's registers) shows its name.
    veskCodeEditHost()->addNamedWatch(QStringLiteral("GREETING_END"), QStringLiteral("sizeof(greeting) + 1"));
    // The row is still found by its expression; the given name only changes what stands in the
    // name column.
    ASSERT_NE(watchRow("sizeof(greeting) + 1"), nullptr);
    EXPECT_EQ(watchRow("sizeof(greeting) + 1")->text(VariableViewItem::NameColumn), "GREETING_END");
    EXPECT_EQ(watchRow("sizeof(greeting) + 1")->value().toSigned(), 32);
    // A watch that could not be evaluated still has text in its value column while the program is
    // stopped. After the session, by contrast, the value column of greeting is checked to be
    // empty.
    EXPECT_FALSE(watchRow("no_such_name")->text(1).isEmpty());
    watchRow("greeting")->setExpanded(true);
    // The child rows are counted only after the row has been expanded, and this has to hold before
    // child(0) is read in the next line.
    ASSERT_EQ(watchRow("greeting")->childCount(), 31);
    EXPECT_EQ(static_cast<VariableViewItem *>(watchRow("greeting")->child(0))->value().toSigned(), 'H');

    // The dialog is built for the line of the printf, as its expressions are evaluated in the
    // scope of a place in the source. It is never run modally; setting the expression is enough to
    // fill its view.
    QuickWatchDialog quick(&w, main, printLine);
    quick.setExpression(QStringLiteral("sizeof(greeting) - 1"));
    ASSERT_NE(quick.view()->findItem(QStringLiteral("sizeof(greeting) - 1")), nullptr);
    EXPECT_EQ(quick.view()->findItem(QStringLiteral("sizeof(greeting) - 1"))->value().toSigned(), 30);

    // Locate memory on the word: the greeting's bytes at its address.
    ASSERT_NE(uiHost()->currentMemoryWindow(), nullptr);
    // The caret is still inside greeting from caretOn() above, and that word is what is located.
    // The window receives its address as an expression, &greeting, not as a number.
    edit->locateMemory();
    EXPECT_EQ(uiHost()->currentMemoryWindow()->addressText(), QStringLiteral("&greeting"));
    const QStringList rows = uiHost()->currentMemoryWindow()->contentsText().split(QLatin1Char('\n'));
    // The 31 bytes are shown eight to a row: "Hello fr", "om the C", "ortex-M3" and the last
    // seven, in which the terminating zero appears as a dot. That is why the fourth row ends in
    // "board." although the greeting has no full stop.
    ASSERT_GE(rows.size(), 4) << uiHost()->currentMemoryWindow()->contentsText().toStdString();
    EXPECT_TRUE(rows[0].startsWith(greetingAddress)) << rows[0].toStdString();
    EXPECT_TRUE(rows[0].endsWith(QStringLiteral("Hello fr"))) << rows[0].toStdString();
    EXPECT_TRUE(rows[3].endsWith(QStringLiteral("board."))) << rows[3].toStdString();
    w.showWindow(uiHost()->currentWatchWindow(), true);
    w.showWindow(uiHost()->currentMemoryWindow(), true);
    QCoreApplication::processEvents();
    // Saving a picture does not create missing folders, so the folder is made first; mkpath also
    // succeeds when it is already there.
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    EXPECT_TRUE(w.grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/ide-watch-memory.png")));

    // The tool bar holds the table's actions, which reach the focused watch window.
    auto *toolBar = uiHost()->currentWatchWindow()->findChild<QToolBar *>(QStringLiteral("watch-tool-bar"));
    ASSERT_NE(toolBar, nullptr);
    for (QAction *action :
         {actionTable->DebugLocateMemory, actionTable->DebugRemoveFromWatch, actionTable->DebugWatchClearAll})
        EXPECT_TRUE(toolBar->actions().contains(action)) << action->objectName().toStdString();
    // The action removes the current row of the watch window that has the focus, so both the row
    // and the focus are set before the click. Without the focus the click might reach another
    // window, which is why it is asserted below.
    uiHost()->currentWatchWindow()->view()->setCurrentItem(watchRow("no_such_name"));
    uiHost()->currentWatchWindow()->view()->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(uiHost()->currentWatchWindow()->view()->hasFocus());
    // The click goes to the real button in the tool bar, so the path from the button through the
    // shared action to the focused window is tested, not just the action.
    QTest::mouseClick(toolBar->widgetForAction(actionTable->DebugRemoveFromWatch), Qt::LeftButton);
    EXPECT_EQ(watchRow("no_such_name"), nullptr);

    // Running, and after the session, there are no values to show.
    actionTable->DebugGo->activate();
    ASSERT_TRUE(idetest::waitUntil([&] { return w.runState() == DebuggerHost::Idle; }));
    EXPECT_TRUE(watchRow("greeting")->text(1).isEmpty());
    EXPECT_TRUE(uiHost()->currentMemoryWindow()->contentsText().isEmpty());
    // The three watches stay for the next session, with the entry row after them.
    EXPECT_EQ(uiHost()->currentWatchWindow()->watchExpressions().size(), 3);
    // Three watches and the empty row for entering the next one make four.
    EXPECT_EQ(uiHost()->currentWatchWindow()->list()->topLevelItemCount(), 4);
}

// Ctrl+Alt+A at a stop with the caret on the greeting's printf: the Autos window lists the greeting,
// not the words of the format string ("s", "n").
TEST_F(KestrunDebugTest, TheAutosOfTheCaretLineAreItsVariablesNotTheWordsOfItsString)
{
    // The caret's line decides what is listed here, not the stopped line: the program stands on
    // console_init() while the caret is moved to the printf.
    const QString main = debugSampleToMain();
    ASSERT_FALSE(HasFailure());
    VeskWindow &w = mainWindow();
    auto *edit = qobject_cast<VeskCodeEdit *>(executionEditor());
    ASSERT_NE(edit, nullptr);
    const int printLine = lineOf(main, "printf(\"%s\\n\", greeting);");
    // lineOf gives -1 for a missing text, which would put the caret on line -2 below; this stops
    // the test first.
    ASSERT_GT(printLine, 0);
    // A key press becomes a shortcut only in the active window. Activation is granted by the
    // window system some time after it is asked for, so the test waits for it before pressing the
    // keys.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    edit->setFocus();
    // Line and column both count from 0 here, so the caret stands in the printf line near its
    // beginning and outside the format string.
    edit->setCaret(QCodeBufferPosition(printLine - 1, 2));
    QTest::keyClick(&w, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    QApplication::processEvents();
    auto *autos = w.findChild<AutosWindow *>();
    ASSERT_NE(autos, nullptr);
    ASSERT_TRUE(autos->isVisible());
    QStringList shown;
    // Rows without a name, such as one for entering a new expression, are left out, so that the
    // list compared holds only what the window found.
    for (int i = 0; i < autos->list()->topLevelItemCount(); ++i)
        if (!autos->list()->topLevelItem(i)->text(0).isEmpty())
            shown << autos->list()->topLevelItem(i)->text(0);
    EXPECT_EQ(shown, QStringList{QStringLiteral("greeting")});
    w.debugStopClicked();
}

// Moves the memory window away from the range its boxes describe and steps twice: first with Auto
// Evaluate off, where the moved range must stay, then with it on, where the boxes must win again.
TEST_F(KestrunDebugTest, AStopKeepsAMovedMemoryRangeWithAutoEvaluateOff)
{
    const QString solution = copySample();
    openSample(solution);
    VeskWindow &w = mainWindow();
    w.show();
    ASSERT_TRUE(w.build(7));
    actionTable->DebugStartActive->activate();
    ASSERT_TRUE(idetest::waitUntil([&] { return stopped(); }));
    ASSERT_NE(uiHost()->currentMemoryWindow(), nullptr);
    w.showWindow(uiHost()->currentMemoryWindow(), true);
    // The size given here is what the move below is measured by: with 32 bytes shown, the range
    // moves on by 32.
    uiHost()->currentMemoryWindow()->showExpressions(QStringLiteral("&greeting"), QStringLiteral("32"));
    // The steps print: the terminal stays where it is, behind the memory window.
    settings().value(EnvironmentSetting::ShowDebugTerminal)->setValue(QStringLiteral("Unchanged on Input and Output"));
    uiHost()->currentMemoryWindow()->setAutoEvaluate(0);
    // Taken before the move, since it is needed twice: to check how far the range moved and to
    // recognise the start that the boxes evaluate to.
    const std::uint32_t shownStart = uiHost()->currentMemoryWindow()->startAddress();
    // The boxes are not evaluated again at the stop, so the range stays where it was moved.
    uiHost()->currentMemoryWindow()->moveAction(3)->activate();
    const std::uint32_t moved = uiHost()->currentMemoryWindow()->startAddress();
    ASSERT_EQ(moved, shownStart + 32);
    actionTable->DebugStepOver->activate();
    ASSERT_TRUE(idetest::waitUntil([&] { return stopped(); }));
    EXPECT_EQ(uiHost()->currentMemoryWindow()->startAddress(), moved);
    // Keeping the range must not mean keeping it blank: the window still reads the target's memory
    // at the stop, from the moved address.
    EXPECT_FALSE(uiHost()->currentMemoryWindow()->contentsText().isEmpty());
    // With Auto Evaluate on the stop evaluates the boxes again.
    uiHost()->currentMemoryWindow()->setAutoEvaluate(1);
    // This second step runs the printf. The address of greeting is the same as before, so a start
    // equal to shownStart can only come from the boxes being evaluated again.
    actionTable->DebugStepOver->activate();
    ASSERT_TRUE(idetest::waitUntil([&] { return stopped(); }));
    EXPECT_EQ(uiHost()->currentMemoryWindow()->startAddress(), shownStart);
    w.debugStopClicked();
}

// Puts a program counter of its own into the Locate dialog and checks where the marker goes. The
// target is not run in between, so a marker that moves has followed the registers given in the
// dialog.
TEST_F(KestrunDebugTest, LocateTakesTheRegistersGivenAsTheStop)
{
    const QString solution = copySample();
    openSample(solution);
    VeskWindow &w = mainWindow();
    const QString main = QFileInfo(solution).absolutePath() + QStringLiteral("/src/main.c");
    ASSERT_TRUE(w.build(7));
    actionTable->DebugStartActive->activate();
    ASSERT_TRUE(idetest::waitUntil([&] { return stopped(); }));
    const int printLine = lineOf(main, "printf(\"%s\\n\", greeting);");
    const std::uint32_t printAddress =
        theDebugger->addressOfLine(SymbolicDebuggerInterface::SourceMode, 0, main, printLine);
    // This value stands for a line that has no code. Without the check it would be formatted into
    // the second row as if it were an address.
    ASSERT_NE(printAddress, 0xFFFFFFFFu);

    const struct
    {
        QString pc;
        int line; // where the marker is afterwards
    } cases[] = {
        {QStringLiteral("zz"), lineOf(main, "console_init();")}, // not a number: the dialog stays
        {QStringLiteral("0x%1").arg(printAddress, 0, 16), printLine},
    };
    for (const auto &c : cases) {
        int rows = 0;
        QString shownPc;
        // The runner takes the place of running the dialog modally, so the test can fill it in and
        // close it in one call. What it returns counts as the dialog's result, and 0, as for any
        // dialog other than the expected one, means rejected.
        setDebugDialogRunner([&](QDialog &dialog) {
            auto *locate = dynamic_cast<DebugLocateDialog *>(&dialog);
            if (!locate)
                return 0;
            QTreeWidget *list = locate->list();
            rows = list->topLevelItemCount();
            // value(0) gives null instead of failing when no row is named r15, the ARM program
            // counter, and the runner then rejects the dialog.
            QTreeWidgetItem *pc = list->findItems(QStringLiteral("r15"), Qt::MatchExactly).value(0);
            if (!pc)
                return 0;
            shownPc = pc->text(1);
            pc->setText(1, c.pc);
            // accept() lets the dialog check its entries. With "zz" it is refused and result() is
            // still that of a dialog not accepted, so returning result() instead of a fixed value
            // passes the refusal on.
            dialog.accept();
            return dialog.result();
        });
        w.locateToAddress();
        // The runner refers to variables of this pass of the loop, so it is taken out again before
        // they go.
        setDebugDialogRunner({});
        SCOPED_TRACE(c.pc.toStdString());
        // Both values are filled in by the runner. If the dialog had not been opened, rows would
        // be 0 and shownPc empty, and these checks would fail.
        EXPECT_EQ(rows, 17);
        EXPECT_TRUE(shownPc.startsWith(QStringLiteral("0x"))) << shownPc.toStdString();
        ASSERT_NE(executionEditor(), nullptr);
        EXPECT_EQ(executionEditor()->executionLine() + 1, c.line);
    }
    w.debugStopClicked();
}

// Switching auto step on runs a loop inside setChecked(true), which returns only once the stepping
// has ended. Whatever is observed or done meanwhile therefore happens in handlers connected
// beforehand, and the collected stops are examined afterwards.
TEST_F(KestrunDebugTest, AutoStepStepsLineAfterLineUntilBrokenOrSwitchedOff)
{
    const QString solution = copySample();
    openSample(solution);
    VeskWindow &w = mainWindow();
    w.show();
    ASSERT_TRUE(w.build(7));

    const struct
    {
        const char *name;
        std::function<void()> end; // run from inside the loop
    } enders[] = {
        {"Break", [] { actionTable->DebugBreak->activate(); }},
        {"switched off", [] { actionTable->DebugAutoStep->setChecked(false); }},
    };
    for (const auto &ender : enders) {
        SCOPED_TRACE(ender.name);
        actionTable->DebugStartActive->activate();
        ASSERT_TRUE(idetest::waitUntil([&] { return stopped(); })) << "state " << w.runState();

        // What the window showed at one stop. It is recorded during the stop and judged later,
        // because the loop steps on as soon as the handler has returned.
        struct Stop
        {
            QString file;
            int line;
            bool autoStepping, captioned, breakOn, goOn, stepOn;
        };
        QList<Stop> stops;
        // The number of stops seen when the end was asked for; -1 until then, which also keeps the
        // end from being asked for twice.
        int stopsWhenEnded = -1;
        // The loop's waits sleep on the event queue: the dispatcher is told each time it may block.
        int waits = 0;
        const QMetaObject::Connection waiting =
            QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&] {
                // Blocks before the loop starts or while the program is stopped do not count, only
                // those during a step. A loop that kept polling without sleeping would leave waits
                // at 0.
                if (w.debugSession()->isAutoStepping() && w.runState() == DebuggerHost::Running)
                    ++waits;
            });
        // Reported after the main window has shown the stop.
        const QMetaObject::Connection stopping =
            QObject::connect(theDebugger, &SymbolicDebuggerInterface::onBreakpoint, &w, [&] {
                CodeEdit *edit = executionEditor();
                stops.append({edit ? edit->path().fileName() : QString(), edit ? edit->executionLine() + 1 : 0,
                              w.debugSession()->isAutoStepping(), w.windowTitle().contains(QStringLiteral(" [autostep]")),
                              actionTable->DebugBreak->isEnabled(), actionTable->DebugGo->isEnabled(),
                              actionTable->DebugStepInto->isEnabled()});
                // The set is rebuilt from all the stops so far and counts different lines of
                // main.c, so repeated stops on one line do not bring the end nearer.
                QSet<int> lines;
                for (const Stop &stop : std::as_const(stops))
                    if (stop.file == QStringLiteral("main.c"))
                        lines.insert(stop.line);
                if (stopsWhenEnded < 0 && lines.size() >= 3) {
                    stopsWhenEnded = stops.size();
                    // Posted to the event queue rather than called here, so that the end comes
                    // from inside the loop's wait, like a user's click, and not from within the
                    // report of a stop.
                    QTimer::singleShot(0, &w, ender.end);
                }
                if (stops.size() > 100)
                    w.debugBreakClicked(); // never ended: let the test fail rather than hang
            });
        // The handlers must be connected before this call and cut after it, as the whole run takes
        // place inside it. They refer to variables of this pass of the loop.
        actionTable->DebugAutoStep->setChecked(true);
        QObject::disconnect(waiting);
        QObject::disconnect(stopping);

        ASSERT_GT(stopsWhenEnded, 0) << stops.size() << " stops";
        // It stepped line by line through main.c (into console_init and out again) before it ended...
        QList<int> lines;
        for (int i = 0; i < stopsWhenEnded; ++i) {
            EXPECT_EQ(stops[i].file.toStdString(), "main.c") << i;
            lines << stops[i].line;
        }
        // Together with the check on the files this fixes the numbers: the end is asked for at the
        // third different line, so without repeats stopsWhenEnded is 3, and the stop of the step
        // then under way is the fourth.
        EXPECT_EQ(QSet<int>(lines.begin(), lines.end()).size(), lines.size()) << "a line was stopped on twice";
        // During the loop the window shows itself as auto stepping even at a stop: Break is on
        // offer, while Go and Step Into are not. After the end, the checks below expect the
        // reverse.
        for (int i = 0; i < stopsWhenEnded; ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(stops[i].autoStepping);
            EXPECT_TRUE(stops[i].captioned);
            EXPECT_TRUE(stops[i].breakOn);
            EXPECT_FALSE(stops[i].goOn);
            EXPECT_FALSE(stops[i].stepOn);
        }
        // ... and ended with the step under way.
        EXPECT_EQ(stops.size(), stopsWhenEnded + 1);
        EXPECT_GT(waits, 0);
        EXPECT_FALSE(w.debugSession()->isAutoStepping());
        // The action has to drop its check mark in both passes. With Break nobody unchecked it, so
        // the end of the loop has to do so.
        EXPECT_FALSE(actionTable->DebugAutoStep->isChecked());
        EXPECT_EQ(w.runState(), 3);
        EXPECT_TRUE(w.windowTitle().contains(QStringLiteral(" [break]"))) << w.windowTitle().toStdString();
        EXPECT_TRUE(actionTable->DebugGo->isEnabled());
        EXPECT_TRUE(actionTable->DebugStepInto->isEnabled());
        EXPECT_FALSE(actionTable->DebugBreak->isEnabled());
        EXPECT_NE(executionEditor(), nullptr);
        w.debugStopClicked();
        EXPECT_EQ(w.runState(), 0);
    }
}

// ---- bad input

namespace {

// The sample's files a bad-input case spoils and mends again.
struct SampleFiles
{
    // The absolute folder of the copied solution; the program and the source below lie inside it.
    QString folder;
    QString elf;
    QString main;
    QString moved; // where the source goes when it is moved away
    // Read after the build and before afterBuild spoils the program; putElfBack() writes these
    // bytes again.
    QByteArray goodElf;
    // Known only once the solution is open, so it is null in beforeOpen and set in afterBuild and
    // mend.
    ProjectElement *project = nullptr;
};

// Replaces each occurrence of one text in the project file. It works on the file alone, so it has
// to run before the solution is opened.
void editSolutionFile(const SampleFiles &files, const QByteArray &from, const QByteArray &to)
{
    QFile f(files.folder + QStringLiteral("/Hello.vzp"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    f.close();
    // If the sample no longer contained the text, the replacement would change nothing and the
    // case would test an unspoiled project; this reports it instead.
    ASSERT_TRUE(text.contains(from));
    text.replace(from, to);
    // Truncated on opening, because the new text may be shorter than the old and the rest of the
    // old one would otherwise stay behind it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// Has to be spelled exactly as in the project file, since it is both the text searched for there
// and the value written back when the case is mended.
const QByteArray simulatorLibrary = "$(TargetsDir)/Generic_CortexM3/Generic_CortexM3_MemorySimulation.so";

// Without an output name strip changes the program in place. The exit code is checked because a
// failed strip would leave a good program and the case would then test nothing.
void strip(const SampleFiles &files, const char *how)
{
    const idetest::ToolOutput stripped =
        idetest::runProgram(idetest::binutil("strip"), {QString::fromLatin1(how), files.elf});
    ASSERT_EQ(stripped.exitCode, 0) << stripped.err.toStdString();
}

void putElfBack(const SampleFiles &files)
{
    QFile f(files.elf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(files.goodElf);
}

// The target folder is created first, since renaming does not create it. The badInputs rows use
// this function by name, and the test compares afterBuild with it to know whether the debugger
// should ask for the source; a lambda in its place would not be recognised.
void moveSourceAway(const SampleFiles &files)
{
    QDir().mkpath(QFileInfo(files.moved).absolutePath());
    ASSERT_TRUE(QFile::rename(files.main, files.moved));
}

void moveSourceBack(const SampleFiles &files)
{
    ASSERT_TRUE(QFile::rename(files.moved, files.main));
}

// Mends the project through the project system and not through the file: the solution is open by
// the time this runs, and the next start uses the loaded properties.
void nameSimulatorLibrary(const SampleFiles &files)
{
    theProjectSystem->setPropertyValue(files.project, QStringLiteral("arm_simulator_memory_simulation_filename"),
                                       QStringLiteral("Cortex-M3"), QString::fromLatin1(simulatorLibrary));
}

// A program without what the debugger reads, a source gone from where the build found it, a
// target that will not connect, a damaged program; in the texts "{elf}", "{main}" and "{targets}"
// stand for the program, the source as the debug information names it and the boards' folder.
struct BadInput
{
    // Also the name of the test case, so it has to be unique and made of letters and digits, as
    // googletest asks of parameter names.
    const char *name;
    // The three hooks are plain function pointers, so the lambdas in the table cannot capture
    // anything; what they need comes in through SampleFiles. Each may be null, and the test checks
    // before it calls.
    void (*beforeOpen)(const SampleFiles &); // the solution file
    void (*afterBuild)(const SampleFiles &); // the built program or its source
    void (*mend)(const SampleFiles &);       // undoes it; none where the debugger now finds all
    bool locate;                             // the Locate dialog gets the moved source
    // Compared only in rows that give a message. In the others the test just requires that the bar
    // shows neither an error nor a warning.
    int messageKind;                         // on the status bar, VeskStatusBar::None for nothing
    const char *message;                     // its text starts so
    const char *question;                    // asked besides "out of date"
    int state;                               // after F5: 0 idle, 3 stopped
    // Not read in rows that end idle. In a stopped row, source mode is checked by path and line,
    // and atMainsEntry is looked at only for the other mode.
    int stopMode;                            // stopped: the debug mode of the marker's editor
    bool atMainsEntry;                       // stopped: on main's first instruction
};

// In the rows with state 3 the debugger copes with what is missing and stops all the same; in the
// rows with state 0 the start fails with an error. Rows that spoil the project file use
// beforeOpen, those that spoil the build or its source use afterBuild.
const BadInput badInputs[] = {
    // Symbols without line information: the stop at main is shown as disassembly.
    {"DebugInformationStripped", nullptr, [](const SampleFiles &f) { strip(f, "--strip-debug"); }, putElfBack,
     false, VeskStatusBar::None, nullptr, nullptr, 3, DebugModes::DisassemblyMode, true},
    // Not even main is named: the initial breakpoint is ignored without a word, and the program
    // stops at its debug I/O's break, unserved.
    {"NoSymbolsAtAll", nullptr, [](const SampleFiles &f) { strip(f, "--strip-all"); }, putElfBack, false,
     VeskStatusBar::None, nullptr, nullptr, 3, DebugModes::DisassemblyMode, false},
    {"SourceMovedAndNotLocated", nullptr, moveSourceAway, moveSourceBack, false, VeskStatusBar::None, nullptr,
     "Ignore {main} in future?", 3, DebugModes::DisassemblyMode, false},
    {"SourceMovedAndLocated", nullptr, moveSourceAway, nullptr, true, VeskStatusBar::None, nullptr, nullptr, 3,
     DebugModes::SourceMode, false},
    {"SimulatorLibraryMissing",
     [](const SampleFiles &f) {
         // Only the file name changes and the folder stays, so the message can be predicted up to
         // the colon. The reason that follows comes from elsewhere and is not compared.
         editSolutionFile(f, simulatorLibrary, "$(TargetsDir)/Generic_CortexM3/Missing_MemorySimulation.so");
     },
     nullptr, nameSimulatorLibrary, false, VeskStatusBar::Error,
     "cannot access {targets}/Generic_CortexM3/Missing_MemorySimulation.so: ", nullptr, 0, 0, false},
    {"SimulatorLibraryNotNamed", [](const SampleFiles &f) { editSolutionFile(f, simulatorLibrary, ""); }, nullptr,
     nameSimulatorLibrary, false, VeskStatusBar::Error, "memory simulation filename project property not set",
     nullptr, 0, 0, false},
    {"ProgramTruncated", nullptr,
     [](const SampleFiles &f) {
         // Half of the file is left: its beginning is still that of an ELF file, but parts it
         // refers to are cut off, so the error concerns the contents and not a missing program.
         QFile elf(f.elf);
         ASSERT_TRUE(elf.resize(elf.size() / 2));
     },
     putElfBack, false, VeskStatusBar::Error, "invalid ELF file: {elf}", nullptr, 0, 0, false},
};

// googletest finds this by its name and prints the case's name in messages; without it the
// parameter would be shown as raw bytes.
void PrintTo(const BadInput &c, std::ostream *out)
{
    *out << c.name;
}

} // namespace

// Adds the table row as a parameter to the debugging fixture, so each row runs as a test of its
// own with a fresh fixture object.
class KestrunBadInputTest : public KestrunDebugTest, public ::testing::WithParamInterface<BadInput>
{
protected:
    void TearDown() override
    {
        // The chooser refers to local variables of the test body, which are gone by now. It is
        // removed before the base class tears down, so that nothing done there can call it.
        setSourceFileChooser({});
        KestrunDebugTest::TearDown();
    }
};

// Runs each row through the same course: spoil, start, compare what is shown and where the IDE
// stands, check that no work was lost, mend, and start again in the same window. The second start
// shows that the failure left nothing behind.
TEST_P(KestrunBadInputTest, F5ShowsWhatIsWrongAndLeavesTheIDEUsableWithNothingLost)
{
    const BadInput &c = GetParam();
    VeskWindow &w = mainWindow();
    const QString solution = copySample();
    SampleFiles files;
    files.folder = QFileInfo(solution).absolutePath();
    files.elf = files.folder + QStringLiteral("/Cortex-M3 Debug/Hello.elf");
    files.main = files.folder + QStringLiteral("/src/main.c");
    files.moved = workPath(QStringLiteral("moved/main.c"));
    // Fills the paths of this run into the table's texts, which are written before the working
    // folder is known.
    auto expand = [&](const char *text) {
        return QString::fromLatin1(text)
            .replace(QStringLiteral("{elf}"), files.elf)
            .replace(QStringLiteral("{main}"), files.main)
            .replace(QStringLiteral("{targets}"), QStringLiteral(KESTRUN_STAGE_DIR "/targets"));
    };
    QStringList located;
    // Notes each request and answers with the moved source, or with an empty path, as a user who
    // cancels would.
    setSourceFileChooser([&](const QString &caption, const QString &) {
        located << caption;
        return c.locate ? files.moved : QString();
    });
    // Has to come before openSample(), so that the project is loaded in its spoiled form.
    if (c.beforeOpen)
        c.beforeOpen(files);
    openSample(solution);
    files.project = w.activeProject();
    w.show();
    ASSERT_TRUE(w.build(7));
    {
        QFile elf(files.elf);
        ASSERT_TRUE(elf.open(QIODevice::ReadOnly));
        files.goodElf = elf.readAll();
    }
    // Taken while main.c is still in its place; once a row has moved it away lineOf would give -1.
    // The moved file has the same contents, so the number fits it too.
    const int consoleInitLine = lineOf(files.main, "console_init();");
    QString mainAddress; // as nm gives it, before anything is stripped
    for (const QString &line : idetest::runProgram(idetest::binutil("nm"), {files.elf}).out.split(QLatin1Char('\n')))
        if (line.endsWith(QStringLiteral(" T main")))
            mainAddress = line.section(QLatin1Char(' '), 0, 0);
    ASSERT_FALSE(mainAddress.isEmpty());
    // Only now, after the build and after nm and the copy of the program were taken: an earlier
    // change would be overwritten or would make the build fail.
    if (c.afterBuild)
        c.afterBuild(files);

    // Unsaved work in an editor, and the solution as saved.
    const QString notes = files.folder + QStringLiteral("/notes.txt");
    {
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("first\n");
    }
    auto *notesEdit = dynamic_cast<CodeEdit *>(w.openFile(Path(notes)));
    ASSERT_NE(notesEdit, nullptr);
    // Typed and not saved, so the editor differs from the disk when the debugger starts. The start
    // is expected to save it, also in the rows where it then fails.
    notesEdit->insertTypedText(QStringLiteral("kept "));
    ASSERT_TRUE(notesEdit->isModified());
    const QString notesText = notesEdit->text();
    QFile solutionFile(solution);
    ASSERT_TRUE(solutionFile.open(QIODevice::ReadOnly));
    // Read after beforeOpen has done its work, so it is the spoiled project's solution as it stood
    // before the start, and any change found later was made by the start.
    const QByteArray solutionText = solutionFile.readAll();
    solutionFile.close();
    // A start can switch the window to its layout for debugging; a start that fails has to leave
    // this one in place.
    const int layout = w.workspaceMode();

    asked.clear();
    w.veskStatusBar()->clearMessage();
    // A source gone since the build makes the project out of date: debug the build there is.
    answerer = [](const WindowQuestion &q) {
        return q.text.contains(QStringLiteral("out of date")) ? int(VeskMessageBox::No) : 0;
    };
    actionTable->DebugStartActive->activate();
    // Waits for the end of running instead of a particular state, because the rows end either
    // stopped or idle; which one it has to be is checked below.
    ASSERT_TRUE(idetest::waitUntil([&] { return w.runState() != DebuggerHost::Running; })) << "still running";

    // What is shown.
    VeskStatusBar *status = w.veskStatusBar();
    if (c.message) {
        EXPECT_EQ(status->messageKind(), c.messageKind);
        EXPECT_TRUE(status->messageText().startsWith(expand(c.message))) << status->messageText().toStdString();
    } else {
        EXPECT_NE(status->messageKind(), VeskStatusBar::Error) << status->messageText().toStdString();
        EXPECT_NE(status->messageKind(), VeskStatusBar::Warning) << status->messageText().toStdString();
    }
    // The question about the out of date project may or may not come, depending on what the row
    // changed, so it is left out. The rest are joined into one text, and a failure then shows them
    // in full.
    QStringList questions;
    for (const WindowQuestion &q : std::as_const(asked))
        if (!q.text.contains(QStringLiteral("out of date")))
            questions << q.title + QLatin1Char('|') + q.text;
    EXPECT_EQ(questions.join(QLatin1Char('\n')).toStdString(),
              c.question ? (QStringLiteral("Debug|") + expand(c.question)).toStdString() : std::string());
    // In both rows with a moved source the debugger has to ask for it exactly once, naming the
    // path of the debug information; in the others it must not ask.
    const bool sourceMoved = c.afterBuild == moveSourceAway;
    EXPECT_EQ(located.join(QLatin1Char('\n')).toStdString(),
              sourceMoved ? (QStringLiteral("Locate ") + files.main).toStdString() : std::string());

    // Where the IDE is.
    EXPECT_EQ(w.runState(), c.state);
    if (c.state == DebuggerHost::Stopped) {
        EXPECT_TRUE(w.windowTitle().contains(QStringLiteral(" [break]"))) << w.windowTitle().toStdString();
        EXPECT_TRUE(actionTable->DebugGo->isEnabled());
        EXPECT_EQ(actionTable->DebugGo->shortcut(), QKeySequence(Qt::Key_F5));
        auto *edit = qobject_cast<VeskCodeEdit *>(executionEditor());
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->debugMode(), c.stopMode);
        if (c.stopMode == DebugModes::SourceMode) {
            EXPECT_EQ(edit->path().path().toStdString(), files.moved.toStdString());
            EXPECT_EQ(edit->executionLine() + 1, consoleInitLine);
        } else if (c.atMainsEntry) {
            auto *disassembly = qobject_cast<DisassemblyCodeEdit *>(edit);
            ASSERT_NE(disassembly, nullptr);
            // nm prints the address in hexadecimal, hence base 16. The line found for it in the
            // disassembly counts from 1 and the marker's from 0.
            EXPECT_EQ(disassembly->lineOfAddress(mainAddress.toUInt(nullptr, 16)), edit->executionLine() + 1);
        }
    } else {
        // A failed start has to look as if it had not been tried: the same layout, F5 on the start
        // command, and no execution marker in an editor.
        EXPECT_EQ(w.workspaceMode(), layout);
        EXPECT_TRUE(actionTable->DebugStartActive->isEnabled());
        EXPECT_EQ(actionTable->DebugStartActive->shortcut(), QKeySequence(Qt::Key_F5));
        EXPECT_EQ(executionEditor(), nullptr);
    }

    // Nothing lost: the edit was saved by the start and is still in its editor; the solution is as it was.
    ASSERT_TRUE(w.codeEditors().contains(notesEdit));
    EXPECT_EQ(notesEdit->text(), notesText);
    EXPECT_FALSE(notesEdit->isModified());
    {
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(f.readAll()), notesText);
    }
    ASSERT_TRUE(theProjectSystem->hasSolution());
    EXPECT_EQ(w.activeProjectText(), QStringLiteral("Hello"));
    ASSERT_TRUE(solutionFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(solutionFile.readAll(), solutionText);
    solutionFile.close();

    // Mended, the same command debugs the program.
    w.debugStopClicked();
    EXPECT_EQ(w.runState(), 0);
    // The answerer still says No to building, so the next start takes the program as it lies on
    // disk. That is why a row that spoiled the program has to write the good bytes back itself.
    if (c.mend)
        c.mend(files);
    asked.clear();
    located.clear();
    actionTable->DebugStartActive->activate();
    ASSERT_TRUE(idetest::waitUntil([&] { return stopped(); })) << "state " << w.runState();
    ASSERT_NE(executionEditor(), nullptr);
    // A located source stays located.
    EXPECT_EQ(executionEditor()->path().path().toStdString(), (c.locate ? files.moved : files.main).toStdString());
    EXPECT_EQ(executionEditor()->executionLine() + 1, consoleInitLine);
    // No further request for the source is allowed: in the located row the choice made earlier is
    // remembered, and in the others the source is where the debug information says.
    EXPECT_TRUE(located.isEmpty());
    for (const WindowQuestion &q : std::as_const(asked))
        EXPECT_TRUE(q.text.contains(QStringLiteral("out of date"))) << q.text.toStdString();
    w.debugStopClicked();
    EXPECT_EQ(w.runState(), 0);
}

// The last argument names the tests after the rows, so that one row can be picked by name instead
// of by its number.
INSTANTIATE_TEST_SUITE_P(Cases, KestrunBadInputTest, ::testing::ValuesIn(badInputs),
                         [](const ::testing::TestParamInfo<BadInput> &info) { return std::string(info.param.name); });

// Downloaded to the simulator, then one byte of flash changed behind the debugger's back: the verify
// fails, Yes to "compare the differences?" opens the dump dialog, whose one differing row is the
// poked byte's, with the image's byte on the left and the target's on the right.
TEST_F(KestrunDebugTest, AVerifyAfterAPokedFlashByteShowsThatByteInTheDifferenceDialog)
{
    // The steps build on one another: connect, download through a session, find a byte to change,
    // change it, then verify and read the dialog while it is open.
    const QString solution = copySample();
    openSample(solution);
    VeskWindow &w = mainWindow();
    ASSERT_TRUE(w.build(7));
    // Connected first, the simulator stays connected when the session that downloads ends.
    ASSERT_NE(targetWindow, nullptr);
    ASSERT_TRUE(targetWindow->selectTarget(QStringLiteral("ARM Simulator")));
    mainWindow().findChild<QAction *>(QStringLiteral("TargetConnectSelected"))->trigger();
    TargetInterface *target = mainWindow().connectedTarget();
    ASSERT_NE(target, nullptr);
    // The session is started for its download only and is stopped as soon as it reaches main; the
    // verify works on the connected target without a session.
    actionTable->DebugStartActive->activate();
    ASSERT_TRUE(idetest::waitUntil([&] { return stopped(); })) << "state " << w.runState();
    w.debugStopClicked();
    ASSERT_EQ(w.runState(), DebuggerHost::Idle);
    // The target pointer is used further below, so it has to be the very same connection that is
    // still open after the session.
    ASSERT_EQ(mainWindow().connectedTarget(), target);

    ElfDwarfFile image(Path(QFileInfo(solution).absolutePath() + QStringLiteral("/Cortex-M3 Debug/Hello.elf")), false);
    // The section that holds the entry point: code in flash.
    const LoadFileSectionInterface *text = nullptr;
    QStringList names;
    for (const auto &section : image.sections().main) {
        names << QStringLiteral("%1 %2+%3").arg(QLatin1String(section->name())).arg(section->address(), 0, 16).arg(section->size());
        // The first test keeps the subtraction from wrapping round below zero, and comparing the
        // distance with the size avoids adding the two. A section at 0x100 of size 0x80 takes an
        // entry point of 0x17f but not 0x180.
        if (image.entryPoint() >= section->address() && image.entryPoint() - section->address() < section->size())
            text = section.get();
    }
    ASSERT_NE(text, nullptr) << names.join(QStringLiteral(", ")).toStdString();
    // Makes sure that the search below starts inside the section's data.
    ASSERT_GT(text->size(), 0x40u);
    // A byte past the vector table with a bit set, which is cleared: flash takes that without an erase.
    std::uint32_t offset = 0x40;
    // A byte of 0 has no bit left to clear, so such bytes are skipped; the check after the loop
    // covers a section that has nothing else.
    while (offset < text->size() && text->data()[offset] == 0)
        ++offset;
    ASSERT_LT(offset, text->size());
    const std::uint32_t address = text->address() + offset;
    const std::uint8_t original = text->data()[offset];
    // Clears the lowest set bit: 0x48 & 0x47 gives 0x40, and 0x01 becomes 0x00. As the original is
    // not 0, the result differs from it in exactly one bit.
    const std::uint8_t poked = std::uint8_t(original & (original - 1));
    TargetMemoryInterface *memory = target->memoryInterface();
    ASSERT_NE(memory, nullptr);
    std::uint8_t now = 0;
    // The byte is read back before and after the write. The first reading shows that the target
    // holds the image, the second that the write took effect; otherwise the verify would find no
    // difference.
    memory->readBytes(address, 1, &now);
    ASSERT_EQ(now, original) << "the download did not load the image";
    memory->writeBytes(address, 1, &poked);
    memory->readBytes(address, 1, &now);
    ASSERT_EQ(now, poked);

    asked.clear();
    answerer = [](const WindowQuestion &q) {
        return q.text.contains(QStringLiteral("compare the differences")) ? int(VeskMessageBox::Yes) : 0;
    };
    // What the dialog shows, read once it runs; then it is closed.
    QStringList left;
    QStringList right;
    QList<int> differing;
    // The verify does not return while its dialog is open, so the dialog is looked for from a
    // timer, which goes on firing while the dialog runs.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Gives null both when no modal window is open and when it is another one, such as a
        // question; the next tick then looks again.
        auto *dialog = qobject_cast<VerifyDiffDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        SimpleTextDiffWidget *compare = dialog->comparisonWidget();
        if (compare->comparison().currentRow() < 0)
            return;  // the first difference is shown once the dialog runs
        // Stopped before the events are processed for the picture below, because a tick in there
        // would enter this function again and add the lines a second time.
        poll.stop();
        // Matches the escape sequences that colour the text, such as ESC [31m. They are removed
        // because the rows are later split at spaces and compared byte by byte, and the colours
        // would stick to the values.
        static const QRegularExpression sgr(QStringLiteral("\x1b\\[[0-9;]*m"));
        for (int i = 0; i < compare->leftView()->lineCount(); ++i)
            left << compare->leftView()->lineText(i).remove(sgr);
        for (int i = 0; i < compare->rightView()->lineCount(); ++i)
            right << compare->rightView()->lineText(i).remove(sgr);
        differing = compare->comparison().differingRows();
        dialog->resize(900, 400);
        QApplication::processEvents();
        QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
        dialog->grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/verify-difference-dialog-simulator.png"));
        // Closing the dialog is what lets the verify command return. The lines were copied before
        // this, so the checks do not need the dialog any more.
        dialog->reject();
    });
    poll.start(20);
    ASSERT_TRUE(actionTable->DebugVerifyActive->isEnabled());
    actionTable->DebugVerifyActive->activate();
    // Needed when no dialog came up: the timer would otherwise go on firing for the rest of the
    // test.
    poll.stop();
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked[0].title, QStringLiteral("Verify Failed"));
    ASSERT_EQ(differing.size(), 1) << left.join(QLatin1Char('\n')).toStdString();
    const int row = differing[0];
    ASSERT_LT(row, left.size());
    ASSERT_LT(row, right.size());
    // The row of the poked byte: its address, then sixteen bytes from there.
    const std::uint32_t rowAddress = text->address() + offset / 16 * 16;
    const QStringList l = left[row].split(QLatin1Char(' '));
    const QStringList r = right[row].split(QLatin1Char(' '));
    EXPECT_EQ(l.value(0), QStringLiteral("%1:").arg(rowAddress, 8, 16, QLatin1Char('0')).toUpper());
    EXPECT_EQ(r.value(0), l.value(0));
    // Column 0 holds the address, so the bytes begin at column 1: the offset 0x4B is byte 11 of
    // its row and stands in column 12.
    const int column = 1 + int(offset % 16);
    EXPECT_EQ(l.value(column), QStringLiteral("%1").arg(original, 2, 16, QLatin1Char('0')).toUpper());
    EXPECT_EQ(r.value(column), QStringLiteral("%1").arg(poked, 2, 16, QLatin1Char('0')).toUpper());
    // Everything else of the two dumps is the same.
    QStringList otherLeft = left;
    QStringList otherRight = right;
    // The differing row is taken out of both copies and the rest compared as a whole, which also
    // catches a line that only one of the sides has.
    otherLeft.removeAt(row);
    otherRight.removeAt(row);
    EXPECT_EQ(otherLeft, otherRight);
    EXPECT_EQ(l.size(), r.size());
    // The target was connected by this test and not by the debug session, and stopping the session
    // left it connected, so the test disconnects it itself.
    mainWindow().findChild<QAction *>(QStringLiteral("TargetDisconnectConnected"))->trigger();
}
