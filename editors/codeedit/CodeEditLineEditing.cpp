// Deleting characters, words, line parts, lines and paragraphs; breaking, joining, opening and
// exchanging lines and words; stripping trailing blanks.

#include "editors/codeedit/CodeEdit.h"

QCodeBufferPosition CodeEdit::wordLeftFrom(const QCodeBufferPosition &position) const
{
    int line = position.line, k;
    if (position.column == 0) {
        if (line == 0)
            return position;
        --line;
        k = m_buffer.lineLength(line);
    } else {
        k = qMin(position.column, m_buffer.lineLength(line));
    }
    const QString &t = m_buffer.textRef(line);
    while (k > 0 && t[k - 1].isSpace())
        --k;
    const bool word = k > 0 && isWordChar(t[k - 1]);
    while (k >= 1 && isWordChar(t[k - 1]) == word)
        --k;
    return QCodeBufferPosition(line, k);
}

QCodeBufferPosition CodeEdit::wordRightFrom(const QCodeBufferPosition &position) const
{
    int line = position.line, k = position.column;
    const QString *t = &m_buffer.textRef(line);
    if (k >= t->size()) {
        if (line + 1 >= lineCount())
            return position;
        ++line;
        k = 0;
        t = &m_buffer.textRef(line);
    } else if (isWordChar(t->at(k))) {
        while (k < t->size() && isWordChar(t->at(k)))
            ++k;
    } else if (!t->at(k).isSpace()) {
        while (k < t->size() && !isWordChar(t->at(k)))
            ++k;
    }
    while (k < t->size() && t->at(k).isSpace())
        ++k;
    return QCodeBufferPosition(line, k);
}

void CodeEdit::del()
{
    deleteForward();
}

void CodeEdit::deleteForward()
{
    recordStep(8);
    if (!checkEditable())
        return;
    beginTransaction(0, 3);
    if (hasSelection()) {
        deleteSelection();
    } else {
        padLineTo(m_caret);
        const QCodeBufferPosition next = m_buffer.nextPosition(m_caret, true);
        if (next.line < lineCount())
            removeText(m_caret, next, true);
    }
    endTransaction(0);
}

void CodeEdit::deleteBack()
{
    recordStep(7);
    if (!checkEditable())
        return;
    beginTransaction(0, 3);
    if (hasSelection()) {
        deleteSelection();
        endTransaction(0);
        return;
    }
    padLineTo(m_caret);
    const int v = toDisplayColumn(m_caret).column;
    const int w = indentWidth(m_caret.line);
    const int size = qMax(options.indentSize, 1);
    if (options.indentMode == 1 && v > 0 && w == v) {
        // At the end of the indentation: back to the previous indent stop.
        const int line = m_caret.line;
        removeText(QCodeBufferPosition(line, 0), m_caret, true);
        setCaret(QCodeBufferPosition(line, 0), false);
        insertIndent(QCodeBufferPosition(line, 0), v - 1 - (v - 1) % size, true);
    } else {
        const QCodeBufferPosition previous = m_buffer.previousPosition(m_caret, true);
        if (previous != m_caret) {
            removeText(previous, m_caret, true);
            setCaret(previous, false);
        }
    }
    endTransaction(0);
}

void CodeEdit::deleteWordLeft()
{
    recordStep(9);
    if (!checkEditable() || m_caret == QCodeBufferPosition(0, 0))
        return;
    beginTransaction(0, 3);
    deleteSelection();
    const QCodeBufferPosition from = wordLeftFrom(m_caret);
    if (from != m_caret) {
        const QCodeBufferPosition to = m_caret;
        removeText(from, to, true);
        setCaret(from, false);
    }
    endTransaction(ClearSelection);
}

void CodeEdit::deleteWordRight()
{
    recordStep(10);
    if (!checkEditable())
        return;
    const int last = lineCount() - 1;
    if (m_caret.line > last || (m_caret.line == last && m_caret.column >= m_buffer.lineLength(last)))
        return;
    beginTransaction(0, 3);
    deleteSelection();
    const QCodeBufferPosition to = wordRightFrom(m_caret);
    if (to != m_caret)
        removeText(m_caret, to, true);
    endTransaction(ClearSelection);
}

