#include "editors/codeedit/CodeEditStandardParser.h"

#include "editors/codeedit/CodeEditScan.h"

using namespace CodeEditChars;

bool CodeEditStandardParser::scanBlockComment(CodeEditScan &s, int &state)
{
    s.markIfNot(2);
    if (state == 0) {
        s.copy(2);
        state = 1;
    }
    for (;;) {
        if (s.atEnd()) {
            state = 1;
            return true;
        }
        if (*s.p == '*' && s.at('/', 1)) {
            s.copy(2);
            state = 0;
            return false;
        }
        s.copy();
    }
}

bool CodeEditStandardParser::scanLiteral(CodeEditScan &s, int &state)
{
    s.markIfNot(1);
    if (state == 0)
        state = *s.p;
    // The opening quote, or the first unit of a continued line, unexamined.
    s.copy();
    for (;;) {
        if (s.atEnd()) {
            state = 0;
            return true;
        }
        const char16_t c = *s.p;
        if (c == '\\') {
            if (s.endsAfter(1)) {
                s.copy();
                return true;
            }
            s.copy(2);
            continue;
        }
        s.copy();
        if (c == state) {
            state = 0;
            return false;
        }
    }
}

char16_t *CodeEditStandardParser::parseLine(const char16_t *line, qsizetype length, char16_t *out)
{
    CodeEditScan s(line, line ? length : 0, out);
    if (s.atEnd())
        return s.finish();
    int state = m_state;
    if (state != 1 && state != '"' && state != '\'')
        state = 0;
    while (!s.atEnd()) {
        const char16_t c = *s.p;
        if (state == 1 || (c == '/' && s.at('*', 1))) {
            if (scanBlockComment(s, state))
                break;
        } else if (state == '"' || state == '\'' || c == '"' || c == '\'') {
            if (scanLiteral(s, state))
                break;
        } else if (c == '#') {
            s.mark(6);
            s.copy();
            s.copyWhile(isLetterOrDigit);
            s.mark(0);
            state = 0;
        } else if (c == '/' && s.at('/', 1)) {
            s.markIfNot(2);
            s.copyRest();
            state = 0;
        } else if (isLetter(c) || c == '_') {
            const char16_t *w = s.p;
            while (s.p < s.end && (isLetterOrDigit(*s.p) || *s.p == '_'))
                ++s.p;
            const qsizetype n = s.p - w;
            s.p = w;
            s.mark(wordClass(w, n));
            s.remembered = s.o - 1;
            s.copy(n);
        } else if (isDigit(c)) {
            s.markIfNot(1);
            s.copy();
            s.copyWhile(isLetterOrDigit);
        } else if (isPunctuation(c) && c != '$' && c != '@') {
            if (c == '(' && s.cls == 0 && s.remembered)
                *s.remembered = 9;
            s.markIfNot(7);
            s.copy();
        } else {
            s.markIfNot(0);
            s.copy();
            s.remembered = nullptr;
        }
    }
    m_state = state;
    return s.finish();
}
