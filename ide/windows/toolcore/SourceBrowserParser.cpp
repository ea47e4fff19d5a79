#include "ide/windows/toolcore/SourceBrowserParser.h"

#include <QSet>

// ---- container

SourceBrowserVariable *SourceBrowserContainer::findVariable(const QString &name) const
{
    for (SourceBrowserVariable *variable : m_variables)
        if (variable->name == name)
            return variable;
    return nullptr;
}

QList<SourceBrowserMethod *> SourceBrowserContainer::findMethods(const QString &name) const
{
    QList<SourceBrowserMethod *> found;
    for (SourceBrowserMethod *method : m_methods)
        if (method->name == name)
            found.append(method);
    return found;
}

SourceBrowserSymbol *SourceBrowserContainer::add(std::vector<std::unique_ptr<SourceBrowserSymbol>> &store,
                                                 QList<SourceBrowserSymbol *> &list, const QString &name,
                                                 const QString &file, int line, bool definition)
{
    SourceBrowserSymbol *symbol = nullptr;
    for (SourceBrowserSymbol *s : list)
        if (s->name == name && (definition ? s->definitionLine < 0 && s->declarationFile == file
                                           : s->declarationLine < 0 && s->definitionFile == file)) {
            symbol = s;
            break;
        }
    if (!symbol) {
        store.push_back(std::make_unique<SourceBrowserSymbol>());
        symbol = store.back().get();
        symbol->name = name;
        list.append(symbol);
    }
    (definition ? symbol->definitionLine : symbol->declarationLine) = line;
    (definition ? symbol->definitionFile : symbol->declarationFile) = file;
    return symbol;
}

void SourceBrowserContainer::addMethod(const QString &name, const QString &file, int line, bool definition)
{
    add(m_methodStore, m_methods, name, file, line, definition);
}

void SourceBrowserContainer::addVariable(const QString &name, const QString &file, int line, bool definition)
{
    add(m_variableStore, m_variables, name, file, line, definition);
}

// ---- parser

namespace {

struct Token
{
    enum Kind { End, Identifier, Punctuation, Literal, Group };
    Kind kind = End;
    int start = 0;
    int length = 0;
    int line = 0;
    QChar ch;
};

bool isIdentifierStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == '$' || u > 127;
}

bool isIdentifierChar(QChar c)
{
    const char16_t u = c.unicode();
    return isIdentifierStart(c) || (u >= '0' && u <= '9');
}

// Words that are never the name of a function or a variable.
const QSet<QString> &reservedWords()
{
    static const QSet<QString> words = {
        QStringLiteral("if"), QStringLiteral("while"), QStringLiteral("for"), QStringLiteral("switch"),
        QStringLiteral("return"), QStringLiteral("sizeof"), QStringLiteral("do"), QStringLiteral("else"),
        QStringLiteral("case"), QStringLiteral("catch"), QStringLiteral("alignof"), QStringLiteral("decltype"),
        QStringLiteral("__attribute__"), QStringLiteral("__declspec"), QStringLiteral("alignas"),
        QStringLiteral("noexcept"), QStringLiteral("throw"), QStringLiteral("static_assert"),
        QStringLiteral("_Static_assert"), QStringLiteral("typeof"), QStringLiteral("__typeof__"),
        QStringLiteral("asm"), QStringLiteral("__asm__"), QStringLiteral("int"), QStringLiteral("char"),
        QStringLiteral("void"), QStringLiteral("short"), QStringLiteral("long"), QStringLiteral("unsigned"),
        QStringLiteral("signed"), QStringLiteral("float"), QStringLiteral("double"), QStringLiteral("bool"),
        QStringLiteral("const"), QStringLiteral("volatile"), QStringLiteral("struct"), QStringLiteral("union"),
        QStringLiteral("enum"), QStringLiteral("class"), QStringLiteral("operator"), QStringLiteral("new"),
        QStringLiteral("delete"), QStringLiteral("template"), QStringLiteral("typename"),
    };
    return words;
}

class Scanner
{
public:
    Scanner(const QString &text, const QString &file, SourceBrowserContainer *owner)
        : m_text(text.constData()), m_size(int(text.size())), m_file(file), m_owner(owner)
    {
    }

