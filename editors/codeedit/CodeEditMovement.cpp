// Caret movement and selection commands.

#include "editors/codeedit/CodeEdit.h"

void CodeEdit::moveCaret(QCodeBufferPosition position, bool extend, bool free)
{
    beginTransaction(extend ? ExtendSelection : ClearSelection, 0);
    setCaret(position, free);
    endTransaction(extend ? ExtendSelection : 0);
}

void CodeEdit::charLeft()
{
    recordStep(46);
    moveCaret(m_buffer.previousPosition(m_caret, true), false);
}
void CodeEdit::charLeftExtend()
{
    recordStep(47);
    moveCaret(m_buffer.previousPosition(m_caret, true), true);
}

void CodeEdit::charRight()
{
    recordStep(48);
    QCodeBufferPosition next = m_buffer.nextPosition(m_caret, !options.virtualSpace);
    if (next.line >= lineCount())
        next = m_caret;
    moveCaret(next, false);
}

void CodeEdit::charRightExtend()
{
    recordStep(49);
    QCodeBufferPosition next = m_buffer.nextPosition(m_caret, !options.virtualSpace);
    if (next.line >= lineCount())
        next = m_caret;
    moveCaret(next, true);
}

namespace {

// The caret's column on another line, kept at the display column of the goal.
QCodeBufferPosition verticalTarget(const CodeEdit *edit, int line, const QCodeBufferPosition &goal)
{
    const int display = edit->toDisplayColumn(goal).column;
    return edit->fromDisplayColumn(QCodeBufferPosition(line, display));
}

} // namespace

void CodeEdit::lineUp()
{
    recordStep(54);
    const QCodeBufferPosition goal = m_goalPosition;
    moveCaret(verticalTarget(this, qMax(m_caret.line - 1, 0), goal), false);
    m_goalPosition = goal;
}

void CodeEdit::lineUpExtend()
{
    recordStep(55);
    const QCodeBufferPosition goal = m_goalPosition;
    moveCaret(verticalTarget(this, qMax(m_caret.line - 1, 0), goal), true);
    m_goalPosition = goal;
}

void CodeEdit::lineDown()
{
    recordStep(57);
    const QCodeBufferPosition goal = m_goalPosition;
    moveCaret(verticalTarget(this, qMin(m_caret.line + 1, qMax(lineCount() - 1, 0)), goal), false);
    m_goalPosition = goal;
}

void CodeEdit::lineDownExtend()
{
    recordStep(58);
    const QCodeBufferPosition goal = m_goalPosition;
    moveCaret(verticalTarget(this, qMin(m_caret.line + 1, qMax(lineCount() - 1, 0)), goal), true);
    m_goalPosition = goal;
}

void CodeEdit::lineStart()
{
    recordStep(60);
    moveCaret(QCodeBufferPosition(m_caret.line, 0), false);
}
void CodeEdit::lineStartExtend()
{
    recordStep(61);
    moveCaret(QCodeBufferPosition(m_caret.line, 0), true);
}
void CodeEdit::lineEnd()
{
    recordStep(62);
    moveCaret(QCodeBufferPosition(m_caret.line, m_buffer.lineLength(m_caret.line)), false);
}
void CodeEdit::lineEndExtend()
{
    recordStep(63);
    moveCaret(QCodeBufferPosition(m_caret.line, m_buffer.lineLength(m_caret.line)), true);
}
void CodeEdit::documentStart()
{
    recordStep(75);
    moveCaret(QCodeBufferPosition(0, 0), false);
}
void CodeEdit::documentStartExtend()
{
    recordStep(76);
    moveCaret(QCodeBufferPosition(0, 0), true);
}

void CodeEdit::documentEnd()
{
    recordStep(78);
    const int last = qMax(lineCount() - 1, 0);
    moveCaret(QCodeBufferPosition(last, m_buffer.lineLength(last)), false);
}

void CodeEdit::documentEndExtend()
{
    recordStep(77);
    const int last = qMax(lineCount() - 1, 0);
    moveCaret(QCodeBufferPosition(last, m_buffer.lineLength(last)), true);
}

void CodeEdit::pageUp()
{
    recordStep(71);
    beginTransaction(ClearSelection, 0);
    const int page = qMax(m_visibleLines - 1, 1);
    setTopLine(m_topLine - page);
    setCaret(verticalTarget(this, qMax(m_caret.line - page, 0), m_goalPosition), false);
    endTransaction(0);
}

void CodeEdit::pageUpExtend()
{
    recordStep(72);
    beginTransaction(ExtendSelection, 0);
    const int page = qMax(m_visibleLines - 1, 1);
    setTopLine(m_topLine - page);
    setCaret(verticalTarget(this, qMax(m_caret.line - page, 0), m_goalPosition), false);
    endTransaction(ExtendSelection);
}

void CodeEdit::pageDown()
{
    recordStep(73);
    beginTransaction(ClearSelection, 0);
    const int page = qMax(m_visibleLines - 1, 1);
    setTopLine(m_topLine + page);
    setCaret(verticalTarget(this, qMin(m_caret.line + page, qMax(lineCount() - 1, 0)), m_goalPosition), false);
    endTransaction(0);
}

void CodeEdit::pageDownExtend()
{
    recordStep(74);
    beginTransaction(ExtendSelection, 0);
    const int page = qMax(m_visibleLines - 1, 1);
    setTopLine(m_topLine + page);
    setCaret(verticalTarget(this, qMin(m_caret.line + page, qMax(lineCount() - 1, 0)), m_goalPosition), false);
    endTransaction(ExtendSelection);
}

void CodeEdit::selectAll()
{
    beginTransaction(0, 0);
    const int last = qMax(lineCount() - 1, 0);
    m_selection[0] = 0;
    m_selection[1] = 0;
    setCaret(QCodeBufferPosition(last, m_buffer.lineLength(last)), false);
    m_selection[2] = m_caret.line;
    m_selection[3] = m_caret.column;
    endTransaction(RepaintAll);
}
