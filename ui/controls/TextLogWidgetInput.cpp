// Caret, selection, mouse, wheel, keys, focus and the commands of the text log.

#include "ui/controls/TextLogAttributes.h"
#include "ui/controls/TextLogWidget.h"

#include "foundation/SearchText.h"
#include "ui/widgets/WindowHost.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <iterator>

// ---- caret

void TextLogWidget::setCaretPos(const TextLogPosition &position)
{
    // An unchanged position opens no batch and so causes no work.
    if (position == m_caret)
        return;
    beginUpdate();
    m_caret = position;
    endUpdate();
}

// Flips the phase and invalidates only the caret's rectangle. The drawing follows in a later paint
// event, so two calls in a row leave the caret as it was.
void TextLogWidget::toggleCaret()
{
    m_caretDrawn = !m_caretDrawn;
    update(caretRect());
}

void TextLogWidget::setCaretStyle(int style)
{
    // Also serves to re-evaluate the caret after a focus or drag change. The timer stops and a
    // drawn caret is toggled off first, while m_caretStyle still holds the old style; the caret
    // then starts afresh in its visible phase.
    m_blinkTimer.stop();
    if (m_caretDrawn)
        toggleCaret();
    m_caretStyle = style;
    if (style != CaretNone && !m_dragging && m_hasFocus) {
        toggleCaret();
        // The flash time covers one full on and off cycle, so each phase takes half: 1000 ms gives
        // a toggle every 500 ms. With zero or less no timer starts and the caret stays steadily
        // drawn.
        const int flash = QApplication::cursorFlashTime();
        if (flash > 0)
            m_blinkTimer.start(flash / 2);
    }
}

void TextLogWidget::blinkCursor()
{
    if (m_hasFocus && !m_dragging)
        toggleCaret();
}

void TextLogWidget::focusInEvent(QFocusEvent *event)
{
    QFrame::focusInEvent(event);
    beginUpdate();
    m_hasFocus = true;
    setCaretStyle(m_caretStyle);
    endUpdate();
}

void TextLogWidget::focusOutEvent(QFocusEvent *event)
{
    QFrame::focusOutEvent(event);
    beginUpdate();
    // With the flag cleared, setCaretStyle stops the blinking and removes the caret but keeps its
    // style.
    m_hasFocus = false;
    setCaretStyle(m_caretStyle);
    endUpdate();
}

// ---- selection

void TextLogWidget::setSelection(const TextLogPosition &from, const TextLogPosition &to)
{
    beginUpdate();
    m_selA = m_selB = {};
    // Callers may pass places outside the text or ends in reverse order: clamping handles the
    // first, and the sorted accessors the second.
    m_selA = clampPosition(from);
    m_selB = clampPosition(to);
    endUpdate();
}

void TextLogWidget::clearSelection()
{
    // The batch is empty on purpose: the flag hands the clearing to endUpdate, so inside a larger
    // batch it waits for the outermost one.
    beginUpdate();
    endUpdate(UpdateClearSelection);
}

void TextLogWidget::selectAll()
{
    const int last = lineCount() - 1;
    // The end index is the line's length, one past its last character, because the end of a
    // selection is exclusive.
    setSelection({0, 0}, {last, int(lineView(last).size())});
}

bool TextLogWidget::isSelected(const TextLogPosition &position) const
{
    // The range is half open: a selection from {2, 3} to {2, 6} contains indexes 3, 4 and 5 but
    // not 6. An empty selection contains nothing.
    return hasSelection() && selectionStart() <= position && position < selectionEnd();
}

QString TextLogWidget::selectedText() const
{
    return textBetween(selectionStart(), selectionEnd());
}

// ---- commands

void TextLogWidget::copy()
{
    // Leaves the clipboard's present content alone when nothing is selected.
    if (!hasSelection())
        return;
    QString text = selectedText();
    if (!m_keepEscapesOnCopy)
        text = TextLogAttribute::withoutSequences(text);
    QApplication::clipboard()->setText(text);
}

