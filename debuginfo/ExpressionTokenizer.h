#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <bitset>
#include <cstdint>
#include <vector>

// Token kinds of the debug expression language (ExpressionTokens.def).
namespace ExpressionToken {
enum Kind : int {
    End = 0, WhiteSpace = 2, Decimal = 3, Hexadecimal = 4, FloatNumber = 5, String = 7, Identifier = 8,
    Register = 9, Semicolon = 10, Colon = 11, Scope = 12, OpenParen = 13, CloseParen = 14, OpenBracket = 15,
    CloseBracket = 16, OpenBrace = 17, CloseBrace = 18, Dot = 19, Arrow = 20, Increment = 21, Decrement = 22,
    BitNot = 23, LogicalNot = 24, Star = 25, Slash = 26, Percent = 27, Plus = 28, Minus = 29, ShiftLeft = 30,
    ShiftRight = 31, UnsignedShiftRight = 32, Less = 33, LessEqual = 34, Greater = 35, GreaterEqual = 36,
    Equal = 37, NotEqual = 38, Ampersand = 39, Caret = 40, Bar = 41, AndAnd = 42, OrOr = 43, Question = 44,
    Assign = 45, PlusAssign = 46, MinusAssign = 47, StarAssign = 48, SlashAssign = 49, PercentAssign = 50,
    ShiftRightAssign = 51, ShiftLeftAssign = 52, UnsignedShiftRightAssign = 53, AndAssign = 54,
    XorAssign = 55, OrAssign = 56, Comma = 57
};
}

struct TokenPattern
{
    QRegularExpression pattern;
    int kind;
    int precedence;
    std::bitset<128> firstCharacters; // ASCII characters a match can begin with (once known)
    int standard = -1;                 // its row of the standard table, whose sets are the process's
    bool known = false;                // firstCharacters worked out (at the first scan)
};

// Splits a text into tokens by a table of patterns tried in order at the current position.
class ExpressionTokenizer
{
public:
    ExpressionTokenizer() = default;

    void addToken(const char *pattern, int kind, int precedence);
    // The debugger's table (ExpressionTokens.def).
    void addStandardTokens();
    void clear() { m_patterns.clear(); }

    // Position 0, then the first token; throws "unrecognised token: " on a bad first token.
    void setText(const QString &text);
    int next();

    int kind() const { return m_kind; }
    int precedence() const { return m_precedence; }
    int position() const { return m_position; }
    // Offset at which the current token begins.
    int tokenStart() const { return m_tokenStart; }
    QByteArray tokenText() const { return m_tokenText.toLatin1(); }
    const QString &tokenString() const { return m_tokenText; }
    const QString &text() const { return m_text; }
    bool tokenIs(const char *text) const { return m_tokenText == QLatin1String(text); }
    std::int64_t tokenInteger() const;
    std::uint32_t tokenUnsigned() const;

private:
    int scan();
    // The first characters of the patterns not yet known: the first scan works them out, so that a
    // tokenizer that never scans costs no matching.
    void learnFirstCharacters();

    int m_kind = 0;
    int m_precedence = 10;
    int m_position = 0;
    int m_tokenStart = 0;
    QString m_text;
    QString m_tokenText;
    std::vector<TokenPattern> m_patterns;
    bool m_known = true;   // every pattern's firstCharacters known
};
