/*
 * Turns script source text into tokens for the compiler, one per call to nextToken. The
 * constructor builds the keyword map and a character class table, and setSource then rewinds the
 * scan state for each new text. nextToken skips blanks and comments, matches operators itself and
 * hands names, numbers and strings to the read methods, which all advance the shared position.
 * Those leave their payload in tokenValue: an index into the number pool of currentCode for a
 * number, an interned atom pointer for an identifier or string. currentCode must therefore be set
 * before a number is scanned or peeked at.
 */
#include "script/ESCompiler.h"
#include "script/ESContext.h"
#include "script/ESNumberText.h"

#include <cmath>

namespace {
// Bits that combine in charClass: 'e' carries Lower, ExpLetter and HexDigit, so 0x61. nextToken
// and readIdentifier test them with the literal masks 0x07 (may start a name) and 0x0F (may
// continue one), so renumbering the first four bits means changing those masks too.
enum CharClass : uint32_t {
    Lower = 0x01, Upper = 0x02, IdStart = 0x04, Digit = 0x08, Sign = 0x10, ExpLetter = 0x20, HexDigit = 0x40,
    OctDigit = 0x80,
};

struct Keyword
{
    const char *text;
    int kind;
};
// Matched against the whole word and case-sensitively, so "While" or "format" is an ordinary
// identifier.
const Keyword keywordTable[] = {
    {"break", TOK_BREAK}, {"case", TOK_CASE}, {"catch", TOK_CATCH}, {"class", TOK_CLASS}, {"const", TOK_CONST},
    {"continue", TOK_CONTINUE}, {"debugger", TOK_DEBUGGER}, {"default", TOK_DEFAULT}, {"delete", TOK_DELETE},
    {"do", TOK_DO}, {"else", TOK_ELSE}, {"enum", TOK_ENUM}, {"export", TOK_EXPORT}, {"extends", TOK_EXTENDS},
    {"finally", TOK_FINALLY}, {"for", TOK_FOR}, {"function", TOK_FUNCTION}, {"if", TOK_IF}, {"import", TOK_IMPORT},
    {"in", TOK_IN}, {"new", TOK_NEW}, {"return", TOK_RETURN}, {"super", TOK_SUPER}, {"switch", TOK_SWITCH},
    {"this", TOK_THIS}, {"throw", TOK_THROW}, {"try", TOK_TRY}, {"typeof", TOK_TYPEOF}, {"var", TOK_VAR},
    {"void", TOK_VOID}, {"while", TOK_WHILE}, {"with", TOK_WITH}, {"true", TOK_TRUE}, {"false", TOK_FALSE},
    {"null", TOK_NULL},
};

struct NamedKind
{
    int kind;
    const char *text;
};
// Texts for messages only; scanning doesn't consult this table. tokenName takes the first entry
// with a matching kind, and several kinds may share a text, as TOK_INC and NODE_POSTINC share
// "++".
const NamedKind displayTable[] = {
    {TOK_EOF, "end of input"}, {TOK_AND_ASSIGN, "&="}, {TOK_OR_ASSIGN, "|="}, {TOK_XOR_ASSIGN, "^="},
    {TOK_SHL_ASSIGN, "<<="}, {TOK_SHR_ASSIGN, ">>="}, {TOK_USHR_ASSIGN, ">>>="}, {TOK_ADD_ASSIGN, "+="},
    {TOK_SUB_ASSIGN, "-="}, {TOK_MUL_ASSIGN, "*="}, {TOK_DIV_ASSIGN, "/="}, {TOK_MOD_ASSIGN, "%="},
    {TOK_OR, "||"}, {TOK_AND, "&&"}, {TOK_STRICT_EQ, "==="}, {TOK_STRICT_NE, "!=="}, {TOK_EQ, "=="},
    {TOK_NE, "!="}, {TOK_LE, "<="}, {TOK_GE, ">="}, {TOK_SHL, "<<"}, {TOK_SHR, ">>"}, {TOK_USHR, ">>>"},
    {TOK_INC, "++"}, {TOK_DEC, "--"}, {TOK_NUMBER, "a number"}, {0x9a, "0"}, {0x9b, "1"}, {0x9c, "2"},
    {0x9d, "3"}, {TOK_IDENT, "an identifier"}, {TOK_STRING, "a string"}, {TOK_THIS, "this"},
    {TOK_TYPEOF, "typeof"}, {TOK_DELETE, "delete"}, {TOK_VOID, "void"}, {TOK_WHILE, "while"}, {TOK_FOR, "for"},
    {TOK_BREAK, "break"}, {TOK_CONTINUE, "continue"}, {TOK_WITH, "with"}, {TOK_RETURN, "return"},
    {TOK_FUNCTION, "function"}, {TOK_VAR, "var"}, {TOK_IF, "if"}, {TOK_ELSE, "else"}, {TOK_IN, "in"},
    {TOK_NEW, "new"}, {TOK_CASE, "case"}, {TOK_DEFAULT, "default"}, {TOK_SWITCH, "switch"},
    {NODE_LINE, "#line"}, {NODE_COL, "#col"}, {NODE_POSTINC, "++"}, {NODE_POSTDEC, "--"}, {NODE_NEG, "-"},
    {NODE_PLUS, "+"}, {NODE_CALL, "call"}, {NODE_NEWCALL, "newcall"}, {NODE_FORIN, "forin"},
    {NODE_FORVAR, "forvar"}, {NODE_FORVARIN, "forvarin"}, {NODE_ARRAYINIT, "arrayinit"},
    {NODE_OBJECTINIT, "objectinit"}, {TOK_CATCH, "catch"}, {TOK_CLASS, "class"}, {TOK_CONST, "const"},
    {TOK_DEBUGGER, "debugger"}, {TOK_DO, "do"}, {TOK_ENUM, "enum"}, {TOK_EXPORT, "export"},
    {TOK_EXTENDS, "extends"}, {TOK_FINALLY, "finally"}, {TOK_IMPORT, "import"}, {TOK_SUPER, "super"},
    {TOK_THROW, "throw"}, {TOK_TRY, "try"}, {NODE_TRY_CATCH, "try-catch"}, {NODE_TRY_FINALLY, "try-finally"},
    {NODE_TRY_CATCH_FINALLY, "try-catch-finally"},
};
} // namespace

