#pragma once

#include <QByteArray>
#include <QString>

// The coarse C and C++ scanner of the source navigator: identifiers, a fixed set of keywords,
// one-character punctuators, "::", "...", number and string literals. Preprocessor lines and
// comments are skipped; the last block comment is kept for the declaration that follows it. It
// reports no errors: what it does not know it skips, and it never reads past the text's end.
class SourceBrowserLexer
{
public:
    enum Token {
        End = 0,
        Class = 256,
        Extern,
        Public, // also "signals"
        Protected,
        Private,
        Const,
        Volatile,
        Union,
        Static,
        Virtual,
        Enum,
        Typedef,
        Friend,
        Struct,
        Operator,
        Template,
        Throw,
        Namespace,
        Interrupt, // "__interrupt", "__zml_interrupt", "__monitor", "__toplevel"
        Ellipsis,
        Identifier,
        Scope, // "::"
        Number, // numbers and character literals
        String,
    };

    // Reads the caller's NUL-terminated 8-bit text in place; the text must outlive the scanner.
    explicit SourceBrowserLexer(const char *text);
    // Keeps its own copy of the bytes.
    explicit SourceBrowserLexer(const QByteArray &bytes);

    int nextToken();
    // The token returned last, as written (a literal from its opening quote through its closing
    // one). Made on each call: most tokens (those of skipped bodies) are never looked at.
    QString text() const { return QString::fromLatin1(m_textBegin, m_textLength); }
    // Whether the token returned last is exactly this text.
    bool textIs(const char *word) const;
    // The 1-based line on which the token returned last begins.
    int line() const { return m_tokenLine; }
    QString commentText() const { return m_commentText; }
    // The line on which the last block comment begins; -1 before the first.
    int commentLine() const { return m_commentLine; }

private:
    void lineStart();
    void skipLiteral(char quote);
    void setText(const char *begin, const char *end)
    {
        m_textBegin = begin;
        m_textLength = end - begin;
    }
    void setText(const char *begin) { setText(begin, m_position); }

    QByteArray m_buffer;
    const char *m_position;
    const char *m_end;
    int m_line = 0;
    int m_tokenLine = 0;
    const char *m_textBegin = nullptr;
    qsizetype m_textLength = 0;
    QString m_commentText;
    int m_commentLine = -1;
};
