#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

// What a search over documents and files looks for, compiled once per search: the find text (a
// literal unless regular expressions are on), its case sensitivity and whole-word matching. A line
// matches when it holds a match that counts: never an empty one, and with whole word only one
// whose neighbours are neither ASCII letters, digits nor '_'. Only a line's first such match
// matters.
class TextSearch
{
public:
    TextSearch() = default;
    TextSearch(const QString &text, bool regularExpression, bool matchCase, bool wholeWord);

    const QString &text() const { return m_text; }
    const QRegularExpression &expression() const { return m_expression; }
    bool isRegularExpression() const { return m_regularExpression; }
    bool matchCase() const { return m_matchCase; }
    bool wholeWord() const { return m_wholeWord; }

    // Index of the line's first match that counts; -1 when there is none.
    int indexIn(const QString &line) const;
    bool matches(const QString &line) const { return indexIn(line) >= 0; }

    // A literal of ASCII characters without line ends is matched on the raw bytes of a file: it
    // finds the same lines whether the file is read as UTF-8 or as Latin-1 (neither gives an
    // ASCII character for a byte above 0x7F), so a file without a match is never decoded.
    bool matchesBytes() const { return !m_bytes.isEmpty(); }
    // The needle in the case the bytes are compared in (lower case without match case).
    const QByteArray &bytePattern() const { return m_bytes; }
    // Offset of the first match that counts in data[from, size) of text whose lines end in '\n';
    // -1 when there is none. Without match case, ASCII letters match in either case; with whole
    // word a rejected match is retried one byte further.
    qsizetype findBytes(const char *data, qsizetype size, qsizetype from) const;
    // ASCII letters to lower case, the other bytes unchanged.
    static void foldCase(const char *data, qsizetype size, char *out);
    // Whether data holds needle, in any ASCII letter case when ignoreCase (needle then in lower
    // case), read in place: a quick test that spares a text without it the folding and the search
    // for its lines.
    static bool containsBytes(const char *data, qsizetype size, const QByteArray &needle, bool ignoreCase);
    // Offset of the first place at or after from where data holds needle, the same way; -1 when
    // there is none.
    static qsizetype indexOfBytes(const char *data, qsizetype size, qsizetype from, const QByteArray &needle,
                                  bool ignoreCase);

    // Whether a whole text may be scanned at once for the lines that could match, each then
    // searched alone: true unless the pattern holds a construct that can fail across a line end
    // where it would match within the line (lookarounds and other "(?" groups, \A, \z, \Z, \G,
    // \K, and "$" before a "\r" the line's text does not keep).
    bool scansWholeText(bool textHasCarriageReturn) const;
    // ASCII bytes every match of the expression contains (in lower case without match case);
    // empty when the pattern names none plainly. A file without them has no matching line.
    const QByteArray &requiredBytes() const { return m_required; }
    // The expression with "^" and "$" at every line end, for such a scan.
    const QRegularExpression &textExpression() const { return m_textExpression; }

private:
    QString m_text;
    QRegularExpression m_expression;
    QRegularExpression m_textExpression;
    QByteArray m_bytes;
    QByteArray m_required;
    bool m_regularExpression = false;
    bool m_matchCase = false;
    bool m_wholeWord = false;
};
