/*
 * Turns C and C++ text into token codes, choosing each branch by the first character's class from
 * a table built at compile time. nextToken loops until something yields a token; blanks, comments,
 * dropped words and unknown characters just send it round again. lineStart both counts a line and
 * swallows directives, so it has to run when a line feed is passed between tokens. The two share
 * the read position and the line counter, and a token's text is only a range in the buffer, which
 * therefore must stay unchanged.
 */
#include "ide/windows/toolcore/SourceBrowserLexer.h"

#include <array>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace {

// The values are separate bits because one character may carry two of them, and a single mask can
// test for several classes at once.
enum CharClass : unsigned char {
    Other = 0,
    Blank = 1,       // space, tab, vertical tab, form feed
    LineEnd = 2,     // line feed, carriage return (vertical tab and form feed never reach it)
    Punctuator = 4,  // ! & ( ) * + , - ; < = > ? [ ] ^ { } ~
    Letter = 8,      // A-Z a-z _
    Digit = 16,
    HexLetter = 32,  // A-F a-f
};

constexpr std::array<unsigned char, 256> makeClasses()
{
    std::array<unsigned char, 256> t{};
    t[' '] = t['\t'] = t[11] = t[12] = Blank;
    t['\n'] = t['\r'] = LineEnd;
    for (unsigned char c : std::string_view("!&()*+,-;<=>?[]^{}~"))
        t[c] = Punctuator;
    for (int c = 'a'; c <= 'z'; ++c)
        t[c] = t[c - 'a' + 'A'] = Letter;
    t['_'] = Letter;
    for (int c = '0'; c <= '9'; ++c)
        t[c] = Digit;
    for (int c = 'a'; c <= 'f'; ++c) {
        // The bit is added, not assigned, so that these letters stay word characters: 'b' ends up
        // as 8 + 32 = 40.
        t[c] |= HexLetter;
        t[c - 'a' + 'A'] |= HexLetter;
    }
    return t;
}

constexpr std::array<unsigned char, 256> classes = makeClasses();

// Plain char may be signed; without the cast a byte above 127 could become a negative index.
inline unsigned char classOf(char c) { return classes[static_cast<unsigned char>(c)]; }
inline bool isBlank(char c) { return classOf(c) & Blank; }
inline bool isWordChar(char c) { return classOf(c) & (Letter | Digit); }
inline bool isHex(char c) { return classOf(c) & (Digit | HexLetter); }
inline bool isOctal(char c) { return c >= '0' && c <= '7'; }

// Identifiers the scanner drops: it goes on with the token after them.
constexpr int Dropped = -1;

// Only a whole word matches, so "classes" is an Identifier and not Class. Dropped is negative and
// cannot collide with a token code.
int keyword(std::string_view word)
{
    using L = SourceBrowserLexer;
    static const std::unordered_map<std::string_view, int> words = {
        {"class", L::Class},
        {"extern", L::Extern},
        {"public", L::Public},
        {"signals", L::Public},
        {"protected", L::Protected},
        {"private", L::Private},
        {"const", L::Const},
        {"volatile", L::Volatile},
        {"union", L::Union},
        {"static", L::Static},
        {"virtual", L::Virtual},
        {"enum", L::Enum},
        {"typedef", L::Typedef},
        {"friend", L::Friend},
        {"struct", L::Struct},
        {"operator", L::Operator},
        {"template", L::Template},
        {"throw", L::Throw},
        {"namespace", L::Namespace},
        {"__interrupt", L::Interrupt},
        {"__zml_interrupt", L::Interrupt},
        {"__monitor", L::Interrupt},
        {"__toplevel", L::Interrupt},
        {"inline", Dropped},
        {"Q_OBJECT", Dropped},
        {"slots", Dropped},
    };
    const auto found = words.find(word);
    return found == words.end() ? L::Identifier : found->second;
}

} // namespace

SourceBrowserLexer::SourceBrowserLexer(const char *text)
    : m_buffer(QByteArray::fromRawData(text, qsizetype(std::strlen(text)))),
      m_position(text),
      m_end(text + m_buffer.size())
{
    // The counter starts at 0, so this call makes the first line number 1 and also skips a
    // directive that opens the text.
    lineStart();
}

// The position and end are taken from the copy, which relies on m_buffer being declared before
// them in the class.
SourceBrowserLexer::SourceBrowserLexer(const QByteArray &bytes)
    : m_buffer(bytes.constData(), bytes.size()), m_position(m_buffer.constData()), m_end(m_position + m_buffer.size())
{
    // QByteArray keeps a NUL after its bytes, so a look one character ahead never leaves the buffer.
    lineStart();
}

// At the start of each line: count it, and pass over preprocessor lines with their continuations.
void SourceBrowserLexer::lineStart()
{
    // Nothing is counted at the end of the text, so a final line feed does not add a line.
    while (m_position != m_end) {
        ++m_line;
        while (m_position != m_end && (*m_position == ' ' || *m_position == '\t'))
            ++m_position;
        if (m_position == m_end || *m_position != '#')
            return;
        while (m_position != m_end) {
            const char c = *m_position++;
            if (c == '\\' && m_position != m_end && *m_position == '\n') {
                ++m_position;
                ++m_line;
            } else if (c == '\n') {
                break;
            }
        }
    }
}

