#include "tools/sennet/Sennet.h"

#include "editors/codeedit/CodeEditKeywordParsers.h"
#include "foundation/FileUtil.h"
#include "foundation/Utf8Text.h"

#include <QFile>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const char *openingText(int colourClass)
{
    switch (colourClass) {
    case 1: return "<font color=\"#ff0000\">";
    case 2: return "<font color=\"#008000\"><i>";
    case 3: return "<font color=\"#000080\"><b>";
    case 6: return "<font color=\"#008080\">";
    default: return "<font color=\"#000000\">";
    }
}

const char *closingText(int colourClass)
{
    switch (colourClass) {
    case 2: return "</i></font>";
    case 3: return "</b></font>";
    default: return "</font>";
    }
}

int fail(const QByteArray &message)
{
    std::fputs(message.constData(), stdout);
    std::fputc('\n', stdout);
    return 10;
}

} // namespace

QByteArray sourceToHtml(const QByteArray &source)
{
    const bool utf8 = isValidUtf8(source.constData(), size_t(source.size()));
    const QString text = utf8 ? QString::fromUtf8(source) : QString::fromLatin1(source);
    CodeEditCParser parser;
    std::vector<char16_t> buffer;
    QString page = QStringLiteral("<html><pre>");
    page.reserve(text.size() * 2 + 64);
    int current = -1;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        const bool terminated = end >= 0;
        if (!terminated)
            end = text.size();
        // A line is read without its line end, "\n" or "\r\n"; each gets a line feed on the page.
        qsizetype lineEnd = end;
        if (terminated && lineEnd > start && text[lineEnd - 1] == QLatin1Char('\r'))
            --lineEnd;
        const char16_t *out = parser.parseLine(QStringView(text).mid(start, lineEnd - start), buffer);
        for (const char16_t *p = out; *p; ++p) {
            char16_t unit = *p;
            if (unit == CodeEditParser::Mark) {
                const char16_t next = *++p;
                if (next == CodeEditParser::EscapedMark || next == CodeEditParser::EscapedNull) {
                    unit = next == CodeEditParser::EscapedMark ? CodeEditParser::Mark : 0;
                } else {
                    const int colourClass = next < CodeEditParser::ClassCount ? int(next) : 0;
                    if (colourClass != current) {
                        if (current >= 0)
                            page += QLatin1String(closingText(current));
                        page += QLatin1String(openingText(colourClass));
                        current = colourClass;
                    }
                    continue;
                }
            }
            switch (unit) {
            case u'"': page += QLatin1String("&quot;"); break;
            case u'&': page += QLatin1String("&amp;"); break;
            case u'<': page += QLatin1String("&lt;"); break;
            case u'>': page += QLatin1String("&gt;"); break;
            default: page += QChar(unit);
            }
        }
        page += QLatin1Char('\n');
        start = end + 1;
    }
    if (current >= 0)
        page += QLatin1String(closingText(current));
    page += QLatin1String("</pre></html>");
    return utf8 ? page.toUtf8() : page.toLatin1();
}

int sennetMain(int argc, char **argv)
{
    if (argc < 3)
        return fail(QByteArray("Input and output file name required") + (argc == 2 ? QByteArray(argv[1]) : QByteArray()));
    QFile input(QFile::decodeName(argv[1]));
    if (!input.open(QIODevice::ReadOnly))
        return fail(QByteArray("Can't open ") + argv[1]);
    const QByteArray source = input.readAll();
    if (source.contains('\0'))
        return fail(QByteArray("Can't convert ") + argv[1] + ": not a text file");
    const QByteArray page = sourceToHtml(source);
    const QString outputName = QFile::decodeName(argv[2]);
    removeFile(outputName);
    QFile output(outputName);
    if (!output.open(QIODevice::WriteOnly) || output.write(page) != page.size())
        return fail(QByteArray("Can't open ") + argv[2]);
    return 0;
}
