// The debugger's side-by-side program, debugged in the IDE on the simulator target as a user does
// it (F5, F10, F11, Shift+F11, clicks in the gutter) and under gdb on the emulated board: the same
// stops, the same call stacks and the same values in the data tips.

#include "GdbSideBySide.h"
#include "IdeSessionFixture.h"

#include "debugger/core/ARMDebugger.h"
#include "debuginfo/DwarfInformation.h"
#include "debuginfo/ElfDwarfFile.h"
#include "editors/codeedit/CodeEdit.h"
#include "editors/codeedit/LineBreakpoints.h"
#include "ide/actions/Actions.h"
#include "ide/ui/GUIBuilder.h"
#include "ide/windows/base/DebugWindowsInterface.h"
#include "ide/windows/debug/BreakpointDialog.h"
#include "ide/windows/debug/BreakpointWindow.h"
#include "ide/windows/debug/LocalsWindow.h"
#include "ide/windows/debug/RegistersWindow.h"
#include "script/ESContext.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskStatusBar.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using sidebyside::StopState;

// A solution of one externally built executable: the program on the Cortex-M3 board.
QString writeSideSolution(const QString &folder, const QString &elf)
{
    const QString path = folder + QStringLiteral("/Side.vzp");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    const QString board = QStringLiteral(KESTRUN_STAGE_DIR "/targets/Generic_CortexM3/Generic_CortexM3_MemorySimulation.so");
    f.write(QStringLiteral("<!DOCTYPE Kestrun_Project_File>\n"
                           "<solution Name=\"Side\" version=\"1\">\n"
                           "  <configuration Name=\"Common\"/>\n"
                           "  <configuration Name=\"Debug\"/>\n"
                           "  <project Name=\"Side\">\n"
                           "    <configuration Name=\"Common\" project_type=\"Externally Built Executable\" "
                           "external_build_file_name=\"%1\" arm_architecture=\"v7M\" arm_core_type=\"Cortex-M3\" "
                           "arm_target_debug_interface_type=\"ADIv5\" arm_endian=\"Little\" "
                           "arm_simulator_memory_simulation_filename=\"%2\"/>\n"
                           "  </project>\n"
                           "</solution>\n")
                .arg(elf, board)
                .toUtf8());
    return path;
}

struct IdeStop
{
    QString function;
    int line = 0;
    std::uint32_t sp = 0;
};

} // namespace

class KestrunSideBySideTest : public IdeSessionFixture
{
protected:
    void SetUp() override
    {
        IdeSessionFixture::SetUp();
        m_elf = QStringLiteral(DEBUGGER_TEST_PROGRAMS "/side_m3_O0.elf");
        ASSERT_TRUE(QFileInfo::exists(m_elf));
        m_file = std::make_unique<ElfDwarfFile>(Path(m_elf), true);
    }

    bool stopped() { return mainWindow().runState() == DebuggerHost::Stopped; }
    Frame *top() { return theDebugger ? theDebugger->frame(0) : nullptr; }
    std::uint32_t pc() { return top()->registers->currentRegister(15); }
    std::uint32_t sp() { return top()->registers->currentRegister(13); }

    IdeStop record()
    {
        IdeStop s;
        const ElfSymbol *symbol = m_file->elfImage().findSymbolAt(pc());
        s.function = symbol ? symbol->name : QString();
        CodeEdit *edit = executionEditor();
        s.line = edit && edit->path().fileName() == QLatin1String("sidebyside.c") ? edit->executionLine() + 1 : 0;
        s.sp = sp();
        return s;
    }

    void press(QAction *action)
    {
        ASSERT_TRUE(action->isEnabled()) << action->objectName().toStdString();
        static_cast<VeskAction *>(action)->activate();
        QStringList questions;
        for (const WindowQuestion &q : asked)
            questions << q.title + QStringLiteral(": ") + q.text;
        ASSERT_TRUE(idetest::waitUntil([this] { return stopped(); }))
            << action->objectName().toStdString() << " " << questions.join(QLatin1Char('\n')).toStdString()
            << " status " << mainWindow().veskStatusBar()->currentMessage().toStdString() << " state " << mainWindow().runState() << " connected " << mainWindow().isTargetConnected() << " log "
            << (mainWindow().targetBuildLog() ? mainWindow().targetBuildLog()->allText().toStdString() : std::string());
    }

