// Keyboard input: the key table that binds key combinations to command slots, and typing.

#include "editors/codeedit/CodeEdit.h"

#include <QKeyEvent>
#include <QMetaMethod>

namespace {

constexpr int S = int(Qt::ShiftModifier), C = int(Qt::ControlModifier), A = int(Qt::AltModifier);

struct KeyBinding
{
    int key;
    const char *slot;
};

// Key combinations (key | modifiers) and the slots they run. A slot that the editor does not
// have (yet) makes its key do nothing.
const KeyBinding keyBindings[] = {
    {Qt::Key_Left, "charLeft()"},
    {S | Qt::Key_Left, "charLeftExtend()"},
    {C | Qt::Key_Left, "wordLeft()"},
    {C | S | Qt::Key_Left, "wordLeftExtend()"},
    {Qt::Key_Right, "charRight()"},
    {S | Qt::Key_Right, "charRightExtend()"},
    {C | Qt::Key_Right, "wordRight()"},
    {C | S | Qt::Key_Right, "wordRightExtend()"},
    {Qt::Key_Up, "lineUp()"},
    {S | Qt::Key_Up, "lineUpExtend()"},
    {C | Qt::Key_Up, "scrollDown()"},
    {A | Qt::Key_Up, "lineUpChunk()"},
    {Qt::Key_Down, "lineDown()"},
    {S | Qt::Key_Down, "lineDownExtend()"},
    {C | Qt::Key_Down, "scrollUp()"},
    {A | Qt::Key_Down, "lineDownChunk()"},
    {Qt::Key_Home, "lineStart()"},
    {S | Qt::Key_Home, "lineStartExtend()"},
    {C | Qt::Key_Home, "documentStart()"},
    {C | S | Qt::Key_Home, "documentStartExtend()"},
    {Qt::Key_End, "lineEnd()"},
    {S | Qt::Key_End, "lineEndExtend()"},
    {C | Qt::Key_End, "documentEnd()"},
    {C | S | Qt::Key_End, "documentEndExtend()"},
    {Qt::Key_PageUp, "pageUp()"},
    {S | Qt::Key_PageUp, "pageUpExtend()"},
    {A | Qt::Key_PageUp, "topOfWindow()"},
    {A | S | Qt::Key_PageUp, "topOfWindowExtend()"},
    {Qt::Key_PageDown, "pageDown()"},
    {S | Qt::Key_PageDown, "pageDownExtend()"},
    {A | Qt::Key_PageDown, "bottomOfWindow()"},
    {A | S | Qt::Key_PageDown, "bottomOfWindowExtend()"},
    {Qt::Key_Return, "enter()"},
    {Qt::Key_Enter, "enter()"},
    {C | Qt::Key_Return, "breakLine()"},
    {C | Qt::Key_Enter, "breakLine()"},
    {C | S | Qt::Key_Return, "insertLineAbove()"},
    {C | S | Qt::Key_Enter, "insertLineAbove()"},
    {S | Qt::Key_Return, "insertLineBelow()"},
    {S | Qt::Key_Enter, "insertLineBelow()"},
    {C | Qt::Key_A, "selectAll()"},
    {C | Qt::Key_F8, "selectLine()"},
    {Qt::Key_Insert, "overwriteToggle()"},
    {Qt::Key_Backspace, "deleteBack()"},
    {S | Qt::Key_Backspace, "deleteBack()"},
    {Qt::Key_Delete, "deleteForward()"},
    {C | Qt::Key_Backspace, "deleteWordLeft()"},
    {C | Qt::Key_Delete, "deleteWordRight()"},
    {C | A | Qt::Key_Right, "lineIndent()"},
    {C | A | Qt::Key_Left, "lineOutdent()"},
    {Qt::Key_Tab, "tab()"},
    {Qt::Key_Backtab, "backtab()"},
    {S | Qt::Key_Backtab, "backtab()"},
    {S | Qt::Key_Tab, "backtab()"},
    {Qt::Key_F3, "findNext()"},
    {S | Qt::Key_F3, "findPrev()"},
    {C | Qt::Key_F3, "findNextSelected()"},
    {C | S | Qt::Key_F3, "findPrevSelected()"},
    {C | Qt::Key_G, "gotoLine()"},
    {C | Qt::Key_PageDown, "findNextFunction()"},
    {C | Qt::Key_PageUp, "findPrevFunction()"},
    {C | Qt::Key_BracketRight, "matchDelimiter()"},
    {C | 0x1D, "matchDelimiter()"},
    {C | S | Qt::Key_BracketRight, "matchDelimiterExtend()"},
    {C | S | Qt::Key_BraceRight, "matchDelimiterExtend()"},
    {C | Qt::Key_Insert, "copy()"},
    {C | Qt::Key_C, "copy()"},
    {S | Qt::Key_Delete, "cut()"},
    {C | Qt::Key_X, "cut()"},
    {S | Qt::Key_Insert, "paste()"},
    {C | Qt::Key_V, "paste()"},
    {C | S | Qt::Key_X, "cutAppend()"},
    {C | S | Qt::Key_Delete, "cutMarked()"},
    {C | Qt::Key_Z, "undo()"},
    {C | Qt::Key_Y, "redo()"},
    {C | S | Qt::Key_Semicolon, "columnize()"},
    {C | S | Qt::Key_Colon, "columnize()"},
};

} // namespace

