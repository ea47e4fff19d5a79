// Deleting and breaking lines: the simple forms that typing needs.

#include "editors/codeedit/CodeEdit.h"

void CodeEdit::del()
{
    if (hasSelection())
        deleteSelection();
    else
        deleteForward();
}

void CodeEdit::deleteForward()
{
    if (!checkEditable())
        return;
    if (hasSelection()) {
        deleteSelection();
        return;
    }
    beginTransaction(0, 3);
    const QCodeBufferPosition next = m_buffer.nextPosition(m_caret, true);
    if (next.line < lineCount())
        removeText(m_caret, next, true);
    endTransaction(0);
}

void CodeEdit::deleteBack()
{
    if (!checkEditable())
        return;
    if (hasSelection()) {
        deleteSelection();
        return;
    }
    beginTransaction(0, 3);
    const QCodeBufferPosition previous = m_buffer.previousPosition(m_caret, true);
    if (previous != m_caret) {
        removeText(previous, m_caret, true);
        setCaret(previous, false);
    }
    endTransaction(0);
}
