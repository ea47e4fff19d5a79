/*
 * Shows a scrolling text log whose stored positions are line and character index, while scrolling
 * and painting work in display columns. Edits such as append run between beginUpdate and
 * endUpdate; the outermost endUpdate passes the collected flags to doPendingWork, which trims,
 * moves the caret, lays out the scroll bars, scrolls and requests a repaint. Painting goes through
 * a back buffer that is redrawn when marked invalid, with the caret drawn on top. The store has to
 * hold at least one line between calls, since much of the code indexes the last line without a
 * check.
 */
#include "ui/controls/TextLogWidget.h"

#include "ui/controls/FrameDrawing.h"
#include "ui/controls/TextLogAttributes.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

using namespace TextLogAttribute;

namespace {

// Shared by the logs of the whole program; setSelectionColors changes them and marks the existing
// logs for redrawing.
QColor s_selectionText(Qt::white);
QColor s_selectionBackground(Qt::darkBlue);

const QString clearScreen = QStringLiteral("\x1b[2J");

} // namespace

TextLogWidget::TextLogWidget(QWidget *parent, const QString &name) : QFrame(parent)
{
    setObjectName(name);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    QFont logFont(QStringLiteral("Courier New"));
    logFont.setPointSize(10);
    logFont.setStyleHint(QFont::TypeWriter);
    // The font change reaches changeEvent while the scroll bars do not exist yet, which is why
    // that method tests m_hBar.
    setFont(logFont);
    setFocusPolicy(Qt::StrongFocus);
    connect(&m_blinkTimer, &QTimer::timeout, this, &TextLogWidget::blinkCursor);
    connect(&m_mouseTimer, &QTimer::timeout, this, &TextLogWidget::mouseTick);
    setCursor(Qt::IBeamCursor);

    m_vBar = new QScrollBar(Qt::Vertical, this);
    m_vBar->setFixedWidth(ScrollBarExtent);
    m_vBar->setMinimum(0);
    m_hBar = new QScrollBar(Qt::Horizontal, this);
    m_hBar->setFixedHeight(ScrollBarExtent);
    m_hBar->setRange(0, 1000);
    m_hBar->setPageStep(50);
    m_corner = new QFrame(this);
    m_corner->setFixedSize(ScrollBarExtent, ScrollBarExtent);
    m_corner->setAutoFillBackground(true);
    for (QWidget *w : {static_cast<QWidget *>(m_vBar), static_cast<QWidget *>(m_hBar), static_cast<QWidget *>(m_corner)}) {
        w->setCursor(Qt::ArrowCursor);
        w->hide();
    }
    connect(m_vBar, &QScrollBar::valueChanged, this, &TextLogWidget::vScrollBarValueChanged);
    connect(m_hBar, &QScrollBar::valueChanged, this, &TextLogWidget::hScrollBarValueChanged);

    setCaretStyle(CaretUnderline);

    const QPalette &pal = palette();
    const QColor text = pal.color(QPalette::Active, QPalette::Text);
    const QColor base = pal.color(QPalette::Active, QPalette::Base);
    // Entries 0-7 are the plain colours and 8-15 the ones bold text uses. Entries 0 and 7 come
    // from the widget palette, so the default attribute (foreground 0, background 7) gives the
    // palette's text colour on its base colour.
    m_colors = {text,
                QColor(205, 0, 0),
                QColor(0, 205, 0),
                QColor(205, 205, 0),
                QColor(0, 0, 205),
                QColor(Qt::darkMagenta),
                QColor(Qt::darkCyan),
                base,
                text,
                QColor(Qt::red),
                QColor(Qt::green),
                QColor(Qt::yellow),
                QColor(Qt::blue),
                QColor(Qt::magenta),
                QColor(Qt::cyan),
                base};
    TextLogWidget::clear();
}

TextLogWidget::~TextLogWidget() = default;

// ---- appending

void TextLogWidget::append(const QString &text)
{
    // The piece before the first line feed extends the last line and the others start new ones, so
    // "abc\n" ends in an empty line that the next append fills.
    appendLines(text.split(QLatin1Char('\n')));
}

