#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class CodeEditParser;

// A position in a buffer: 0-based line and UTF-16 unit of that line's text. The column may lie
// past the end of the line.
struct QCodeBufferPosition
{
    int line = 0;
    int column = 0;

    QCodeBufferPosition() = default;
    QCodeBufferPosition(int l, int c) : line(l), column(c) {}

    bool operator==(const QCodeBufferPosition &o) const { return line == o.line && column == o.column; }
    bool operator!=(const QCodeBufferPosition &o) const { return !(*this == o); }
    bool operator<(const QCodeBufferPosition &o) const
    {
        return line < o.line || (line == o.line && column < o.column);
    }
    bool operator<=(const QCodeBufferPosition &o) const { return !(o < *this); }
    bool operator>(const QCodeBufferPosition &o) const { return o < *this; }
    bool operator>=(const QCodeBufferPosition &o) const { return !(*this < o); }
};

// An unordered pair of positions (a selection); ordered() gives begin <= end.
struct QCodeBufferRange
{
    QCodeBufferPosition anchor;
    QCodeBufferPosition end;

    QCodeBufferRange() = default;
    QCodeBufferRange(const QCodeBufferPosition &a, const QCodeBufferPosition &e) : anchor(a), end(e) {}
    QCodeBufferPosition begin() const { return anchor < end ? anchor : end; }
    QCodeBufferPosition last() const { return anchor < end ? end : anchor; }
};

// One line: its text without terminator, the editor layers' flags word, and the colouring
// parser's state at the line start (-1 = not known).
struct QCodeLine
{
    QString text;
    int flags = 0;
    int state = -1;
    // Number shown in the hexadecimal line-number mode, cached by the painter (-1 none).
    int number = -1;

    QCodeLine() = default;
    explicit QCodeLine(const QString &t) : text(t) {}
    explicit QCodeLine(QString &&t) : text(std::move(t)) {}
};
Q_DECLARE_TYPEINFO(QCodeLine, Q_RELOCATABLE_TYPE);

// The line store of one editor. It knows nothing of undo, caret or painting and emits nothing.
//
// Line states are brought up to date lazily: every line below staleFrom() holds its true start
// state; at and after it a line holds either -1 (recompute from the line before) or the state it
// had before the last edits, which stays trusted until the propagation of an edit reaches it.
// updateStates(last) does only the work that lines 0..last need, so an edit that opens a comment
// at the top of a long file costs the lines painted, not the whole file.
class QCodeBuffer
{
public:
    QCodeBuffer() = default;

    CodeEditParser *parser() const { return m_parser; }
    void setParser(CodeEditParser *parser);

    int lineCount() const { return int(m_lines.size()); }
    QString text(int line) const;
    // The line's text without a copy; an empty string for indexes out of range.
    const QString &textRef(int line) const;
    int lineLength(int line) const;
    int flags(int line) const;
    void setFlags(int line, int flags);

    // Line access through the cursor; pointers stay valid until the next structural change.
    QCodeLine *line(int index);
    QCodeLine *first();
    QCodeLine *next();
    QCodeLine *previous();
    int cursorIndex() const { return m_cursor; }

    QString text(const QCodeBufferPosition &begin, const QCodeBufferPosition &end) const;
    QString text(const QCodeBufferRange &range) const { return text(range.begin(), range.last()); }
    QCodeBufferPosition nextPosition(const QCodeBufferPosition &pos, bool wrap) const;
    QCodeBufferPosition previousPosition(const QCodeBufferPosition &pos, bool wrap) const;

    void setLine(int index, const QString &text);
    void append(const QString &text);
    void append(QString &&text);
    // Replaces every line with these, as a load does.
    void setLines(QList<QCodeLine> &&lines);
    void reserve(int lines) { m_lines.reserve(lines); }
    QCodeBufferPosition insert(const QCodeBufferPosition &pos, const QString &text);
    // Where insert(at, text) ends, without inserting.
    static QCodeBufferPosition endOfText(const QCodeBufferPosition &at, const QString &text);
    void remove(const QCodeBufferPosition &begin, const QCodeBufferPosition &end);
    void clear();

    bool isStale() const { return m_stale; }
    // Brings the start states of lines 0..lastLine up to date (all lines without an argument).
    void updateStates(int lastLine = -1);
    int staleFrom() const { return m_staleFrom; }
    // Lines the parser ran over since construction, for tests of the incremental update.
    qint64 parsedLines() const { return m_parsedLines; }

private:
    void markStale(int line);
    int parseState(int line, int startState);

    CodeEditParser *m_parser = nullptr;
    QList<QCodeLine> m_lines;
    int m_cursor = 0;
    bool m_stale = false;
    int m_staleFrom = 0;
    qint64 m_parsedLines = 0;
};

// Display columns: tabs expand to the next multiple of tabSize.
int toDisplayColumn(const QString &line, int column, int tabSize);
int fromDisplayColumn(const QString &line, int displayColumn, int tabSize);

// The parser's scratch output buffer shared by every buffer and painter, grown on demand.
char16_t *codeEditParseBuffer(int units);
