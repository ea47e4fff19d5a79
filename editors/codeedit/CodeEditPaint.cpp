// Painting: gutter, coloured lines, selection, marks, column guides and the caret. Everything but
// the caret is drawn into an off-screen image that is copied in one operation.

#include "editors/codeedit/CodeEdit.h"

#include "editors/codeedit/CodeEditIcons.h"
#include "editors/codeedit/CodeEditParser.h"
#include "foundation/FileUtil.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

// The display form of a line: tabs expanded (» when whitespace is shown), blanks as middle dots
// when shown, and the units the parser output format reserves (0 ends a line, 0xFFFE starts a
// colour mark) replaced by visible stand-ins, so they stay text.
QString displayText(const QString &text, bool whitespace, int tabSize)
{
    const bool tabs = text.contains(QLatin1Char('\t'));
    bool reserved = false;
    for (QChar c : text)
        if (c.unicode() == 0 || c.unicode() == 0xFFFE) {
            reserved = true;
            break;
        }
    if (!tabs && !whitespace && !reserved)
        return text;
    if (tabSize <= 0)
        tabSize = 1;
    QString out;
    out.reserve(text.size() + 16);
    int column = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\t') {
            const int next = (column / tabSize + 1) * tabSize;
            out += whitespace ? QChar(0x00BB) : QChar(u' ');
            while (++column < next)
                out += QLatin1Char(' ');
            continue;
        }
        if (u == u' ' && whitespace)
            out += QChar(0x00B7);
        else if (u == 0)
            out += QChar(0x2400);  // symbol for null
        else if (u == 0xFFFE)
            out += QChar(0xFFFD);
        else
            out += c;
        ++column;
    }
    return out;
}

} // namespace

int CodeEdit::gutterWidth() const
{
    if (m_iconGutterWidth <= 0)
        return 0;
    if (m_lineNumberMode == 0)
        return m_iconGutterWidth;
    if (m_lineNumberMode == 4)
        return const_cast<CodeEdit *>(this)->lineNumberDigits() * m_digitWidth + m_iconGutterWidth + 5;
    return m_iconGutterWidth + 3 * m_digitWidth + 5;
}

int CodeEdit::textAreaWidth() const
{
    return width() - gutterWidth() - (m_verticalScrollBar->isVisible() ? m_verticalScrollBar->width() : 0);
}

void CodeEdit::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    if (m_backBuffer && !m_caretRegion.isEmpty() && m_caretRegion.contains(event->region().boundingRect())) {
        // Only the caret changed: the image is still right.
        m_caretRegion = QRegion();
        const QRect r = event->rect();
        p.drawPixmap(r.topLeft(), *m_backBuffer, r.translated(-contentsRect().topLeft()));
        if (m_caretEnabled && m_caretDrawn)
            drawCaret(p, m_caret);
        return;
    }
    m_caretRegion = QRegion();
    drawContents(&p);
}

void CodeEdit::drawContents(QPainter *target)
{
    const QRect contents = contentsRect();
    if (!m_backBuffer || m_backBuffer->size() != contents.size())
        m_backBuffer = std::make_unique<QPixmap>(contents.size());
    if (m_topLine + m_visibleLines > lineCount())
        viewPastEnd();
    m_buffer.updateStates(m_topLine + m_visibleLines + 1);

    QPainter p(m_backBuffer.get());
    p.setFont(target->font());
    const int h = contents.height();
    const int gutter = gutterWidth();
    const QPalette &pal = palette();
    if (gutter > 0) {
        p.fillRect(QRect(QPoint(0, 0), QPoint(gutter - 3, h - 1)), pal.color(QPalette::Midlight));
        p.fillRect(QRect(QPoint(gutter - 2, 0), QPoint(gutter - 1, h - 1)), pal.color(QPalette::Base));
        p.setPen(Qt::white);
        p.drawLine(gutter - 4, 0, gutter - 4, h);
        p.setPen(Qt::darkGray);
        p.drawLine(gutter - 3, 0, gutter - 3, h);
    }
    for (int i = 0; i <= m_visibleLines; ++i)
        paintLine(p, m_topLine + i, m_buffer.line(m_topLine + i));
    const QColor background =
        s_colorScheme.defaultBackground.isValid() ? s_colorScheme.defaultBackground : pal.color(QPalette::Base);
    const int below = (m_visibleLines + 1) * m_lineHeight;
    if (below < h)
        p.fillRect(QRect(m_iconGutterWidth, below, width(), h), background);
    p.setPen(pal.color(QPalette::Midlight));
    for (int k : options.columnGuides) {
        const int x = (k - m_leftColumn) * m_charWidth + gutter;
        p.drawLine(x, 0, x, contents.bottom());
    }
    p.end();

    target->drawPixmap(contents.topLeft(), *m_backBuffer);
    if (m_caretEnabled) {
        m_caretDrawn = true;
        drawCaret(*target, m_caret);
    }
}

