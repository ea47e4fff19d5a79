// Indentation: runs of blanks and tabs, Enter with automatic indentation, the smart indenter,
// Tab and Backtab, and indenting or outdenting lines.

#include "editors/codeedit/CodeEdit.h"

#include <QVector>

namespace {

bool isBlankOrTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

int nextTabStop(int column, int tabSize)
{
    return (column / tabSize + 1) * tabSize;
}

} // namespace

int CodeEdit::indentWidth(int line) const
{
    if (line < 0 || line >= lineCount())
        return 0;
    const int tabSize = qMax(options.tabSize, 1);
    int width = 0;
    for (const QChar c : m_buffer.textRef(line)) {
        if (c == QLatin1Char(' '))
            ++width;
        else if (c == QLatin1Char('\t'))
            width = nextTabStop(width, tabSize);
        else
            break;
    }
    return width;
}

int CodeEdit::leadingWhitespaceWidth(const QString &text, int start) const
{
    const int tabSize = qMax(options.tabSize, 1);
    int column = start;
    for (const QChar c : text) {
        if (c == QLatin1Char('\t'))
            column = nextTabStop(column, tabSize);
        else if (c.isSpace())
            ++column;
        else
            break;
    }
    return column - start;
}

QString CodeEdit::whitespaceString(bool useTabs, int tabSize, int width, int startColumn)
{
    if (width <= 0)
        return QString();
    if (!useTabs || tabSize <= 0)
        return QString(width, QLatin1Char(' '));
    QString s;
    const int toStop = tabSize - startColumn % tabSize;
    if (width >= toStop) {
        s += QLatin1Char('\t');
        width -= toStop;
    }
    s += QString(width / tabSize, QLatin1Char('\t'));
    s += QString(width % tabSize, QLatin1Char(' '));
    return s;
}

QCodeBufferRange CodeEdit::selectedLineRange() const
{
    const QCodeBufferRange r = selection();
    const QCodeBufferPosition b = r.begin(), e = r.last();
    int after = e.column == 0 && e.line > b.line ? e.line : e.line + 1;
    return QCodeBufferRange(QCodeBufferPosition(b.line, 0), QCodeBufferPosition(after, 0));
}

void CodeEdit::insertWhitespace(bool useTabs, const QCodeBufferPosition &position, int width, bool record)
{
    const QString &t = m_buffer.textRef(position.line);
    const int at = qMin(position.column, int(t.size()));
    int s = at, e = at;
    while (s > 0 && isBlankOrTab(t[s - 1]))
        --s;
    while (e < t.size() && isBlankOrTab(t[e]))
        ++e;
    const int tabSize = options.tabSize;
    if (s == e) {
        const QString run = whitespaceString(useTabs, tabSize, width, toDisplayColumn(position).column);
        if (!run.isEmpty())
            insertText(position, run, record);
        return;
    }
    const QCodeBufferPosition from(position.line, s), to(position.line, e);
    const int vs = toDisplayColumn(from).column, ve = toDisplayColumn(to).column;
    const QString old = t.mid(s, e - s);
    const QString run = whitespaceString(useTabs, tabSize, width + ve - vs, vs);
    if (run == old) {
        setCaret(to, false);
        return;
    }
    beginTransaction(0, 0);
    removeText(from, to, record);
    if (!run.isEmpty())
        insertText(from, run, record);
    else
        setCaret(from, false);
    endTransaction(0);
}

void CodeEdit::insertIndent(const QCodeBufferPosition &position, int width, bool record)
{
    insertWhitespace(options.useTabs, position, width, record);
}

void CodeEdit::insertIndentAtCaret(int width)
{
    insertIndent(m_caret, width, true);
}

void CodeEdit::padLineTo(const QCodeBufferPosition &position)
{
    const int length = m_buffer.lineLength(position.line);
    if (position.line < lineCount() && position.column > length)
        insertWhitespace(options.useTabs, QCodeBufferPosition(position.line, length), position.column - length, true);
}

