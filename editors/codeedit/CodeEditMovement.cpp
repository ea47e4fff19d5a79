// Caret movement and selection commands.

#include "editors/codeedit/CodeEdit.h"

#include <QInputDialog>

namespace {

// A column at or past the line end reads as the null character.
QChar movementCharAt(const QString &t, int k)
{
    return k >= 0 && k < t.size() ? t[k] : QChar();
}

bool isMovementBlank(QChar c)
{
    return c.isSpace();
}

bool isBlankMovementLine(const QString &t)
{
    for (const QChar c : t)
        if (!c.isSpace())
            return false;
    return true;
}

} // namespace

void CodeEdit::moveCaret(QCodeBufferPosition position, bool extend, bool free)
{
    beginTransaction(extend ? ExtendSelection : ClearSelection, 0);
    setCaret(position, free);
    endTransaction(extend ? ExtendSelection : ClearSelection);
}

void CodeEdit::moveTo(const QCodeBufferPosition &position, int flags, int closeFlags)
{
    beginTransaction(flags, 0);
    setCaret(position, false);
    endTransaction(flags | closeFlags);
}

void CodeEdit::charLeft()
{
    recordStep(46);
    moveTo(hasSelection() ? selection().begin() : m_buffer.previousPosition(m_caret, true), ClearSelection);
}

void CodeEdit::charLeftExtend()
{
    recordStep(47);
    moveTo(m_buffer.previousPosition(m_caret, true), ExtendSelection, RepaintAll);
}

void CodeEdit::charRight()
{
    recordStep(48);
    if (hasSelection()) {
        moveTo(selection().last(), ClearSelection);
        return;
    }
    QCodeBufferPosition next = m_buffer.nextPosition(m_caret, !options.virtualSpace);
    if (!options.virtualSpace && next.line >= lineCount())
        next = m_caret;
    moveTo(next, ClearSelection);
}

void CodeEdit::charRightExtend()
{
    recordStep(49);
    QCodeBufferPosition next = m_buffer.nextPosition(m_caret, !options.virtualSpace);
    if (!options.virtualSpace && next.line >= lineCount())
        next = m_caret;
    moveTo(next, ExtendSelection);
}

void CodeEdit::moveWordRight(int flags)
{
    int line = m_caret.line;
    const QString *t = &m_buffer.textRef(line);
    int k = m_caret.column;
    const auto end = [&] { return int(t->size()); };
    if (k >= end() && line < lineCount()) {
        ++line;
        t = &m_buffer.textRef(line);
        k = 0;
    } else {
        const QChar c = movementCharAt(*t, k);
        if (isWordChar(c)) {
            while (k < end() && isWordChar((*t)[k]))
                ++k;
        } else if (!isMovementBlank(c)) {
            // Punctuation and blanks alike.
            while (k < end() && !isWordChar((*t)[k]))
                ++k;
        } else {
            while (k < end() && isMovementBlank((*t)[k]))
                ++k;
        }
    }
    while (k < end() && isMovementBlank((*t)[k]))
        ++k;
    if (line >= lineCount())
        return;
    moveTo(QCodeBufferPosition(line, k), flags);
}

void CodeEdit::moveWordLeft(int flags)
{
    int line = m_caret.line;
    int k;
    if (m_caret.column == 0) {
        if (line == 0)
            return;
        --line;
        k = m_buffer.lineLength(line);
    } else {
        k = qMin(m_caret.column, m_buffer.lineLength(line));
    }
    const QString &t = m_buffer.textRef(line);
    while (k > 0 && isMovementBlank(t[k - 1]))
        --k;
    if (k > 0 && isWordChar(t[k - 1])) {
        while (k >= 1 && isWordChar(t[k - 1]))
            --k;
    } else {
        while (k >= 1 && !isWordChar(t[k - 1]))
            --k;
    }
    moveTo(QCodeBufferPosition(line, k), flags);
}

void CodeEdit::wordLeft()
{
    recordStep(50);
    moveWordLeft(ClearSelection);
}
void CodeEdit::wordLeftExtend()
{
    recordStep(51);
    moveWordLeft(ExtendSelection);
}
void CodeEdit::wordRight()
{
    recordStep(52);
    moveWordRight(ClearSelection);
}
void CodeEdit::wordRightExtend()
{
    recordStep(53);
    moveWordRight(ExtendSelection);
}

