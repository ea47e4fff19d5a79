// Mouse, wheel, drag and drop and tips: caret placement, character, word and line selection with
// automatic scrolling, gutter clicks that set breakpoint marks, dragging text out and dropping it in.

#include "editors/codeedit/CodeEdit.h"

#include <QApplication>
#include <QDrag>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyleHints>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

int CodeEdit::s_wheelScrollLines = 0;

namespace {

bool isMouseWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The text is drawn inside the frame: points are measured from the contents' top left.
QPoint contentsPointOf(const QFrame *frame, const QPoint &point)
{
    return point - frame->contentsRect().topLeft();
}

bool onlyControl(Qt::KeyboardModifiers m)
{
    return (m & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == Qt::ControlModifier;
}

} // namespace

int CodeEdit::wheelScrollLines()
{
    if (s_wheelScrollLines > 0)
        return s_wheelScrollLines;
    const int n = QApplication::wheelScrollLines();
    return n > 0 ? n : 3;
}

QCodeBufferPosition CodeEdit::positionFromPoint(const QPoint &widgetPoint) const
{
    const QPoint point = contentsPointOf(this, widgetPoint);
    const int y = point.y() < 0 ? point.y() - 16 : point.y();
    const int line = m_topLine + y / m_lineHeight;
    const int display = m_leftColumn + (m_charWidth / 2 - gutterWidth() + point.x() - 1) / m_charWidth;
    return fromDisplayColumn(QCodeBufferPosition(line, display));
}

QCodeBufferPosition CodeEdit::cellFromPoint(const QPoint &widgetPoint) const
{
    const QPoint point = contentsPointOf(this, widgetPoint);
    const int y = point.y() < 0 ? point.y() - 16 : point.y();
    const int line = m_topLine + y / m_lineHeight;
    const int display = m_leftColumn + (point.x() - gutterWidth() - 1) / m_charWidth;
    return fromDisplayColumn(QCodeBufferPosition(line, display));
}

bool CodeEdit::isInSelection(const QCodeBufferPosition &position) const
{
    if (!hasSelection())
        return false;
    const QCodeBufferRange r = selection();
    return r.begin() <= position && position < r.last();
}

void CodeEdit::ctrlClick(QMouseEvent *event)
{
    mouseDoubleClickEvent(event);
}
void CodeEdit::ctrlMouseMove(QMouseEvent *) {}
void CodeEdit::selectionReleased(const QPoint &) {}

Qt::DropAction CodeEdit::execTextDrag(const QString &text)
{
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    data->setText(text);
    drag->setMimeData(data);
    return drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

void CodeEdit::mousePressEvent(QMouseEvent *event)
{
    m_lastMousePos = event->position().toPoint();
    const QCodeBufferPosition p = positionFromPoint(m_lastMousePos);
    if (event->button() == Qt::LeftButton) {
        m_pressedInGutter = contentsPointOf(this, m_lastMousePos).x() < gutterWidth();
        if (m_pressedInGutter) {
            m_gutterPressPoint = m_lastMousePos;
            return;
        }
        if (s_dragDropEnabled && isInSelection(p)) {
            m_mouseMode = 4;
            m_mouseMoved = false;
            const Qt::DropAction action = execTextDrag(selectedText());
            if (action == Qt::MoveAction && m_mouseMode == 4) {
                // Moved into another widget: the text leaves this editor.
                beginTransaction(0, 4);
                setCaret(m_dragStartCaret, false);
                deleteSelection();
                endTransaction(RepaintAll);
            }
            if (m_mouseMode == 4) {
                clearSelection();
                m_mouseMode = 0;
                updateText();
            }
            return;
        }
        if (onlyControl(event->modifiers())) {
            ctrlClick(event);
            return;
        }
        beginTransaction(NoScroll, 0);
        m_mouseMode = 1;
        m_mouseMoved = false;
        if (event->modifiers() & Qt::ShiftModifier) {
            if (!hasSelection()) {
                m_selection[0] = m_caret.line;
                m_selection[1] = m_caret.column;
            }
            setCaret(p, false);
            endTransaction(ExtendSelection | RepaintAll);
        } else {
            clearSelection();
            setCaret(p, false);
            m_selection[0] = m_caret.line;
            m_selection[1] = m_caret.column;
            endTransaction(0);
        }
        m_mouseTickTimer.start();
    } else if (event->button() == Qt::RightButton) {
        beginTransaction(NoScroll, 0);
        setCaret(p, false);
        endTransaction(0);
    }
}

void CodeEdit::mouseMoveEvent(QMouseEvent *event)
{
    m_lastMousePos = event->position().toPoint();
    m_mouseMoved = true;
    const QRect r = textRect();
    const QPoint pt = m_lastMousePos;
    if (contentsPointOf(this, pt).x() >= gutterWidth() && pt.x() <= r.right() && pt.y() <= r.bottom()) {
        if (s_dragDropEnabled && m_mouseMode == 0 && isInSelection(positionFromPoint(pt)))
            setCursor(Qt::ArrowCursor);
        else
            setCursor(options.ibeamCursor ? Qt::IBeamCursor : Qt::ArrowCursor);
        if (onlyControl(event->modifiers()) && event->buttons() == Qt::NoButton)
            ctrlMouseMove(event);
    } else {
        setCursor(Qt::ArrowCursor);
    }
}

void CodeEdit::mouseTick()
{
    if (!m_mouseMoved)
        return;
    QCodeBufferPosition p = positionFromPoint(m_lastMousePos);
    p.line = qMax(p.line, 0);
    p.column = qMax(p.column, 0);
    const int before[4] = {m_selection[0], m_selection[1], m_selection[2], m_selection[3]};
    beginTransaction(0, 0);
    switch (m_mouseMode) {
    case 1:
        setCaret(p, false);
        m_selection[2] = m_caret.line;
        m_selection[3] = m_caret.column;
        break;
    case 2: {
        const QCodeBufferRange anchor({m_wordAnchor[0], m_wordAnchor[1]}, {m_wordAnchor[2], m_wordAnchor[3]});
        const QCodeBufferPosition a = anchor.begin(), b = anchor.last();
        const QString &t = m_buffer.textRef(p.line);
        if (p < a) {
            if (p.column < t.size() && isMouseWordChar(t[p.column]))
                while (p.column > 0 && isMouseWordChar(t[p.column - 1]))
                    --p.column;
            setCaret(p, false);
            m_selection[0] = m_caret.line;
            m_selection[1] = m_caret.column;
            m_selection[2] = b.line;
            m_selection[3] = b.column;
        } else if (b < p) {
            if (p.column < t.size() && isMouseWordChar(t[p.column]))
                while (p.column < t.size() && isMouseWordChar(t[p.column]))
                    ++p.column;
            setCaret(p, false);
            m_selection[0] = a.line;
            m_selection[1] = a.column;
            m_selection[2] = m_caret.line;
            m_selection[3] = m_caret.column;
        } else {
            setCaret(b, false);
            m_selection[0] = a.line;
            m_selection[1] = a.column;
            m_selection[2] = b.line;
            m_selection[3] = b.column;
        }
        break;
    }
    case 3:
        setCaret(p, false);
        if (m_selection[0] >= 0) {
            const QCodeBufferPosition anchor(m_selection[0], m_selection[1]);
            if (m_caret < anchor) {
                m_selection[1] = m_buffer.lineLength(anchor.line);
                m_selection[2] = m_caret.line;
                m_selection[3] = 0;
            } else {
                m_selection[1] = 0;
                m_selection[2] = m_caret.line + 1;
                m_selection[3] = 0;
            }
        }
        break;
    default:
        // A drag over the editor: the caret stays in view.
        ensureCaretVisible(false);
        break;
    }
    const bool changed = !std::equal(before, before + 4, m_selection);
    endTransaction(changed ? RepaintAll : 0);
}

void CodeEdit::mouseReleaseEvent(QMouseEvent *event)
{
    m_lastMousePos = event->position().toPoint();
    if (event->button() != Qt::LeftButton)
        return;
    if (m_pressedInGutter) {
        m_pressedInGutter = false;
        if (m_lastMousePos == m_gutterPressPoint) {
            const int line = positionFromPoint(m_lastMousePos).line;
            const int kind = lineMarkKind(line, nullptr);
            int next;
            if (!(event->modifiers() & Qt::ControlModifier))
                next = kind == PlainMark || kind == NoMark ? BreakpointMark : NoMark;
            else
                next = kind == PlainMark || kind == NoMark ? BreakpointMark
                    : kind == BreakpointMark               ? DisabledBreakpointMark
                    : kind == DisabledBreakpointMark       ? BreakpointMark
                                                           : kind;
            setLineMarkKind(line, next);
            updateText();
        }
    } else if (hasSelection()) {
        selectionReleased(event->globalPosition().toPoint());
    }
    if (m_mouseMode >= 1 && m_mouseMode <= 3) {
        m_mouseTickTimer.stop();
        m_mouseMode = 0;
    }
}

void CodeEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_lastMousePos = event->position().toPoint();
    if (event->button() != Qt::LeftButton)
        return;
    m_pressedInGutter = contentsPointOf(this, m_lastMousePos).x() < gutterWidth();
    if (m_pressedInGutter)
        return;
    beginTransaction(0, 0);
    setCaret(positionFromPoint(m_lastMousePos), false);
    const QString &s = m_buffer.textRef(m_caret.line);
    const int k = m_caret.column;
    if (k < s.size() && !s[k].isSpace()) {
        int b = k, e = k + 1;
        if (isMouseWordChar(s[k])) {
            while (b > 0 && isMouseWordChar(s[b - 1]))
                --b;
            while (e < s.size() && isMouseWordChar(s[e]))
                ++e;
        }
        const QCodeBufferPosition from(m_caret.line, b), to(m_caret.line, e);
        setCaret(to, false);
        setSelection(from, to);
        m_wordAnchor[0] = from.line;
        m_wordAnchor[1] = from.column;
        m_wordAnchor[2] = to.line;
        m_wordAnchor[3] = to.column;
        m_mouseMode = 2;
    } else {
        // The whole line, its break included (the last line has none); the caret stays where the
        // click put it.
        const int line = m_caret.line;
        const QCodeBufferPosition end = line + 1 < lineCount() ? QCodeBufferPosition(line + 1, 0)
                                                               : QCodeBufferPosition(line, m_buffer.lineLength(line));
        setSelection(QCodeBufferPosition(line, 0), end);
        m_mouseMode = 3;
    }
    m_mouseMoved = false;
    m_mouseTickTimer.start();
    endTransaction(RepaintAll);
}

void CodeEdit::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    const Qt::KeyboardModifiers m =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (m == Qt::ControlModifier) {
        if (delta < 0)
            pageDown();
        else
            pageUp();
        event->accept();
    } else if (m == Qt::NoModifier) {
        const int n = wheelScrollLines();
        m_wheelRemainder += delta;
        const int k = int(std::trunc(double(m_wheelRemainder) * n / 120.0));
        if (k != 0) {
            m_wheelRemainder -= int(std::trunc(double(k) / n * 120.0));
            setTopLine(m_topLine - k);
        }
        event->accept();
    } else {
        event->ignore();
    }
}