void CodeEdit::fillKeyMap(QHash<int, QByteArray> &map)
{
    for (const KeyBinding &b : keyBindings)
        map.insert(b.key, QByteArray(b.slot));
}

bool CodeEdit::runKeyBinding(int keyCode)
{
    const auto it = m_keyMap.constFind(keyCode);
    if (it == m_keyMap.constEnd())
        return false;
    const int index = metaObject()->indexOfMethod(it.value().constData());
    if (index >= 0)
        metaObject()->method(index).invoke(this, Qt::DirectConnection);
    return true;
}

bool CodeEdit::checkEditable()
{
    if (m_readOnlyState == Writable)
        return true;
    if (m_readOnlyState == ReadOnlyView)
        return false;
    emit readOnlyFileEdit();
    return options.editReadOnlyFiles || m_readOnlyState == Writable;
}

void CodeEdit::keyPressEvent(QKeyEvent *event)
{
    const int modifiers = int(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    int key = event->key();
    // Shift+Tab arrives as Backtab with Shift held.
    const int code = key | modifiers;
    if (runKeyBinding(code)) {
        event->accept();
    } else {
        const QString t = event->text();
        const bool ctrl = modifiers & C, alt = modifiers & A;
        if (t.isEmpty() || (ctrl != alt) || (key >= 0x01000000 && key < 0x0100FF00) || t.at(0).unicode() < 0x20 ||
            t.at(0).unicode() == 0x7F) {
            event->ignore();
            return;
        }
        event->accept();
        if (checkEditable()) {
            bool expanded = false;
            if (key == Qt::Key_Space && modifiers == 0 && options.expandTemplatesOnSpace &&
                s_recorderState != RecorderRecording) {
                const CaretWord w = wordBeforeCaret();
                const QString &lineText = m_buffer.textRef(m_caret.line);
                if (!w.word.isEmpty() && lineText.left(w.begin).trimmed().isEmpty() &&
                    lineText.mid(w.end).trimmed().isEmpty())
                    expanded = expandTemplateWord(w.word, w.begin, w.end);
            }
            if (!expanded)
                typeText(t);
        }
    }
    if (hasSelection())
        updateText();
}

void CodeEdit::typeText(const QString &t)
{
    CodeEditTransaction *previous = m_undoList.isEmpty() ? nullptr : m_undoList.first();
    if (options.hideCursorWhenTyping)
        setCursor(Qt::BlankCursor);
    beginTransaction(0, 9);
    bool merge, deleted = false;
    if (s_overwriteMode && !hasSelection()) {
        merge = false;
        deleted = !charAt(m_caret).isNull();
        if (deleted)
            deleteForward();
    } else if (hasSelection()) {
        merge = false;
        deleted = true;
        del();
    } else {
        merge = s_undoMode == 2 || (s_undoMode == 1 && t != QLatin1String(" "));
    }
    padLineTo(m_caret);
    // Never into the step the document was saved at: the saved state would take the new typing.
    merge = merge && m_redoList.isEmpty() && previous && previous->kind() == 9 &&
            previous->caretAfter() == m_caret && previous->id() != m_savedMarker;
    insertTypedText(t);
    // The deletion ran inside this keystroke, where commands record nothing; a replay needs it.
    if (deleted)
        recordCommand(8);
    recordText(120, t);
    smartIndent(false);
    CodeEditTransaction *current = m_currentTransaction;
    endTransaction(0);
    if (options.mateMatchingMode != 0)
        updateMateMatch(t.at(0));
    if (merge && !m_undoList.isEmpty() && m_undoList.first() == current && current != previous) {
        previous->takeActions(*current);
        previous->setCaretAfter(current->caretAfter());
        m_undoList.removeFirst();
        delete current;
    }
}
