// Printing: the lines in an 8-point version of the editor font, coloured as on screen.

#include "editors/codeedit/CodeEdit.h"

#include "editors/codeedit/CodeEditParser.h"

#include <QFontMetrics>
#include <QPainter>

void CodeEdit::preparePrinting(const PrintContext &context)
{
    QPainter *p = context.painter;
    p->setFont(m_printFont);
    QFontMetrics fm = p->fontMetrics();
    m_printLineSpacing = qMax(1, fm.lineSpacing());
    m_printAscent = fm.ascent();
    for (int s = 0; s < 8; ++s) {
        m_printFonts[s] = m_printFont;
        m_printFonts[s].setWeight((s & 1) ? QFont::Bold : QFont::Normal);
        m_printFonts[s].setItalic(s & 2);
        m_printFonts[s].setUnderline(s & 4);
        p->setFont(m_printFonts[s]);
        fm = p->fontMetrics();
        m_printLineSpacing = qMax(m_printLineSpacing, fm.lineSpacing());
        m_printAscent = qMax(m_printAscent, fm.ascent());
    }
    p->setFont(m_printFont);
}

int CodeEdit::layoutPages(const PrintContext &context)
{
    m_printContext = context;
    const QRect &area = context.printableArea;
    m_printLinesPerPage = qMax(0, (area.bottom() - area.top() + 1) / m_printLineSpacing);
    return m_printLinesPerPage;
}

int CodeEdit::pageCount()
{
    // Not even one line fits: nothing can be printed.
    if (m_printLinesPerPage <= 0)
        return 0;
    return (lineCount() + m_printLinesPerPage - 1) / m_printLinesPerPage;
}

void CodeEdit::printPage(int page)
{
    QPainter *p = m_printContext.painter;
    if (!p)
        return;
    const int tabSize = qMax(1, options.tabSize);
    for (int i = 0; i < m_printLinesPerPage; ++i) {
        const int index = m_printLinesPerPage * page + i;
        QCodeLine *line = m_buffer.line(index);
        if (!line)
            continue;
        QString text;
        text.reserve(line->text.size());
        int column = 0;
        for (QChar c : line->text) {
            if (c == QLatin1Char('\t')) {
                text += m_whitespaceVisible ? QChar(0x00BB) : QChar(u' ');
                const int next = (column / tabSize + 1) * tabSize;
                while (++column < next)
                    text += QLatin1Char(' ');
                continue;
            }
            // The units of the colour-mark format are text here.
            text += c.unicode() == 0 ? QChar(0x2400) : c.unicode() == 0xFFFE ? QChar(0xFFFD) : c;
            ++column;
        }
        if (m_parser)
            m_buffer.updateStates(index);
        char16_t *out = codeEditParseBuffer(int(CodeEditParser::outputBound(text.size())));
        if (m_parser) {
            m_parser->setState(qMax(0, line->state));
            m_parser->parseLine(reinterpret_cast<const char16_t *>(text.utf16()), text.size(), out);
        } else {
            std::copy(text.utf16(), text.utf16() + text.size(), out);
            out[text.size()] = 0;
        }
        int x = 0, cls = 0;
        const int y = i * m_printLineSpacing + m_printAscent;
        const char16_t *s = out;
        for (;;) {
            const char16_t *start = s;
            while (*s && *s != CodeEditParser::Mark)
                ++s;
            if (s > start) {
                const CodeEditColorScheme::Element &e = s_colorScheme.elements[cls];
                p->setFont(m_printFonts[e.style & 7]);
                p->setPen(e.foreground.isValid() ? e.foreground : QColor(Qt::black));
                const QString run = QString::fromUtf16(start, s - start);
                p->drawText(x, y, run);
                x += p->fontMetrics().horizontalAdvance(run);
            }
            if (!*s)
                break;
            cls = s[1] < CodeEditColorScheme::ElementCount ? int(s[1]) : 0;
            s += 2;
        }
    }
}