void CodeEdit::deleteWord()
{
    recordStep(104);
    selectWordAtCaret(true);
    deleteSelection();
}

void CodeEdit::deleteLine()
{
    recordStep(103);
    const int line = m_caret.line;
    if (line >= lineCount())
        return;
    // The last line has no break after it: its text alone goes.
    const QCodeBufferPosition end = line + 1 < lineCount() ? QCodeBufferPosition(line + 1, 0)
                                                           : QCodeBufferPosition(line, m_buffer.lineLength(line));
    setSelection(QCodeBufferPosition(line, 0), end);
    deleteSelection();
}

void CodeEdit::deleteStartOfLine()
{
    recordStep(105);
    const QCodeBufferPosition from(m_caret.line, 0);
    const QCodeBufferPosition to(m_caret.line, qMin(m_caret.column, m_buffer.lineLength(m_caret.line)));
    if (to == from)
        return;
    setSelection(to, from);
    deleteSelection();
}

void CodeEdit::deleteEndOfLine()
{
    recordStep(106);
    const int length = m_buffer.lineLength(m_caret.line);
    if (m_caret.line >= lineCount() || m_caret.column >= length)
        return;
    setSelection(m_caret, QCodeBufferPosition(m_caret.line, length));
    deleteSelection();
}

void CodeEdit::deleteSentence()
{
    recordStep(107);
    const int count = lineCount();
    int line = m_caret.line;
    while (line < count && m_buffer.textRef(line).trimmed().isEmpty())
        ++line;
    while (line < count && !m_buffer.textRef(line).trimmed().isEmpty())
        ++line;
    // At the end of the text the paragraph runs to the end of the last line.
    const QCodeBufferPosition end =
        line < count ? QCodeBufferPosition(line, 0) : QCodeBufferPosition(count - 1, m_buffer.lineLength(count - 1));
    if (count == 0 || !(m_caret < end))
        return;
    setSelection(m_caret, end);
    deleteSelection();
}

void CodeEdit::joinLine()
{
    const int line = m_caret.line;
    if (line + 1 >= lineCount())
        return;
    setSelection(QCodeBufferPosition(line, m_buffer.lineLength(line)), QCodeBufferPosition(line + 1, 0));
    deleteSelection();
}

void CodeEdit::breakLine()
{
    recordStep(44);
    if (!checkEditable())
        return;
    beginTransaction(0, 8);
    deleteSelection();
    const QCodeBufferPosition at = m_caret;
    enter();
    setCaret(at, true);
    endTransaction(0);
}

void CodeEdit::insertLineAbove()
{
    recordStep(92);
    if (!checkEditable())
        return;
    beginTransaction(0, 8);
    deleteSelection();
    // Split in front of the text: the line above keeps the indentation and automatic indentation
    // gives the text its own again. Without it the text would lose it, so split at column 0.
    if (options.indentMode == 0)
        moveCaret(QCodeBufferPosition(m_caret.line, 0), false);
    else
        textStart();
    enter();
    lineUp();
    endTransaction(0);
}

void CodeEdit::insertLineBelow()
{
    recordStep(93);
    if (!checkEditable())
        return;
    beginTransaction(0, 8);
    deleteSelection();
    lineEnd();
    enter();
    endTransaction(0);
}

void CodeEdit::transposeLines()
{
    recordStep(109);
    const int count = lineCount();
    const int line = m_caret.line;
    if (count < 2 || line >= count)
        return;
    beginTransaction(ClearSelection, 17);
    if (line + 1 < count) {
        const QString text = m_buffer.text(line) + QLatin1Char('\n');
        removeText(QCodeBufferPosition(line, 0), QCodeBufferPosition(line + 1, 0), true);
        // The first line goes below its neighbour, every other one above it.
        const int to = line == 0 ? 1 : line - 1;
        insertText(QCodeBufferPosition(to, 0), text, true);
        setCaret(QCodeBufferPosition(line == 0 ? 1 : line, 0), false);
    } else {
        // The last line has no break of its own: it takes the one before it.
        const QString text = m_buffer.text(line);
        removeText(QCodeBufferPosition(line - 1, m_buffer.lineLength(line - 1)),
                   QCodeBufferPosition(line, m_buffer.lineLength(line)), true);
        insertText(QCodeBufferPosition(line - 1, 0), text + QLatin1Char('\n'), true);
        setCaret(QCodeBufferPosition(line, 0), false);
    }
    endTransaction(0);
}