void TextLogWidget::appendLines(const QStringList &texts)
{
    if (texts.isEmpty())
        return;
    int flags = UpdateCaretToEnd;
    // m_atBottom is read before the text grows: a user who has scrolled up is not pulled back to
    // the end.
    if (m_autoScroll && m_atBottom)
        flags |= UpdateEnsureCaretVisible;
    beginUpdate();
    extendLastLine(texts.front(), flags);
    for (qsizetype i = 1; i < texts.size(); ++i)
        startNewLine(texts[i]);
    endUpdate(flags);
}

void TextLogWidget::extendLastLine(QStringView text, int &flags)
{
    // Whatever comes before the last clear-screen sequence would be wiped anyway, so it is dropped
    // together with the stored lines.
    const qsizetype cls = text.lastIndexOf(clearScreen);
    if (cls >= 0) {
        // The line's starting attribute is saved because clear begins its new line in Default.
        const quint8 attribute = m_lines.attribute(m_lines.count() - 1);
        clear();
        m_lines.setLastAttribute(attribute);
        text = text.mid(cls + clearScreen.size());
    }
    const int last = m_lines.count() - 1;
    int width = m_lines.width(last);
    if (!text.isEmpty()) {
        const QStringView current = m_lines.view(last);
        if (current.isEmpty()) {
            width = displayWidth(text, m_tabWidth);
        } else {
            // Over the whole line: a tab or a sequence may continue what came before.
            QString line = current.toString();
            line += text;
            width = displayWidth(line, m_tabWidth);
        }
        m_lines.extendLast(text, width);
    }
    // One column more than the text leaves room for the caret behind it.
    if (width + 1 > m_longestWidth) {
        m_longestWidth = width + 1;
        flags |= UpdateLayout;
    }
}

void TextLogWidget::startNewLine(QStringView text)
{
    beginUpdate();
    const int last = m_lines.count() - 1;
    // Colours run on over a line break: the new line starts with whatever the sequences in the
    // previous line left in effect. There is no previous line after removeLastLines has taken them
    // all.
    const quint8 attribute = last < 0 ? Default : attributeAfter(m_lines.attribute(last), m_lines.view(last));
    m_lines.appendLine(attribute);
    int flags = UpdateTrim | UpdateLayout;
    extendLastLine(text, flags);
    endUpdate(flags);
}

void TextLogWidget::setLastLineText(const QString &text)
{
    const int last = m_lines.count() - 1;
    const int oldWidth = m_lines.width(last);
    const int width = displayWidth(text, m_tabWidth);
    m_lines.truncateLast(0, 0);
    m_lines.extendLast(text, width);
    // A wider line can raise the longest width at once. When the line that set it shrinks, another
    // line may take over, so the widths are scanned again.
    if (width + 1 > m_longestWidth) {
        m_longestWidth = width + 1;
        layoutScrollBars();
    } else if (oldWidth + 1 == m_longestWidth && width < oldWidth) {
        computeLongestWidth();
        layoutScrollBars();
    }
}

void TextLogWidget::removeLastLines(int n)
{
    beginUpdate();
    int flags = UpdateCaretToEnd | UpdateLayout;
    n = std::min(std::max(n, 0), m_lines.count());
    for (int i = m_lines.count() - n; i < m_lines.count(); ++i) {
        if (m_lines.width(i) + 1 == m_longestWidth)
            flags |= UpdateLongestLine;
    }
    m_lines.removeLast(n);
    // A fresh line follows even when everything was removed, so the store is not left empty:
    // removing 2 of 5 lines leaves 4.
    startNewLine(QStringView());
    m_selA = clampPosition(m_selA);
    m_selB = clampPosition(m_selB);
    endUpdate(flags);
}

