// The call stack window over the recursion of the test program, beside gdb's backtrace.

#include "WindowsSession.h"

#include "debugger/core/EvaluationContext.h"
#include "editors/codeedit/LineBreakpoints.h"
#include "ide/windows/debug/CallWindow.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/settings/tests/SettingsFixture.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QToolButton>

namespace {

// "n=0x00000001, p=0x20007fd0" or gdb's "n=1, p=0x20007fd0": name to number.
QMap<QString, std::uint64_t> parameterValues(const QString &text)
{
    QMap<QString, std::uint64_t> values;
    for (const QString &part : text.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        const QString name = part.section(QLatin1Char('='), 0, 0).trimmed();
        const QString value = part.section(QLatin1Char('='), 1).trimmed().section(QLatin1Char(' '), 0, 0);
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok, 0);
        values.insert(name, ok ? std::uint64_t(number) & 0xffffffffu : ~0ull);
    }
    return values;
}

// The window shown over the stopped program with the frame marked; its list.
QTreeWidget *shownStack(CallWindow &calls, int markedFrame)
{
    calls.show();
    calls.updateCallStack();
    calls.markCurrentFrame(markedFrame);
    return calls.list();
}

} // namespace

TEST(CallWindow, FramesAndParametersEqualGdbsBacktrace)
{
    for (const char *program : {"windows_m3_O0", "windows_m3_O2", "windows_926_O0", "windows_926_O2"}) {
        windowstest::StoppedProgram stopped(program, "DEEPEST");
        CallWindow calls;
        calls.resize(700, 300);
        calls.show();
        calls.updateCallStack();
        calls.markCurrentFrame(0);
        QString log;
        const QStringList answers = windowstest::gdbAnswers(program, "DEEPEST", {QStringLiteral("bt")}, &log);
        ASSERT_EQ(answers.size(), 1) << log.toStdString();
        static const QRegularExpression frameLine(
            QStringLiteral(R"(^#(\d+)\s+(?:0x[0-9a-f]+ in )?(\w+) \((.*)\) at \S+:(\d+))"));
        QStringList theirs;
        std::vector<QMap<QString, std::uint64_t>> theirParameters;
        for (const QString &line : answers[0].split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch m = frameLine.match(line);
            if (!m.hasMatch())
                continue;
            theirs << m.captured(2) + QLatin1Char(':') + m.captured(4);
            theirParameters.push_back(parameterValues(m.captured(3)));
        }
        ASSERT_FALSE(theirs.isEmpty()) << log.toStdString();
        // Our rows: outermost first; gdb's: innermost first.
        QTreeWidget *list = calls.list();
        QStringList ours;
        std::vector<QMap<QString, std::uint64_t>> ourParameters;
        for (int i = list->topLevelItemCount() - 1; i >= 0; --i) {
            QTreeWidgetItem *row = list->topLevelItem(i);
            const QString call = row->text(CallWindow::CallColumn);
            ours << call.section(QLatin1Char('('), 0, 0) + QLatin1Char(':') + row->text(CallWindow::LineColumn);
            Frame *frame = theDebugger->frame(row->data(0, Qt::UserRole).toInt());
            ourParameters.push_back(parameterValues(CallWindow::parameterText(frame, true, false, true)));
            if (call.startsWith(QLatin1String("main(")))
                break;
        }
        EXPECT_EQ(ours, theirs) << program;
        ASSERT_EQ(ourParameters.size(), theirParameters.size());
        for (std::size_t i = 0; i < ourParameters.size(); ++i)
            for (auto it = theirParameters[i].begin(); it != theirParameters[i].end(); ++it) {
                if (it.value() != ~0ull) {
                    EXPECT_EQ(ourParameters[i].value(it.key(), ~0ull), it.value())
                        << program << " frame " << i << " " << it.key().toStdString();
                }
            }
        // The texts are made at the rebuild: the innermost frame is the last row, current.
        QTreeWidgetItem *innermost = list->topLevelItem(list->topLevelItemCount() - 1);
        EXPECT_EQ(list->currentItem(), innermost);
        EXPECT_TRUE(innermost->text(CallWindow::CallColumn).startsWith(QLatin1String("depth(")))
            << innermost->text(CallWindow::CallColumn).toStdString();
        EXPECT_EQ(innermost->text(CallWindow::FileColumn), QStringLiteral("windows.c"));
        EXPECT_TRUE(calls.grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/debug-call-stack-window-%1.png")
                                          .arg(QLatin1String(program))));
    }
}

TEST(CallWindow, ParameterTextsFollowTheThreeSwitches)
{
    windowstest::StoppedProgram stopped("windows_m3_O0", "DEEPEST");
    Frame *frame = theDebugger->frame(1);
    const struct
    {
        bool names, types, values;
        const char *text;
    } cases[] = {
        {true, true, true, "int n=0x00000001, point* p=0x"},
        {false, false, true, "0x00000001, "},
        {true, false, false, "n, p"},
        {false, true, false, "int, point*"},
    };
    // With all three off the parentheses are empty.
    EXPECT_EQ(CallWindow::parameterText(frame, false, false, false), QString());
    for (const auto &c : cases)
        EXPECT_TRUE(CallWindow::parameterText(frame, c.names, c.types, c.values).startsWith(QLatin1String(c.text)))
            << c.text << " got " << CallWindow::parameterText(frame, c.names, c.types, c.values).toStdString();
}

