// Delimiter matching: the pair underlined at the caret, and the commands that jump to a mate.

#include "editors/codeedit/CodeEdit.h"

#include "editors/codeedit/CodeEditParser.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QApplication>
#include <QPainter>

#include <climits>

namespace {

enum MateMode { NeverMatch = 0, MatchWhenTyping = 1, AlwaysMatch = 2 };

// The setting is read each time; an editor without environment settings keeps its own option.
int mateMatchingMode(const CodeEditOptions &options)
{
    const EnvironmentPropertyValue *v =
        environmentSettings ? environmentSettings->value(EnvironmentSetting::TextEditorMateMatchingMode) : nullptr;
    return v ? v->intValue() : options.mateMatchingMode;
}

// The delimiter text lists the pairs as escaped characters: "\{\}\[\]" has the opening
// character of pair q at 4q + 1 and its closing one at 4q + 3. -1 when c is none of them.
int delimiterIndex(const QString &delimiters, QChar c)
{
    for (int i = 1; i < delimiters.size(); i += 2)
        if (delimiters[i] == c)
            return i;
    return -1;
}

} // namespace

bool CodeEdit::searchAcrossLines(const QRegularExpression &expression, bool forward, int &column, int &line,
                                 int limit) const
{
    const QString *text = &m_buffer.textRef(line);
    while (line >= 0 && line < lineCount()) {
        if (limit-- <= 0)
            return false;
        if (column >= 0) {
            qsizetype index = -1;
            if (forward)
                index = text->indexOf(expression, column);
            else if (!text->isEmpty())
                index = text->lastIndexOf(expression, qMin<qsizetype>(column, text->size() - 1));
            if (index >= 0) {
                column = int(index);
                return true;
            }
        }
        line += forward ? 1 : -1;
        text = &m_buffer.textRef(line);
        column = forward ? 0 : int(text->size());
    }
    return false;
}

void CodeEdit::findMate(QCodeBufferPosition &first, QCodeBufferPosition &second, bool limitToView,
                        bool &found) const
{
    found = false;
    first = second = QCodeBufferPosition(0, 0);
    if (!m_parser)
        return;
    const QString d = m_parser->delimiters();
    const QRegularExpression any(QLatin1Char('[') + d + QLatin1Char(']'));
    if (d.isEmpty() || !any.isValid())
        return;
    const QString &s = m_buffer.textRef(m_caret.line);
    const int k = qBound(0, m_caret.column, int(s.size()));
    const qsizetype f = s.indexOf(any, k);
    const qsizetype r = s.isEmpty() ? -1 : s.lastIndexOf(any, qMin<qsizetype>(k, s.size() - 1));
    if (f < 0 && r < 0)
        return;
    // A tie goes to the delimiter on the left.
    const int i = int(f < 0 || (r >= 0 && k - r <= f - k) ? r : f);
    const int index = delimiterIndex(d, s[i]);
    if (index < 0)
        return;
    const int j = index / 2;
    const int direction = (j % 2 == 0) ? 1 : -1;
    const int pair = j & ~1;
    const QChar open = d[2 * pair + 1];
    const QRegularExpression mates(QLatin1Char('[') + d.mid(2 * pair, 4) + QLatin1Char(']'));
    first = QCodeBufferPosition(m_caret.line, direction > 0 ? i : i + 1);

    // Only this pair's characters count; other delimiters inside, balanced or not, do not.
    const int limit = limitToView ? m_visibleLines + 1 : INT_MAX;
    int depth = direction, line = m_caret.line, column = i;
    do {
        column += direction;
        if (!searchAcrossLines(mates, direction > 0, column, line, limit))
            return;
        depth += m_buffer.textRef(line)[column] == open ? 1 : -1;
    } while (depth != 0);
    second = QCodeBufferPosition(line, direction > 0 ? column + 1 : column);
    found = true;
}

void CodeEdit::moveToMatchingDelimiter(bool extend)
{
    QCodeBufferPosition first, second;
    bool found = false;
    findMate(first, second, false, found);
    if (!found) {
        QApplication::beep();
        return;
    }
    if (extend) {
        setSelection(QCodeBufferRange(first, second));
        moveTo(second, 0);
    } else {
        moveTo(second, ClearSelection);
    }
}

void CodeEdit::matchDelimiter()
{
    recordStep(101);
    moveToMatchingDelimiter(false);
}
void CodeEdit::matchDelimiterExtend()
{
    recordStep(102);
    moveToMatchingDelimiter(true);
}

void CodeEdit::updateMateMatch(QChar typed)
{
    if (mateMatchingMode(options) == NeverMatch || !m_parser || typed.isNull() || !m_parser->delimiters().contains(typed))
        return;
    bool found = false;
    findMate(m_mateOpenPos, m_mateClosePos, true, found);
    m_mateActive = false;
    if (!found)
        return;
    if (m_mateClosePos < m_mateOpenPos)
        std::swap(m_mateOpenPos, m_mateClosePos);
    const auto visible = [this](int line) { return m_topLine <= line && line < m_topLine + m_visibleLines; };
    if (!visible(m_mateOpenPos.line) || !visible(m_mateClosePos.line))
        return;
    // The later position stands just after the closing delimiter; the mark goes under it.
    m_mateClosePos.column -= 1;
    m_mateActive = true;
    updateText();
}

void CodeEdit::rearmMateMatch()
{
    if (!m_mateActive && mateMatchingMode(options) == AlwaysMatch)
        updateMateMatch(charAt(m_caret));
}

void CodeEdit::paintMateMarks(QPainter &p)
{
    if (!m_mateActive)
        return;
    paintMateMark(p, m_mateOpenPos);
    paintMateMark(p, m_mateClosePos);
}

// The painter's origin is the contents' top left.
void CodeEdit::paintMateMark(QPainter &p, const QCodeBufferPosition &position)
{
    const int row = position.line - m_topLine;
    if (row < 0 || row > m_visibleLines)
        return;
    const int column = toDisplayColumn(position).column - m_leftColumn;
    p.fillRect(QRect(gutterWidth() + column * m_charWidth, row * m_lineHeight + m_ascent + 2, m_charWidth, 2),
               Qt::darkGray);
}
