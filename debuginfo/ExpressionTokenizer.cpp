#include "debuginfo/ExpressionTokenizer.h"

#include "debuginfo/ExpressionType.h"
#include "foundation/Numbers.h"

#include <cerrno>
#include <cstdlib>

namespace {

struct TokenRow
{
    const char *pattern;
    int kind;
    int precedence;
};

constexpr TokenRow StandardTokens[] = {
#define EXPRESSION_TOKEN(pattern, kind, precedence) {pattern, kind, precedence},
#include "debuginfo/ExpressionTokens.def"
};

// Classes such as \s and \d take every character of their Unicode class, so that a non-breaking space
// of a Latin-1 text is white space.
QRegularExpression tokenPattern(const char *pattern)
{
    return QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::UseUnicodePropertiesOption);
}

} // namespace

namespace {

// The ASCII characters a match of the pattern can begin with, so that scanning tries only the
// patterns that may match there.
std::bitset<128> firstCharacters(const QRegularExpression &pattern)
{
    std::bitset<128> set;
    for (int c = 1; c < 128; ++c) {
        QRegularExpressionMatch m = pattern.match(QString(QChar(c)), 0, QRegularExpression::PartialPreferFirstMatch,
                                                  QRegularExpression::AnchorAtOffsetMatchOption);
        if (m.hasMatch() || m.hasPartialMatch())
            set.set(c);
    }
    return set;
}

} // namespace

void ExpressionTokenizer::addToken(const char *pattern, int kind, int precedence)
{
    m_patterns.push_back({tokenPattern(pattern), kind, precedence, {}});
    m_known = false;
}

void ExpressionTokenizer::addStandardTokens()
{
    int i = 0;
    for (const TokenRow &row : StandardTokens)
        m_patterns.push_back({tokenPattern(row.pattern), row.kind, row.precedence, {}, i++});
    m_known = false;
}

void ExpressionTokenizer::learnFirstCharacters()
{
    // The standard table is the same for every tokenizer of the process: its sets are worked out once.
    static const std::vector<std::bitset<128>> sets = [] {
        std::vector<std::bitset<128>> v;
        for (const TokenRow &row : StandardTokens)
            v.push_back(firstCharacters(tokenPattern(row.pattern)));
        return v;
    }();
    for (TokenPattern &p : m_patterns)
        if (!p.known) {
            p.firstCharacters = p.standard >= 0 ? sets[std::size_t(p.standard)] : firstCharacters(p.pattern);
            p.known = true;
        }
    m_known = true;
}

void ExpressionTokenizer::setText(const QString &text)
{
    m_text = text;
    m_position = 0;
    m_tokenStart = 0;
    m_kind = 0;
    m_tokenText.clear();
    next();
}

int ExpressionTokenizer::next()
{
    while (m_position < m_text.size()) {
        if (scan() != ExpressionToken::WhiteSpace)
            return m_kind;
    }
    m_tokenStart = m_position;
    m_tokenText.clear();
    m_kind = ExpressionToken::End;
    return m_kind;
}

int ExpressionTokenizer::scan()
{
    if (!m_known)
        learnFirstCharacters();
    const char16_t first = m_text.at(m_position).unicode();
    for (const TokenPattern &p : m_patterns) {
        if (first < 128 && !p.firstCharacters.test(first))
            continue;
        QRegularExpressionMatch m = p.pattern.match(m_text, m_position, QRegularExpression::NormalMatch,
                                                    QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch() || m.capturedLength() == 0)
            continue;
        m_tokenStart = m_position;
        m_tokenText = m.captured(0);
        m_precedence = p.precedence;
        m_position += static_cast<int>(m.capturedLength());
        m_kind = p.kind;
        return m_kind;
    }
    throw ParserException(QStringLiteral("unrecognised token: ") + m_text.mid(m_position));
}

std::int64_t ExpressionTokenizer::tokenInteger() const
{
    return parseInteger(tokenText().constData());
}

std::uint32_t ExpressionTokenizer::tokenUnsigned() const
{
    QByteArray text = tokenText();
    errno = 0;
    unsigned long long v = std::strtoull(text.constData(), nullptr, 0);
    if (errno == ERANGE || v > 0xffffffffull)
        return 0xffffffffu;
    return static_cast<std::uint32_t>(v);
}