// After the opening quote: up to and through the closing quote, or up to the line end (left for
// the next token) or the text's end.
void SourceBrowserLexer::skipLiteral(char quote)
{
    while (m_position != m_end) {
        const char c = *m_position;
        if (c == quote) {
            ++m_position;
            return;
        }
        if (c == '\n')
            return;
        ++m_position;
        if (c != '\\' || m_position == m_end || *m_position == '\n')
            continue;
        // Taking the escaped character here is what keeps an escaped quote from closing the
        // literal.
        const char escaped = *m_position++;
        if (isOctal(escaped)) {
            // An octal escape has at most three digits and the first is already taken: of \1012
            // the escape is \101, and the 2 is an ordinary character.
            for (int i = 0; i < 2 && m_position != m_end && isOctal(*m_position); ++i)
                ++m_position;
        } else if (escaped == 'x') {
            // A hex escape takes as many hex digits as follow. With none, one other character is
            // taken, but never the quote or line feed that ends the literal.
            if (m_position != m_end && isHex(*m_position)) {
                while (m_position != m_end && isHex(*m_position))
                    ++m_position;
            } else if (m_position != m_end && *m_position != quote && *m_position != '\n') {
                ++m_position;
            }
        }
    }
}

bool SourceBrowserLexer::textIs(const char *word) const
{
    const size_t length = std::strlen(word);
    // The token is not NUL-terminated, so the lengths are compared first; that also keeps "class"
    // from matching the start of "classes".
    return size_t(m_textLength) == length && std::memcmp(m_textBegin, word, length) == 0;
}

int SourceBrowserLexer::nextToken()
{
    for (;;) {
        while (m_position != m_end && isBlank(*m_position))
            ++m_position;
        // Set afresh on each round, before the token is read, so a string that runs over several
        // lines reports the line it begins on.
        m_tokenLine = m_line;
        if (m_position == m_end) {
            // The position stays at the end, so further calls return End again with empty text.
            setText(m_end);
            return End;
        }
        const char *begin = m_position;
        const char c = *m_position++;
        const unsigned char cls = classOf(c);
        if (cls & LineEnd) {
            lineStart();
            continue;
        }
        if (cls & Punctuator) {
            setText(begin);
            // The character's own code is below 256, where the named tokens begin, so the two
            // ranges cannot clash.
            return static_cast<unsigned char>(c);
        }
        if (cls & Digit) {
            // Letters are taken along, so 0x1FuL is one token; a dot is not, so 1.5 comes as
            // Number, '.', Number.
            while (m_position != m_end && isWordChar(*m_position))
                ++m_position;
            setText(begin);
            return Number;
        }
        // This test has to precede the letter branch, which would otherwise return the L as an
        // identifier. The token's text still begins at the L.
        const bool wide = c == 'L' && (*m_position == '\'' || *m_position == '"');
        const char quote = wide ? *m_position++ : c;
        if (quote == '\'') {
            skipLiteral('\'');
            setText(begin);
            return Number;
        }
        if (quote == '"') {
            skipLiteral('"');
            // Literals apart only by blanks and line breaks are one token.
            const char *last = m_position;
            for (;;) {
                // Finding out whether another literal follows moves the position past blanks and
                // lines. The end of the last literal is remembered in "last", so that this
                // trailing space stays out of the text.
                while (m_position != m_end && (isBlank(*m_position) || *m_position == '\n')) {
                    if (*m_position++ == '\n')
                        lineStart();
                }
                if (m_position == m_end || *m_position != '"')
                    break;
                ++m_position;
                skipLiteral('"');
                last = m_position;
            }
            setText(begin, last);
            return String;
        }
        if (cls & Letter) {
            while (m_position != m_end && isWordChar(*m_position))
                ++m_position;
            const int code = keyword(std::string_view(begin, size_t(m_position - begin)));
            if (code == Dropped)
                continue;
            setText(begin);
            return code;
        }
        switch (c) {
        case '.':
            // The second character is read only when the first is a dot, so the look ahead stops
            // at the terminating NUL.
            if (m_position[0] == '.' && m_position[1] == '.') {
                m_position += 2;
                setText(begin);
                return Ellipsis;
            }
            setText(begin);
            return '.';
        case ':':
            if (*m_position == ':') {
                ++m_position;
                setText(begin);
                return Scope;
            }
            setText(begin);
            return ':';
        case '/':
            if (*m_position == '/') {
                // The line feed is left for the next round, which passes it to lineStart.
                while (m_position != m_end && *m_position != '\n')
                    ++m_position;
                continue;
            }
            if (*m_position == '*') {
                m_commentLine = m_line;
                const char *start = ++m_position;
                while (m_position != m_end && !(m_position[0] == '*' && m_position[1] == '/')) {
                    // Lines inside a comment are counted here and not through lineStart, so a #
                    // opening one of them is not taken for a directive.
                    if (*m_position == '\n')
                        ++m_line;
                    ++m_position;
                }
                m_commentText = QString::fromLatin1(start, m_position - start);
                // An unterminated comment runs to the end of the text, where there is no closing
                // mark to step over.
                if (m_position != m_end)
                    m_position += 2;
                continue;
            }
            setText(begin);
            return '/';
        default:
            // number signs, dollars, percents, at signs, backslashes, bars, control characters and
            // bytes above 126
            continue;
        }
    }
}
