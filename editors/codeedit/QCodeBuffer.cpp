#include "editors/codeedit/QCodeBuffer.h"

#include "editors/codeedit/CodeEditParser.h"

#include <QtGlobal>

#include <vector>

namespace {

const QString &emptyLine()
{
    static const QString empty;
    return empty;
}

// Splits text holding a line feed at every line feed, keeping empty pieces; one final carriage
// return goes from each piece, the last one included.
QStringList splitPieces(const QString &text)
{
    QStringList pieces = text.split(QLatin1Char('\n'));
    for (QString &piece : pieces)
        if (piece.endsWith(QLatin1Char('\r')))
            piece.chop(1);
    return pieces;
}

std::vector<char16_t> &parseScratch()
{
    static std::vector<char16_t> scratch(1024);
    return scratch;
}

} // namespace

char16_t *codeEditParseBuffer(int units)
{
    std::vector<char16_t> &scratch = parseScratch();
    if (size_t(units) > scratch.size())
        scratch.resize(size_t(units));
    return scratch.data();
}

void QCodeBuffer::setParser(CodeEditParser *parser)
{
    m_parser = parser;
    m_stale = true;
    // Stored states stay; the whole file is checked again as far as it is painted.
    m_staleFrom = 0;
}

QString QCodeBuffer::text(int line) const
{
    if (line < 0 || line >= lineCount())
        return QString();
    return m_lines[line].text;
}

const QString &QCodeBuffer::textRef(int line) const
{
    if (line < 0 || line >= lineCount())
        return emptyLine();
    return m_lines[line].text;
}

int QCodeBuffer::lineLength(int line) const
{
    return line < 0 || line >= lineCount() ? 0 : int(m_lines[line].text.size());
}

int QCodeBuffer::flags(int line) const
{
    return line < 0 || line >= lineCount() ? 0 : m_lines[line].flags;
}

void QCodeBuffer::setFlags(int line, int flags)
{
    if (line >= 0 && line < lineCount())
        m_lines[line].flags = flags;
}

QCodeLine *QCodeBuffer::line(int index)
{
    if (index < 0 || index >= lineCount()) {
        m_cursor = 0;
        return nullptr;
    }
    m_cursor = index;
    return &m_lines[index];
}

QCodeLine *QCodeBuffer::first()
{
    m_cursor = 0;
    return m_lines.isEmpty() ? nullptr : &m_lines[0];
}

QCodeLine *QCodeBuffer::next()
{
    if (m_cursor >= lineCount())
        return nullptr;
    ++m_cursor;
    return m_cursor < lineCount() ? &m_lines[m_cursor] : nullptr;
}

QCodeLine *QCodeBuffer::previous()
{
    if (m_cursor <= 0 || m_lines.isEmpty())
        return nullptr;
    m_cursor = qMin(m_cursor, lineCount()) - 1;
    return &m_lines[m_cursor];
}

QString QCodeBuffer::text(const QCodeBufferPosition &begin, const QCodeBufferPosition &end) const
{
    Q_ASSERT_X(begin <= end, "QCodeBuffer::text", "begin <= end");
    if (end < begin)
        return text(end, begin);
    if (begin == end)
        return QString();
    if (begin.line == end.line) {
        const QString &t = textRef(begin.line);
        const int from = qBound(0, begin.column, int(t.size()));
        const int to = qBound(from, end.column, int(t.size()));
        return t.mid(from, to - from);
    }
    QString result = textRef(begin.line).mid(qMax(0, begin.column));
    for (int i = begin.line + 1; i < end.line; ++i) {
        result += QLatin1Char('\n');
        result += textRef(i);
    }
    result += QLatin1Char('\n');
    result += textRef(end.line).left(qMax(0, end.column));
    return result;
}

QCodeBufferPosition QCodeBuffer::nextPosition(const QCodeBufferPosition &pos, bool wrap) const
{
    if (wrap && pos.column + 1 > lineLength(pos.line))
        return QCodeBufferPosition(pos.line + 1, 0);
    return QCodeBufferPosition(pos.line, pos.column + 1);
}

QCodeBufferPosition QCodeBuffer::previousPosition(const QCodeBufferPosition &pos, bool wrap) const
{
    if (!wrap)
        return QCodeBufferPosition(pos.line, pos.column - 1);
    if (pos.column < 0 || (pos.column == 0 && pos.line <= 0))
        return pos;
    if (pos.column == 0)
        return QCodeBufferPosition(pos.line - 1, lineLength(pos.line - 1));
    return QCodeBufferPosition(pos.line, pos.column - 1);
}

void QCodeBuffer::markStale(int line)
{
    m_stale = true;
    m_staleFrom = qMin(m_staleFrom, qMax(0, line));
}

void QCodeBuffer::setLine(int index, const QString &text)
{
    if (index == lineCount())
        m_lines.append(QCodeLine());
    if (index < 0 || index >= lineCount())
        return;
    m_lines[index].text = text;
    m_lines[index].state = -1;
    markStale(index);
}

void QCodeBuffer::append(const QString &text)
{
    m_lines.append(QCodeLine(text));
}

void QCodeBuffer::append(QString &&text)
{
    m_lines.append(QCodeLine(std::move(text)));
}

