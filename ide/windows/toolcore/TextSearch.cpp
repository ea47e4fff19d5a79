/*
 * Matches one search text in two ways: with a regular expression on decoded lines and, for an
 * ASCII literal, by comparing raw bytes. The constructor prepares the byte needles once, in lower
 * case when case is ignored; the byte searches then fold the data alone, so a needle handed to
 * them must already be folded. For a regular expression it instead extracts a literal that lets a
 * caller rule out a text before running the expression.
 */
#include "ide/windows/toolcore/TextSearch.h"

#include "foundation/SearchText.h"

#include <cstdint>
#include <cstring>

namespace {

bool isWordByte(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool isPlainAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80 || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return false;
    }
    return true;
}

// The longest run of plain characters at the pattern's top level that no quantifier makes optional;
// none when a top-level alternative or a "(?" group could do without it.
QString requiredLiteral(const QString &pattern, bool matchCase)
{
    if (pattern.contains(QLatin1String("(?")))
        return QString();
    QString best;
    QString run;
    // Ties keep the earlier run. In "abc?de" the c is followed by a quantifier, so the run ends as
    // "ab"; "de" is no longer than that and "ab" is returned.
    auto endRun = [&] {
        if (run.size() > best.size())
            best = run;
        run.clear();
    };
    const QString quantifiers = QStringLiteral("?*+{");
    int depth = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        const QChar next = i + 1 < pattern.size() ? pattern.at(i + 1) : QChar();
        if (c == QLatin1Char('\\')) {
            endRun();
            ++i;
            continue;
        }
        if (c == QLatin1Char('[')) {
            endRun();
            // Past the class: a ']' first in it is a member.
            qsizetype j = i + 1;
            if (j < pattern.size() && pattern.at(j) == QLatin1Char('^'))
                ++j;
            if (j < pattern.size() && pattern.at(j) == QLatin1Char(']'))
                ++j;
            // A backslash takes the next character with it, so "\]" does not end the class. An
            // unclosed class runs to the end of the pattern and ends the scan.
            while (j < pattern.size() && pattern.at(j) != QLatin1Char(']'))
                j += pattern.at(j) == QLatin1Char('\\') ? 2 : 1;
            i = j;
            continue;
        }
        if (c == QLatin1Char('(')) {
            endRun();
            ++depth;
            continue;
        }
        if (c == QLatin1Char(')')) {
            endRun();
            --depth;
            continue;
        }
        // The braces are skipped whole so that the digits of "{2,3}" are not taken for text to be
        // found.
        if (c == QLatin1Char('{')) {
            endRun();
            while (i < pattern.size() && pattern.at(i) != QLatin1Char('}'))
                ++i;
            continue;
        }
        // Text inside a group is not collected, and a '|' there does not matter to the top level.
        // Classes and escapes are handled before this test so that a ')' within them leaves the
        // depth alone.
        if (depth > 0)
            continue;
        if (c == QLatin1Char('|'))
            return QString();
        // Without match case, k and s also match letters beyond ASCII.
        const bool plain = c.unicode() < 0x80
            && (c.isLetterOrNumber() || QStringLiteral("_ -=:;,'\"<>/!@#%&~`").contains(c))
            && (matchCase || !QStringLiteral("kKsS").contains(c));
        if (!plain || quantifiers.contains(next)) {
            endRun();
            // A quantified group or class leaves what came before it required; a quantified
            // character drops out with the run it ended.
            continue;
        }
        run += c;
    }
    endRun();
    return best;
}

} // namespace

TextSearch::TextSearch(const QString &text, bool regularExpression, bool matchCase, bool wholeWord)
    : m_text(text), m_expression(makeSearchRegExp(text, regularExpression, matchCase)),
      m_regularExpression(regularExpression), m_matchCase(matchCase), m_wholeWord(wholeWord)
{
    m_expression.optimize();
    // The copy differs in one option: '^' and '$' also match at the line ends inside a text.
    m_textExpression = m_expression;
    m_textExpression.setPatternOptions(m_expression.patternOptions() | QRegularExpression::MultilineOption);
    m_textExpression.optimize();
    if (regularExpression) {
        // The literal holds characters below 0x80, so the conversion loses nothing.
        m_required = requiredLiteral(text, matchCase).toLatin1();
        if (!matchCase)
            foldCase(m_required.constData(), m_required.size(), m_required.data());
    }
    // Without an empty needle to guard against, matchesBytes could not tell "no byte search" from
    // a real one; an empty text therefore leaves m_bytes empty.
    if (!regularExpression && !text.isEmpty() && isPlainAscii(text)) {
        m_bytes = text.toLatin1();
        if (!matchCase)
            foldCase(m_bytes.constData(), m_bytes.size(), m_bytes.data());
    }
}

int TextSearch::indexIn(const QString &line) const
{
    QString matched;
    return findText(m_expression, line, 0, true, m_wholeWord, matched);
}

void TextSearch::foldCase(const char *data, qsizetype size, char *out)
{
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        // One unsigned comparison tests both ends of the range: '@' gives -1, which wraps to a
        // huge number and fails, while 'A' gives 0 and becomes 'a'. Each byte depends on its own
        // index alone, so out may be data itself.
        out[i] = static_cast<char>(unsigned(c - 'A') < 26u ? c | 0x20 : c);
    }
}

