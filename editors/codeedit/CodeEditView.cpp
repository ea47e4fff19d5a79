// Fonts and sizes, scroll bars, the view position, the caret's visibility and blinking, focus and
// overwrite mode.

#include "editors/codeedit/CodeEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>

void CodeEdit::updateVisibleCounts()
{
    m_visibleLines = qMax(0, (height() - m_horizontalScrollBar->height()) / m_lineHeight);
    m_visibleColumns = qMax(0, (width() - gutterWidth() - m_verticalScrollBar->width()) / m_charWidth);
}

void CodeEdit::setFont(const QFont &font)
{
    m_mainFont = font;
    QFrame::setFont(font);
    updateFontMetrics();
    updateVisibleCounts();
    layoutScrollBars();
    updateText();
}

void CodeEdit::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    updateVisibleCounts();
    layoutScrollBars();
}

void CodeEdit::increaseTextSize()
{
    QFont f = QFrame::font();
    if (f.pointSize() < 36)
        f.setPointSize(f.pointSize() + 1);
    setFont(f);
}

void CodeEdit::decreaseTextSize()
{
    QFont f = QFrame::font();
    if (f.pointSize() > 6)
        f.setPointSize(f.pointSize() - 1);
    setFont(f);
}

void CodeEdit::layoutScrollBars()
{
    const QRect r = contentsRect();
    const bool h = options.showHorizontalScrollBar, v = options.showVerticalScrollBar;
    if (h) {
        m_horizontalScrollBar->setFixedWidth(qMax(0, v ? width() - 18 : width()));
        m_horizontalScrollBar->move(r.left(), r.top() + r.height() - m_horizontalScrollBar->height());
    }
    if (v) {
        m_verticalScrollBar->setFixedHeight(qMax(0, h ? r.height() - 16 : r.height()));
        m_verticalScrollBar->move(r.right() - m_verticalScrollBar->width() + 1, r.top());
        const QSignalBlocker block(m_verticalScrollBar);
        m_verticalScrollBar->setMaximum(qMax(lineCount() - m_visibleLines, 0));
        m_verticalScrollBar->setPageStep(qMax(1, m_visibleLines));
    }
    if (h && v) {
        m_scrollCorner->move(width() - 17, r.height() - 15);
        m_scrollCorner->show();
    } else {
        m_scrollCorner->hide();
    }
    m_horizontalScrollBar->setVisible(h);
    m_verticalScrollBar->setVisible(v);
}

void CodeEdit::setTopLine(int line)
{
    if (line <= 0)
        line = 0;
    else if (line >= lineCount())
        line = qMax(lineCount() - 1, 0);
    if (line == m_topLine)
        return;
    beginTransaction(m_transactionDepth > 0 ? NoScroll : NoScroll | Quiet, 0);
    m_topLine = line;
    {
        const QSignalBlocker block(m_verticalScrollBar);
        m_verticalScrollBar->setValue(line);
    }
    m_transactionFlags |= RepaintAll;
    endTransaction(0);
}

void CodeEdit::setLeftColumn(int column)
{
    column = qMax(column, 0);
    if (column == m_leftColumn)
        return;
    m_leftColumn = column;
    m_horizontalScrollBar->setValue(column);
    updateText();
}

void CodeEdit::scrollWindow(int lines)
{
    beginTransaction(NoScroll, 0);
    setTopLine(m_topLine + lines);
    endTransaction(0);
}

void CodeEdit::scrollUp() { scrollWindow(1); }
void CodeEdit::scrollDown() { scrollWindow(-1); }
void CodeEdit::scrollTop() { setTopLine(m_caret.line); }
void CodeEdit::scrollMiddle() { setTopLine(m_caret.line - m_visibleLines / 2); }
void CodeEdit::scrollBottom() { setTopLine(m_caret.line - m_visibleLines + 1); }

void CodeEdit::ensureCaretVisible(bool centre)
{
    const int l = m_caret.line, v = m_visibleLines;
    if (centre) {
        setTopLine(l - v / 2);
    } else if (v > 0) {
        if (s_marginsEnabled) {
            if (l < m_topLine + s_topMargin)
                setTopLine(l - s_topMargin);
            else if (l >= m_topLine - s_bottomMargin + v)
                setTopLine(l - v + s_bottomMargin + 1);
        } else if (l < m_topLine) {
            setTopLine(l);
        } else if (l >= m_topLine + v) {
            setTopLine(l - v + 1);
        }
    } else {
        setTopLine(s_marginsEnabled ? l - s_topMargin : l);
    }
    beginTransaction(0, 0);
    endTransaction(0);
}

bool CodeEdit::isScrolledToEnd() const
{
    return m_topLine >= lineCount() - m_visibleLines - 1;
}

void CodeEdit::setCaretVisible(bool on, const QCodeBufferPosition &position)
{
    m_caretEnabled = on;
    if (on) {
        const int style = s_overwriteMode ? options.overwriteCaretStyle : options.insertCaretStyle;
        if (style & 4) {
            blinkSlot();
        } else if (!m_caretDrawn) {
            toggleCaret(position);
            m_caretDrawn = true;
        }
    } else {
        m_blinkTimer.stop();
        if (m_caretDrawn)
            toggleCaret(position);
        m_caretDrawn = false;
    }
}

void CodeEdit::blinkSlot()
{
    if (!m_caretEnabled)
        return;
    const int flash = QApplication::cursorFlashTime();
    if (flash > 0)
        m_blinkTimer.start(flash / 2);
    toggleCaret(m_caret);
    m_caretDrawn = !m_caretDrawn;
}

void CodeEdit::focusInEvent(QFocusEvent *event)
{
    QFrame::focusInEvent(event);
    setCaretVisible(true, m_caret);
    updateText();
    emit editorFocused();
}

void CodeEdit::focusOutEvent(QFocusEvent *event)
{
    QFrame::focusOutEvent(event);
    if (QApplication::activePopupWidget())
        return;
    if (m_mouseMode >= 1 && m_mouseMode <= 3) {
        m_mouseTickTimer.stop();
        m_mouseMode = 0;
    }
    m_caretEnabled = false;
    m_blinkTimer.stop();
    if (m_caretDrawn)
        toggleCaret(m_caret);
    m_caretDrawn = false;
    updateText();
}

void CodeEdit::setOverwrite(bool on)
{
    if (s_overwriteMode == on)
        return;
    const bool enabled = m_caretEnabled;
    setCaretVisible(false, m_caret);
    s_overwriteMode = on;
    if (enabled)
        setCaretVisible(true, m_caret);
    emit finished();
}

void CodeEdit::overwriteToggle()
{
    setOverwrite(!s_overwriteMode);
}

void CodeEdit::viewWhitespace()
{
    m_whitespaceVisible = !m_whitespaceVisible;
    updateText();
}
