// Bookmarks, the editor's breakpoint toggles, template expansion and the help word.

#include "editors/codeedit/CodeEdit.h"

#include "editors/codeedit/BookmarkStore.h"

int CodeEdit::nextMarkedLine(int from, int step) const
{
    for (int line = from; line >= 0 && line <= lineCount(); line += step) {
        if (line < lineCount() && (m_buffer.flags(line) & BookmarkFlag))
            return line;
        if (step == 0)
            break;
    }
    return -1;
}

void CodeEdit::gotoMarkedLine(int line)
{
    beginTransaction(0, 0);
    clearSelection();
    setCaret(QCodeBufferPosition(line, 0), false);
    endTransaction(RepaintAll);
}

void CodeEdit::bookmarkToggle()
{
    beginTransaction(0, 0);
    const int line = m_caret.line;
    const bool inRange = line >= 0 && line < lineCount();
    if (inRange)
        m_buffer.setFlags(line, m_buffer.flags(line) ^ BookmarkFlag);
    endTransaction(RepaintAll);
    // The bookmarks window keeps the bookmark too, and keeps the mark in step.
    BookmarkStore *store = bookmarkStore();
    if (!inRange || !store || path().isEmpty())
        return;
    if (m_buffer.flags(line) & BookmarkFlag)
        store->bookmarkAdded(path(), line, m_caret.column);
    else
        store->bookmarkRemoved(path(), line);
}

void CodeEdit::bookmarkNext()
{
    int line = nextMarkedLine(m_caret.line + 1, 1);
    if (line < 0)
        line = nextMarkedLine(0, 1);
    if (line >= 0)
        gotoMarkedLine(line);
}

void CodeEdit::bookmarkPrev()
{
    int line = nextMarkedLine(m_caret.line - 1, -1);
    if (line < 0)
        line = nextMarkedLine(lineCount() - 1, -1);
    if (line >= 0)
        gotoMarkedLine(line);
}

void CodeEdit::bookmarkFirst()
{
    const int line = nextMarkedLine(0, 1);
    if (line >= 0)
        setCaret(QCodeBufferPosition(line, 0), false);
}

void CodeEdit::bookmarkLast()
{
    const int line = nextMarkedLine(lineCount() - 1, -1);
    if (line >= 0)
        setCaret(QCodeBufferPosition(line, 0), false);
}

void CodeEdit::bookmarkClearAll()
{
    beginTransaction(0, 0);
    for (int i = 0; i < lineCount(); ++i)
        m_buffer.setFlags(i, m_buffer.flags(i) & ~BookmarkFlag);
    endTransaction(RepaintAll);
}

void CodeEdit::deleteBreakpoint()
{
    setLineMarkKind(m_caret.line, NoMark);
    updateText();
}

void CodeEdit::toggleBreakpoint()
{
    const int kind = lineMarkKind(m_caret.line, nullptr);
    setLineMarkKind(m_caret.line, kind == PlainMark || kind == NoMark ? BreakpointMark : NoMark);
    updateText();
}

void CodeEdit::toggleBreakpointEnable()
{
    const int kind = lineMarkKind(m_caret.line, nullptr);
    setLineMarkKind(m_caret.line, kind == BreakpointMark ? DisabledBreakpointMark : BreakpointMark);
    updateText();
}

CodeEdit::CaretWord CodeEdit::wordBeforeCaret() const
{
    CaretWord w;
    const QString &t = m_buffer.textRef(m_caret.line);
    const int k = m_caret.column;
    if (k < 0 || k > t.size())
        return w;
    const int at = k > 0 ? k - 1 : 0;
    auto isWord = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    if (at >= t.size() || !isWord(t[at]))
        return w;
    w.begin = at;
    while (w.begin > 0 && isWord(t[w.begin - 1]))
        --w.begin;
    w.end = k;
    while (w.end < t.size() && isWord(t[w.end]))
        ++w.end;
    w.word = t.mid(w.begin, w.end - w.begin);
    return w;
}

void CodeEdit::expandTemplate()
{
    recordStep(111);
    const CaretWord w = wordBeforeCaret();
    // a template replaces the word: a read-only document keeps it (as a typed blank would)
    if (w.word.isEmpty() || !checkEditable())
        return;
    if (!expandTemplateWord(w.word, w.begin, w.end))
        showStatus(QStringLiteral("No template found for '%1'.").arg(w.word));
}

void CodeEdit::help()
{
    emit help(currentWord());
}
