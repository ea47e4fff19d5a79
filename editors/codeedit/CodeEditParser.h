#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

#include "editors/codeedit/CodeEditWordTable.h"

// Colours one line at a time. parseLine copies a line of UTF-16 units into the caller's buffer with
// colour marks inserted and a terminating 0; the line state carries block comments and continued
// literals to the next line.
//
// Output format: a mark is two units, Mark and then a class 0..9; the text after it, up to the next
// mark or the terminating 0, is drawn in that class (text before the first mark is class 0). A text
// unit that would read as a mark or as the terminator is written as an escape: Mark, EscapedMark is
// the text unit 0xFFFE and Mark, EscapedNull the text unit 0. Any other unit after Mark is a class
// past 9 and draws as 0. So the terminator is the only bare 0, and text() gives back the input line.
class CodeEditParser
{
public:
    static constexpr char16_t Mark = 0xFFFE;
    static constexpr char16_t EscapedMark = 0xFFFE;
    static constexpr char16_t EscapedNull = 0xFFFF;
    static constexpr int ClassCount = 10;

    // The output buffer needs this many units for a line of `units` units (terminator excluded).
    static constexpr qsizetype outputBound(qsizetype units) { return units * 5 + 3; }

    CodeEditParser() = default;
    virtual ~CodeEditParser();

    // Colours `length` units from `line` (which may hold 0 and 0xFFFE as text) into `out`, which
    // holds at least outputBound(length) units, and returns the position past the terminator. A null
    // line writes only the terminator and leaves the state alone.
    virtual char16_t *parseLine(const char16_t *line, qsizetype length, char16_t *out) = 0;
    // The same for a 0-terminated line.
    char16_t *parseLine(const char16_t *line, char16_t *out);
    // The same with a buffer grown to the bound; returns the start of the output.
    const char16_t *parseLine(QStringView line, std::vector<char16_t> &buffer);

    // Bracket characters for delimiter matching, as the body of a regular-expression class.
    virtual QString delimiters() const;

    int state() const { return m_state; }
    void setState(int state) { m_state = state; }

    QStringList keywords() const { return m_keywords; }
    QStringList preprocessorWords() const { return m_preprocessorWords; }
    void setUserKeywords(const QStringList &words);

    // A stretch of parsed output: `length` text units from `column` in class `colourClass`.
    struct Stretch
    {
        qsizetype column;
        qsizetype length;
        int colourClass;
        bool operator==(const Stretch &o) const
        {
            return column == o.column && length == o.length && colourClass == o.colourClass;
        }
    };
    // The non-empty stretches of a parsed output, neighbours of one class joined.
    static QList<Stretch> stretches(const char16_t *out);
    // The text of a parsed output, marks removed and escapes read back.
    static QString text(const char16_t *out);

protected:
    // 3 for a word of the keyword or user keyword list, 6 for one of the preprocessor word list,
    // else 0. The lists are read into a table at the first look-up after they changed.
    int wordClass(const char16_t *word, qsizetype length) const;

    int m_state = 0;
    QStringList m_keywords;
    QStringList m_userKeywords;
    QStringList m_preprocessorWords;

private:
    mutable CodeEditWordTable m_words;
    mutable bool m_wordsBuilt = false;
};
