// Edit transactions, the three text primitives, undo and redo, and whole-content operations.

#include "editors/codeedit/CodeEdit.h"

#include "editors/codeedit/CodeEditParser.h"

#include <QScrollBar>
#include <QSignalBlocker>

namespace {

quint64 nextTransactionId()
{
    static quint64 counter = 0;
    return ++counter;
}

// n copies of c, built by doubling.
QString repeated(QChar c, int n)
{
    QString s(c);
    while (s.size() < n)
        s += s;
    return s.left(n);
}

} // namespace

CodeEditAction::~CodeEditAction() = default;

QString CodeEditAction::describe(const char *verb, const QString &text)
{
    QString shown = text.left(10);
    if (text.size() > 10)
        shown += QStringLiteral("...");
    return QString::fromLatin1(verb) + QStringLiteral(" \"") + shown + QLatin1Char('"');
}

void CodeEditInsertAction::undo(CodeEdit *edit)
{
    edit->removeText(m_begin, m_end, false);
    edit->setCaret(m_begin, false);
}

void CodeEditInsertAction::redo(CodeEdit *edit)
{
    edit->insertText(m_begin, m_text, false);
    edit->setCaret(m_end, false);
}

void CodeEditDeleteAction::undo(CodeEdit *edit)
{
    edit->insertText(m_begin, m_text, false);
    edit->setCaret(m_end, false);
}

void CodeEditDeleteAction::redo(CodeEdit *edit)
{
    edit->removeText(m_begin, m_end, false);
    edit->setCaret(m_begin, false);
}

void CodeEditReplaceAction::undo(CodeEdit *edit)
{
    edit->replaceText(m_position, m_new, m_old, false);
    edit->setCaret(QCodeBuffer::endOfText(m_position, m_old), false);
}

void CodeEditReplaceAction::redo(CodeEdit *edit)
{
    edit->replaceText(m_position, m_old, m_new, false);
    edit->setCaret(QCodeBuffer::endOfText(m_position, m_new), false);
}

CodeEditTransaction::CodeEditTransaction(int kind, const QCodeBufferPosition &caretBefore)
    : m_id(nextTransactionId()), m_kind(kind), m_caretBefore(caretBefore)
{
}

void CodeEditTransaction::takeActions(CodeEditTransaction &other)
{
    for (auto &a : other.m_actions)
        m_actions.push_back(std::move(a));
    other.m_actions.clear();
}

void CodeEditTransaction::undo(CodeEdit *edit)
{
    for (auto it = m_actions.rbegin(); it != m_actions.rend(); ++it)
        (*it)->undo(edit);
}

void CodeEditTransaction::redo(CodeEdit *edit)
{
    for (auto &a : m_actions)
        a->redo(edit);
}

QString CodeEdit::transactionName(int kind)
{
    static const char *const names[] = {
        "Macro",          "Cut",          "Paste",          "Delete",          "Move",        "Copy",
        "Indent",         "Outdent",      "Typing",         "Typing",          "Make Uppercase",
        "Make Lowercase", "Switch Case",  "Comment",        "Uncomment",       "Sort Ascending",
        "Sort Descending", "Transpose Lines", "Transpose Words", "Template Expansion", "Tabify",
        "Untabify",       "Align",        "Macro"};
    return QString::fromLatin1(kind >= 0 && kind < int(std::size(names)) ? names[kind] : "Macro");
}

QString CodeEdit::transactionName(const CodeEditTransaction *transaction)
{
    return transactionName(transaction ? transaction->kind() : 0);
}

void CodeEdit::beginTransaction(int flags, int kind)
{
    if (m_transactionDepth++ > 0)
        return;
    m_currentTransaction = new CodeEditTransaction(kind, m_caret);
    m_caretNearTop = m_caret.line - m_topLine <= s_topMargin;
    m_caretNearBottom = m_caret.line - m_topLine >= m_visibleLines - s_bottomMargin;
    if (flags & ClearSelection)
        clearSelection();
    if ((flags & ExtendSelection) && !hasSelection()) {
        m_selection[0] = m_caret.line;
        m_selection[1] = m_caret.column;
    }
    m_transactionFlags = flags;
    m_transactionCaret = m_caret;
}