void TextLogWidget::paste()
{
    if (m_canPaste)
        userInput(QApplication::clipboard()->text());
}

void TextLogWidget::userInput(const QString &) {}

namespace {
TextLogWidget::FindDialogRunner &findDialogRunner()
{
    // Created on first use, so a runner can be installed during static initialisation without
    // depending on its order. The reference lets the setter replace it in place.
    static TextLogWidget::FindDialogRunner runner;
    return runner;
}
} // namespace

void TextLogWidget::setFindDialogRunner(FindDialogRunner runner)
{
    // Replaces any earlier runner; passing an empty function turns the find command off again.
    findDialogRunner() = std::move(runner);
}

void TextLogWidget::find()
{
    // The dialog searches through FindInterface::find below.
    if (findDialogRunner())
        findDialogRunner()(this, this);
}

void TextLogWidget::addContextMenuItems(QMenu *menu)
{
    // The IDE's own edit actions are children of the main window; without one the log offers its
    // own entries for the same commands.
    const QWidget *main = windowHost()->mainWidget();
    // The slot is a pointer to a virtual member, so a subclass that overrides the command gets its
    // own version called.
    auto addAction = [&](const char *name, const QString &fallbackText, void (TextLogWidget::*slot)()) {
        // The search goes by object name through all descendants of the main window. A found
        // action is shared, not copied, so its text and enabled state show in this menu too.
        QAction *action = main ? main->findChild<QAction *>(QString::fromLatin1(name)) : nullptr;
        if (action)
            menu->addAction(action);
        else
            connect(menu->addAction(fallbackText), &QAction::triggered, this, slot);
    };
    addAction("EditCopy", tr("&Copy"), &TextLogWidget::copy);
    addAction("EditPaste", tr("&Paste"), &TextLogWidget::paste);
    connect(menu->addAction(tr("Clea&r")), &QAction::triggered, this, &TextLogWidget::clear);
    menu->addSeparator();
    addAction("EditSelectAll", tr("Select &All"), &TextLogWidget::selectAll);
}

// Searches line by line from the selection or caret, wrapping once around the log. Each line is
// matched alone, so no match can span a line break.
bool TextLogWidget::find(const QRegularExpression &expression, bool backwards, bool wholeWords)
{
    TextLogPosition from = m_caret;
    if (hasSelection()) {
        from = selectionStart();
        // Steps off the current match so that repeating the search moves on: with a match selected
        // at {4, 7}, a forward search starts at index 8 and a backward one at 6.
        from.index += backwards ? -1 : 1;
    }
    const int last = lineCount() - 1;
    int line = std::clamp(from.line, 0, last);
    int index = from.index;
    bool wrapped = false;
    for (;;) {
        const QString text = lineText(line);
        QString matched;
        const int at = findText(expression, text, index, !backwards, wholeWords, matched);
        if (at >= 0) {
            beginUpdate();
            // The match becomes the selection, from which the next search starts. Its length comes
            // from the matched text, since the expression may match a different length each time.
            ensureVisible({line, at});
            setSelection({line, at}, {line, at + int(matched.size())});
            endUpdate();
            return true;
        }
        if (wrapped && line == from.line)
            return false;
        if (!backwards) {
            if (++line > last) {
                line = 0;
                wrapped = true;
            }
            index = 0;
        } else {
            if (--line < 0) {
                line = last;
                wrapped = true;
            }
            // Going backwards, each further line is searched from its end.
            index = int(lineView(line).size());
        }
    }
}

// ---- mouse

