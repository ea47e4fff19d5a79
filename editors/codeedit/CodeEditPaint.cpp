// Painting: gutter, coloured lines, selection, marks, column guides and the caret. Everything but
// the caret is drawn into an off-screen image that is copied in one operation.

#include "editors/codeedit/CodeEdit.h"

#include "editors/codeedit/CodeEditIcons.h"
#include "editors/codeedit/CodeEditParser.h"
#include "foundation/FileUtil.h"

#include <QApplication>
#include <QPaintEvent>
#include <QGlyphRun>
#include <QPainter>
#include <QVarLengthArray>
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

// Fills in bands of at most 48 pixel rows: the raster engine hands taller fills to its thread pool,
// whose hand-offs cost more than the fill.
void fillBands(QPainter *p, const QRect &r, const QColor &colour)
{
    for (int y = r.top(); y <= r.bottom(); y += 48)
        p->fillRect(QRect(r.left(), y, r.width(), qMin(48, r.bottom() - y + 1)), colour);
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

QRect CodeEdit::textRect() const
{
    QRect r = contentsRect();
    if (m_verticalScrollBar->isVisible())
        r.setRight(m_verticalScrollBar->geometry().left() - 1);
    if (m_horizontalScrollBar->isVisible())
        r.setBottom(m_horizontalScrollBar->geometry().top() - 1);
    return r;
}

void CodeEdit::updateText()
{
    QWidget::update(textRect());
}

void CodeEdit::paintEvent(QPaintEvent *event)
{
    // Under the scroll bars there is nothing of the editor's to draw.
    const QRegion region = event->region() & textRect();
    if (region.isEmpty())
        return;
    QPainter p(this);
    p.setClipRegion(region);
    drawContents(&p);
}

// The toolkit's backing store is the off-screen image: the widget is drawn into it and copied to
// the screen in one operation, so the editor keeps no second image and paints only the rows the
// paint request covers (a caret blink repaints one cell).
void CodeEdit::drawContents(QPainter *p)
{
    const QRect contents = contentsRect();
    const QRect text = textRect();
    const QRect area = p->hasClipping() ? p->clipBoundingRect().toAlignedRect() & text : text;
    if (m_topLine + m_visibleLines > lineCount())
        viewPastEnd();
    m_buffer.updateStates(m_topLine + m_visibleLines + 1);

    p->save();
    p->translate(contents.topLeft());
    const QRect local = area.translated(-contents.topLeft());
    const int h = contents.height();
    const int gutter = gutterWidth();
    const QPalette &pal = palette();
    if (gutter > 0 && local.left() < gutter) {
        const int top = local.top(), bottom = qMin(local.bottom(), h - 1);
        fillBands(p, QRect(QPoint(0, top), QPoint(gutter - 3, bottom)), pal.color(QPalette::Midlight));
        fillBands(p, QRect(QPoint(gutter - 2, top), QPoint(gutter - 1, bottom)), pal.color(QPalette::Base));
        fillBands(p, QRect(QPoint(gutter - 4, top), QPoint(gutter - 4, bottom)), Qt::white);
        fillBands(p, QRect(QPoint(gutter - 3, top), QPoint(gutter - 3, bottom)), Qt::darkGray);
    }
    const int firstRow = qMax(0, local.top() / m_lineHeight);
    const int lastRow = qMin(m_visibleLines, local.bottom() / m_lineHeight);
    for (int i = firstRow; i <= lastRow; ++i)
        paintLineGutter(*p, m_topLine + i, m_buffer.line(m_topLine + i));
    // The text of every row is clipped to the text area at once.
    p->save();
    p->setClipRect(QRect(gutter, 0, width() - gutter, height()), Qt::IntersectClip);
    for (int i = firstRow; i <= lastRow; ++i)
        paintLine(*p, m_topLine + i, m_buffer.line(m_topLine + i));
    p->restore();
    const QColor background =
        s_colorScheme.defaultBackground.isValid() ? s_colorScheme.defaultBackground : pal.color(QPalette::Base);
    const int below = (m_visibleLines + 1) * m_lineHeight;
    if (below < h && local.bottom() >= below)
        fillBands(p, QRect(QPoint(m_iconGutterWidth, below), QPoint(width() - 1, h - 1)), background);
    for (int k : options.columnGuides) {
        const int x = (k - m_leftColumn) * m_charWidth + gutter;
        if (x >= gutter)
            fillBands(p, QRect(QPoint(x, local.top()), QPoint(x, qMin(local.bottom(), h - 1))),
                      pal.color(QPalette::Midlight));
    }
    paintMateMarks(*p);
    p->restore();

    // A whole repaint shows the caret again.
    if (area == text)
        m_caretDrawn = m_caretEnabled;
    if (m_caretEnabled && m_caretDrawn)
        drawCaret(*p, m_caret);
}

// The row's marks in the icon margin and its line number; the text pass draws the rest of the row.
void CodeEdit::paintLineGutter(QPainter &p, int n, QCodeLine *line)
{
    const int y = (n - m_topLine) * m_lineHeight;
    const int gutter = gutterWidth();
    const QPalette &pal = palette();
    const int flags = line ? line->flags : 0;
    const CodeEditIcons &icons = codeEditIcons();
    if (m_iconGutterWidth > 0) {
        const int kind = lineMarkKind(n, line);
        if (flags & BookmarkFlag)
            paintMarginIcon(p, n, icons.bookmarkMark);
        if (kind == BreakpointMark)
            paintMarginIcon(p, n, icons.breakpoint);
        else if (kind == DisabledBreakpointMark)
            paintMarginIcon(p, n, icons.breakpointDisabled);
        else if (kind == QuestionBreakpointMark)
            paintMarginIcon(p, n, icons.breakpointQuestion);
        else if (kind == PlainMark && m_lineNumberMode != 4)
            paintMarginIcon(p, n, icons.lineMark);
        if ((flags & ErrorFlag) && (m_errorHighlightMode & 2))
            paintMarginIcon(p, n, icons.errorFlag);
        if (m_executionLine == n)
            paintMarginIcon(p, n, icons.executionArrow);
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
}

// The row's background, marks across the text, selection and text, inside the text area's clip.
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
        if (kind == BreakpointMark)
            p.fillRect(row, icons.breakpointLine);
        if (m_executionLine == n)
            p.fillRect(row, icons.executionLine);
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
            p.setPen(e.foreground.isValid() ? e.foreground : pal.color(QPalette::Text));
            drawCells(p, x, y + m_ascent, runStart + from, to - from, e.style & 7);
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
}

void CodeEdit::drawCells(QPainter &p, int x, int baseline, const char16_t *units, int count, int style)
{
    // Glyph indexes looked up directly: no text shaping, every glyph at its cell.
    const QRawFont &raw = m_rawFonts[style];
    QVarLengthArray<quint32, 256> glyphs(count);
    int found = count;
    bool direct = raw.isValid() &&
                  raw.glyphIndexesForChars(reinterpret_cast<const QChar *>(units), count, glyphs.data(), &found) &&
                  found == count;
    for (int i = 0; direct && i < count; ++i)
        direct = glyphs[i] != 0 || units[i] == u' ';
    if (!direct) {
        // Characters the font lacks come from the toolkit's fallback fonts.
        p.setFont(m_styleFonts[style]);
        p.drawText(x, baseline, QString::fromUtf16(units, count));
        return;
    }
    // Positions relative to the run's origin: the underline is drawn from that origin.
    QVarLengthArray<QPointF, 256> positions(count);
    for (int i = 0; i < count; ++i)
        positions[i] = QPointF(i * m_charWidth, 0);
    QGlyphRun run;
    run.setRawFont(raw);
    run.setRawData(glyphs.constData(), positions.constData(), count);
    run.setUnderline(style & 4);
    p.drawGlyphRun(QPointF(x, baseline), run);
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
    // The underline caret sits below the baseline and may reach into the next row.
    return QRect(x, y, qMax(m_charWidth, 2), qMax(m_lineHeight, m_ascent + 4));
}

void CodeEdit::drawCaret(QPainter &p, const QCodeBufferPosition &position)
{
    const QRect r = caretRect(position);
    const QRect c = contentsRect();
    p.save();
    p.setClipRect(QRect(QPoint(m_iconGutterWidth, c.top()), QPoint(c.right(), c.bottom())), Qt::IntersectClip);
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
    // The widget is painted in its paint event only: the caret's cell is repainted, with the
    // caret drawn or not as caretDrawn says by then.
    QWidget::update(caretRect(position));
}