void CodeEdit::endTransaction(int flags)
{
    m_transactionFlags |= flags;
    if (--m_transactionDepth <= 0) {
        m_transactionDepth = 0;
        if (m_mateActive) {
            m_mateActive = false;
            m_transactionFlags |= RepaintAll;
        }
        if (!(m_transactionFlags & NoScroll)) {
            const int d = toDisplayColumn(m_caret).column;
            int left = m_leftColumn;
            if (d < left)
                left = qMax(d - 10, 0);
            else if (d - left >= m_visibleColumns && m_visibleColumns > 0)
                left = d - m_visibleColumns + 10;
            if (left != m_leftColumn) {
                m_leftColumn = left;
                const QSignalBlocker block(m_horizontalScrollBar);
                m_horizontalScrollBar->setValue(left);
                m_transactionFlags |= RepaintAll;
            }
            if (s_marginsEnabled && m_visibleLines > 12 && !m_caretNearTop && !m_caretNearBottom) {
                const int l = m_caret.line;
                int top = m_topLine;
                if (l - top <= s_topMargin)
                    top = qMax(l - s_topMargin - 1, 0);
                else if (l - top >= m_visibleLines - s_bottomMargin)
                    top = qMin(qMax(l - m_visibleLines + s_bottomMargin + 1, 0), qMax(lineCount() - 1, 0));
                if (top != m_topLine) {
                    m_topLine = top;
                    const QSignalBlocker block(m_verticalScrollBar);
                    m_verticalScrollBar->setValue(top);
                    m_transactionFlags |= RepaintAll;
                }
            }
        }
        // Matched in the view as scrolled.
        rearmMateMatch();
        if (m_transactionFlags & (RepaintAll | ExtendSelection)) {
            updateText();
        } else if (m_caret != m_transactionCaret) {
            m_blinkTimer.stop();
            if (m_caretDrawn) {
                toggleCaret(m_transactionCaret);
                m_caretDrawn = false;
            }
            if (m_caretEnabled)
                setCaretVisible(true, m_caret);
        }
        CodeEditTransaction *t = m_currentTransaction;
        m_currentTransaction = nullptr;
        if (t->isEmpty()) {
            delete t;
        } else {
            t->setCaretAfter(m_caret);
            qDeleteAll(m_redoList);
            m_redoList.clear();
            m_undoList.prepend(t);
        }
        if (!(m_transactionFlags & Quiet))
            emit finished();
    }
    if (flags & ExtendSelection) {
        m_selection[2] = m_caret.line;
        m_selection[3] = m_caret.column;
    }
    if (flags & ClearSelection)
        clearSelection();
}

void CodeEdit::insertText(QCodeBufferPosition position, const QString &text, bool record)
{
    if (!checkEditable())
        return;
    beginTransaction(0, 0);
    materializePosition(position);
    // Counted after the filling of virtual space, which reports its own lines: each change of the
    // line count reaches the line trackers once.
    const int before = lineCount();
    const QCodeBufferPosition end = m_buffer.insert(position, text);
    if (lineCount() > before)
        emit numberOfLinesChanged(position.line + 1, lineCount() - before);
    setCaret(end, false);
    if (record && m_currentTransaction)
        m_currentTransaction->append(std::make_unique<CodeEditInsertAction>(text, position, m_caret));
    endTransaction(RepaintAll);
}