void CodeEdit::setCaretColumn(int column, bool free)
{
    setCaret(QCodeBufferPosition(m_caret.line, column), free);
}

void CodeEdit::removeLeadingWhitespace(int line, int width)
{
    const int end = fromDisplayColumn(QCodeBufferPosition(line, width)).column;
    if (end > 0)
        removeText(QCodeBufferPosition(line, 0), QCodeBufferPosition(line, end), true);
}

void CodeEdit::indentLine(int line)
{
    const QCodeBufferPosition caret = m_caret;
    beginTransaction(ClearSelection, 6);
    insertWhitespace(options.useTabs, QCodeBufferPosition(line, 0), options.indentSize, true);
    if (line != caret.line)
        setCaret(caret, true);
    endTransaction(0);
}

void CodeEdit::outdentLine(int line)
{
    if (!checkEditable())
        return;
    const QCodeBufferPosition caret = m_caret;
    beginTransaction(ClearSelection, 7);
    // The caret's target is counted in view columns, so that it keeps its text over tabs.
    const int targetView = qMax(toDisplayColumn(caret).column - options.indentSize, 0);
    const int w = indentWidth(line);
    const int r = qMin(w, options.indentSize);
    if (r > 0) {
        removeLeadingWhitespace(line, w);
        insertWhitespace(options.useTabs, QCodeBufferPosition(line, 0), w - r, true);
    }
    setCaret(line == caret.line ? fromDisplayColumn(QCodeBufferPosition(line, targetView)) : caret, false);
    endTransaction(0);
}

void CodeEdit::enter()
{
    recordStep(43);
    if (!checkEditable())
        return;
    beginTransaction(0, 8);
    if (hasSelection())
        deleteSelection();
    int w = indentWidth(m_caret.line);
    const int v = toDisplayColumn(m_caret).column;
    if (s_overwriteMode) {
        const int next = m_caret.line + 1;
        const int column = options.indentMode == 1 ? fromDisplayColumn(QCodeBufferPosition(next, w)).column : 0;
        setCaret(QCodeBufferPosition(next, column), false);
    } else {
        const int length = m_buffer.lineLength(m_caret.line);
        if (length == 0)
            w = m_caret.column;
        if (m_caret.column > length)
            setCaret(QCodeBufferPosition(m_caret.line, length), false);
        insertTypedText(QStringLiteral("\n"));
        if (options.indentMode == 1) {
            if (m_buffer.lineLength(m_caret.line) == 0)
                setCaretColumn(w, true);
            else
                insertIndentAtCaret(qMin(w, v));
        }
    }
    smartIndent(true);
    endTransaction(0);
}