    bool atRowStart()
    {
        QString name, returnType;
        Path path;
        int line = 0;
        std::uint32_t start = 0, end = 0;
        return m_file->dwarfInformation().functionAt(pc(), name, returnType, path, line, start, end) && start == pc();
    }

    // A step into a function stops at its entry, on its opening line; the user steps once more to
    // the body, where gdb's step stops (the README's difference).
    void stepInto()
    {
        press(actionTable->DebugStepInto);
        const ElfSymbol *symbol = m_file->elfImage().findSymbolAt(pc());
        if (symbol && (symbol->value() & ~1u) == pc())
            press(actionTable->DebugStepOver);
    }

    // A step over the end of a function stops at the return address inside the caller's line;
    // the user steps on to the line's end, where gdb's next stops.
    void stepOver()
    {
        const std::uint32_t before = sp();
        press(actionTable->DebugStepOver);
        if (sp() > before && !atRowStart())
            press(actionTable->DebugStepOver);
    }

    // A click in the gutter of the editor's line (from 1).
    void clickGutter(CodeEdit *edit, int line)
    {
        edit->setTopLine(qMax(0, line - 3));
        const QPoint point(2, (line - 1 - edit->topLine()) * edit->lineHeight() + edit->lineHeight() / 2);
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, point);
    }

    QString tipFor(CodeEdit *edit, const QString &name)
    {
        mainWindow().dataTipRequested(edit, edit->executionLine(), name);
        return edit->tipText().section(QLatin1Char('\n'), -1);
    }

    // Compares the tips over a frame's variables with print's values: scalars, and structures
    // member by member as "{name: value, ...}" gives them. Returns how many values were compared.
    int compareTipsWithGdbs(CodeEdit *edit, const sidebyside::FrameState &theirs)
    {
        const auto asGdbPrints = [](const QString &shown) {
            return QString::number(shown.trimmed().toLongLong() & 0xFFFFFFFFll);
        };
        QMap<QString, QString> ours;
        QMap<QString, QString> tips;
        for (auto it = theirs.variables.begin(); it != theirs.variables.end(); ++it) {
            const QString name = it.key().section(QLatin1Char('.'), 0, 0);
            if (tips.contains(name))
                continue;
            const QString tip = tipFor(edit, name);
            tips.insert(name, tip);
            const QString shown = tip.trimmed().section(QStringLiteral(" = "), 1);
            if (!shown.startsWith(QLatin1Char('{'))) {
                ours.insert(name, asGdbPrints(shown));
                continue;
            }
            for (const QString &member : shown.mid(1, shown.size() - 2).split(QStringLiteral(", ")))
                ours.insert(name + QLatin1Char('.') + member.section(QStringLiteral(": "), 0, 0),
                            asGdbPrints(member.section(QStringLiteral(": "), 1)));
        }
        int compared = 0;
        for (auto it = theirs.variables.begin(); it != theirs.variables.end(); ++it) {
            // A member of a member is no part of its structure's tip.
            if (it.value() == QLatin1String("?") || it.key().count(QLatin1Char('.')) > 1)
                continue;
            EXPECT_EQ(ours.value(it.key()), it.value())
                << it.key().toStdString() << " " << tips.value(it.key().section(QLatin1Char('.'), 0, 0)).toStdString();
            ++compared;
        }
        return compared;
    }

    QString m_elf;
    std::unique_ptr<ElfDwarfFile> m_file;
};