// Both tables depend on nothing in the source, so they are filled once here and setSource leaves
// them alone.
ESCompiler::ESCompiler(ESContext *c) : context(c)
{
    for (const Keyword &k : keywordTable)
        keywords.insert(QString::fromLatin1(k.text), k.kind);
    // Covers all 256 entries so that none stays unset; those above ASCII get 0, which is why a
    // letter such as 'é' can't be part of a name. Callers must check c < 256 before indexing.
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t cls = 0;
        if (i >= 'a' && i <= 'z')
            cls |= Lower;
        if (i >= 'A' && i <= 'Z')
            cls |= Upper;
        if (i == '$' || i == '_')
            cls |= IdStart;
        if (i >= '0' && i <= '9')
            cls |= Digit | HexDigit;
        if (i == '+' || i == '-')
            cls |= Sign;
        if (i == 'e' || i == 'E')
            cls |= ExpLetter;
        if ((i >= 'a' && i <= 'f') || (i >= 'A' && i <= 'F'))
            cls |= HexDigit;
        if (i >= '0' && i <= '7')
            cls |= OctDigit;
        charClass[i] = cls;
    }
}

// Must run before the first token is asked for. Clearing pushedBack matters when a compiler is
// used again: a token peeked from the previous text would otherwise come out as the first one of
// this text.
void ESCompiler::setSource(const QString &text)
{
    source = text;
    // Positions are 32-bit and signed, so the text has to be shorter than 2^31 characters.
    length = int32_t(text.size());
    position = 0;
    line = 1;
    pushedBack = -1;
    newlineBefore = false;
    functionDepth = 0;
    withDepth = 0;
}

QString ESCompiler::tokenName(int kind) const
{
    for (const NamedKind &n : displayTable)
        if (n.kind == kind)
            return QString::fromLatin1(n.text);
    // Single-character tokens use their own character code as their kind, so 59 gives ";". Kinds
    // from 0x80 up that the table lacks fall through to the numbered form, such as "token<200>".
    if (kind < 0x80)
        return QString(QChar(kind));
    return QStringLiteral("token<%1>").arg(kind);
}