    void parseScope(bool nested, bool members);

private:
    QString word(const Token &t) const { return QString(m_text + t.start, t.length); }
    bool isWord(const Token &t, const char *w) const
    {
        return t.kind == Token::Identifier && QLatin1String(w) == QStringView(m_text + t.start, t.length);
    }
    Token next();
    void skipSpaceAndComments();
    void skipLiteral(QChar quote);
    void skipToLineEnd(bool continued);
    // After an opening bracket: up to its partner; false at the end of the text.
    void skipBalanced(QChar open, QChar close);
    // The index of the group whose name is the function's, or -1.
    int functionGroup(const std::vector<Token> &statement) const;
    bool contains(const std::vector<Token> &statement, const char *w) const
    {
        for (const Token &t : statement)
            if (isWord(t, w))
                return true;
        return false;
    }
    // True when the statement goes on after the brace (an initializer).
    bool openBrace(const std::vector<Token> &statement, bool members);
    void endStatement(const std::vector<Token> &statement, bool members);
    QString nameBefore(const std::vector<Token> &statement, int group, int &line) const;

    const QChar *m_text;
    int m_size;
    int m_pos = 0;
    int m_line = 0;
    bool m_lineStart = true;
    QString m_file;
    SourceBrowserContainer *m_owner;
};

void Scanner::skipToLineEnd(bool continued)
{
    while (m_pos < m_size) {
        const QChar c = m_text[m_pos];
        if (c == u'\n') {
            if (!(continued && m_pos > 0 && m_text[m_pos - 1] == u'\\')
                && !(continued && m_pos > 1 && m_text[m_pos - 1] == u'\r' && m_text[m_pos - 2] == u'\\'))
                return;
            ++m_line;
        } else if (continued && c == u'/' && m_pos + 1 < m_size && m_text[m_pos + 1] == u'*') {
            // A comment that starts on a directive's line may run over several lines.
            m_pos += 2;
            while (m_pos < m_size && !(m_text[m_pos] == u'*' && m_pos + 1 < m_size && m_text[m_pos + 1] == u'/')) {
                if (m_text[m_pos] == u'\n')
                    ++m_line;
                ++m_pos;
            }
            m_pos += 2;
            continue;
        }
        ++m_pos;
    }
}

void Scanner::skipSpaceAndComments()
{
    while (m_pos < m_size) {
        const QChar c = m_text[m_pos];
        if (c == u'\n') {
            ++m_line;
            ++m_pos;
            m_lineStart = true;
        } else if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\f' || c == u'\v') {
            ++m_pos;
        } else if (c == u'/' && m_pos + 1 < m_size && m_text[m_pos + 1] == u'/') {
            skipToLineEnd(true);
        } else if (c == u'/' && m_pos + 1 < m_size && m_text[m_pos + 1] == u'*') {
            m_pos += 2;
            while (m_pos < m_size && !(m_text[m_pos] == u'*' && m_pos + 1 < m_size && m_text[m_pos + 1] == u'/')) {
                if (m_text[m_pos] == u'\n')
                    ++m_line;
                ++m_pos;
            }
            m_pos = qMin(m_pos + 2, m_size);
        } else if (c == u'#' && m_lineStart) {
            skipToLineEnd(true);
        } else {
            return;
        }
    }
}

void Scanner::skipLiteral(QChar quote)
{
    ++m_pos;
    while (m_pos < m_size) {
        const QChar c = m_text[m_pos];
        if (c == u'\\') {
            m_pos += 2;
            continue;
        }
        if (c == quote) {
            ++m_pos;
            return;
        }
        // An unclosed literal ends with its line.
        if (c == u'\n')
            return;
        ++m_pos;
    }
}

Token Scanner::next()
{
    skipSpaceAndComments();
    Token t;
    t.line = m_line;
    t.start = m_pos;
    m_lineStart = false;
    if (m_pos >= m_size)
        return t;
    const QChar c = m_text[m_pos];
    if (isIdentifierStart(c)) {
        while (m_pos < m_size && isIdentifierChar(m_text[m_pos]))
            ++m_pos;
        t.kind = Token::Identifier;
    } else if (c.isDigit()) {
        while (m_pos < m_size && (isIdentifierChar(m_text[m_pos]) || m_text[m_pos] == u'.'))
            ++m_pos;
        t.kind = Token::Literal;
    } else if (c == u'"' || c == u'\'') {
        skipLiteral(c);
        t.kind = Token::Literal;
    } else {
        ++m_pos;
        t.kind = Token::Punctuation;
        t.ch = c;
    }
    t.length = m_pos - t.start;
    return t;
}

void Scanner::skipBalanced(QChar open, QChar close)
{
    int depth = 1;
    while (depth > 0) {
        const Token t = next();
        if (t.kind == Token::End)
            return;
        if (t.kind == Token::Punctuation) {
            if (t.ch == open)
                ++depth;
            else if (t.ch == close)
                --depth;
        }
    }
}

QString Scanner::nameBefore(const std::vector<Token> &statement, int group, int &line) const
{
    if (group <= 0 || statement[group - 1].kind != Token::Identifier)
        return QString();
    const Token &name = statement[group - 1];
    QString text = word(name);
    if (reservedWords().contains(text))
        return QString();
    if (group >= 2 && statement[group - 2].kind == Token::Punctuation && statement[group - 2].ch == u'~')
        text.prepend(QLatin1Char('~'));
    line = name.line;
    return text;
}