// Takes n stored characters off the end, crossing into earlier lines; escape sequences count
// character by character. From the lines "ab" and "cd", n = 3 leaves "ab" when a line break counts
// as one and "a" when it does not.
void TextLogWidget::removeChars(int n, bool countLineBreaks)
{
    beginUpdate();
    int flags = UpdateCaretToEnd | UpdateLayout;
    auto lastLength = [this] { return int(m_lines.view(m_lines.count() - 1).size()); };
    auto noteWidth = [&](int line) {
        if (m_lines.width(line) + 1 == m_longestWidth)
            flags |= UpdateLongestLine;
    };
    while (n > lastLength() && m_lines.count() > 1) {
        n -= lastLength() + (countLineBreaks ? 1 : 0);
        noteWidth(m_lines.count() - 1);
        m_lines.removeLast(1);
    }
    const int length = lastLength();
    if (n > 0 && n <= length) {
        const int last = m_lines.count() - 1;
        noteWidth(last);
        const int width = displayWidth(m_lines.view(last).left(length - n), m_tabWidth);
        m_lines.truncateLast(length - n, width);
    }
    m_selA = clampPosition(m_selA);
    m_selB = clampPosition(m_selB);
    endUpdate(flags);
}

void TextLogWidget::clear()
{
    beginUpdate();
    m_lines.clear();
    m_caret = {};
    m_topLine = 0;
    m_leftColumn = 0;
    m_longestWidth = 0;
    m_atBottom = true;
    // This line has to be added before endUpdate, which can start the pending work.
    m_lines.appendLine(Default);
    endUpdate(UpdateLayout | UpdateClearSelection);
}

// ---- access

QString TextLogWidget::lineText(int line) const
{
    return m_lines.text(line);
}

QString TextLogWidget::textBetween(const TextLogPosition &from, const TextLogPosition &to) const
{
    // from must not lie after to, and the character at to is left out: index 2 to 5 of one line
    // gives characters 2, 3 and 4.
    if (from.line == to.line) {
        if (from.index == to.index)
            return QString();
        return lineText(from.line).mid(from.index, to.index - from.index);
    }
    QString out = lineText(from.line).mid(from.index);
    for (int line = from.line + 1; line < to.line; ++line) {
        out += QLatin1Char('\n');
        out += m_lines.view(line);
    }
    out += QLatin1Char('\n');
    out += lineText(to.line).left(to.index);
    return out;
}

int TextLogWidget::displayColumn(QStringView text, int n) const
{
    return TextLogAttribute::displayColumn(text, n, m_tabWidth);
}

int TextLogWidget::characterIndex(QStringView text, int column) const
{
    return TextLogAttribute::characterIndex(text, column, m_tabWidth);
}

TextLogPosition TextLogWidget::toDisplayPosition(const TextLogPosition &position) const
{
    return {position.line, displayColumn(m_lines.view(position.line), position.index)};
}

TextLogPosition TextLogWidget::toCharacterPosition(const TextLogPosition &position) const
{
    return {position.line, characterIndex(m_lines.view(position.line), position.index)};
}

// Lines before the first give the start of the log and lines after the last give its end, so a
// position taken before a removal can be used again.
TextLogPosition TextLogWidget::clampPosition(const TextLogPosition &position) const
{
    const int last = m_lines.count() - 1;
    if (position.line < 0)
        return {};
    if (position.line > last)
        return {last, int(m_lines.view(last).size())};
    return {position.line, std::clamp(position.index, 0, int(m_lines.view(position.line).size()))};
}

// ---- batching

void TextLogWidget::beginUpdate()
{
    if (m_updateDepth++ == 0)
        m_pendingFlags = 0;
}

void TextLogWidget::endUpdate(int flags)
{
    m_pendingFlags |= flags;
    if (--m_updateDepth > 0)
        return;
    m_updateDepth = 0;
    // The flags are taken and reset first, because the pending work opens batches of its own when
    // it scrolls.
    const int pending = m_pendingFlags;
    m_pendingFlags = 0;
    doPendingWork(pending);
}

// The order matters: trim may add flags, the caret has to be at its final line before it is
// scrolled to, the longest width feeds the scroll bar layout, and scrolling is limited by the
// sizes that layout computes.
void TextLogWidget::doPendingWork(int flags)
{
    if (flags & UpdateTrim)
        trim(flags);
    if (flags & UpdateCaretToEnd) {
        const int last = m_lines.count() - 1;
        m_caret = {last, int(m_lines.view(last).size())};
    }
    if (flags & UpdateClearSelection) {
        m_selA = m_selB = {};
        if (m_dragging)
            stopDrag();
    }
    if (flags & UpdateLongestLine)
        computeLongestWidth();
    if (flags & UpdateLayout)
        layoutScrollBars();
    if (flags & UpdateEnsureCaretVisible)
        ensureVisible(m_caret);
    m_backBufferValid = false;
    if (flags & UpdateRepaintNow)
        repaint(contentsRect());
    else
        update();
}

