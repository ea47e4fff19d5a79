#pragma once

#include <QString>
#include <QStringList>

// Colours one line at a time. parseLine copies a 0-terminated line of UTF-16 units into the
// caller's buffer with colour marks inserted (mark = 0xFFFE followed by the class 0..9) and a
// terminating 0; the line state carries block comments and continued literals to the next line.
class CodeEditParser
{
public:
    static constexpr char16_t Mark = 0xFFFE;
    static constexpr int ClassCount = 10;

    // The output buffer needs this many units for a line of `units` units (terminator excluded).
    static constexpr int outputBound(int units) { return units * 5 + 3; }

    CodeEditParser() = default;
    virtual ~CodeEditParser();

    virtual char16_t *parseLine(const char16_t *line, char16_t *out) = 0;
    // Bracket characters for delimiter matching, as the body of a regular-expression class.
    virtual QString delimiters() const;

    int state() const { return m_state; }
    void setState(int state) { m_state = state; }

    QStringList keywords() const { return m_keywords; }
    QStringList preprocessorWords() const { return m_preprocessorWords; }
    void setUserKeywords(const QStringList &words) { m_userKeywords = words; }

protected:
    int m_state = 0;
    QStringList m_keywords;
    QStringList m_userKeywords;
    QStringList m_preprocessorWords;
};