TextLogPosition TextLogWidget::positionAt(const QPoint &point) const
{
    int y = point.y() - frameWidth() - 2;
    // Half a character is added so that a point rounds to the nearest gap between characters. At a
    // width of 8, an offset of 11 gives column 1 and 13 gives column 2.
    int x = point.x() + m_charWidth / 2 - frameWidth() - 2;
    // Integer division truncates towards zero, so a point just above the text would count as the
    // first visible line. At a line height of 16, y = -5 becomes -21 and gives row -1, which lets
    // a drag scroll upwards.
    if (y < 0)
        y -= m_lineHeight;
    if (x < 0)
        x -= m_charWidth;
    return toCharacterPosition({y / m_lineHeight + m_topLine, x / m_charWidth + m_leftColumn});
}

void TextLogWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    beginUpdate();
    // Set before setCaretStyle, which then hides the caret for the length of the drag.
    m_dragging = true;
    m_mouseMoved = false;
    setCaretStyle(m_caretStyle);
    m_mouseTimer.start(50);
    m_lastMouse = event->position().toPoint();
    // Both ends start at the pressed place, which drops the old selection and fixes the end that
    // the drag extends from.
    m_selA = m_selB = clampPosition(positionAt(m_lastMouse));
    emit selectionChanged();
    endUpdate();
}

void TextLogWidget::mouseMoveEvent(QMouseEvent *event)
{
    // Only records the pointer; mouseTick does the work, so a burst of moves costs one update per
    // tick.
    m_lastMouse = event->position().toPoint();
    m_mouseMoved = true;
}

void TextLogWidget::mouseTick()
{
    if (!m_mouseMoved)
        return;
    const TextLogPosition under = positionAt(m_lastMouse);
    beginUpdate();
    // Only the selection end is clamped here; the scrolling below goes by the position that
    // positionAt returned.
    m_selB = clampPosition(under);
    emit selectionChanged();
    endUpdate();

    beginUpdate();
    const int column = toDisplayPosition(under).index;
    // Scrolls just far enough to make the column the last visible one: with 80 columns visible
    // from 0, column 85 sets the left column to 6.
    if (column > m_leftColumn && column >= m_leftColumn + m_visibleColumns)
        setLeftColumn(column - m_visibleColumns + 1);
    else if (column <= m_leftColumn)
        setLeftColumn(column);
    if (under.line > m_topLine && under.line >= m_topLine + m_visibleLines)
        setTopLine(under.line - m_visibleLines + 1);
    else if (under.line <= m_topLine)
        setTopLine(under.line);
    endUpdate();
}

void TextLogWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // A release without a drag in progress is ignored, so the caret and timer are not touched.
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    stopDrag();
}

void TextLogWidget::stopDrag()
{
    m_mouseTimer.stop();
    // Cleared before setCaretStyle so that the caret can return if the log has the focus. The
    // selection stays.
    m_dragging = false;
    setCaretStyle(m_caretStyle);
}

// ---- wheel and keys

void TextLogWidget::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    // A usual wheel notch reports 120, which moves four lines; a positive delta goes towards the
    // start of the log. Holding a button or modifier scrolls by pages instead.
    if (event->buttons() == Qt::NoButton && event->modifiers() == Qt::NoModifier)
        setTopLine(m_topLine - delta / 30);
    else if (delta >= 0)
        pageUp();
    else
        pageDown();
    // Keeps the event from passing on to a parent that might scroll as well.
    event->accept();
}

bool TextLogWidget::isModifierKey(int key)
{
    static constexpr int modifiers[] = {Qt::Key_Shift,    Qt::Key_Control, Qt::Key_Meta,      Qt::Key_Alt,
                                        Qt::Key_CapsLock, Qt::Key_NumLock, Qt::Key_ScrollLock};
    return std::find(std::begin(modifiers), std::end(modifiers), key) != std::end(modifiers);
}

void TextLogWidget::keyPressEvent(QKeyEvent *event)
{
    // The base handler marks the event as ignored, so it has to run before the accept calls below.
    // Other keys stay ignored and can reach the parent widget.
    QFrame::keyPressEvent(event);
    if (event->key() == Qt::Key_PageUp) {
        pageUp();
        event->accept();
    } else if (event->key() == Qt::Key_PageDown) {
        pageDown();
        event->accept();
    }
}
