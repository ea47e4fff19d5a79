// Block formatting: case changes, line comments, sorting, aligning and centring, columns, tabs
// and blanks, and the cast macro.

#include "editors/codeedit/CodeEdit.h"

namespace {

QChar toUpperChar(QChar c)
{
    return c.toUpper();
}

QChar toLowerChar(QChar c)
{
    return c.toLower();
}

const QString commentMark = QStringLiteral("//");

} // namespace

QChar CodeEdit::switchCase(QChar ch)
{
    if (ch.toUpper() != ch)
        return ch.toUpper();
    if (ch.toLower() != ch)
        return ch.toLower();
    return ch;
}

void CodeEdit::convertSelection(int kind, QChar (*convert)(QChar))
{
    if (!checkEditable())
        return;
    beginTransaction(0, kind);
    int saved[4];
    std::copy(std::begin(m_selection), std::end(m_selection), saved);
    QString text = selectedText();
    for (QChar &c : text)
        c = convert(c);
    deleteSelection();
    if (checkEditable()) {
        beginTransaction(0, 0);
        insertText(m_caret, text, true);
        endTransaction(RepaintAll);
    }
    setSelection(QCodeBufferPosition(saved[0], saved[1]), QCodeBufferPosition(saved[2], saved[3]));
    endTransaction(0);
}

void CodeEdit::replaceCharAtCaret(QChar ch)
{
    if (!checkEditable())
        return;
    beginTransaction(0, 0);
    const QCodeBufferPosition at = m_caret;
    removeText(at, QCodeBufferPosition(at.line, at.column + 1), true);
    insertText(at, QString(ch), true);
    endTransaction(0);
}

void CodeEdit::convertChar(int kind, QChar (*convert)(QChar))
{
    if (!checkEditable())
        return;
    beginTransaction(0, kind);
    const QChar c = charAt(m_caret);
    if (c.isNull())
        charRight();
    else
        replaceCharAtCaret(convert(c));
    endTransaction(0);
}

void CodeEdit::uppercaseSelection() { convertSelection(10, toUpperChar); }
void CodeEdit::lowercaseSelection() { convertSelection(11, toLowerChar); }
void CodeEdit::switchcaseSelection() { convertSelection(12, switchCase); }
void CodeEdit::uppercaseChar() { convertChar(10, toUpperChar); }
void CodeEdit::lowercaseChar() { convertChar(11, toLowerChar); }
void CodeEdit::switchcaseChar() { convertChar(12, switchCase); }

void CodeEdit::uppercase()
{
    recordStep(86);
    if (!checkEditable())
        return;
    hasSelection() ? uppercaseSelection() : uppercaseChar();
}

void CodeEdit::lowercase()
{
    recordStep(87);
    if (!checkEditable())
        return;
    hasSelection() ? lowercaseSelection() : lowercaseChar();
}

void CodeEdit::switchcase()
{
    recordStep(88);
    if (!checkEditable())
        return;
    hasSelection() ? switchcaseSelection() : switchcaseChar();
}

void CodeEdit::commentSelection()
{
    recordStep(67);
    if (!checkEditable())
        return;
    beginTransaction(0, 13);
    if (!hasSelection()) {
        const QCodeBufferPosition caret = m_caret;
        insertText(QCodeBufferPosition(caret.line, 0), commentMark, true);
        setCaret(QCodeBufferPosition(caret.line, caret.column + 2), true);
    } else {
        const QCodeBufferRange lines = selectedLineRange();
        const QCodeBufferPosition caret = m_caret;
        for (int line = lines.anchor.line; line < lines.end.line && line < lineCount(); ++line)
            insertText(QCodeBufferPosition(line, 0), commentMark, true);
        setCaret(caret, true);
        setSelection(lines.anchor, lines.end);
    }
    endTransaction(0);
}

void CodeEdit::uncommentSelection()
{
    recordStep(68);
    if (!checkEditable())
        return;
    if (!hasSelection()) {
        const QCodeBufferPosition caret = m_caret;
        if (!m_buffer.textRef(caret.line).startsWith(commentMark))
            return;
        beginTransaction(0, 14);
        removeText(QCodeBufferPosition(caret.line, 0), QCodeBufferPosition(caret.line, 2), true);
        setCaret(QCodeBufferPosition(caret.line, qMax(caret.column - 2, 0)), true);
        endTransaction(0);
        return;
    }
    const QCodeBufferRange lines = selectedLineRange();
    beginTransaction(0, 14);
    for (int line = lines.anchor.line; line < lines.end.line && line < lineCount(); ++line) {
        if (m_buffer.textRef(line).startsWith(commentMark))
            removeText(QCodeBufferPosition(line, 0), QCodeBufferPosition(line, 2), true);
    }
    setSelection(lines.anchor, lines.end);
    endTransaction(0);
}

void CodeEdit::replaceLines(const QCodeBufferRange &range, const QStringList &lines)
{
    const int last = qMin(range.end.line, lineCount()) - 1;
    const QCodeBufferPosition from(range.anchor.line, 0), to(last, m_buffer.lineLength(last));
    const QString text = lines.join(QLatin1Char('\n'));
    if (m_buffer.text(from, to) == text)
        return;
    removeText(from, to, true);
    insertText(from, text, true);
}

void CodeEdit::sortLines(bool descending)
{
    if (!checkEditable() || !hasSelection())
        return;
    const QCodeBufferRange range = selectedLineRange();
    QStringList lines;
    for (int line = range.anchor.line; line < range.end.line && line < lineCount(); ++line)
        lines << m_buffer.text(line);
    if (lines.isEmpty())
        return;
    lines.sort();
    if (descending)
        std::reverse(lines.begin(), lines.end());
    beginTransaction(0, descending ? 16 : 15);
    replaceLines(range, lines);
    setSelection(range.anchor, range.end);
    endTransaction(0);
}