// Vertical moves keep the screen column of the goal, so tabs do not shift the caret sideways.
void CodeEdit::moveLines(int lines, int flags)
{
    const bool collapse = (flags & ClearSelection) && hasSelection();
    const QCodeBufferRange range = selection();
    beginTransaction(flags, 0);
    if (collapse)
        setCaret(lines < 0 ? range.begin() : range.last(), false);
    const int step = lines < 0 ? -1 : 1;
    const int lastLine = options.virtualSpace ? lineCount() + m_visibleLines - 2 : lineCount() - 1;
    for (int i = 0; i != lines; i += step) {
        const int view = toDisplayColumn(QCodeBufferPosition(m_caret.line, m_goalPosition.column)).column;
        const int line = qBound(0, m_caret.line + step, qMax(lastLine, 0));
        setCaret(fromDisplayColumn(QCodeBufferPosition(line, view)), false);
    }
    endTransaction(flags);
}

void CodeEdit::lineUp()
{
    recordStep(54);
    moveLines(-1, ClearSelection);
}
void CodeEdit::lineUpExtend()
{
    recordStep(55);
    moveLines(-1, ExtendSelection);
}
void CodeEdit::lineUpChunk()
{
    recordStep(56);
    moveLines(-5, ClearSelection);
}
void CodeEdit::lineDown()
{
    recordStep(57);
    moveLines(1, ClearSelection);
}
void CodeEdit::lineDownExtend()
{
    recordStep(58);
    moveLines(1, ExtendSelection);
}
void CodeEdit::lineDownChunk()
{
    recordStep(59);
    moveLines(5, ClearSelection);
}

void CodeEdit::movePage(int direction, int flags)
{
    beginTransaction(flags, 0);
    const int view = toDisplayColumn(QCodeBufferPosition(m_caret.line, m_goalPosition.column)).column;
    setTopLine(m_topLine + direction * m_visibleLines);
    const int line = direction < 0 ? qMax(m_caret.line - m_visibleLines, 0)
                                   : qMin(m_caret.line + m_visibleLines, lineCount() + m_visibleLines - 2);
    setCaret(fromDisplayColumn(QCodeBufferPosition(line, view)), false);
    endTransaction(flags | RepaintAll);
}

void CodeEdit::pageUp()
{
    recordStep(71);
    movePage(-1, ClearSelection);
}
void CodeEdit::pageUpExtend()
{
    recordStep(72);
    movePage(-1, ExtendSelection);
}
void CodeEdit::pageDown()
{
    recordStep(73);
    movePage(1, ClearSelection);
}
void CodeEdit::pageDownExtend()
{
    recordStep(74);
    movePage(1, ExtendSelection);
}

// Toggles between the first non-blank character and column 0.
void CodeEdit::moveLineStart(int flags)
{
    const QString &t = m_buffer.textRef(m_caret.line);
    int target = 0;
    if (!isBlankMovementLine(t)) {
        int first = 0;
        while (first < t.size() && isMovementBlank(t[first]))
            ++first;
        target = m_caret.column == first ? 0 : first;
    }
    moveTo(QCodeBufferPosition(m_caret.line, target), flags);
}

void CodeEdit::lineStart()
{
    recordStep(60);
    moveLineStart(ClearSelection);
}
void CodeEdit::lineStartExtend()
{
    recordStep(61);
    moveLineStart(ExtendSelection);
}

void CodeEdit::textStart()
{
    const QString &t = m_buffer.textRef(m_caret.line);
    int first = 0;
    if (!isBlankMovementLine(t))
        while (first < t.size() && isMovementBlank(t[first]))
            ++first;
    moveTo(QCodeBufferPosition(m_caret.line, first), 0);
}

void CodeEdit::lineEnd()
{
    recordStep(62);
    moveTo(lineEndPosition(0), ClearSelection);
}
void CodeEdit::lineEndExtend()
{
    recordStep(63);
    moveTo(lineEndPosition(0), ExtendSelection);
}

void CodeEdit::lineNextEnd()
{
    recordStep(66);
    beginTransaction(0, 0);
    setCaret(QCodeBufferPosition(m_caret.line, 0), false);
    lineStart();
    lineDown();
    if (!isBlankMovementLine(m_buffer.textRef(m_caret.line)))
        lineEnd();
    endTransaction(0);
}

void CodeEdit::topOfWindow()
{
    recordStep(35);
    moveTo(QCodeBufferPosition(m_topLine, m_caret.column), ClearSelection);
}
void CodeEdit::topOfWindowExtend()
{
    recordStep(36);
    moveTo(QCodeBufferPosition(m_topLine, m_caret.column), ExtendSelection);
}

void CodeEdit::bottomOfWindow()
{
    recordStep(37);
    moveTo(QCodeBufferPosition(m_topLine + m_visibleLines - 1, m_caret.column), ClearSelection);
}

void CodeEdit::bottomOfWindowExtend()
{
    recordStep(38);
    moveTo(QCodeBufferPosition(m_topLine + m_visibleLines - 1, m_caret.column), ExtendSelection);
}

void CodeEdit::documentStart()
{
    recordStep(75);
    moveTo(QCodeBufferPosition(0, 0), ClearSelection);
}
void CodeEdit::documentStartExtend()
{
    recordStep(76);
    moveTo(QCodeBufferPosition(0, 0), ExtendSelection);
}