// Callers count on this not returning: readStringLiteral, for one, would go on to read past the
// end of the source. The line reported is where scanning has got to, which can be beyond the token
// the parser is working on if one was peeked.
void ESCompiler::syntaxError(const QString &message)
{
    context->currentLine = uint32_t(line);
    context->throwSyntaxError(message);
}

// Scans at most one token ahead and holds it in pushedBack, where -1 means none. The scan also
// overwrites tokenValue and newlineBefore, so the current token's value has to be saved before
// peeking if it is still needed.
int ESCompiler::peekToken()
{
    if (pushedBack == -1)
        pushedBack = nextToken();
    return pushedBack;
}

// Consumes the token whether or not it matches.
void ESCompiler::expect(int kind)
{
    int t = nextToken();
    if (t != kind)
        syntaxError(QStringLiteral("expected %1 found %2").arg(tokenName(kind), tokenName(t)));
}

// Equal constants share one slot, found by a linear search, so "1" and "1.0" get the same index.
// NaN compares unequal to itself and therefore takes a new slot each time.
uint32_t ESCompiler::addNumber(double value)
{
    std::vector<double> &n = currentCode->numbers;
    for (size_t i = 0; i < n.size(); ++i)
        if (n[i] == value)
            return uint32_t(i);
    n.push_back(value);
    return uint32_t(n.size() - 1);
}

int ESCompiler::nextToken()
{
    // newlineBefore is left alone here: it was set when this token was scanned by peekToken and
    // still describes it.
    if (pushedBack != -1) {
        int t = pushedBack;
        pushedBack = -1;
        return t;
    }
    // Tells the parser whether a line break was skipped ahead of the token about to be returned,
    // so it starts afresh for each scan.
    newlineBefore = false;
    while (position < length) {
        const QChar qc = source[position++];
        const char16_t c = qc.unicode();
        // The 0 given at the end of the source matches no operator character, so the cases below
        // need no bounds checks of their own.
        auto next = [&]() -> char16_t { return position < length ? source[position].unicode() : 0; };
        // Consumes the next character only when it is the wanted one. The operator cases chain
        // these to find the longest match: ">>>=" fails '=', takes '>', fails '=', takes '>',
        // takes '=' and ends as TOK_USHR_ASSIGN.
        auto take = [&](char16_t want) {
            if (next() == want) {
                ++position;
                return true;
            }
            return false;
        };
        switch (c) {
        case '\t': case '\v': case '\f': case 0x1A: case ' ':
            continue;
        case '\n':
            ++line;
            newlineBefore = true;
            continue;
        // Marks a break but doesn't count a line, so that "\r\n" counts as one line, by its '\n'.
        case '\r':
            newlineBefore = true;
            continue;
        case '"': case '\'':
            return readStringLiteral(qc);
        case '.':
            if (next() >= '0' && next() <= '9') {
                // readNumber expects to start on the first character of the number, here the dot,
                // so it is put back.
                --position;
                return readNumber();
            }
            return '.';
        case '/':
            if (take('='))
                return TOK_DIV_ASSIGN;
            if (take('/')) {
                // Stops in front of the line break, leaving it to the main loop to count the line
                // and set newlineBefore.
                while (position < length && source[position] != u'\n' && source[position] != u'\r')
                    ++position;
                continue;
            }
            if (take('*')) {
                for (;;) {
                    if (position >= length)
                        return TOK_EOF;
                    const char16_t d = source[position++].unicode();
                    if (d == '\n')
                        ++line;
                    else if (d == '*' && next() == '/') {
                        ++position;
                        break;
                    }
                }
                continue;
            }
            return '/';
        case '!':
            if (take('='))
                return take('=') ? TOK_STRICT_NE : TOK_NE;
            return '!';
        case '%':
            return take('=') ? int(TOK_MOD_ASSIGN) : int('%');
        case '&':
            if (take('='))
                return TOK_AND_ASSIGN;
            return take('&') ? int(TOK_AND) : int('&');
        case '*':
            return take('=') ? int(TOK_MUL_ASSIGN) : int('*');
        case '+':
            if (take('='))
                return TOK_ADD_ASSIGN;
            return take('+') ? int(TOK_INC) : int('+');
        case '-':
            if (take('='))
                return TOK_SUB_ASSIGN;
            return take('-') ? int(TOK_DEC) : int('-');
        case '<':
            if (take('='))
                return TOK_LE;
            if (take('<'))
                return take('=') ? TOK_SHL_ASSIGN : TOK_SHL;
            return '<';
        case '=':
            if (take('='))
                return take('=') ? TOK_STRICT_EQ : TOK_EQ;
            return '=';
        case '>':
            if (take('='))
                return TOK_GE;
            if (take('>')) {
                if (take('='))
                    return TOK_SHR_ASSIGN;
                if (take('>'))
                    return take('=') ? TOK_USHR_ASSIGN : TOK_USHR;
                return TOK_SHR;
            }
            return '>';
        case '^':
            return take('=') ? int(TOK_XOR_ASSIGN) : int('^');
        case '|':
            if (take('='))
                return TOK_OR_ASSIGN;
            return take('|') ? int(TOK_OR) : int('|');
        case '(': case ')': case ',': case ':': case ';': case '?': case '[': case ']': case '{': case '}':
        case '~':
            return c;
        default:
            break;
        }
        if (c >= '0' && c <= '9') {
            --position;
            return readNumber();
        }
        if (c < 256 && (charClass[c] & 0x07))
            return readIdentifier(qc);
        syntaxError(QStringLiteral("unknown character '%1'").arg(qc));
    }
    return TOK_EOF;
}

