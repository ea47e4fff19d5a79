#pragma once

#include "editors/codeedit/CodeEditParser.h"

#include <string>

// A small C-like colouring parser for the tests: block comments (state 1), line comments,
// double-quoted strings, numbers, keywords from the list and punctuation.
class TestParser : public CodeEditParser
{
public:
    TestParser()
    {
        m_keywords = QStringList{QStringLiteral("int"), QStringLiteral("return"), QStringLiteral("if"),
                                 QStringLiteral("void"), QStringLiteral("char")};
    }

    using CodeEditParser::parseLine;
    char16_t *parseLine(const char16_t *line, qsizetype length, char16_t *out) override
    {
        // Works on a 0-terminated copy; a NUL of the text reads as another character.
        std::u16string copy(line ? line : u"", line ? size_t(length) : 0);
        for (char16_t &c : copy)
            if (c == 0)
                c = 0xFFFD;
        const char16_t *in = line ? copy.c_str() : nullptr;
        int cls = 0;
        auto mark = [&](int k) {
            *out++ = Mark;
            *out++ = char16_t(k);
            cls = k;
        };
        if (!in) {
            *out++ = 0;
            return out;
        }
        while (*in) {
            if (m_state == 1 || (in[0] == u'/' && in[1] == u'*')) {
                if (cls != 2)
                    mark(2);
                if (m_state == 0) {
                    *out++ = *in++;
                    *out++ = *in++;
                    m_state = 1;
                }
                while (*in && !(in[0] == u'*' && in[1] == u'/'))
                    *out++ = *in++;
                if (!*in)
                    break;
                *out++ = *in++;
                *out++ = *in++;
                m_state = 0;
            } else if (in[0] == u'/' && in[1] == u'/') {
                if (cls != 2)
                    mark(2);
                while (*in)
                    *out++ = *in++;
            } else if (*in == u'"') {
                if (cls != 1)
                    mark(1);
                *out++ = *in++;
                while (*in && *in != u'"')
                    *out++ = *in++;
                if (*in)
                    *out++ = *in++;
            } else if ((*in >= u'a' && *in <= u'z') || (*in >= u'A' && *in <= u'Z') || *in == u'_') {
                const char16_t *s = in;
                while ((*in >= u'a' && *in <= u'z') || (*in >= u'A' && *in <= u'Z') || *in == u'_' ||
                       (*in >= u'0' && *in <= u'9'))
                    ++in;
                const QString word = QString::fromUtf16(s, in - s);
                mark(m_keywords.contains(word) ? 3 : 0);
                while (s < in)
                    *out++ = *s++;
            } else if (*in >= u'0' && *in <= u'9') {
                if (cls != 1)
                    mark(1);
                while (*in >= u'0' && *in <= u'9')
                    *out++ = *in++;
            } else if (*in > u' ' && *in < 0x7F) {
                if (cls != 7)
                    mark(7);
                *out++ = *in++;
            } else {
                if (cls != 0)
                    mark(0);
                *out++ = *in++;
            }
        }
        *out++ = 0;
        return out;
    }
};