TEST(CallWindow, StructuresAndArraysShowAsBracesWithoutTheirMembers)
{
    windowstest::StoppedProgram stopped("windows_m3_O0", "DEEPEST");
    Frame *frame = theDebugger->frame(0);
    // The parameters' builder, given what the debugger reports for the parameters of a frame.
    const struct
    {
        QStringList expressions;
        bool names, values;
        const char *text;
    } cases[] = {
        {{"global_record"}, true, true, "global_record={...}"},
        {{"global_record.table"}, true, true, "global_record.table=[...]"},
        {{"global_record.where", "global_many"}, false, true, "{...}, [...]"},
        {{"global_record", "global_record.name"}, true, false, "global_record, global_record.name"},
    };
    for (const auto &c : cases) {
        CallStackVariableView view(c.names, false, c.values);
        for (const QString &expression : c.expressions)
            EXPECT_TRUE(theDebugger->evaluate(EvaluationContext{frame, QString(), 0}, expression, expression, &view))
                << expression.toStdString();
        EXPECT_EQ(view.text(), QString::fromLatin1(c.text));
    }
}

namespace {

// Line breakpoints as the breakpoints window keeps them: a set of file:line.
class LineSet : public LineBreakpoints
{
public:
    LineSet() { setLineBreakpoints(this); }
    ~LineSet() { setLineBreakpoints(nullptr); }
    int breakpointState(const QString &path, int line, DebugModes::debugMode) override
    {
        return lines.contains(key(path, line)) ? Enabled : NoBreakpoint;
    }
    void setBreakpoint(const QString &path, int line, DebugModes::debugMode mode, int state) override
    {
        EXPECT_EQ(mode, DebugModes::SourceMode);
        if (state == NoBreakpoint)
            lines.removeAll(key(path, line));
        else
            lines << key(path, line);
    }
    void setAddressBreakpoint(std::uint32_t) override {}
    void setExpressionBreakpoint(const QString &, int, const QString &, int) override {}
    int expressionBreakpointKind(const QString &, int, const QString &) override { return 0; }
    static QString key(const QString &path, int line) { return QFileInfo(path).fileName() + ':' + QString::number(line); }
    QStringList lines;
};

bool shows(const QIcon &icon, const QPixmap *picture)
{
    const QImage shown = icon.pixmap(picture->size()).toImage().convertToFormat(QImage::Format_ARGB32);
    return !picture->isNull() && shown == picture->toImage().convertToFormat(QImage::Format_ARGB32);
}

bool shows(QTreeWidgetItem *row, const QPixmap *picture)
{
    return shows(row->icon(0), picture);
}

} // namespace