QCodeBufferPosition QCodeBuffer::insert(const QCodeBufferPosition &pos, const QString &text)
{
    const int at = qBound(0, pos.line, lineCount());
    markStale(at);
    if (!text.contains(QLatin1Char('\n'))) {
        if (at == lineCount())
            m_lines.append(QCodeLine());
        QCodeLine &l = m_lines[at];
        const int column = qBound(0, pos.column, int(l.text.size()));
        l.text.insert(column, text);
        l.state = -1;
        return QCodeBufferPosition(at, column + int(text.size()));
    }
    const QStringList pieces = splitPieces(text);
    const int n = int(pieces.size());
    if (at == lineCount()) {
        for (const QString &piece : pieces)
            m_lines.append(QCodeLine(piece));
        return QCodeBufferPosition(at + n - 1, int(pieces.last().size()));
    }
    QCodeLine &l = m_lines[at];
    const int column = qBound(0, pos.column, int(l.text.size()));
    const QString tail = l.text.mid(column);
    l.text.truncate(column);
    l.text += pieces.first();
    l.state = -1;
    QList<QCodeLine> created;
    created.reserve(n - 1);
    for (int i = 1; i < n - 1; ++i)
        created.append(QCodeLine(pieces[i]));
    created.append(QCodeLine(pieces.last() + tail));
    m_lines.insert(at + 1, n - 1, QCodeLine());
    for (int i = 0; i < n - 1; ++i)
        m_lines[at + 1 + i] = std::move(created[i]);
    return QCodeBufferPosition(at + n - 1, int(pieces.last().size()));
}

QCodeBufferPosition QCodeBuffer::endOfText(const QCodeBufferPosition &at, const QString &text)
{
    const qsizetype lastBreak = text.lastIndexOf(QLatin1Char('\n'));
    if (lastBreak < 0)
        return QCodeBufferPosition(at.line, at.column + int(text.size()));
    int length = int(text.size() - lastBreak - 1);
    if (text.endsWith(QLatin1Char('\r')))
        --length;
    return QCodeBufferPosition(at.line + int(text.count(QLatin1Char('\n'))), length);
}

void QCodeBuffer::remove(const QCodeBufferPosition &beginPos, const QCodeBufferPosition &endPos)
{
    Q_ASSERT_X(beginPos <= endPos, "QCodeBuffer::remove", "begin <= end");
    if (endPos < beginPos || beginPos.line < 0 || beginPos.line >= lineCount())
        return;
    QCodeLine &l = m_lines[beginPos.line];
    const int from = qBound(0, beginPos.column, int(l.text.size()));
    if (beginPos.line == endPos.line) {
        const int to = qBound(from, endPos.column, int(l.text.size()));
        l.text.remove(from, to - from);
    } else {
        l.text.truncate(from);
        if (endPos.line < lineCount()) {
            const QString &e = m_lines[endPos.line].text;
            l.text += e.mid(qBound(0, endPos.column, int(e.size())));
        }
        const int last = qMin(endPos.line, lineCount() - 1);
        if (last > beginPos.line)
            m_lines.remove(beginPos.line + 1, last - beginPos.line);
    }
    m_lines[beginPos.line].state = -1;
    markStale(beginPos.line);
}

void QCodeBuffer::setLines(QList<QCodeLine> &&lines)
{
    clear();
    m_lines = std::move(lines);
}

void QCodeBuffer::clear()
{
    m_lines.clear();
    m_cursor = 0;
    m_staleFrom = 0;
}

int QCodeBuffer::parseState(int line, int startState)
{
    const QString &t = m_lines[line].text;
    const int units = int(t.size());
    char16_t *out = codeEditParseBuffer(int(CodeEditParser::outputBound(units)));
    m_parser->setState(startState);
    ++m_parsedLines;
    m_parser->parseLine(reinterpret_cast<const char16_t *>(t.utf16()), t.size(), out);
    return m_parser->state();
}

void QCodeBuffer::updateStates(int lastLine)
{
    if (!m_parser || !m_stale)
        return;
    const int count = lineCount();
    const int last = lastLine < 0 ? count - 1 : qMin(lastLine, count - 1);
    int i = m_staleFrom;
    while (i <= last) {
        if (m_lines[i].state >= 0) {
            ++i;
            continue;
        }
        int s = i == 0 ? 0 : parseState(i - 1, m_lines[i - 1].state);
        // Propagate while the next line's start state changes.
        for (;;) {
            m_lines[i].state = s;
            if (i + 1 >= count)
                break;
            if (i + 1 > last) {
                // Not needed yet: the next line is left to be recomputed from this one.
                const int next = parseState(i, s);
                if (m_lines[i + 1].state != next)
                    m_lines[i + 1].state = -1;
                break;
            }
            s = parseState(i, s);
            ++i;
            if (m_lines[i].state == s)
                break;
        }
        ++i;
    }
    m_staleFrom = qMax(m_staleFrom, last + 1);
    if (m_staleFrom >= count) {
        m_staleFrom = count;
        m_stale = false;
    }
}

int toDisplayColumn(const QString &line, int column, int tabSize)
{
    if (column <= 0)
        return 0;
    if (tabSize <= 0)
        tabSize = 1;
    const int size = int(line.size());
    const QChar *d = line.constData();
    int screen = 0;
    for (int k = 0; k < column; ++k) {
        if (k < size && d[k] == QLatin1Char('\t'))
            screen = (screen / tabSize + 1) * tabSize;
        else
            ++screen;
    }
    return screen;
}

int fromDisplayColumn(const QString &line, int displayColumn, int tabSize)
{
    if (!line.contains(QLatin1Char('\t')))
        return displayColumn;
    if (displayColumn <= 0)
        return 0;
    if (tabSize <= 0)
        tabSize = 1;
    const int size = int(line.size());
    int index = 0, screen = 0;
    while (screen < displayColumn) {
        if (index < size && line[index] == QLatin1Char('\t'))
            screen = (screen / tabSize + 1) * tabSize;
        else
            ++screen;
        ++index;
    }
    return index;
}