int ESCompiler::readIdentifier(QChar)
{
    // The caller has consumed the first character already, unlike for readNumber, which starts
    // with nothing taken.
    const int32_t start = position - 1;
    while (position < length) {
        const char16_t c = source[position].unicode();
        if (c >= 256 || !(charClass[c] & 0x0F))
            break;
        ++position;
    }
    const QString text = source.mid(start, position - start);
    auto it = keywords.constFind(text);
    // Keywords return without touching tokenValue, which still holds whatever an earlier token
    // left there.
    if (it != keywords.constEnd())
        return it.value();
    tokenValue = reinterpret_cast<uintptr_t>(ESAtom::intern(text));
    return TOK_IDENT;
}

// The 99 for anything else is above both radices used here, so such a character fails the caller's
// range check.
static int digitValue(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

// Runs a small state machine to find where the literal ends, then converts the text. States: 0
// whole digits, 1 octal, 2 hexadecimal, 3 and 4 after the dot, 5 after the exponent letter, 6
// after its sign, 7 in its digits.
int ESCompiler::readNumber()
{
    const int32_t start = position;
    int32_t digitsStart = start;
    auto cls = [&](int32_t i) -> uint32_t {
        if (i >= length)
            return 0;
        const char16_t c = source[i].unicode();
        return c < 256 ? charClass[c] : 0;
    };
    auto at = [&](int32_t i) -> char16_t { return i < length ? source[i].unicode() : 0; };
    int state;
    if (at(position) == '.') {
        state = 3;
        ++position;
    } else if (at(position) == '0') {
        const char16_t n = at(position + 1);
        if (position + 1 >= length) {
            ++position;
            tokenValue = addNumber(0);
            return TOK_NUMBER;
        } else if (n == '.') {
            state = 4;
            position += 2;
        } else if (n == 'x' || n == 'X') {
            state = 2;
            position += 2;
            digitsStart = position;
        } else {
            // The leading zero isn't skipped, so the loop takes it as an octal digit: "017"
            // becomes 15, and a plain "0" before other text goes this way too and gives 0.
            state = 1;
        }
    } else {
        state = 0;
    }
    // Where the exponent letter stands, for the case that no exponent digits follow it.
    int32_t textEnd = -1;
    for (bool more = true; more && position < length;) {
        const char16_t c = at(position);
        const uint32_t k = cls(position);
        switch (state) {
        case 0:
            if (k & Digit) break;
            if (c == 'e' || c == 'E') { textEnd = position; state = 5; break; }
            if (c == '.') { state = 4; break; }
            more = false;
            break;
        case 1:
            if (!(k & OctDigit)) more = false;
            break;
        case 2:
            if (!(k & HexDigit)) more = false;
            break;
        case 3: case 4:
            if (k & Digit) { state = 4; break; }
            if (c == 'e' || c == 'E') { textEnd = position; state = 5; break; }
            more = false;
            break;
        case 5:
            if (c == '+' || c == '-') { state = 6; break; }
            if (k & Digit) { state = 7; break; }
            more = false;
            break;
        case 6: case 7:
            if (k & Digit) { state = 7; break; }
            more = false;
            break;
        }
        // A refused character stays unread and begins the next token.
        if (more)
            ++position;
    }
    double value;
    if (state == 1 || state == 2) {
        const int radix = state == 1 ? 8 : 16;
        // Only "0x" without digits gets here, as an octal literal has at least its zero.
        if (position == digitsStart) {
            value = esNaN();
        } else {
            // Summed as a double, so long literals lose precision past 2^53 instead of wrapping
            // round. "0x1F" goes 1, then 1 * 16 + 15 = 31.
            value = 0;
            for (int32_t i = digitsStart; i < position; ++i) {
                const int d = digitValue(at(i));
                if (d >= radix)
                    syntaxError(QStringLiteral("digit '%1' is not radix %2").arg(QChar(at(i))).arg(radix));
                value = value * radix + d;
            }
        }
    } else {
        // An exponent left without digits is dropped from the conversion though its characters
        // stay consumed: "1e+" ends in state 6 with textEnd 1, so only "1" is parsed.
        const int32_t end = (state == 5 || state == 6) ? textEnd : position;
        if (!esParseDecimal(source.mid(start, end - start), value))
            value = esNaN();
    }
    tokenValue = addNumber(value);
    return TOK_NUMBER;
}

// Gives -1 for a non-digit, the same value readStringLiteral uses for the end of the source, so
// one test covers both.
static int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// Called with the opening quote consumed. The result is the text with its escapes resolved, and
// the other kind of quote is plain text inside it.
int ESCompiler::readStringLiteral(QChar quote)
{
    QString text;
    for (;;) {
        if (position >= length)
            syntaxError(QStringLiteral("end of file in string constant"));
        const QChar c = source[position];
        if (c == u'\n' || c == u'\r')
            syntaxError(QStringLiteral("newline in string constant"));
        ++position;
        if (c == quote)
            break;
        if (c != u'\\') {
            text += c;
            continue;
        }
        // A backslash as the last character goes round again, so the check at the top of the loop
        // reports the end of file.
        if (position >= length)
            continue;
        const QChar e = source[position++];
        switch (e.unicode()) {
        case 'b': text += QChar(8); break;
        case 'f': text += QChar(12); break;
        case 'n': text += QChar(10); break;
        case 't': text += QChar(9); break;
        case 'r': text += QChar(13); break;
        case 'x': case 'u': {
            const int count = e == u'x' ? 2 : 4;
            int value = 0;
            for (int i = 0; i < count; ++i) {
                const int d = position < length ? hexValue(source[position]) : -1;
                if (d < 0)
                    syntaxError(QStringLiteral("malformed hex escape sequence"));
                value = value * 16 + d;
                ++position;
            }
            text += QChar(char16_t(value));
            break;
        }
        default:
            if (e >= u'0' && e <= u'7') {
                int value = e.unicode() - '0';
                if (position < length && source[position] >= u'0' && source[position] <= u'7') {
                    value = value * 8 + (source[position++].unicode() - '0');
                    // A third octal digit is taken only while the value is at most 31, which caps
                    // it at 31 * 8 + 7 = 255. "\101" goes 1, 8, 65 and gives "A", while "\477"
                    // stops at 39 and leaves the last 7 as text.
                    if (value <= 31 && position < length && source[position] >= u'0' && source[position] <= u'7')
                        value = value * 8 + (source[position++].unicode() - '0');
                }
                text += QChar(char16_t(value));
            } else {
                text += e;
            }
        }
    }
    tokenValue = reinterpret_cast<uintptr_t>(ESAtom::intern(text));
    return TOK_STRING;
}