void CodeEdit::paintLine(QPainter &p, int n, QCodeLine *line)
{
    const int kind = lineMarkKind(n, line);
    const int y = (n - m_topLine) * m_lineHeight;
    const int gutter = gutterWidth();
    const QPalette &pal = palette();
    const QRect row(gutter, y, width() - gutter, m_lineHeight);
    const CodeEditIcons &icons = codeEditIcons();
    p.fillRect(row, s_colorScheme.defaultBackground.isValid() ? s_colorScheme.defaultBackground
                                                              : pal.color(QPalette::Base));
    const int flags = line ? line->flags : 0;
    if (m_highlightLines || m_iconGutterWidth <= 0) {
        if (flags & BookmarkFlag)
            p.fillRect(row, icons.bookmarkLine);
        if (kind == 2)
            p.fillRect(row, icons.breakpointLine);
        if (m_executionLine == n)
            p.fillRect(row, icons.executionLine);
    }
    if (m_iconGutterWidth > 0) {
        if (flags & BookmarkFlag)
            paintMarginIcon(p, n, icons.bookmarkMark);
        if (kind == 2)
            paintMarginIcon(p, n, icons.breakpoint);
        else if (kind == 3)
            paintMarginIcon(p, n, icons.breakpointDisabled);
        else if (kind == 4)
            paintMarginIcon(p, n, icons.breakpointQuestion);
        else if (kind == 0 && m_lineNumberMode != 4)
            paintMarginIcon(p, n, icons.lineMark);
        if ((flags & ErrorFlag) && (m_errorHighlightMode & 2))
            paintMarginIcon(p, n, icons.errorFlag);
        if (m_executionLine == n)
            paintMarginIcon(p, n, icons.executionArrow);
    }
    const bool selectionShown = hasSelection() && n >= selection().begin().line && n <= selection().last().line &&
                                isDescendantOf(QApplication::focusWidget(), this);
    if (selectionShown && s_colorScheme.selection.isValid())
        paintSelectionBackground(p, n, s_colorScheme.selection);

    const QString shown = displayText(line ? line->text : QString(), m_whitespaceVisible, options.tabSize);
    const int units = int(shown.size());
    char16_t *out = codeEditParseBuffer(int(CodeEditParser::outputBound(units)));
    if (m_parser && line) {
        m_parser->setState(line->state < 0 ? 0 : line->state);
        m_parser->parseLine(reinterpret_cast<const char16_t *>(shown.utf16()), shown.size(), out);
    } else {
        std::copy(shown.utf16(), shown.utf16() + units, out);
        out[units] = 0;
    }

    if (m_lineNumberMode != 0 && gutter > 0) {
        p.setFont(m_lineNumberFont);
        p.setPen(pal.color(QPalette::Dark));
        if (m_lineNumberMode == 4) {
            int value = line && line->number >= 0 ? line->number : -1;
            if (value < 0) {
                value = lineNumberValue(n);
                if (line)
                    line->number = value;
            }
            if (value >= 0) {
                const int digits = lineNumberDigits();
                p.drawText(gutter - (digits + 1) * m_digitWidth, y + m_ascent,
                           QStringLiteral("%1").arg(uint(value), digits, 16, QLatin1Char('0')).toUpper());
            }
        } else {
            const int step = m_lineNumberMode == 1 ? 1 : m_lineNumberMode == 2 ? 5 : 10;
            if ((n + 1) % step == 0)
                p.drawText(gutter - 5 * m_digitWidth, y + m_ascent, QStringLiteral("%1").arg(n + 1, 4));
        }
    }

    p.setClipRect(QRect(gutter, 0, width() - gutter, height()));
    // Only the cells in view are drawn, so a very long line costs what is shown.
    const int firstCell = m_leftColumn, lastCell = m_leftColumn + m_visibleColumns + 1;
    int cell = 0, cls = 0;
    const char16_t *s = out;
    for (;;) {
        const char16_t *runStart = s;
        while (*s && *s != CodeEditParser::Mark)
            ++s;
        const int length = int(s - runStart);
        if (length > 0 && cell + length > firstCell && cell <= lastCell) {
            const int from = qMax(0, firstCell - cell);
            const int to = qMin(length, lastCell - cell + 1);
            const CodeEditColorScheme::Element &e = s_colorScheme.elements[cls];
            const int x = gutter + (cell + from - m_leftColumn) * m_charWidth;
            if (e.background.isValid())
                p.fillRect(QRect(x, y, (to - from) * m_charWidth, m_lineHeight), e.background);
            p.setFont(m_styleFonts[e.style & 7]);
            p.setPen(e.foreground.isValid() ? e.foreground : pal.color(QPalette::Text));
            p.drawText(x, y + m_ascent,
                       QString::fromUtf16(runStart + from, to - from));
        }
        cell += length;
        if (!*s)
            break;
        // The unit after a mark is its class (class 0 is the unit 0); one outside the scheme
        // draws as text.
        const char16_t k = s[1];
        cls = k < CodeEditColorScheme::ElementCount ? int(k) : 0;
        s += 2;
    }
    p.setFont(m_mainFont);

    if ((flags & ErrorFlag) && !shown.isEmpty() && (m_errorHighlightMode & 1)) {
        int i = 0;
        while (i < shown.size() && shown[i].isSpace())
            ++i;
        QPen pen(Qt::red, 2, Qt::DotLine);
        p.setPen(pen);
        p.drawLine(gutter + (i - m_leftColumn) * m_charWidth, y + m_ascent + 2,
                   gutter + (int(shown.size()) - m_leftColumn) * m_charWidth, y + m_ascent + 2);
    }
    if (selectionShown && !s_colorScheme.selection.isValid()) {
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        paintSelectionBackground(p, n, Qt::white);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    p.setClipping(false);
}

void CodeEdit::paintSelectionBackground(QPainter &p, int n, const QColor &colour)
{
    const QCodeBufferRange range = selection();
    const QCodeBufferPosition b = range.begin(), e = range.last();
    const int x1 = n == b.line ? qMax(0, (toDisplayColumn(b).column - m_leftColumn) * m_charWidth) : 0;
    const int x2 = n == e.line ? qMax(0, (toDisplayColumn(e).column - m_leftColumn) * m_charWidth) : textAreaWidth();
    p.fillRect(QRect(gutterWidth() + x1, (n - m_topLine) * m_lineHeight, x2 - x1, m_lineHeight), colour);
}

void CodeEdit::paintMarginIcon(QPainter &p, int n, const QPixmap &pixmap)
{
    const int y = (n - m_topLine) * m_lineHeight;
    p.drawPixmap((m_iconGutterWidth - pixmap.width()) / 2, y + (m_lineHeight - pixmap.height()) / 2, pixmap);
}

QRect CodeEdit::caretRect(const QCodeBufferPosition &position) const
{
    const QCodeBufferPosition d = toDisplayColumn(position);
    const QRect c = contentsRect();
    const int y = c.top() + (position.line - m_topLine) * m_lineHeight;
    const int x = c.left() + gutterWidth() + (d.column - m_leftColumn) * m_charWidth;
    return QRect(x, y, qMax(m_charWidth, 2), m_lineHeight);
}

void CodeEdit::drawCaret(QPainter &p, const QCodeBufferPosition &position)
{
    const QRect r = caretRect(position);
    const QRect c = contentsRect();
    p.save();
    p.setClipRect(QRect(QPoint(m_iconGutterWidth, c.top()), QPoint(c.right(), c.bottom())));
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const QPalette &pal = palette();
    const QColor colour(pal.color(QPalette::Text).rgb() ^ pal.color(QPalette::Base).rgb());
    if (m_dropCaretShown) {
        QImage pattern(2, 16, QImage::Format_RGB32);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 2; ++x)
                pattern.setPixel(x, y, ((x + y) & 1) ? qRgb(0, 0, 0) : colour.rgb());
        p.fillRect(QRect(r.x(), r.y(), 2, m_lineHeight), QBrush(pattern));
    } else {
        const int style = s_overwriteMode ? options.overwriteCaretStyle : options.insertCaretStyle;
        switch (style & 3) {
        case 2:
            p.fillRect(QRect(r.x(), r.y(), 2, m_lineHeight), colour);
            break;
        case 1:
            p.fillRect(QRect(r.x(), r.y(), m_charWidth, m_lineHeight), colour);
            break;
        default:
            p.fillRect(QRect(r.x(), r.y() + m_ascent + 2, m_charWidth, 2), colour);
            break;
        }
    }
    p.restore();
}

void CodeEdit::toggleCaret(const QCodeBufferPosition &position)
{
    // The widget cannot be painted outside its paint event: the caret's cell is repainted from the
    // off-screen image, with the caret drawn or not as caretDrawn says afterwards.
    const QRect r = caretRect(position);
    m_caretRegion += r;
    QWidget::update(r);
}