void TextLogWidget::trim(int &flags)
{
    const int count = m_lines.count();
    if (m_maximumLines <= 0 || count <= m_maximumLines)
        return;
    const int excess = count - m_maximumLines;
    for (TextLogPosition *p : {&m_selA, &m_selB}) {
        p->line -= excess;
        if (p->line < 0)
            *p = {};
    }
    if (m_topLine != count - m_visibleLines - excess) {
        m_topLine = std::max(0, m_topLine - excess);
        flags |= UpdateLayout;
    }
    // A full rescan is needed just when a dropped line could have been the longest; the loop stops
    // at the first such line.
    for (int i = 0; i < excess && !(flags & UpdateLongestLine); ++i) {
        if (m_lines.width(i) + 1 >= m_longestWidth)
            flags |= UpdateLongestLine;
    }
    m_lines.removeFirst(excess);
    flags |= UpdateCaretToEnd;
}

void TextLogWidget::computeLongestWidth()
{
    int widest = 0;
    for (int i = 0; i < m_lines.count(); ++i)
        widest = std::max(widest, m_lines.width(i));
    m_longestWidth = widest + 1;
}

// ---- layout and scrolling

void TextLogWidget::layoutScrollBars()
{
    const QRect r = contentsRect();
    const int w = r.width() - 2;
    const int h = r.height() - 2;
    const int count = m_lines.count();
    m_visibleLines = std::max(0, h / m_lineHeight);
    m_visibleColumns = std::max(0, w / m_charWidth);
    bool showH = false;
    bool showV = false;
    // Each bar takes room from the other direction, so showing one can make the other necessary:
    // ten lines that just fit no longer do once a horizontal bar covers one of them. Bars are
    // switched on here but not off, so the loop ends.
    for (bool changed = true; changed;) {
        changed = false;
        if (!showH && (m_alwaysShowHBar || m_longestWidth > m_visibleColumns)) {
            showH = true;
            m_visibleLines = std::max(0, (h - ScrollBarExtent) / m_lineHeight);
            changed = true;
        }
        if (!showV && count > m_visibleLines) {
            showV = true;
            m_visibleColumns = std::max(0, (w - ScrollBarExtent) / m_charWidth);
            changed = true;
        }
    }
    if (showH)
        m_hBar->setGeometry(r.left(), r.bottom() + 1 - ScrollBarExtent, r.width() - (showV ? ScrollBarExtent : 0),
                            ScrollBarExtent);
    if (showV)
        m_vBar->setGeometry(r.right() + 1 - ScrollBarExtent, r.top(), ScrollBarExtent,
                            r.height() - (showH ? ScrollBarExtent : 0));
    m_hBar->setVisible(showH);
    m_vBar->setVisible(showV);
    if (showH && showV)
        m_corner->setGeometry(r.right() + 1 - ScrollBarExtent, r.bottom() + 1 - ScrollBarExtent, ScrollBarExtent,
                              ScrollBarExtent);
    m_corner->setVisible(showH && showV);

    m_topLine = std::min(m_topLine, maxTopLine());
    m_leftColumn = std::min(m_leftColumn, std::max(0, m_longestWidth - m_visibleColumns + 1));
    // Without the blockers, setRange and setValue could emit valueChanged and call setTopLine or
    // setLeftColumn in the middle of the layout.
    const QSignalBlocker blockH(m_hBar);
    const QSignalBlocker blockV(m_vBar);
    m_hBar->setRange(0, std::max(0, m_longestWidth - m_visibleColumns));
    m_hBar->setPageStep(std::max(1, m_visibleColumns));
    m_hBar->setValue(m_leftColumn);
    m_vBar->setRange(0, maxTopLine());
    m_vBar->setPageStep(std::max(1, m_visibleLines));
    m_vBar->setValue(m_topLine);
}