void CodeEdit::removeText(QCodeBufferPosition begin, QCodeBufferPosition end, bool record)
{
    if (!checkEditable())
        return;
    beginTransaction(0, 0);
    materializePosition(begin);
    const int before = lineCount();
    if (record)
        m_currentTransaction->append(std::make_unique<CodeEditDeleteAction>(m_buffer.text(begin, end), begin, end));
    m_buffer.remove(begin, end);
    if (lineCount() < before)
        emit numberOfLinesChanged(begin.column != 0 ? begin.line + 2 : begin.line + 1, lineCount() - before);
    endTransaction(RepaintAll);
}

void CodeEdit::replaceText(QCodeBufferPosition position, const QString &oldText, const QString &newText,
                           bool record)
{
    if (!checkEditable())
        return;
    beginTransaction(0, 0);
    materializePosition(position);
    // The old text lies on one line, except when a replacement that made lines is undone; the
    // change of the line count is reported once.
    const int c1 = lineCount();
    m_buffer.remove(position, QCodeBuffer::endOfText(position, oldText));
    const QCodeBufferPosition end = m_buffer.insert(position, newText);
    if (lineCount() != c1)
        emit numberOfLinesChanged(position.line + 1, lineCount() - c1);
    setCaret(end, false);
    if (record)
        m_currentTransaction->append(std::make_unique<CodeEditReplaceAction>(oldText, newText, position));
    endTransaction(RepaintAll);
}

void CodeEdit::materializePosition(QCodeBufferPosition position)
{
    if (!checkEditable())
        return;
    beginTransaction(0, 0);
    const int count = lineCount();
    if (position.line >= count && count > 0) {
        // Breaks up to and including the position's own line, so that undoing the edit removes
        // every line it made.
        const int n = position.line - count + 1;
        const QCodeBufferPosition at(count - 1, m_buffer.lineLength(count - 1));
        const QString breaks = repeated(QLatin1Char('\n'), n);
        const QCodeBufferPosition end = m_buffer.insert(at, breaks);
        emit numberOfLinesChanged(at.line + 1, n);
        m_currentTransaction->append(std::make_unique<CodeEditInsertAction>(breaks, at, end));
        m_transactionFlags |= RepaintAll;
    } else if (position.line > count) {
        // An empty buffer: the first line comes from the breaks as well.
        const QString breaks = repeated(QLatin1Char('\n'), position.line);
        const QCodeBufferPosition end = m_buffer.insert(QCodeBufferPosition(0, 0), breaks);
        emit numberOfLinesChanged(1, lineCount());
        m_currentTransaction->append(std::make_unique<CodeEditInsertAction>(breaks, QCodeBufferPosition(0, 0), end));
        m_transactionFlags |= RepaintAll;
    }
    const int length = m_buffer.lineLength(position.line);
    if (position.column > length)
        insertText(QCodeBufferPosition(position.line, length), repeated(QLatin1Char(' '), position.column - length),
                   true);
    endTransaction(0);
}

void CodeEdit::insertTypedText(const QString &text)
{
    beginTransaction(0, 0);
    insertText(m_caret, text, true);
    endTransaction(RepaintAll);
}

void CodeEdit::insertPastedText(const QString &text)
{
    beginTransaction(0, 2);
    insertTypedText(text);
    endTransaction(0);
}

void CodeEdit::removeRange(const QCodeBufferRange &range)
{
    removeText(range.begin(), range.last(), true);
}

void CodeEdit::setCaret(QCodeBufferPosition position, bool free)
{
    int line = qMax(position.line, 0);
    line = qMin(line, lineCount() + m_visibleLines - 2);
    line = qMax(line, 0);
    int column = qMax(position.column, 0);
    m_goalPosition = QCodeBufferPosition(line, column);
    if (!options.virtualSpace && !free) {
        line = qMin(line, qMax(lineCount() - 1, 0));
        column = qMin(column, m_buffer.lineLength(line));
    }
    const QCodeBufferPosition result(line, column);
    if (result != m_caret) {
        m_caret = result;
        ensureCaretVisible(false);
    }
}

