#include "ide/windows/toolcore/TextSearch.h"

#include "foundation/SearchText.h"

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

} // namespace

TextSearch::TextSearch(const QString &text, bool regularExpression, bool matchCase, bool wholeWord)
    : m_text(text), m_expression(makeSearchRegExp(text, regularExpression, matchCase)),
      m_regularExpression(regularExpression), m_matchCase(matchCase), m_wholeWord(wholeWord)
{
    m_expression.optimize();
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
        out[i] = static_cast<char>(unsigned(c - 'A') < 26u ? c | 0x20 : c);
    }
}

qsizetype TextSearch::findBytes(const char *data, qsizetype size, qsizetype from) const
{
    const qsizetype n = m_bytes.size();
    const char *needle = m_bytes.constData();
    while (from >= 0 && from + n <= size) {
        const void *hit = memmem(data + from, size_t(size - from), needle, size_t(n));
        if (!hit)
            return -1;
        const qsizetype at = static_cast<const char *>(hit) - data;
        if (!m_wholeWord)
            return at;
        const bool wordBefore = at > 0 && isWordByte(static_cast<unsigned char>(data[at - 1]));
        const bool wordAfter = at + n < size && isWordByte(static_cast<unsigned char>(data[at + n]));
        if (!wordBefore && !wordAfter)
            return at;
        from = at + 1;
    }
    return -1;
}