TEST(CallWindow, TheToolBarShowsItsPictures)
{
    CallWindow calls;
    EXPECT_TRUE(shows(calls.goToSourceAction()->icon(), iconGoToSource()));
    EXPECT_TRUE(shows(calls.switchToFrameAction()->icon(), iconCallStackFrame()));
    QToolButton *fields = nullptr;
    for (QToolButton *button : calls.findChildren<QToolButton *>())
        if (button->text() == QLatin1String("Fields"))
            fields = button;
    ASSERT_NE(fields, nullptr);
    EXPECT_TRUE(shows(fields->icon(), iconFields()));
    EXPECT_EQ(fields->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
}

TEST(CallWindow, RowsShowTheExecutionPointTheCurrentFrameAndBreakpoints)
{
    windowstest::StoppedProgram stopped("windows_m3_O0", "DEEPEST");
    LineSet breakpoints;
    CallWindow calls;
    QTreeWidget *list = shownStack(calls, 1);
    const int rows = list->topLevelItemCount();
    ASSERT_GT(rows, 2);
    // Outermost first: the innermost frame is the last row.
    QTreeWidgetItem *innermost = list->topLevelItem(rows - 1);
    QTreeWidgetItem *caller = list->topLevelItem(rows - 2);
    QTreeWidgetItem *outer = list->topLevelItem(rows - 3);
    EXPECT_TRUE(shows(innermost, iconCurrentFrameMark()));
    EXPECT_TRUE(shows(caller, iconCallerFrameMark()));
    EXPECT_TRUE(shows(outer, iconBlankMark()));
    // A breakpoint on a row's line adds the red disc; a row of another frame on that line shows it
    // alone (the program recurses: frames can share a line).
    const auto sameLine = [](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        return a->text(CallWindow::FileColumn) == b->text(CallWindow::FileColumn) &&
               a->text(CallWindow::LineColumn) == b->text(CallWindow::LineColumn);
    };
    list->setCurrentItem(innermost);
    QMetaObject::invokeMethod(&calls, "toggleBreakpoint");
    EXPECT_TRUE(shows(innermost, iconCurrentFrameBreakpoint()));
    QMetaObject::invokeMethod(&calls, "toggleBreakpoint");
    EXPECT_TRUE(shows(innermost, iconCurrentFrameMark()));
    list->setCurrentItem(caller);
    QMetaObject::invokeMethod(&calls, "toggleBreakpoint");
    EXPECT_TRUE(shows(caller, iconCallerFrameBreakpoint()));
    EXPECT_TRUE(shows(outer, sameLine(outer, caller) ? iconBreakpoint() : iconBlankMark()));
    // Another frame chosen: the mark moves with it.
    calls.markCurrentFrame(2);
    EXPECT_TRUE(shows(caller, iconBreakpoint()));
    EXPECT_TRUE(shows(outer, sameLine(outer, caller) ? iconCallerFrameBreakpoint() : iconCallerFrameMark()));
}

TEST(CallWindow, RowsFollowTheSessionAndBreakpointsChangedElsewhere)
{
    windowstest::StoppedProgram stopped("windows_m3_O0", "DEEPEST");
    LineSet breakpoints;
    CallWindow calls;
    calls.show();
    QTreeWidget *list = calls.list();
    ASSERT_EQ(list->topLevelItemCount(), 0);
    // Frames replaced without a stop, then a stop: the rows are made anew each time.
    emit stopped.session.framesReplaced();
    const int rows = list->topLevelItemCount();
    ASSERT_GT(rows, 2);
    list->clear();
    emit stopped.session.debugStateUpdated();
    ASSERT_EQ(list->topLevelItemCount(), rows);
    calls.markCurrentFrame(0);
    QTreeWidgetItem *innermost = list->topLevelItem(rows - 1);
    EXPECT_TRUE(shows(innermost, iconCurrentFrameMark()));
    // A breakpoint set on its line by an editor's margin or the breakpoints window.
    breakpoints.lines << QStringLiteral("windows.c:") + innermost->text(CallWindow::LineColumn);
    emit lineBreakpointSignals()->changed();
    EXPECT_TRUE(shows(innermost, iconCurrentFrameBreakpoint()));
}

TEST(CallWindow, ToggleBreakpointSetsAndRemovesOneOnTheRowsSourceLine)
{
    windowstest::StoppedProgram stopped("windows_m3_O0", "DEEPEST");
    LineSet breakpoints;
    CallWindow calls;
    calls.show();
    calls.updateCallStack();
    QTreeWidget *list = calls.list();
    ASSERT_GT(list->topLevelItemCount(), 1);
    // The caller's row: its line, where the call is.
    QTreeWidgetItem *row = list->topLevelItem(list->topLevelItemCount() - 2);
    const QString line = QStringLiteral("windows.c:") + row->text(CallWindow::LineColumn);
    list->setCurrentItem(row);
    QMetaObject::invokeMethod(&calls, "toggleBreakpoint");
    EXPECT_EQ(breakpoints.lines, QStringList{line});
    QMetaObject::invokeMethod(&calls, "toggleBreakpoint");
    EXPECT_TRUE(breakpoints.lines.isEmpty());
}

class CallWindowFont : public SettingsFixture
{
};

TEST_F(CallWindowFont, TheFontSetInAnEarlierRunIsTheListsFromTheStart)
{
    makeSettings<ARMKestrunEnvironmentSettings>();
    QFont wanted(QStringLiteral("Courier"), 13);
    setting("Call Stack/Font")->setValueText(wanted.toString());
    CallWindow calls;
    EXPECT_EQ(calls.list()->font().pointSize(), 13);
    // Set back to its default: the window's own font again.
    setting("Call Stack/Font")->setValueText(QString());
    EXPECT_EQ(calls.list()->font(), calls.font());
}

TEST_F(CallWindowFont, ChangedParameterFieldsRebuildTheRowsAndKeepTheSelectedFramesMark)
{
    makeSettings<ARMKestrunEnvironmentSettings>();
    windowstest::StoppedProgram stopped("windows_m3_O0", "DEEPEST");
    CallWindow calls;
    QTreeWidget *list = shownStack(calls, 1);
    const int rows = list->topLevelItemCount();
    ASSERT_GT(rows, 2);
    EXPECT_TRUE(list->topLevelItem(rows - 2)->text(CallWindow::CallColumn).startsWith(QLatin1String("depth(int n")));
    setting("Environment/Call Stack/Show Parameter Types")->setValueText(QStringLiteral("No"));
    ASSERT_EQ(list->topLevelItemCount(), rows);
    QTreeWidgetItem *caller = list->topLevelItem(rows - 2);
    EXPECT_TRUE(caller->text(CallWindow::CallColumn).startsWith(QLatin1String("depth(n=")))
        << caller->text(CallWindow::CallColumn).toStdString();
    EXPECT_TRUE(shows(caller, iconCallerFrameMark()));
    EXPECT_EQ(list->currentItem(), caller);
}