void CodeEdit::dragEnterEvent(QDragEnterEvent *event)
{
    if (!s_dragDropEnabled || !event->mimeData()->hasText() || !canEdit()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (!m_dropCaretShown) {
        m_dragStartCaret = m_caret;
        setCaretVisible(false);
        m_dropCaretShown = true;
        setCaretVisible(true);
        m_mouseTickTimer.start();
    }
}

void CodeEdit::dragMoveEvent(QDragMoveEvent *event)
{
    if (!s_dragDropEnabled || !event->mimeData()->hasText() || !canEdit()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    QCodeBufferPosition p = positionFromPoint(event->position().toPoint());
    beginTransaction(0, 0);
    if (p.line == m_topLine && m_topLine > 0 && qAbs(m_dragScrollTime.msecsTo(QTime::currentTime())) > 50) {
        scrollDown();
        --p.line;
        m_dragScrollTime = QTime::currentTime();
    }
    setCaret(p, false);
    endTransaction(0);
}

void CodeEdit::dragLeaveEvent(QDragLeaveEvent *)
{
    if (!m_dropCaretShown)
        return;
    m_mouseTickTimer.stop();
    setCaretVisible(false);
    m_dropCaretShown = false;
    setCaretVisible(true);
}

void CodeEdit::dropEvent(QDropEvent *event)
{
    QCodeBufferPosition p = positionFromPoint(event->position().toPoint());
    if (!s_dragDropEnabled) {
        event->ignore();
        return;
    }
    m_mouseTickTimer.stop();
    m_dropCaretShown = false;
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    const QString text = event->mimeData()->text();
    // A read-only editor refuses the drop, so that a move leaves the text where it came from.
    if (!checkEditable()) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        updateText();
        return;
    }
    // Accepted with the action the drag chose, which tells the source whether to remove the text.
    event->accept();
    if (m_mouseMode != 4) {
        beginTransaction(0, 2);
        setCaret(p, false);
        insertTypedText(text);
        endTransaction(0);
    } else {
        m_mouseMode = 0;
        if (isInSelection(p)) {
            clearSelection();
            updateText();
        } else {
            const bool move = event->dropAction() == Qt::MoveAction;
            beginTransaction(0, move ? 4 : 5);
            if (move) {
                const QCodeBufferRange r = selection();
                const QCodeBufferPosition b = r.begin(), e = r.last();
                if (b < p) {
                    if (p.line == e.line) {
                        p.line = b.line;
                        p.column -= e.column - b.column;
                    } else if (p.line > e.line) {
                        p.line -= e.line - b.line;
                    }
                }
                deleteSelection();
            }
            setCaret(p, false);
            m_selection[0] = m_caret.line;
            m_selection[1] = m_caret.column;
            insertTypedText(text);
            endTransaction(ExtendSelection);
        }
    }
    m_dragStartCaret = m_caret;
}

void CodeEdit::addTipText(const QString &text)
{
    if (m_tipText.isEmpty())
        m_tipText = text;
    else
        m_tipText += QLatin1Char('\n') + text;
}

void CodeEdit::showTip(const QPoint &point)
{
    const QPoint global = mapToGlobal(point);
    const QPoint origin = contentsRect().topLeft();
    if (point.x() - origin.x() < gutterWidth()) {
        const int line = cellFromPoint(point).line;
        m_tipText.clear();
        emit marginTipRequested(this, line);
        if (m_tipText.isEmpty())
            return;
        const int y = (line - m_topLine) * m_lineHeight;
        QToolTip::showText(global, m_tipText, this, QRect(0, y, gutterWidth(), m_lineHeight).translated(origin));
        return;
    }
    const QCodeBufferPosition p = cellFromPoint(point);
    m_tipText.clear();
    QString word;
    int begin = 0, end = 0;
    if (isInSelection(p) && selection().begin().line == selection().last().line) {
        const QCodeBufferRange r = selection();
        word = selectedText();
        begin = toDisplayColumn(r.begin()).column;
        end = toDisplayColumn(r.last()).column;
    } else {
        const QString &t = m_buffer.textRef(p.line);
        if (p.column >= 0 && p.column < t.size() && isMouseWordChar(t[p.column])) {
            int b = p.column, e = p.column;
            while (b > 0 && isMouseWordChar(t[b - 1]))
                --b;
            while (e < t.size() && isMouseWordChar(t[e]))
                ++e;
            word = t.mid(b, e - b);
            begin = toDisplayColumn(QCodeBufferPosition(p.line, b)).column;
            end = begin + word.size();
        }
    }
    if (word.isEmpty())
        return;
    emit dataTipRequested(this, p.line, word);
    if (m_tipText.isEmpty())
        return;
    const QRect r(gutterWidth() + (begin - m_leftColumn) * m_charWidth, (p.line - m_topLine) * m_lineHeight,
                  (end - begin) * m_charWidth, m_lineHeight);
    QToolTip::showText(global, m_tipText, this, r.translated(origin));
}

bool CodeEdit::event(QEvent *event)
{
    // The toolkit's tooltip request: the tip's text comes from the tip signals' receivers.
    if (event->type() == QEvent::ToolTip) {
        showTip(static_cast<QHelpEvent *>(event)->pos());
        return true;
    }
    return QFrame::event(event);
}