void CodeEdit::smartIndent(bool force)
{
    if (options.indentMode != 2)
        return;
    static const QRegularExpression openingOnly(QStringLiteral("^\\s*\\{\\s*$"));
    static const QRegularExpression closingOnly(QStringLiteral("^\\s*\\}\\s*$"));
    static const QRegularExpression control(QStringLiteral("if|else|while|do|for|switch"));
    const int caretLine = m_caret.line;
    const int k = m_caret.column;
    // One entry per open level and one at the bottom: true for a level a control keyword opened
    // without a brace.
    QVector<bool> oneLine{false};
    int level = 0, reference = -1, referenceLevel = 0;
    bool apply = force;
    auto popOneLineLevels = [&] {
        while (oneLine.last() && level >= 1) {
            --level;
            oneLine.removeLast();
        }
    };
    for (int i = qMax(caretLine - options.indentContextLines, 0); i <= caretLine; ++i) {
        const QString t = i < lineCount() ? m_buffer.text(i) : QString();
        if (i == caretLine) {
            if (openingOnly.match(t).hasMatch()) {
                if (!apply)
                    apply = t.indexOf(QLatin1Char('{')) == k - 1;
                if (options.indentOpeningBrace && !oneLine.last()) {
                    ++level;
                    oneLine.append(false);
                } else if (!options.indentOpeningBrace && oneLine.last()) {
                    --level;
                    oneLine.removeLast();
                }
            } else if (closingOnly.match(t).hasMatch()) {
                if (!apply)
                    apply = t.indexOf(QLatin1Char('}')) == k - 1;
                if (!options.indentClosingBrace && level > 0) {
                    --level;
                    oneLine.removeLast();
                }
            }
        } else if (t.contains(QLatin1Char('{'))) {
            if (oneLine.last()) {
                oneLine.last() = false;
            } else {
                ++level;
                oneLine.append(false);
            }
        } else if (t.contains(QLatin1Char('}'))) {
            if (level > 0) {
                --level;
                oneLine.removeLast();
            }
            popOneLineLevels();
        } else if (t.contains(QLatin1Char(';'))) {
            popOneLineLevels();
        } else if (control.match(t).hasMatch()) {
            ++level;
            oneLine.append(true);
        } else {
            reference = i;
            referenceLevel = level;
        }
    }
    if (!apply)
        return;
    const int wanted = indentWidth(reference) + (level - referenceLevel) * options.indentSize;
    const int current = indentWidth(caretLine);
    const int view = toDisplayColumn(m_caret).column;
    const QString &t = m_buffer.textRef(caretLine);
    const int end = fromDisplayColumn(QCodeBufferPosition(caretLine, current)).column;
    if (t.left(end) == whitespaceString(options.useTabs, options.tabSize, wanted, 0))
        return;
    beginTransaction(0, 0);
    removeLeadingWhitespace(caretLine, current);
    insertWhitespace(options.useTabs, QCodeBufferPosition(caretLine, 0), wanted, true);
    const int newView = qMax(view + qMax(wanted, 0) - current, 0);
    setCaret(fromDisplayColumn(QCodeBufferPosition(caretLine, newView)), true);
    endTransaction(0);
}

bool CodeEdit::focusNextPrevChild(bool)
{
    return false;
}

void CodeEdit::tab()
{
    recordStep(82);
    if (!checkEditable())
        return;
    if (hasSelection()) {
        const QCodeBufferRange lines = selectedLineRange();
        beginTransaction(0, 6);
        for (int line = lines.anchor.line; line < lines.end.line; ++line)
            indentLine(line);
        setSelection(lines.anchor, lines.end);
        setCaret(QCodeBufferPosition(m_caret.line, 0), false);
        endTransaction(0);
        return;
    }
    const int v = toDisplayColumn(m_caret).column;
    const int size = qMax(options.indentSize, 1);
    beginTransaction(0, 8);
    padLineTo(m_caret);
    insertWhitespace(options.useTabs, m_caret, size - v % size, true);
    endTransaction(0);
}

void CodeEdit::backtab()
{
    recordStep(83);
    if (!checkEditable())
        return;
    if (hasSelection()) {
        const QCodeBufferRange lines = selectedLineRange();
        beginTransaction(0, 7);
        for (int line = lines.anchor.line; line < lines.end.line; ++line)
            outdentLine(line);
        setSelection(lines.anchor, lines.end);
        endTransaction(0);
        return;
    }
    const int v = toDisplayColumn(m_caret).column;
    if (v < 1)
        return;
    const int size = qMax(options.indentSize, 1);
    moveCaret(fromDisplayColumn(QCodeBufferPosition(m_caret.line, v - 1 - (v - 1) % size)), false, true);
}

void CodeEdit::lineIndent()
{
    recordStep(64);
    if (!checkEditable())
        return;
    const int view = toDisplayColumn(m_caret).column;
    beginTransaction(0, 6);
    indentLine(m_caret.line);
    // The caret keeps its place in the text: it moves by the width the indentation grew.
    setCaret(fromDisplayColumn(QCodeBufferPosition(m_caret.line, view + options.indentSize)), true);
    endTransaction(0);
}

void CodeEdit::lineOutdent()
{
    recordStep(65);
    if (!checkEditable())
        return;
    outdentLine(m_caret.line);
}