void CodeEdit::sortAscending()
{
    recordStep(69);
    sortLines(false);
}
void CodeEdit::sortDescending()
{
    recordStep(70);
    sortLines(true);
}

void CodeEdit::stripLeadingWhitespace(int line)
{
    const QString &t = m_buffer.textRef(line);
    int k = 0;
    while (k < t.size() && t[k].isSpace())
        ++k;
    if (k > 0)
        removeText(QCodeBufferPosition(line, 0), QCodeBufferPosition(line, k), true);
}

// The selected lines' leading blanks replaced by the indent each gets from the lines' least indent,
// their widest display width and its own width without indent; the lines are first retabbed when
// asked. The selection and the caret's line are kept.
void CodeEdit::realignSelectedLines(int step, bool retab, int (*indent)(int least, int widest, int width))
{
    recordStep(step);
    if (!checkEditable() || !hasSelection())
        return;
    const QCodeBufferRange range = selectedLineRange();
    const int end = qMin(range.end.line, lineCount());
    beginTransaction(0, 22);
    if (retab)
        retabLines(0, false);
    int least = 9999, widest = 0;
    for (int line = range.anchor.line; line < end; ++line) {
        least = qMin(least, leadingWhitespaceWidth(m_buffer.text(line), 0));
        widest = qMax(widest, toDisplayColumn(QCodeBufferPosition(line, m_buffer.lineLength(line))).column);
    }
    for (int line = range.anchor.line; line < end; ++line) {
        stripLeadingWhitespace(line);
        insertIndent(QCodeBufferPosition(line, 0), indent(least, widest, m_buffer.lineLength(line)), true);
    }
    setSelection(range.anchor, range.end);
    setCaret(QCodeBufferPosition(m_caret.line, 0), false);
    endTransaction(0);
}

void CodeEdit::alignLeft()
{
    realignSelectedLines(89, false, [](int least, int, int) { return least; });
}

void CodeEdit::alignRight()
{
    realignSelectedLines(90, true, [](int, int widest, int width) { return widest - width; });
}

void CodeEdit::center()
{
    realignSelectedLines(91, true, [](int least, int widest, int width) { return (least + widest - width) / 2; });
}

void CodeEdit::columnize()
{
    if (!checkEditable() || !hasSelection())
        return;
    const QCodeBufferRange range = selectedLineRange();
    const int end = qMin(range.end.line, lineCount());
    QList<QStringList> rows;
    QList<int> widths;
    for (int line = range.anchor.line; line < end; ++line) {
        rows << m_buffer.text(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int k = 0; k < rows.last().size(); ++k) {
            if (k >= widths.size())
                widths << 0;
            widths[k] = qMax(widths[k], int(rows.last()[k].size()));
        }
    }
    QStringList lines;
    for (const QStringList &fields : rows) {
        QString l;
        for (int k = 0; k < fields.size(); ++k)
            l += fields[k].leftJustified(widths[k] + 1);
        lines << l;
    }
    beginTransaction(0, 22);
    replaceLines(range, lines);
    setSelection(range.anchor, range.end);
    endTransaction(0);
}

void CodeEdit::retabLine(int line, bool useTabs)
{
    static const QRegularExpression space(QStringLiteral("\\s"));
    static const QRegularExpression nonSpace(QStringLiteral("\\S"));
    const QString old = m_buffer.text(line);
    QString t = old;
    int at = 0;
    for (;;) {
        const int s = int(t.indexOf(space, at));
        if (s < 0)
            break;
        int e = int(t.indexOf(nonSpace, s));
        const bool lastRun = e < 0;
        if (lastRun)
            e = int(t.size());
        const int view = ::toDisplayColumn(t, s, options.tabSize);
        const int width = leadingWhitespaceWidth(t.mid(s, e - s), view);
        const QString run = whitespaceString(useTabs, options.tabSize, width, view);
        t.replace(s, e - s, run);
        at = s + int(run.size());
        if (lastRun)
            break;
    }
    if (t == old)
        return;
    removeText(QCodeBufferPosition(line, 0), QCodeBufferPosition(line, int(old.size())), true);
    insertText(QCodeBufferPosition(line, 0), t, true);
}

void CodeEdit::retabLines(int kind, bool useTabs)
{
    const QCodeBufferPosition view = toDisplayColumn(m_caret);
    int first = m_caret.line, last = m_caret.line;
    if (hasSelection()) {
        first = selection().begin().line;
        last = selection().last().line;
    }
    last = qMin(last, lineCount() - 1);
    beginTransaction(0, kind);
    for (int line = first; line <= last; ++line)
        retabLine(line, useTabs);
    setCaret(fromDisplayColumn(view), true);
    // Nested in a command, the selection is the command's to set.
    endTransaction(transactionDepth() > 1 ? RepaintAll : ClearSelection | RepaintAll);
}

void CodeEdit::tabify() { retabLines(20, true); }
void CodeEdit::untabify() { retabLines(21, false); }

void CodeEdit::cast(const QString &type)
{
    // The recorder has no code for it: a recorded cast would not replay.
    if (recorderState() == RecorderRecording)
        return;
    beginTransaction(0, 23);
    if (!hasSelection()) {
        insertTypedText(type + QLatin1Char(' '));
    } else {
        const QCodeBufferRange r = selection();
        const QString open = QLatin1Char('(') + type + QStringLiteral(")(");
        QCodeBufferPosition end = r.last();
        insertText(r.begin(), open, true);
        if (end.line == r.begin().line)
            end.column += int(open.size());
        insertText(end, QStringLiteral(")"), true);
    }
    endTransaction(ClearSelection | RepaintAll);
}