void CodeEdit::documentEnd()
{
    recordStep(78);
    const int last = qMax(lineCount() - 1, 0);
    moveTo(QCodeBufferPosition(last, m_buffer.lineLength(last)), ClearSelection);
}

void CodeEdit::documentEndExtend()
{
    recordStep(77);
    const int last = qMax(lineCount() - 1, 0);
    moveTo(QCodeBufferPosition(last, m_buffer.lineLength(last)), ExtendSelection);
}

void CodeEdit::selectAll()
{
    const int last = qMax(lineCount() - 1, 0);
    setSelection(QCodeBufferRange(QCodeBufferPosition(0, 0), QCodeBufferPosition(last, m_buffer.lineLength(last))));
}

void CodeEdit::selectLine()
{
    setSelection(QCodeBufferRange(QCodeBufferPosition(m_caret.line, 0), QCodeBufferPosition(m_caret.line + 1, 0)));
}

void CodeEdit::selectWord() { selectWordAtCaret(true); }

void CodeEdit::limitCursor()
{
    const int length = m_buffer.lineLength(m_caret.line);
    if (m_caret.column > length)
        moveTo(QCodeBufferPosition(m_caret.line, length), 0);
}

void CodeEdit::gotoLine(int n)
{
    beginTransaction(ClearSelection, 0);
    setCaret(QCodeBufferPosition(n - 1, 0), false);
    endTransaction(0);
}

void CodeEdit::gotoLine()
{
    bool ok = false;
    const int n = QInputDialog::getInt(this, QStringLiteral("Go To Line"), QStringLiteral("Enter Line Number"),
                                       m_caret.line + 1, 1, lineCount() + 1, 1, &ok);
    if (ok)
        gotoLine(n);
}

void CodeEdit::downLine()
{
    setCaret(m_caret, false);
    ensureCaretVisible(false);
}

void CodeEdit::selectWordAtCaret(bool skipBlanks)
{
    const int line = m_caret.line;
    const QString &t = m_buffer.textRef(line);
    if (isBlankMovementLine(t)) {
        clearSelection();
        return;
    }
    const int last = int(t.size()) - 1;
    int k = qMin(m_caret.column, last);
    if (skipBlanks) {
        while (k < last && isMovementBlank(t[k]))
            ++k;
        // Blanks at the line end return to the word before them.
        while (k > 0 && isMovementBlank(t[k]))
            --k;
    }
    int begin = k, end = k + 1;
    if (isWordChar(t[k])) {
        while (begin > 0 && isWordChar(t[begin - 1]))
            --begin;
        while (end <= last && isWordChar(t[end]))
            ++end;
    } else if (!skipBlanks) {
        clearSelection();
        return;
    }
    setSelection(QCodeBufferRange(QCodeBufferPosition(line, begin), QCodeBufferPosition(line, end)));
    moveTo(QCodeBufferPosition(line, end), 0);
}

void CodeEdit::setCaretPosition(int column, int line)
{
    beginTransaction(0, 0);
    for (int &v : m_selection)
        v = -1;
    setCaret(QCodeBufferPosition(line, column), false);
    endTransaction(RepaintAll);
}

void CodeEdit::setSelection(const QCodeBufferRange &range)
{
    beginTransaction(0, 0);
    m_selection[0] = range.anchor.line;
    m_selection[1] = range.anchor.column;
    m_selection[2] = range.end.line;
    m_selection[3] = range.end.column;
    endTransaction(RepaintAll);
}

QChar CodeEdit::charBeforeCaret() const
{
    return m_caret.column > 0 ? charAt(QCodeBufferPosition(m_caret.line, m_caret.column - 1)) : QChar();
}

QCodeBufferPosition CodeEdit::lineEndPosition(int offset) const
{
    return QCodeBufferPosition(m_caret.line, m_buffer.lineLength(m_caret.line) + offset);
}

QString CodeEdit::wordAtCaret() const
{
    const QString &t = m_buffer.textRef(m_caret.line);
    const int k = m_caret.column;
    const QChar c = movementCharAt(t, k);
    if (isWordChar(c)) {
        int begin = k, end = k;
        while (begin > 0 && isWordChar(t[begin - 1]))
            --begin;
        while (end < t.size() && isWordChar(t[end]))
            ++end;
        return t.mid(begin, end - begin);
    }
    if (c.isNull() || isMovementBlank(c))
        return QString();
    return QString(c);
}

QString CodeEdit::currentWord() const
{
    if (hasSelection()) {
        const QCodeBufferRange range = selection();
        const QString t = selectedText();
        if (range.begin().line == range.last().line && !t.isEmpty())
            return t;
    }
    return wordAtCaret();
}
