#include "CodeEditTestSupport.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

namespace {

struct DragDropGuard
{
    CodeEdit *edit;
    bool saved = CodeEdit::dragDropEnabled();
    explicit DragDropGuard(CodeEdit *e) : edit(e) { edit->setDragDropEnabled(true); }
    ~DragDropGuard() { edit->setDragDropEnabled(saved); }
};

// Hands an event straight to a widget: the application would route drag events through its drag
// manager, which only a running drag has.
bool deliver(QWidget *widget, QEvent *event)
{
    return static_cast<QObject *>(widget)->event(event);
}

// The point inside a character cell that places the caret before it.
QPoint pointAt(const CodeEdit *e, int line, int column)
{
    return QPoint(e->gutterWidth() + (column - e->leftColumn()) * e->charWidth() + 1,
                  (line - e->topLine()) * e->lineHeight() + e->lineHeight() / 2);
}

// Plays the toolkit's drag loop: enter, move and drop on a target, as the window system would,
// and answers the action the target took.
class DragSource : public CodeEdit
{
public:
    CodeEdit *target = nullptr;
    QPoint dropPoint;
    using CodeEdit::CodeEdit;

protected:
    Qt::DropAction execTextDrag(const QString &text) override
    {
        QMimeData data;
        data.setText(text);
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(dropPoint, actions, &data, Qt::LeftButton, Qt::NoModifier);
        deliver(target, &enter);
        if (!enter.isAccepted())
            return Qt::IgnoreAction;
        QDragMoveEvent move(dropPoint, actions, &data, Qt::LeftButton, Qt::NoModifier);
        deliver(target, &move);
        if (!move.isAccepted())
            return Qt::IgnoreAction;
        QDropEvent drop(QPointF(dropPoint), actions, &data, Qt::LeftButton, Qt::NoModifier);
        drop.setDropAction(Qt::MoveAction);
        deliver(target, &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }
};

class MarkKinds : public CodeEdit
{
public:
    QHash<int, int> kinds;
    QList<QPair<int, int>> asked;
    int lineMarkKind(int line, QCodeLine *) override { return kinds.value(line, 1); }
    void setLineMarkKind(int line, int kind) override
    {
        asked.append({line, kind});
        kinds[line] = kind;
    }
};

} // namespace

TEST(CodeEditMouse, DragMoveOntoAReadOnlyEditorIsRefused)
{
    struct Case
    {
        Edit::ModState targetState;
        const char *sourceAfter;
        const char *targetAfter;
    };
    const Case cases[] = {
        {Edit::Writable, "one  three", "[two]xyz"},
        {Edit::ReadOnlyView, "one [two] three", "xyz"},
        {Edit::ReadOnlyFile, "one [two] three", "xyz"},
    };
    for (const Case &c : cases) {
        QWidget window;
        window.resize(480, 400);
        auto *source = new DragSource(&window);
        source->setGeometry(0, 0, 480, 200);
        auto *target = new CodeEdit(&window);
        target->setGeometry(0, 200, 480, 200);
        window.show();
        DragDropGuard guard(source);
        source->setText(QStringLiteral("one [two] three"));
        target->setText(QStringLiteral("xyz"));
        target->setReadOnly(c.targetState, true);
        source->target = target;
        source->dropPoint = pointAt(target, 0, 0);

        source->setSelection(QCodeBufferPosition(0, 4), QCodeBufferPosition(0, 9));
        QTest::mousePress(source, Qt::LeftButton, Qt::NoModifier, pointAt(source, 0, 5));
        QTest::mouseRelease(source, Qt::LeftButton, Qt::NoModifier, pointAt(source, 0, 5));
        EXPECT_EQ(source->text(), QString::fromLatin1(c.sourceAfter));
        EXPECT_EQ(target->text(), QString::fromLatin1(c.targetAfter));
        EXPECT_EQ(source->mouseMode(), 0);
        EXPECT_FALSE(source->hasSelection());
    }
}

TEST(CodeEditMouse, DragMoveWithinTheEditor)
{
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    DragDropGuard guard(e);
    e->setText(QStringLiteral("ab CD ef gh\nline two"));
    e->setSelection(QCodeBufferPosition(0, 3), QCodeBufferPosition(0, 5));

    // The press inside the selection starts the drag; the drop arrives while it runs.
    QMimeData data;
    data.setText(e->selectedText());
    QTest::mousePress(e, Qt::LeftButton, Qt::NoModifier, pointAt(e, 1, 20));  // outside: plain click
    e->setSelection(QCodeBufferPosition(0, 3), QCodeBufferPosition(0, 5));
    EXPECT_EQ(e->mouseMode(), 1);
    QTest::mouseRelease(e, Qt::LeftButton, Qt::NoModifier, pointAt(e, 1, 20));

    // A drop after the selection on its own line lands where the mouse pointed: before "gh".
    struct Self : CodeEdit
    {
        void beginDrag() { m_mouseMode = 4; }
    };
    static_cast<Self *>(e)->beginDrag();
    QDropEvent drop(QPointF(pointAt(e, 0, 9)), Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(Qt::MoveAction);
    deliver(e, &drop);
    EXPECT_EQ(e->text(), "ab  ef CDgh\nline two");
    EXPECT_EQ(e->selectedText(), "CD");
    EXPECT_EQ(e->mouseMode(), 0);

    // Dropped onto its own selection: nothing moves, the selection goes.
    static_cast<Self *>(e)->beginDrag();
    QDropEvent onto(QPointF(pointAt(e, 0, 8)), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    deliver(e, &onto);
    EXPECT_EQ(e->text(), "ab  ef CDgh\nline two");
    EXPECT_FALSE(e->hasSelection());

    // Text from elsewhere is inserted at the drop point as one undo step.
    QMimeData other;
    other.setText(QStringLiteral("++"));
    QDropEvent outside(QPointF(pointAt(e, 1, 4)), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    deliver(e, &outside);
    EXPECT_EQ(e->text(), "ab  ef CDgh\nline++ two");
    EXPECT_EQ(CodeEdit::transactionName(e->undoList().first()), "Paste");
}

TEST(CodeEditMouse, GutterClicksSetAndToggleBreakpointMarks)
{
    QWidget window;
    window.resize(480, 320);
    auto *e = new MarkKinds;
    e->setParent(&window);
    e->setGeometry(0, 0, 480, 320);
    window.show();
    e->setText(QStringLiteral("a\nb\nc\nd"));
    const QPoint row1(4, e->lineHeight() + 2);
    QTest::mousePress(e, Qt::LeftButton, Qt::NoModifier, row1);
    QTest::mouseRelease(e, Qt::LeftButton, Qt::NoModifier, row1 + QPoint(1, 0));
    EXPECT_TRUE(e->asked.isEmpty());
    QTest::mouseClick(e, Qt::LeftButton, Qt::NoModifier, row1);
    ASSERT_EQ(e->asked.size(), 1);
    EXPECT_EQ(e->asked.last(), qMakePair(1, 2));

    struct Step
    {
        int kind;
        Qt::KeyboardModifiers modifiers;
        int next;
    };
    const Step steps[] = {
        {2, Qt::NoModifier, 1}, {3, Qt::NoModifier, 1}, {0, Qt::ControlModifier, 2},
        {2, Qt::ControlModifier, 3}, {3, Qt::ControlModifier, 2}, {4, Qt::ControlModifier, 4},
    };
    for (const Step &s : steps) {
        e->kinds[1] = s.kind;
        QTest::mouseClick(e, Qt::LeftButton, s.modifiers, row1);
        EXPECT_EQ(e->asked.last(), qMakePair(1, s.next)) << s.kind;
    }
    EXPECT_EQ(e->caret(), QCodeBufferPosition(0, 0));
}

TEST(CodeEditMouse, ClicksAndDoubleClicksSelect)
{
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    e->setText(QStringLiteral("int my_var = f(x);\nsecond line"));

    QTest::mouseClick(e, Qt::LeftButton, Qt::NoModifier, pointAt(e, 0, 4));
    EXPECT_EQ(e->caret(), QCodeBufferPosition(0, 4));
    QTest::mouseClick(e, Qt::LeftButton, Qt::ShiftModifier, pointAt(e, 1, 3));
    EXPECT_EQ(e->selectedText(), "my_var = f(x);\nsec");

    QTest::mouseDClick(e, Qt::LeftButton, Qt::NoModifier, pointAt(e, 0, 6));
    EXPECT_EQ(e->selectedText(), "my_var");
    EXPECT_EQ(e->mouseMode(), 2);
    QTest::mouseRelease(e, Qt::LeftButton, Qt::NoModifier, pointAt(e, 0, 6));
    QTest::mouseDClick(e, Qt::LeftButton, Qt::NoModifier, pointAt(e, 0, 14));
    EXPECT_EQ(e->selectedText(), "(");
    QTest::mouseRelease(e, Qt::LeftButton, Qt::NoModifier, pointAt(e, 0, 14));
    QTest::mouseDClick(e, Qt::LeftButton, Qt::NoModifier, pointAt(e, 0, 30));
    EXPECT_EQ(e->selectedText(), "int my_var = f(x);\n");
    EXPECT_EQ(e->caret(), QCodeBufferPosition(0, 18));
    EXPECT_EQ(e->mouseMode(), 3);
    QTest::mouseRelease(e, Qt::LeftButton, Qt::NoModifier, pointAt(e, 0, 30));
    EXPECT_EQ(e->mouseMode(), 0);
    QTest::mouseDClick(e, Qt::LeftButton, Qt::NoModifier, pointAt(e, 0, 3));
    EXPECT_EQ(e->selectedText(), "int my_var = f(x);\n");
    EXPECT_EQ(e->caret(), QCodeBufferPosition(0, 3));
    QTest::mouseRelease(e, Qt::LeftButton, Qt::NoModifier, pointAt(e, 0, 3));

    // Ctrl+click selects as a double click does.
    e->clearSelection();
    QTest::mousePress(e, Qt::LeftButton, Qt::ControlModifier, pointAt(e, 0, 7));
    EXPECT_EQ(e->selectedText(), "my_var");
    EXPECT_EQ(e->mouseMode(), 2);
    QTest::mouseRelease(e, Qt::LeftButton, Qt::ControlModifier, pointAt(e, 0, 7));
    QTest::mousePress(e, Qt::LeftButton, Qt::ControlModifier, pointAt(e, 1, 30));
    EXPECT_EQ(e->selectedText(), "second line");
    QTest::mouseRelease(e, Qt::LeftButton, Qt::ControlModifier, pointAt(e, 1, 30));
    EXPECT_EQ(e->mouseMode(), 0);

    // Holding the button after a double click and moving back takes whole words.
    QTest::mouseDClick(e, Qt::LeftButton, Qt::NoModifier, pointAt(e, 0, 13));
    EXPECT_EQ(e->selectedText(), "f");
    QTest::mouseMove(e, pointAt(e, 0, 6));
    EXPECT_TRUE(QTest::qWaitFor([e] { return e->selectedText() != "f"; }, 5000));
    EXPECT_EQ(e->selectedText(), "my_var = f");
    QTest::mouseRelease(e, Qt::LeftButton, Qt::NoModifier, pointAt(e, 0, 6));

    // A press and a drag with the button held select characters.
    QTest::mousePress(e, Qt::LeftButton, Qt::NoModifier, pointAt(e, 1, 0));
    QTest::mouseMove(e, pointAt(e, 1, 6));
    EXPECT_TRUE(QTest::qWaitFor([e] { return e->hasSelection() && e->caret().column == 6; }, 5000));
    QTest::mouseRelease(e, Qt::LeftButton, Qt::NoModifier, pointAt(e, 1, 6));
    EXPECT_EQ(e->selectedText(), "second");
}

TEST(CodeEditMouse, ClicksHitTheCellsAsDrawnInsideAFrame)
{
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    e->setFrameStyle(QFrame::Box | QFrame::Plain);
    e->setLineWidth(4);
    e->setText(QStringLiteral("abcdef\nsecond"));
    const QPoint origin = e->contentsRect().topLeft();
    ASSERT_EQ(origin, QPoint(4, 4));
    const int textLeft = origin.x() + e->gutterWidth();
    // The last pixel row of line 0 and the left half of column 2's cell, as drawn.
    QTest::mouseClick(e, Qt::LeftButton, Qt::NoModifier,
                      QPoint(textLeft + 2 * e->charWidth() + 1, origin.y() + e->lineHeight() - 1));
    EXPECT_EQ(e->caret(), QCodeBufferPosition(0, 2));
    // The gutter's last pixel column as drawn takes no caret.
    QTest::mouseClick(e, Qt::LeftButton, Qt::NoModifier, QPoint(textLeft - 1, origin.y() + e->lineHeight() + 2));
    EXPECT_EQ(e->caret(), QCodeBufferPosition(0, 2));
    QTest::mouseDClick(e, Qt::LeftButton, Qt::NoModifier,
                       QPoint(textLeft + e->charWidth() / 2 + 1, origin.y() + e->lineHeight() + 1));
    EXPECT_EQ(e->selectedText(), "second");
    QTest::mouseRelease(e, Qt::LeftButton);
}

TEST(CodeEditMouse, HoldingTheButtonBelowTheTextScrollsTheSelection)
{
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines << QStringLiteral("line %1").arg(i);
    e->setText(lines.join(QLatin1Char('\n')));
    QTest::mousePress(e, Qt::LeftButton, Qt::NoModifier, pointAt(e, 0, 0));
    const QPoint below(e->gutterWidth() + 10, e->textRect().bottom() + 5);
    QTest::mouseMove(e, below);
    EXPECT_TRUE(QTest::qWaitFor([e] { return e->topLine() > 2; }, 5000));
    QTest::mouseRelease(e, Qt::LeftButton, Qt::NoModifier, below);
    EXPECT_GT(e->topLine(), 2);
    EXPECT_GT(e->caret().line, e->visibleLines() - 1);
    EXPECT_EQ(e->selection().begin(), QCodeBufferPosition(0, 0));
    EXPECT_EQ(e->selection().last(), e->caret());
    // The timer stopped with the release: the view stays.
    const int top = e->topLine();
    QTest::qWait(150);
    EXPECT_EQ(e->topLine(), top);
}

TEST(CodeEditMouse, WheelNotchesScrollAndRemainderIsKept)
{
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines << QString::number(i);
    e->setText(lines.join(QLatin1Char('\n')));
    CodeEdit::setWheelScrollLines(3);
    e->setTopLine(50);
    auto wheel = [e](int delta, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWheelEvent w(QPointF(100, 50), QPointF(e->mapToGlobal(QPoint(100, 50))), QPoint(), QPoint(0, delta),
                      Qt::NoButton, m, Qt::NoScrollPhase, false);
        QApplication::sendEvent(e, &w);
        return w.isAccepted();
    };
    EXPECT_TRUE(wheel(120));
    EXPECT_EQ(e->topLine(), 47);
    wheel(20);
    EXPECT_EQ(e->topLine(), 47);
    wheel(20);
    EXPECT_EQ(e->topLine(), 46);
    wheel(-240);
    EXPECT_EQ(e->topLine(), 52);
    EXPECT_FALSE(wheel(120, Qt::AltModifier));
    EXPECT_EQ(e->topLine(), 52);
    CodeEdit::setWheelScrollLines(0);
}

TEST(CodeEditMouse, TipsTakeTheirTextFromTheReceivers)
{
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    e->setText(QStringLiteral("x = counter_1 + 2;"));
    QList<QString> words;
    QList<int> margins;
    QStringList answers;
    QObject::connect(e, &CodeEdit::dataTipRequested, e, [&](CodeEdit *edit, int, const QString &word) {
        words << word;
        for (const QString &a : answers)
            edit->addTipText(a);
    });
    QObject::connect(e, &CodeEdit::marginTipRequested, e, [&](CodeEdit *edit, int line) {
        margins << line;
        for (const QString &a : answers)
            edit->addTipText(a);
    });
    auto askTip = [e](QPoint p) {
        QHelpEvent help(QEvent::ToolTip, p, e->mapToGlobal(p));
        QApplication::sendEvent(e, &help);
    };
    askTip(pointAt(e, 0, 6));
    EXPECT_EQ(words, QList<QString>{"counter_1"});
    EXPECT_TRUE(e->tipText().isEmpty());

    answers = {QStringLiteral("int"), QStringLiteral("= 7")};
    askTip(pointAt(e, 0, 6));
    EXPECT_EQ(e->tipText(), "int\n= 7");
    // A one-line selection under the mouse is the word.
    e->setSelection(QCodeBufferPosition(0, 0), QCodeBufferPosition(0, 5));
    askTip(pointAt(e, 0, 2));
    EXPECT_EQ(words.last(), "x = c");
    e->clearSelection();
    // Blanks and operators ask nothing.
    askTip(pointAt(e, 0, 14));
    EXPECT_EQ(words.size(), 3);
    askTip(QPoint(3, 2));
    EXPECT_EQ(margins, QList<int>{0});
    EXPECT_EQ(e->tipText(), "int\n= 7");
}