int Scanner::functionGroup(const std::vector<Token> &statement) const
{
    for (int i = 0; i < int(statement.size()); ++i) {
        const Token &t = statement[i];
        if (t.kind == Token::Punctuation && t.ch == u'=')
            return -1;
        if (t.kind != Token::Group || t.ch != u'(')
            continue;
        // Attributes and the like take a group of their own before the name.
        if (i > 0 && (isWord(statement[i - 1], "__attribute__") || isWord(statement[i - 1], "__declspec")
                      || isWord(statement[i - 1], "alignas") || isWord(statement[i - 1], "decltype")))
            continue;
        return i;
    }
    return -1;
}

bool Scanner::openBrace(const std::vector<Token> &statement, bool members)
{
    if (contains(statement, "namespace")) {
        parseScope(true, false);
        return false;
    }
    const int group = functionGroup(statement);
    if (group < 0 && !statement.empty() && isWord(statement.front(), "extern") && statement.size() == 2
        && statement[1].kind == Token::Literal) {
        parseScope(true, false);
        return false;
    }
    if (group >= 0) {
        int line = 0;
        const QString name = nameBefore(statement, group, line);
        if (!name.isEmpty())
            m_owner->addMethod(name, m_file, line, true);
        skipBalanced(u'{', u'}');
        return false;
    }
    if (!contains(statement, "enum")
        && (contains(statement, "class") || contains(statement, "struct") || contains(statement, "union"))) {
        parseScope(true, true);
        return false;
    }
    // An initializer or an enumeration: the statement goes on after it.
    skipBalanced(u'{', u'}');
    Q_UNUSED(members);
    return true;
}

void Scanner::endStatement(const std::vector<Token> &statement, bool members)
{
    if (statement.empty() || contains(statement, "typedef") || contains(statement, "using")
        || contains(statement, "friend") || contains(statement, "template"))
        return;
    const int group = functionGroup(statement);
    if (group >= 0) {
        int line = 0;
        const QString name = nameBefore(statement, group, line);
        if (!name.isEmpty())
            m_owner->addMethod(name, m_file, line, false);
        return;
    }
    if (members)
        return;
    const bool definition = !contains(statement, "extern");
    // Each declarator's name is the last word before its "=", "[" group or ",".
    const Token *last = nullptr;
    bool skipping = false;
    auto flush = [&] {
        if (last && !reservedWords().contains(word(*last)))
            m_owner->addVariable(word(*last), m_file, last->line, definition);
        last = nullptr;
    };
    for (const Token &t : statement) {
        if (t.kind == Token::Punctuation && t.ch == u',') {
            if (!skipping)
                flush();
            skipping = false;
            last = nullptr;
        } else if (skipping) {
            continue;
        } else if ((t.kind == Token::Punctuation && t.ch == u'=') || (t.kind == Token::Group)) {
            flush();
            skipping = true;
        } else if (t.kind == Token::Identifier) {
            last = &t;
        }
    }
    if (!skipping)
        flush();
}

void Scanner::parseScope(bool nested, bool members)
{
    std::vector<Token> statement;
    for (;;) {
        Token t = next();
        if (t.kind == Token::End)
            return;
        if (t.kind != Token::Punctuation) {
            statement.push_back(t);
            continue;
        }
        switch (t.ch.unicode()) {
        case '}':
            if (nested)
                return;
            statement.clear();
            break;
        case ';':
            endStatement(statement, members);
            statement.clear();
            break;
        case '{':
            if (openBrace(statement, members)) {
                Token placeholder;
                placeholder.kind = Token::Group;
                placeholder.ch = u'{';
                placeholder.line = t.line;
                statement.push_back(placeholder);
            } else {
                statement.clear();
            }
            break;
        case '(':
        case '[': {
            const QChar close = t.ch == u'(' ? u')' : u']';
            skipBalanced(t.ch, close);
            t.kind = Token::Group;
            statement.push_back(t);
            break;
        }
        case ':':
            // Access labels end nothing but start afresh.
            if (members && !statement.empty()
                && (isWord(statement.back(), "public") || isWord(statement.back(), "private")
                    || isWord(statement.back(), "protected")))
                statement.clear();
            else
                statement.push_back(t);
            break;
        default:
            statement.push_back(t);
            break;
        }
    }
}

} // namespace

void SourceBrowserParser::parse(const QString &text, const QString &fileName)
{
    Scanner scanner(text, fileName, m_owner);
    scanner.parseScope(false, false);
}
