#pragma once

#include "editors/codeedit/CodeEditParser.h"

#include <QString>

#include <ostream>
#include <vector>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// The marked output written out: each mark as {k}, escapes as {FFFE} and {NUL}, other units as text.
inline QString renderMarks(const char16_t *out)
{
    QString s;
    for (const char16_t *p = out; *p; ++p) {
        if (*p != CodeEditParser::Mark) {
            s.append(QChar(*p));
            continue;
        }
        const char16_t k = *++p;
        if (k == CodeEditParser::EscapedMark)
            s += QStringLiteral("{FFFE}");
        else if (k == CodeEditParser::EscapedNull)
            s += QStringLiteral("{NUL}");
        else
            s += QStringLiteral("{%1}").arg(int(k));
    }
    return s;
}

// Parses one line with the parser's current state and renders it.
inline QString parseRendered(CodeEditParser &parser, const QString &line)
{
    std::vector<char16_t> buffer;
    return renderMarks(parser.parseLine(QStringView(line), buffer));
}

// Parses lines in order on one parser, as sennet does, and renders each, joined by "|".
inline QString parseLinesRendered(CodeEditParser &parser, const QStringList &lines)
{
    QStringList out;
    for (const QString &l : lines)
        out << parseRendered(parser, l);
    return out.join(QLatin1Char('|'));
}