int TextLogWidget::maxTopLine() const
{
    return std::max(0, m_lines.count() - m_visibleLines);
}

void TextLogWidget::setTopLine(int line)
{
    beginUpdate();
    line = std::clamp(line, 0, maxTopLine());
    if (line != m_topLine) {
        // The signal goes out before m_topLine changes, so while it is handled the log still has
        // its old position.
        emit contentsMoving(m_leftColumn, line);
        m_topLine = line;
        const QSignalBlocker block(m_vBar);
        m_vBar->setValue(line);
    }
    m_atBottom = m_topLine >= maxTopLine();
    endUpdate();
}

void TextLogWidget::setLeftColumn(int column)
{
    beginUpdate();
    // One column beyond the longest width is allowed: a longest width of 100 with 80 visible lets
    // the left column reach 21.
    column = std::clamp(column, 0, std::max(0, m_longestWidth - m_visibleColumns + 1));
    if (column != m_leftColumn) {
        emit contentsMoving(column, m_topLine);
        m_leftColumn = column;
        const QSignalBlocker block(m_hBar);
        m_hBar->setValue(column);
    }
    endUpdate();
}

void TextLogWidget::setContentsPos(int column, int line)
{
    beginUpdate();
    setLeftColumn(column);
    setTopLine(line);
    endUpdate();
}

void TextLogWidget::setContentsCenterLine(int line)
{
    beginUpdate();
    setTopLine(line - m_visibleLines / 2);
    endUpdate();
}

void TextLogWidget::vScrollBarValueChanged(int value)
{
    setTopLine(value);
}

void TextLogWidget::hScrollBarValueChanged(int value)
{
    setLeftColumn(value);
}

void TextLogWidget::pageUp()
{
    setTopLine(m_topLine - m_visibleLines);
}

void TextLogWidget::pageDown()
{
    setTopLine(m_topLine + m_visibleLines);
}

void TextLogWidget::ensureVisible(const TextLogPosition &position)
{
    // The visible sizes mean nothing before the first resize; resizeEvent then scrolls to the
    // caret itself if auto-scroll is on.
    if (!m_laidOut)
        return;
    beginUpdate();
    // Columns on screen are display columns: tabs expand and colour sequences take none.
    const int column = toDisplayPosition(position).index;
    // Scrolls by the least that brings the position into view: column 100 with 80 visible and left
    // column 0 gives left column 21, so 100 is the last one shown.
    if (column < m_leftColumn)
        setLeftColumn(column);
    else if (column >= m_leftColumn + m_visibleColumns)
        setLeftColumn(column - m_visibleColumns + 1);
    if (position.line < m_topLine)
        setTopLine(position.line);
    else if (position.line >= m_topLine + m_visibleLines)
        setTopLine(position.line - m_visibleLines + 1);
    endUpdate();
}

// ---- settings and sizes

void TextLogWidget::setMaximumLines(int lines)
{
    // Zero or a negative number means no limit; a limit below the current count trims the log as
    // soon as the batch ends.
    m_maximumLines = std::max(0, lines);
    if (m_maximumLines != 0) {
        beginUpdate();
        endUpdate(UpdateTrim | UpdateLayout);
    }
}

void TextLogWidget::setAlwaysShowHorizontalScrollBar(bool on)
{
    m_alwaysShowHBar = on;
    beginUpdate();
    endUpdate(UpdateLayout);
}

void TextLogWidget::setPaletteColor(int index, bool bright, const QColor &color)
{
    if (index < 0 || index > 7)
        return;
    m_colors[size_t(index + (bright ? 8 : 0))] = color;
    beginUpdate();
    endUpdate();
}

QSize TextLogWidget::sizeForColumnsAndLines(int columns, int lines) const
{
    int w = columns * m_charWidth + 2 * frameWidth() + 2;
    int h = lines * m_lineHeight + 2 * frameWidth() + 2;
    // isHidden tells what the layout chose for the bar even while the log itself is not on screen;
    // isVisible would be false then.
    if (!m_vBar->isHidden())
        w += ScrollBarExtent;
    if (!m_hBar->isHidden())
        h += ScrollBarExtent;
    return {w, h};
}