TEST_F(KestrunSideBySideTest, StopsStepsBreakpointsCallStackAndTipsAreGdbs)
{
    using sidebyside::markedLine;
    for (EnvironmentSetting extended :
         {EnvironmentSetting::DebuggerExtendedDataTipASCII, EnvironmentSetting::DebuggerExtendedDataTipBinary,
          EnvironmentSetting::DebuggerExtendedDataTipOctal, EnvironmentSetting::DebuggerExtendedDataTipDecimal,
          EnvironmentSetting::DebuggerExtendedDataTipUnsignedDecimal, EnvironmentSetting::DebuggerExtendedDataTipHexadecimal})
        settings().value(extended)->setValue(false);
    // Values in decimal, as print gives them.
    settings().value(EnvironmentSetting::DebuggerDefaultVariableDisplayMode)->setValueText(QStringLiteral("Decimal"));
    const sidebyside::Scenario scenario = {
        QStringLiteral("break main"),
        QStringLiteral("continue"),
        QStringLiteral("next"),
        QStringLiteral("step"),
        QStringLiteral("next"),
        QStringLiteral("step"),
        QStringLiteral("finish"),
        QStringLiteral("break sidebyside.c:%1").arg(markedLine("RECURSE_BOTTOM")),
        QStringLiteral("break sidebyside.c:%1").arg(markedLine("LONG_RETURN")),
        QStringLiteral("continue"),
        QStringLiteral("continue"),
        // Run to the cursor: a breakpoint there for this one run.
        QStringLiteral("break sidebyside.c:%1").arg(markedLine("MAIN_DONE")),
        QStringLiteral("continue"),
    };
    QString log;
    const std::vector<StopState> theirs = sidebyside::gdbStops(m_elf, QStringLiteral("-M lm3s6965evb"), scenario, &log);
    ASSERT_EQ(theirs.size(), 9u) << log.toStdString();

    VeskWindow &w = mainWindow();
    w.show();
    w.openSolution(writeSideSolution(workPath(QString()), m_elf));
    w.setActiveProject(QStringLiteral("Side"));
    w.setBuildConfiguration(QStringLiteral("Debug"));
    ASSERT_EQ(w.buildConfiguration(), QStringLiteral("Debug"));

    std::vector<IdeStop> ours;
    press(actionTable->DebugStartActive); // F5: the initial breakpoint at main
    ASSERT_FALSE(HasFatalFailure());
    ours.push_back(record());
    stepOver();
    ours.push_back(record());
    stepInto();
    ours.push_back(record());
    stepOver();
    ours.push_back(record());
    stepInto();
    ours.push_back(record());
    press(actionTable->DebugStepOut);
    ours.push_back(record());
    // The breakpoints go in by clicks in the gutter of the source's editor.
    CodeEdit *source = executionEditor();
    ASSERT_NE(source, nullptr);
    // Back in middle: the tip over its structure lists the members print gives.
    ASSERT_TRUE(theirs[5].frames[0].variables.contains(QStringLiteral("p.first")));
    EXPECT_GE(compareTipsWithGdbs(source, theirs[5].frames[0]), 2);
    clickGutter(source, markedLine("RECURSE_BOTTOM"));
    clickGutter(source, markedLine("LONG_RETURN"));
    LineBreakpoints *breakpoints = lineBreakpoints();
    ASSERT_NE(breakpoints, nullptr);
    EXPECT_EQ(breakpoints->breakpointState(source->path().path(), markedLine("RECURSE_BOTTOM"), DebugModes::SourceMode),
              LineBreakpoints::Enabled);
    press(actionTable->DebugGo);
    ours.push_back(record());

    // At the bottom of the recursion: the call stack lists bt's functions, outermost first here.
    auto *calls = namedInterface<CallStackWindowInterface>("CallsWindow");
    ASSERT_NE(calls, nullptr);
    QStringList frames;
    for (const QString &text : calls->frameTexts())
        frames << text.section(QLatin1Char('('), 0, 0);
    QStringList fromMain = frames.mid(frames.indexOf(QStringLiteral("main")));
    std::reverse(fromMain.begin(), fromMain.end());
    QStringList gdbFrames;
    for (const auto &f : theirs[6].frames)
        gdbFrames << f.function;
    EXPECT_EQ(fromMain, gdbFrames);
    // The tips give print's values of the frame's variables.
    EXPECT_GT(compareTipsWithGdbs(source, theirs[6].frames[0]), 0);
    // The locals window lists the frame's parameters and locals with the same values.
    auto *locals = w.findChild<LocalsWindow *>();
    ASSERT_NE(locals, nullptr);
    int compared = 0;
    for (auto it = theirs[6].frames[0].variables.begin(); it != theirs[6].frames[0].variables.end(); ++it) {
        if (it.value() == QLatin1String("?") || it.key().contains(QLatin1Char('.')))
            continue;
        const QString shown = locals->valueOf(it.key());
        EXPECT_EQ(QString::number(shown.toLongLong() & 0xFFFFFFFFll), it.value()) << it.key().toStdString() << " "
                                                                                  << shown.toStdString();
        ++compared;
    }
    EXPECT_GT(compared, 0);
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    EXPECT_TRUE(w.grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/ide-breakpoint-stop.png")));
    // One frame up, the locals are the caller's, as gdb's frame 1 has them; and down again.
    ASSERT_GE(theirs[6].frames.size(), 2u);
    ASSERT_TRUE(theirs[6].frames[1].variables.contains(QStringLiteral("twice")));
    actionTable->DebugFrameUp->activate();
    EXPECT_EQ(locals->valueOf(QStringLiteral("n")), theirs[6].frames[1].variables.value(QStringLiteral("n")));
    EXPECT_EQ(locals->valueOf(QStringLiteral("twice")), theirs[6].frames[1].variables.value(QStringLiteral("twice")));
    actionTable->DebugFrameDown->activate();
    EXPECT_EQ(locals->valueOf(QStringLiteral("n")), theirs[6].frames[0].variables.value(QStringLiteral("n")));
    // Up past the outermost frame, down past the innermost and a stale combo entry stay in range.
    const int depth = theDebugger->numberOfFrames();
    for (int i = 0; i < depth + 2; ++i)
        w.debugFrameUpClicked();
    EXPECT_EQ(w.currentFrameIndex(), depth - 1);
    for (int i = 0; i < depth + 2; ++i)
        w.debugFrameDownClicked();
    EXPECT_EQ(w.currentFrameIndex(), 0);
    for (const int item : {-3, depth + 5}) {
        w.callFrameSelected(item);
        EXPECT_GE(w.currentFrameIndex(), 0) << item;
        EXPECT_LT(w.currentFrameIndex(), depth) << item;
    }
    w.updateCallStackCombo(0);
    // The registers window: r0-r12, sp, lr and pc of the current mode as gdb reads them.
    auto *registers = qobject_cast<RegistersWindow *>(dock("Register1Window"));
    ASSERT_NE(registers, nullptr);
    w.showWindow(registers, true);
    // A first run shows no group until the core registers are chosen from the "Groups" menu.
    for (QAction *entry : registers->groupsMenu()->actions())
        if (entry->text() == QLatin1String("Core"))
            entry->trigger();
    QTreeWidgetItem *group = registers->rowAt(QStringLiteral("Core"));
    ASSERT_NE(group, nullptr);
    ASSERT_GE(group->childCount(), 16);
    ASSERT_GE(theirs[6].registers.size(), 16u);
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ(group->child(n)->text(1), QStringLiteral("0x%1").arg(theirs[6].registers[n], 8, 16, QLatin1Char('0')))
            << group->child(n)->text(0).toStdString();
    EXPECT_TRUE(w.grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/ide-registers.png")));

    press(actionTable->DebugGo);
    ours.push_back(record());

    // Run to the cursor on a line of main; the breakpoints window gains no entry for it.
    source = executionEditor();
    ASSERT_NE(source, nullptr);
    source->setCaret(QCodeBufferPosition(markedLine("MAIN_DONE") - 1, 0));
    press(actionTable->DebugRunToCursor);
    ours.push_back(record());
    EXPECT_EQ(breakpoints->breakpointState(source->path().path(), markedLine("MAIN_DONE"), DebugModes::SourceMode),
              LineBreakpoints::NoBreakpoint);

    ASSERT_EQ(ours.size(), theirs.size());
    for (std::size_t i = 0; i < theirs.size(); ++i) {
        SCOPED_TRACE(QStringLiteral("stop %1 (%2): ours %3:%4, theirs %5")
                         .arg(i)
                         .arg(theirs[i].action, ours[i].function)
                         .arg(ours[i].line)
                         .arg(sidebyside::describe(theirs[i]))
                         .toStdString());
        EXPECT_EQ(ours[i].function, theirs[i].frames[0].function);
        EXPECT_EQ(ours[i].line, theirs[i].frames[0].line);
        EXPECT_EQ(sidebyside::text(ours[i].sp), sidebyside::text(theirs[i].frames[0].sp));
    }
}

// Breakpoints from the three places a user sets them while stopped at main: the "Breakpoint" script
// object, a click in the editor's gutter and the window's dialog. Run after run they hit in the
// order gdb reports for the same breakpoints, the recursion's frames one by one.
TEST_F(KestrunSideBySideTest, BreakpointsFromAScriptTheEditorAndTheWindowHitInGdbsOrder)
{
    using sidebyside::markedLine;
    const int leaf = markedLine("LEAF_ADD"), longReturn = markedLine("LONG_RETURN"),
              recurse = markedLine("RECURSE_FIRST"), done = markedLine("MAIN_DONE");
    constexpr int runs = 8;
    sidebyside::Scenario scenario = {
        QStringLiteral("break main"),
        QStringLiteral("continue"),
        QStringLiteral("break sidebyside.c:%1").arg(leaf),
        QStringLiteral("break sidebyside.c:%1").arg(longReturn),
        QStringLiteral("break sidebyside.c:%1").arg(recurse),
        QStringLiteral("break sidebyside.c:%1").arg(done),
    };
    for (int i = 0; i < runs; ++i)
        scenario << QStringLiteral("continue");
    QString log;
    const std::vector<StopState> theirs = sidebyside::gdbStops(m_elf, QStringLiteral("-M lm3s6965evb"), scenario, &log);
    ASSERT_EQ(theirs.size(), size_t(runs + 1)) << log.toStdString();
    QStringList gdbOrder;
    for (size_t i = 1; i < theirs.size(); ++i)
        gdbOrder << QStringLiteral("%1:%2").arg(theirs[i].frames[0].function).arg(theirs[i].frames[0].line);
    // recurse(3) down to recurse(0) each stop.
    EXPECT_EQ(gdbOrder.count(QStringLiteral("recurse:%1").arg(recurse)), 4) << gdbOrder.join(' ').toStdString();
    ASSERT_EQ(gdbOrder.last(), QStringLiteral("main:%1").arg(done));

    VeskWindow &w = mainWindow();
    w.show();
    w.openSolution(writeSideSolution(workPath(QString()), m_elf));
    w.setActiveProject(QStringLiteral("Side"));
    w.setBuildConfiguration(QStringLiteral("Debug"));
    press(actionTable->DebugStartActive);
    ASSERT_FALSE(HasFatalFailure());
    CodeEdit *source = executionEditor();
    ASSERT_NE(source, nullptr);
    const QString file = source->path().path();
    ASSERT_NE(breakpointWindow, nullptr);
    {
        ESContext context;
        ESContext::create(nullptr, &context);
        w.initScriptContext(&context);
        const ESCompletion set =
            context.evaluate(QStringLiteral("Breakpoint.enable('%1', %2);").arg(file).arg(leaf));
        ASSERT_EQ(set.type, ESCompletion::Normal);
    }
    clickGutter(source, longReturn);
    BreakpointWindow::setDialogRunner([&](QDialog *shown) {
        auto *dialog = static_cast<BreakpointDialog *>(shown);
        dialog->type->setCurrentIndex(BreakpointListItem::Source);
        dialog->fileName->setText(file);
        dialog->lineNumber->setText(QString::number(recurse));
        return int(QDialog::Accepted);
    });
    breakpointWindow->newBreakpoint();
    BreakpointWindow::setDialogRunner({});
    clickGutter(source, done);
    for (int line : {leaf, longReturn, recurse, done})
        EXPECT_EQ(breakpointWindow->breakpointState(file, line, DebugModes::SourceMode), LineBreakpoints::Enabled) << line;

    QStringList order;
    for (int i = 0; i < runs && !HasFatalFailure(); ++i) {
        press(actionTable->DebugGo);
        const IdeStop stop = record();
        order << QStringLiteral("%1:%2").arg(stop.function).arg(stop.line);
    }
    EXPECT_EQ(order, gdbOrder);
}

// The count loop beside gdb: its source for the marked lines, gdb's stops and the IDE's, each as the
// line and the loop's i.
class KestrunCountLoopTest : public KestrunSideBySideTest
{
protected:
    void SetUp() override
    {
        KestrunSideBySideTest::SetUp();
        sidebyside::sourceName = QStringLiteral("countloop.c");
    }
    void TearDown() override
    {
        sidebyside::sourceName = QStringLiteral("sidebyside.c");
        KestrunSideBySideTest::TearDown();
    }

    // gdb's stops after the first (at main) for the scenario.
    QStringList gdbStops(const sidebyside::Scenario &scenario)
    {
        QString log;
        const std::vector<StopState> theirs = sidebyside::gdbStops(m_loop, QStringLiteral("-M lm3s6965evb"), scenario, &log);
        QStringList stops;
        for (size_t i = 1; i < theirs.size(); ++i)
            stops << QStringLiteral("%1 i=%2").arg(theirs[i].frames[0].line).arg(theirs[i].frames[0].variables.value(QStringLiteral("i")));
        if (stops.isEmpty())
            ADD_FAILURE() << log.toStdString();
        return stops;
    }
    // The IDE debugging the loop, stopped at main: the editor of the stop.
    CodeEdit *startDebugging()
    {
        VeskWindow &w = mainWindow();
        w.show();
        w.openSolution(writeSideSolution(workPath(QString()), m_loop));
        w.setActiveProject(QStringLiteral("Side"));
        w.setBuildConfiguration(QStringLiteral("Debug"));
        press(actionTable->DebugStartActive);
        CodeEdit *edit = HasFatalFailure() ? nullptr : executionEditor();
        EXPECT_TRUE(edit && edit->path().fileName() == QStringLiteral("countloop.c"));
        EXPECT_NE(breakpointWindow, nullptr);
        return edit;
    }
    // The stops of that many continues.
    QStringList ideStops(int count)
    {
        VeskWindow &w = mainWindow();
        auto *locals = w.findChild<LocalsWindow *>();
        EXPECT_NE(locals, nullptr);
        if (!locals)
            return {};
        w.showWindow(locals, true);
        QStringList stops;
        for (int i = 0; i < count && !HasFatalFailure(); ++i) {
            press(actionTable->DebugGo);
            CodeEdit *edit = executionEditor();
            if (!edit)
                break;
            stops << QStringLiteral("%1 i=%2").arg(edit->executionLine() + 1).arg(locals->valueOf(QStringLiteral("i")));
        }
        return stops;
    }

    const QString m_loop = QStringLiteral(DEBUGGER_TEST_PROGRAMS "/countloop_m3.elf");
};

// A count typed into the breakpoint dialog holds the program until every third pass of the loop's
// line, as gdb's ignore 2 set again after each stop does; the breakpoint after the loop, set by a
// click in the gutter, stops at once.
TEST_F(KestrunCountLoopTest, ACountFromTheBreakpointDialogStopsAtEveryThirdPassAsGdbsIgnore)
{
    using sidebyside::markedLine;
    const int add = markedLine("LOOP_ADD"), done = markedLine("MAIN_DONE");
    sidebyside::Scenario scenario = {QStringLiteral("break main"), QStringLiteral("continue"),
                                     QStringLiteral("break countloop.c:%1").arg(add),
                                     QStringLiteral("break countloop.c:%1").arg(done)};
    for (int i = 0; i < 4; ++i)
        scenario << QStringLiteral("ignore 2 2") << QStringLiteral("continue");
    const QStringList gdbOrder = gdbStops(scenario);
    EXPECT_EQ(gdbOrder, (QStringList{QStringLiteral("%1 i=2").arg(add), QStringLiteral("%1 i=5").arg(add),
                                     QStringLiteral("%1 i=8").arg(add), QStringLiteral("%1 i=10").arg(done)}));

    CodeEdit *edit = startDebugging();
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(breakpointWindow, nullptr);
    newCountedBreakpoint(edit->path().path(), add, 3);
    clickGutter(edit, done);
    EXPECT_EQ(ideStops(4), gdbOrder);
}

// A "Valued" breakpoint from the dialog on total's writes with the value 6 stops where gdb's watch on
// total with the condition total == 6 does: once, when i is 3; the writes of other values go by.
TEST_F(KestrunCountLoopTest, AValuedBreakpointFromTheDialogStopsWhereGdbsConditionalWatchDoes)
{
    const int done = sidebyside::markedLine("MAIN_DONE");
    const QStringList gdbOrder = gdbStops({QStringLiteral("break main"), QStringLiteral("continue"),
                                           QStringLiteral("watch total if total == 6"), QStringLiteral("continue"),
                                           QStringLiteral("break countloop.c:%1").arg(done), QStringLiteral("continue")});
    ASSERT_EQ(gdbOrder.size(), 2);
    EXPECT_TRUE(gdbOrder.first().endsWith(QStringLiteral(" i=3"))) << gdbOrder.first().toStdString();

    CodeEdit *edit = startDebugging();
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(breakpointWindow, nullptr);
    BreakpointWindow::setDialogRunner([](QDialog *shown) {
        auto *dialog = static_cast<BreakpointDialog *>(shown);
        dialog->type->setCurrentIndex(BreakpointListItem::DataValued);
        dialog->activated(BreakpointListItem::DataValued);
        dialog->expression->setText(QStringLiteral("total"));
        dialog->trigger->setCurrentIndex(1); // Write
        dialog->value->setText(QStringLiteral("6"));
        return int(QDialog::Accepted);
    });
    breakpointWindow->newBreakpoint();
    BreakpointWindow::setDialogRunner({});
    BreakpointListItem *valued = breakpointWindow->breakpoints().back();
    ASSERT_EQ(valued->type, BreakpointListItem::DataValued);
    EXPECT_EQ(valued->value, 6u);
    EXPECT_EQ(valued->state, LineBreakpoints::Enabled);
    clickGutter(edit, done);
    EXPECT_EQ(ideStops(2), gdbOrder);
}