void CodeEdit::deleteSelection()
{
    if (!checkEditable())
        return;
    beginTransaction(0, 3);
    if (hasSelection()) {
        const QCodeBufferRange range = selection();
        removeRange(range);
        setCaret(range.begin(), false);
        clearSelection();
    }
    endTransaction(0);
}

void CodeEdit::clearSelection()
{
    if (!hasSelection())
        return;
    for (int &v : m_selection)
        v = -1;
    updateText();
}

void CodeEdit::undo()
{
    recordStep(39);
    if (!checkEditable() || m_undoList.isEmpty())
        return;
    beginTransaction(0, 0);
    CodeEditTransaction *t = m_undoList.takeFirst();
    m_redoList.prepend(t);
    t->undo(this);
    endTransaction(RepaintAll | ClearSelection);
}

void CodeEdit::redo()
{
    recordStep(40);
    if (!checkEditable() || m_redoList.isEmpty())
        return;
    beginTransaction(0, 0);
    CodeEditTransaction *t = m_redoList.takeFirst();
    m_undoList.prepend(t);
    t->redo(this);
    endTransaction(RepaintAll | ClearSelection);
}

void CodeEdit::undoAll()
{
    recordStep(41);
    if (!checkEditable())
        return;
    int count = 0;
    beginTransaction(0, 0);
    while (!m_undoList.isEmpty()) {
        undo();
        ++count;
    }
    endTransaction(0);
    emit message(QStringLiteral("Undone %1 actions").arg(count));
}

void CodeEdit::redoAll()
{
    recordStep(42);
    if (!checkEditable())
        return;
    int count = 0;
    beginTransaction(0, 0);
    while (!m_redoList.isEmpty()) {
        redo();
        ++count;
    }
    endTransaction(0);
    emit message(QStringLiteral("Redone %1 actions").arg(count));
}

bool CodeEdit::isModified() const
{
    const quint64 head = m_undoList.isEmpty() ? 0 : m_undoList.first()->id();
    return head != m_savedMarker;
}

void CodeEdit::setLines(const QStringList &lines)
{
    m_buffer.clear();
    m_buffer.reserve(int(lines.size()));
    for (const QString &l : lines)
        m_buffer.append(l);
    m_buffer.setParser(m_parser);
    linesChanged();
    updateText();
}

void CodeEdit::setText(const QString &text)
{
    setLines(text.split(QLatin1Char('\n')));
}

void CodeEdit::clear()
{
    clearSelection();
    m_buffer.clear();
    qDeleteAll(m_undoList);
    m_undoList.clear();
    qDeleteAll(m_redoList);
    m_redoList.clear();
    m_savedMarker = 0;
    linesChanged();
    updateText();
}

QString CodeEdit::text() const
{
    QString result;
    qsizetype size = 0;
    for (int i = 0; i < lineCount(); ++i)
        size += m_buffer.textRef(i).size() + 1;
    result.reserve(size);
    for (int i = 0; i < lineCount(); ++i) {
        if (i)
            result += QLatin1Char('\n');
        result += m_buffer.textRef(i);
    }
    return result;
}

QString CodeEdit::text(int line1, int column1, int line2, int column2) const
{
    return m_buffer.text(QCodeBufferPosition(line1, column1), QCodeBufferPosition(line2, column2));
}

void CodeEdit::setParser(CodeEditParser *parser)
{
    m_parser = parser;
    m_buffer.setParser(parser);
    updateText();
}

void CodeEdit::linesChanged()
{
    const QSignalBlocker block(m_verticalScrollBar);
    m_verticalScrollBar->setMaximum(qMax(lineCount() - m_visibleLines, 0));
}

void CodeEdit::setExecutionLine(int line)
{
    if (line == m_executionLine)
        return;
    beginTransaction(0, 0);
    m_executionLine = line;
    endTransaction(RepaintAll);
}