QSize TextLogWidget::sizeHint() const
{
    return sizeForColumnsAndLines(40, 25);
}

QSize TextLogWidget::minimumSizeHint() const
{
    return {40, 30};
}

QSize TextLogWidget::contentsSizeHint() const
{
    return sizeForColumnsAndLines(m_longestWidth, m_lines.count());
}

void TextLogWidget::setFont(const QFont &font)
{
    // Text is drawn in runs on a grid of whole character cells: the advance must be a whole
    // number of pixels, or long runs drift off the grid that the mouse and the caret use.
    QFont gridFont = font;
    gridFont.setHintingPreference(QFont::PreferFullHinting);
    const qreal advance = QFontMetricsF(gridFont).horizontalAdvance(QLatin1Char(' '));
    // An advance of 8.4 pixels gets a letter spacing of -0.4 and becomes 8.
    if (advance != qRound(advance))
        gridFont.setLetterSpacing(QFont::AbsoluteSpacing, qRound(advance) - advance);
    QWidget::setFont(gridFont);
}

void TextLogWidget::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        const QFontMetrics metrics(font());
        // At least 1, because layoutScrollBars divides by the line height and the character width.
        m_lineHeight = std::max(1, metrics.lineSpacing());
        m_charWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char(' ')));
        m_ascent = metrics.ascent();
        // Index bit 0 is bold and bit 1 underline, the same numbering applyColors uses to pick a
        // font.
        for (int i = 0; i < 4; ++i) {
            QFont f = font();
            f.setWeight(i & 1 ? QFont::Bold : QFont::Normal);
            f.setUnderline((i & 2) != 0);
            m_paintFonts[size_t(i)] = f;
        }
        m_backBufferValid = false;
        if (m_hBar) {
            beginUpdate();
            endUpdate(UpdateLayout);
        }
    } else if (event->type() == QEvent::PaletteChange) {
        m_backBufferValid = false;
    }
}

void TextLogWidget::setSelectionColors(const QColor &text, const QColor &background)
{
    s_selectionText = text;
    s_selectionBackground = background;
    for (QWidget *w : QApplication::allWidgets()) {
        if (auto *log = qobject_cast<TextLogWidget *>(w)) {
            log->m_backBufferValid = false;
            log->update();
        }
    }
}

QColor TextLogWidget::selectionTextColor() const
{
    return s_selectionText;
}

QColor TextLogWidget::selectionBackgroundColor() const
{
    return s_selectionBackground;
}

bool TextLogWidget::showsSelection() const
{
    if (m_hasFocus)
        return true;
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

// ---- painting

void TextLogWidget::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    beginUpdate();
    // Called directly and not through a flag, because ensureVisible below needs the new visible
    // sizes before the batch ends.
    layoutScrollBars();
    if (!m_laidOut) {
        m_laidOut = true;
        if (m_autoScroll)
            ensureVisible(m_caret);
    }
    m_backBuffer = QPixmap();
    endUpdate();
}

void TextLogWidget::drawFrame(QPainter *painter)
{
    if (!drawPlainBoxFrame(painter, this, frameStyle(), frameRect(), lineWidth()))
        QFrame::drawFrame(painter);
}

void TextLogWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    drawFrame(&p);
    drawContents(&p);
}