void CodeEdit::transposeWords()
{
    recordStep(110);
    const QCodeBufferPosition p = m_caret;
    beginTransaction(ClearSelection, 18);
    // The start of the word at the caret, or of the word before it.
    QCodeBufferPosition k = p;
    while (!isWordChar(charAt(k)) && k != QCodeBufferPosition(0, 0))
        k = m_buffer.previousPosition(k, true);
    k.column = qMin(k.column, m_buffer.lineLength(k.line));
    while (k.column > 0 && isWordChar(charAt(QCodeBufferPosition(k.line, k.column - 1))))
        --k.column;
    QCodeBufferPosition p0 = k;

    // The whole word that follows p0.
    auto wordAfter = [this](QCodeBufferPosition at, QCodeBufferRange &found) {
        for (int line = at.line; line < lineCount(); ++line) {
            const QString &t = m_buffer.textRef(line);
            int c = line == at.line ? at.column : 0;
            // A match must start a word.
            while (c < t.size() && c > 0 && isWordChar(t[c - 1]) && isWordChar(t[c]))
                ++c;
            while (c < t.size() && !isWordChar(t[c]))
                ++c;
            if (c < t.size()) {
                int e = c;
                while (e < t.size() && isWordChar(t[e]))
                    ++e;
                found = QCodeBufferRange(QCodeBufferPosition(line, c), QCodeBufferPosition(line, e));
                return true;
            }
        }
        return false;
    };
    // The whole word that ends at or before a position.
    auto wordBefore = [this](QCodeBufferPosition at, QCodeBufferRange &found) {
        for (int line = at.line; line >= 0; --line) {
            const QString &t = m_buffer.textRef(line);
            int c = line == at.line ? qMin(at.column, int(t.size())) : int(t.size());
            while (c > 0 && c < t.size() && isWordChar(t[c - 1]) && isWordChar(t[c]))
                --c;
            while (c > 0 && !isWordChar(t[c - 1]))
                --c;
            if (c > 0) {
                int b = c;
                while (b > 0 && isWordChar(t[b - 1]))
                    --b;
                found = QCodeBufferRange(QCodeBufferPosition(line, b), QCodeBufferPosition(line, c));
                return true;
            }
        }
        return false;
    };
    QCodeBufferRange second, first;
    if (!wordAfter(p0, second)) {
        setCaret(p, false);
        endTransaction(RepaintAll);
        return;
    }
    const QString t1 = m_buffer.text(second);
    removeText(second.begin(), second.last(), true);
    p0 = second.begin();
    if (!wordBefore(p0, first)) {
        insertText(p0, t1, true);
        setCaret(p, false);
        endTransaction(RepaintAll);
        return;
    }
    const QString t0 = m_buffer.text(first);
    removeText(first.begin(), first.last(), true);
    insertText(first.begin(), t1, true);
    if (first.begin().line == p0.line)
        p0.column += int(t1.size()) - int(t0.size());
    insertText(p0, t0, true);
    setCaret(p0, false);
    endTransaction(RepaintAll);
}

void CodeEdit::stripTrailingWhitespace(int line)
{
    const QString &t = m_buffer.textRef(line);
    int end = int(t.size());
    while (end > 0 && t[end - 1].isSpace())
        --end;
    if (end < t.size())
        removeText(QCodeBufferPosition(line, end), QCodeBufferPosition(line, int(t.size())), true);
}

void CodeEdit::deleteTrailingWhitespace()
{
    if (!checkEditable())
        return;
    const QCodeBufferPosition view = toDisplayColumn(m_caret);
    int first = 0, last = lineCount() - 1;
    if (hasSelection()) {
        first = selection().begin().line;
        last = qMin(selection().last().line, last);
    }
    beginTransaction(0, 3);
    for (int line = first; line <= last; ++line)
        stripTrailingWhitespace(line);
    endTransaction(ClearSelection);
    setCaret(fromDisplayColumn(view), false);
}