namespace {

// Offset of the first start at or after from where data holds needle (in lower case and compared
// with folded data when Fold), or -1; sixteen starts are tested at a time, and those whose first and
// last bytes fit are compared in full.
template <bool Fold>
qsizetype find(const unsigned char *p, qsizetype size, qsizetype from, const unsigned char *needle, qsizetype n)
{
    const auto fold = [](unsigned char c) {
        return Fold && unsigned(c - 'A') < 26u ? unsigned(c | 0x20) : unsigned(c);
    };
    // Compares the inner bytes; callers have already matched the first and the last. For a needle
    // of one or two bytes there is nothing left to compare.
    const auto equalAt = [&](qsizetype at) {
        for (qsizetype k = 1; k + 1 < n; ++k) {
            if (fold(p[at + k]) != needle[k])
                return false;
        }
        return true;
    };
    typedef unsigned char Bytes __attribute__((vector_size(16)));
    const Bytes first = Bytes{} + needle[0];
    const Bytes final = Bytes{} + needle[n - 1];
    const Bytes upperA = Bytes{} + 'A';
    const Bytes letters = Bytes{} + 25;
    const Bytes lowerBit = Bytes{} + 0x20;
    const auto foldBytes = [&](Bytes v) {
        // A true lane of the comparison has all bits set, so the mask leaves 0x20 in the lanes
        // holding capitals and 0 in the others.
        if constexpr (Fold)
            return v | (Bytes((v - upperA) <= letters) & lowerBit);
        else
            return v;
    };
    const qsizetype last = size - n;  // the last start
    qsizetype i = from;
    // The bound keeps all sixteen starts valid and the tail load inside the data. With size 100
    // and n 5, last is 95 and the highest i is 80; the tail then covers bytes 84 to 99.
    for (; i + 15 <= last; i += 16) {
        Bytes head;
        Bytes tail;
        // Copying allows a load from any address, aligned or not.
        std::memcpy(&head, p + i, sizeof head);
        std::memcpy(&tail, p + i + n - 1, sizeof tail);
        const Bytes hit = Bytes(foldBytes(head) == first) & Bytes(foldBytes(tail) == final);
        std::uint64_t halves[2];
        std::memcpy(halves, &hit, sizeof halves);
        // Both halves zero means that none of the sixteen starts fits at its two ends.
        if (!(halves[0] | halves[1]))
            continue;
        // Lanes are tried in rising order, so the lowest match is the one returned.
        for (int j = 0; j < 16; ++j) {
            if (hit[j] && equalAt(i + j))
                return i + j;
        }
    }
    // The fewer than sixteen starts that remain, or all of them in a short text, are tested
    // singly.
    for (; i <= last; ++i) {
        if (fold(p[i]) == needle[0] && fold(p[i + n - 1]) == needle[n - 1] && equalAt(i))
            return i;
    }
    return -1;
}

} // namespace

qsizetype TextSearch::indexOfBytes(const char *data, qsizetype size, qsizetype from, const QByteArray &needle,
                                   bool ignoreCase)
{
    const qsizetype n = needle.size();
    if (from < 0 || from > size)
        return -1;
    // An empty needle is found at once, even at the very end; find itself needs at least one byte.
    if (n == 0)
        return from;
    if (size - from < n)
        return -1;
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const auto *bytes = reinterpret_cast<const unsigned char *>(needle.constData());
    return ignoreCase ? find<true>(p, size, from, bytes, n) : find<false>(p, size, from, bytes, n);
}

bool TextSearch::containsBytes(const char *data, qsizetype size, const QByteArray &needle, bool ignoreCase)
{
    return indexOfBytes(data, size, 0, needle, ignoreCase) >= 0;
}

bool TextSearch::scansWholeText(bool textHasCarriageReturn) const
{
    const QString pattern = m_expression.pattern();
    if (!m_expression.isValid() || pattern.contains(QLatin1String("(?")))
        return false;
    // An escaped '$' or one in a class counts too; that merely gives up the whole-text scan.
    if (textHasCarriageReturn && pattern.contains(QLatin1Char('$')))
        return false;
    for (qsizetype i = 0; i + 1 < pattern.size(); ++i) {
        if (pattern.at(i) != QLatin1Char('\\'))
            continue;
        if (QStringLiteral("AzZGK").contains(pattern.at(i + 1)))
            return false;
        // Steps over the escaped character, so that in "\\A" the second backslash does not make an
        // escape of the A.
        ++i;
    }
    return true;
}

qsizetype TextSearch::findBytes(const char *data, qsizetype size, qsizetype from) const
{
    const qsizetype n = m_bytes.size();
    while (from >= 0 && from + n <= size) {
        const qsizetype at = indexOfBytes(data, size, from, m_bytes, !m_matchCase);
        if (at < 0)
            return -1;
        if (!m_wholeWord)
            return at;
        // The neighbour is looked up in the whole data, so a byte before from still counts. Bytes
        // above 0x7F are not word bytes.
        const bool wordBefore = at > 0 && isWordByte(static_cast<unsigned char>(data[at - 1]));
        const bool wordAfter = at + n < size && isWordByte(static_cast<unsigned char>(data[at + n]));
        if (!wordBefore && !wordAfter)
            return at;
        // One byte on, not the needle's length, as matches may overlap: whole word "a-a" in
        // "xa-a-a" is rejected at 1 because of the x and accepted at 3.
        from = at + 1;
    }
    return -1;
}