void TextLogWidget::drawContents(QPainter *painter)
{
    const QRect r = contentsRect();
    if (r.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    // The buffer is sized in device pixels: 300 by 200 at ratio 2 needs 600 by 400. Moving to a
    // screen with another ratio therefore makes a new one too.
    if (m_backBuffer.isNull() || m_backBuffer.size() != r.size() * ratio) {
        m_backBuffer = QPixmap(r.size() * ratio);
        m_backBuffer.setDevicePixelRatio(ratio);
        m_backBufferValid = false;
    }
    if (!m_backBufferValid) {
        QPainter bp(&m_backBuffer);
        // A new painter starts with a font of its own, so -1 forces applyColors to set one.
        m_paintFontIndex = -1;
        const bool selectionEnabled = showsSelection();
        bool inSelection = selectionEnabled && isSelected({m_topLine, 0});
        m_currentAttribute = m_lines.attribute(m_topLine);
        applyColors(&bp, inSelection);
        int y = 2;
        // One row more than fits is drawn, for the line cut off at the bottom edge; rows beyond
        // the last line are painted empty.
        for (int row = 0; row <= m_visibleLines; ++row, y += m_lineHeight) {
            const int line = m_topLine + row;
            drawLine(&bp, line < m_lines.count() ? m_lines.view(line) : QStringView(), y, line, selectionEnabled,
                     inSelection);
        }
        m_backBufferValid = true;
    }
    painter->drawPixmap(r.topLeft(), m_backBuffer);
    // The caret is drawn over the copied buffer and not into it, so it can blink without the text
    // being drawn again.
    if (m_caretDrawn) {
        painter->save();
        painter->setClipRect(r);
        paintCaret(painter, r.left() + 2, r.top() + 2);
        painter->restore();
    }
}

void TextLogWidget::applyColors(QPainter *painter, bool selected)
{
    const quint8 a = m_currentAttribute;
    // Bold also selects the bright colour: foreground 1 becomes entry 9. The background has no
    // bright form.
    QColor pen = m_colors[size_t(foreground(a) + (bold(a) ? 8 : 0))];
    QColor back = m_colors[size_t(background(a))];
    if (selected) {
        const QColor selBack = selectionBackgroundColor();
        // An invalid selection background asks for inverted colours in place of fixed ones.
        if (selBack.isValid()) {
            back = selBack;
            const QColor selText = selectionTextColor();
            if (selText.isValid())
                pen = selText;
        } else {
            back = QColor(255 - back.red(), 255 - back.green(), 255 - back.blue());
            pen = QColor(255 - pen.red(), 255 - pen.green(), 255 - pen.blue());
        }
    }
    if (painter->pen().color() != pen)
        painter->setPen(pen);
    if (painter->brush().color() != back)
        painter->setBrush(back);
    const int fontIndex = (bold(a) ? 1 : 0) | (underline(a) ? 2 : 0);
    if (fontIndex != m_paintFontIndex) {
        m_paintFontIndex = fontIndex;
        painter->setFont(m_paintFonts[size_t(fontIndex)]);
    }
}

// run holds the row as one character per display column, and start is the first column not yet
// drawn. It begins at the left column, so text scrolled off to the left is collected but not
// painted: with left column 10, a run of 15 draws its last 5.
void TextLogWidget::flushRun(QPainter *painter, QString &run, int &start, int &x, int y)
{
    if (start >= run.size())
        return;
    const QStringView part = QStringView(run).mid(start);
    const int width = int(part.size()) * m_charWidth;
    const QColor back = painter->brush().color();
    // The first row also paints the 2 pixel margin above it, and the first run of a row the margin
    // to its left.
    if (y == 2)
        painter->fillRect(x, 0, width + 2, 2, back);
    if (x == 0) {
        painter->fillRect(0, y, 2, m_lineHeight, back);
        x = 2;
    }
    painter->fillRect(x, y, width, m_lineHeight, back);
    painter->drawText(x, y + m_ascent, part.toString());
    start = int(run.size());
    x += width;
}

void TextLogWidget::drawLine(QPainter *painter, QStringView text, int y, int line, bool selectionEnabled,
                             bool &inSelection)
{
    const bool selecting = selectionEnabled && hasSelection();
    const TextLogPosition selStart = selectionStart();
    const TextLogPosition selEnd = selectionEnd();
    // Each line starts in its stored attribute and selection state: the same as carrying the
    // previous row's state on, and it lets a row stop once it has passed the right edge.
    const bool selectedAtStart = selecting && isSelected({line, 0});
    const quint8 attributeAtStart = line < m_lines.count() ? m_lines.attribute(line) : m_currentAttribute;
    if (attributeAtStart != m_currentAttribute || selectedAtStart != inSelection) {
        m_currentAttribute = attributeAtStart;
        inSelection = selectedAtStart;
        applyColors(painter, inSelection);
    }
    const int stopColumn = m_leftColumn + m_visibleColumns + 2;
    QString run;
    int start = m_leftColumn;
    int x = 0;
    const int n = int(text.size());
    for (int i = 0; i < n && run.size() < stopColumn;) {
        if (selecting) {
            // A run ends where the selection starts or stops, so what came before is drawn in its
            // old colours.
            if (!inSelection && selStart.line == line && selStart.index == i) {
                flushRun(painter, run, start, x, y);
                inSelection = true;
                applyColors(painter, true);
            } else if (inSelection && selEnd.line == line && selEnd.index == i) {
                flushRun(painter, run, start, x, y);
                inSelection = false;
                applyColors(painter, false);
            }
        }
        const QChar c = text[i];
        if (c == QLatin1Char('\t')) {
            // The run's length is the current display column counted from the line's start, so tab
            // stops stay right when the view is scrolled sideways.
            run += QString(m_tabWidth - run.size() % m_tabWidth, QLatin1Char(' '));
            ++i;
            continue;
        }
        if (c == QChar(Escape)) {
            const int end = sequenceEnd(text, i);
            if (end >= 0) {
                if (text[end - 1] == QLatin1Char('m')) {
                    // Flushing first keeps the collected characters in the attribute they were
                    // written with.
                    flushRun(painter, run, start, x, y);
                    if (applySgr(m_currentAttribute, text.mid(i + 2, end - 1 - (i + 2))))
                        applyColors(painter, inSelection);
                }
                i = end;
                continue;
            }
        }
        run += c;
        ++i;
    }
    flushRun(painter, run, start, x, y);
    if (selecting) {
        // A selection edge at the very end of the text is not met inside the loop. It is applied
        // here, so the rest of the row is filled with the right background.
        if (inSelection && selEnd.line == line) {
            inSelection = false;
            applyColors(painter, false);
        } else if (!inSelection && selStart.line == line && selEnd.line > line) {
            inSelection = true;
            applyColors(painter, true);
        }
    }
    // Fills from the last run to the right edge: with 80 visible columns, left column 0 and 5
    // characters, that is 76 cells and 2 pixels. The pixmap clips what reaches beyond it.
    const int fillWidth = (m_visibleColumns - int(run.size()) + m_leftColumn + 1) * m_charWidth + 2;
    if (fillWidth > 0) {
        const QColor back = painter->brush().color();
        if (y == 2)
            painter->fillRect(x, 0, fillWidth, m_lineHeight + 2, back);
        else
            painter->fillRect(x, y, fillWidth, m_lineHeight, back);
    }
}

QRect TextLogWidget::caretRect() const
{
    const TextLogPosition d = toDisplayPosition(m_caret);
    const QRect r = contentsRect();
    const int x = (d.index - m_leftColumn) * m_charWidth + r.left() + 2;
    const int y = (d.line - m_topLine) * m_lineHeight + r.top() + 2;
    return QRect(x, y, std::max(2, m_charWidth), m_lineHeight).intersected(r);
}

void TextLogWidget::paintCaret(QPainter *painter, int x0, int y0)
{
    const TextLogPosition d = toDisplayPosition(m_caret);
    const int x = (d.index - m_leftColumn) * m_charWidth + x0;
    const int y = (d.line - m_topLine) * m_lineHeight + y0;
    // The value is button ^ text, so painting it with XOR over the button colour yields exactly
    // the text colour; the mask removes the alpha bits.
    const QRgb xorRgb = (palette().color(QPalette::Button).rgb() ^ palette().color(QPalette::Text).rgb()) & 0xffffff;
    painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const QColor brush(xorRgb);
    switch (m_caretStyle) {
    case CaretBlock:
        painter->fillRect(x, y, m_charWidth, m_lineHeight, brush);
        break;
    case CaretBar:
        painter->fillRect(x, y, 2, m_lineHeight, brush);
        break;
    case CaretUnderline:
        painter->fillRect(x, y + m_lineHeight - 2, m_charWidth, 2, brush);
        break;
    default:
        break;
    }
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}
