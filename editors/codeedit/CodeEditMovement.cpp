// Caret movement and selection commands.

#include "editors/codeedit/CodeEdit.h"

void CodeEdit::moveCaret(QCodeBufferPosition position, bool extend, bool free)
{
    beginTransaction(extend ? ExtendSelection : ClearSelection, 0);
    setCaret(position, free);
    endTransaction(extend ? ExtendSelection : 0);
}

void CodeEdit::charLeft() { moveCaret(m_buffer.previousPosition(m_caret, true), false); }
void CodeEdit::charLeftExtend() { moveCaret(m_buffer.previousPosition(m_caret, true), true); }

void CodeEdit::charRight()
{
    QCodeBufferPosition next = m_buffer.nextPosition(m_caret, !options.virtualSpace);
    if (next.line >= lineCount())
        next = m_caret;
    moveCaret(next, false);
}

void CodeEdit::charRightExtend()
{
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
    const QCodeBufferPosition goal = m_goalPosition;
    moveCaret(verticalTarget(this, qMax(m_caret.line - 1, 0), goal), false);
    m_goalPosition = goal;
}

void CodeEdit::lineUpExtend()
{
    const QCodeBufferPosition goal = m_goalPosition;
    moveCaret(verticalTarget(this, qMax(m_caret.line - 1, 0), goal), true);
    m_goalPosition = goal;
}

void CodeEdit::lineDown()
{
    const QCodeBufferPosition goal = m_goalPosition;
    moveCaret(verticalTarget(this, qMin(m_caret.line + 1, qMax(lineCount() - 1, 0)), goal), false);
    m_goalPosition = goal;
}

void CodeEdit::lineDownExtend()
{
    const QCodeBufferPosition goal = m_goalPosition;
    moveCaret(verticalTarget(this, qMin(m_caret.line + 1, qMax(lineCount() - 1, 0)), goal), true);
    m_goalPosition = goal;
}

void CodeEdit::lineStart() { moveCaret(QCodeBufferPosition(m_caret.line, 0), false); }
void CodeEdit::lineStartExtend() { moveCaret(QCodeBufferPosition(m_caret.line, 0), true); }
void CodeEdit::lineEnd() { moveCaret(QCodeBufferPosition(m_caret.line, m_buffer.lineLength(m_caret.line)), false); }
void CodeEdit::lineEndExtend()
{
    moveCaret(QCodeBufferPosition(m_caret.line, m_buffer.lineLength(m_caret.line)), true);
}
void CodeEdit::documentStart() { moveCaret(QCodeBufferPosition(0, 0), false); }
void CodeEdit::documentStartExtend() { moveCaret(QCodeBufferPosition(0, 0), true); }

void CodeEdit::documentEnd()
{
    const int last = qMax(lineCount() - 1, 0);
    moveCaret(QCodeBufferPosition(last, m_buffer.lineLength(last)), false);
}

void CodeEdit::documentEndExtend()
{
    const int last = qMax(lineCount() - 1, 0);
    moveCaret(QCodeBufferPosition(last, m_buffer.lineLength(last)), true);
}

void CodeEdit::pageUp()
{
    beginTransaction(ClearSelection, 0);
    const int page = qMax(m_visibleLines - 1, 1);
    setTopLine(m_topLine - page);
    setCaret(verticalTarget(this, qMax(m_caret.line - page, 0), m_goalPosition), false);
    endTransaction(0);
}

void CodeEdit::pageUpExtend()
{
    beginTransaction(ExtendSelection, 0);
    const int page = qMax(m_visibleLines - 1, 1);
    setTopLine(m_topLine - page);
    setCaret(verticalTarget(this, qMax(m_caret.line - page, 0), m_goalPosition), false);
    endTransaction(ExtendSelection);
}

void CodeEdit::pageDown()
{
    beginTransaction(ClearSelection, 0);
    const int page = qMax(m_visibleLines - 1, 1);
    setTopLine(m_topLine + page);
    setCaret(verticalTarget(this, qMin(m_caret.line + page, qMax(lineCount() - 1, 0)), m_goalPosition), false);
    endTransaction(0);
}

void CodeEdit::pageDownExtend()
{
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
