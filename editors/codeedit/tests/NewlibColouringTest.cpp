// The C parser over newlib's headers beside real tools: with its comments blanked the text equals
// the compiler's output with comments removed, and its string literals are the spans
// source-highlight marks as strings.
#include "editors/codeedit/CodeEditKeywordParsers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <iterator>
#include <tuple>
#include <vector>
#include "tools/testsupport/MissingTool.h"

namespace {

QString newlibIncludeDir()
{
    for (const char *d : {"/usr/include/newlib", "/usr/lib/arm-none-eabi/include"})
        if (QFileInfo(QString::fromLatin1(d) + "/stdio.h").exists())
            return QString::fromLatin1(d);
    return {};
}

// The headers of one group (C headers, or those under c++/), sorted, joined into one text with a
// marker line before each, so that a difference can be named by file. Read as Latin-1: one unit a
// byte, as the tools see them.
struct HeaderSet
{
    QStringList files;
    QString text;
};

HeaderSet collectHeaders(bool cplusplus)
{
    HeaderSet set;
    const QString root = newlibIncludeDir();
    QDirIterator it(root, {"*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (f.contains("/c++/") == cplusplus)
            set.files << f;
    }
    set.files.sort();
    for (int i = 0; i < set.files.size(); ++i) {
        QFile f(set.files[i]);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        set.text += QStringLiteral("kestrun_header_%1\n").arg(i);
        // The pragmas the compiler acts on (and writes its own lines for) are blanked for both.
        static const QRegularExpression consumedPragma(
            QStringLiteral("^[ \\t]*#[ \\t]*pragma[ \\t]+(push_macro|pop_macro|once\\b|GCC[ \\t]+system_header).*$"),
            QRegularExpression::MultilineOption);
        set.text += QString::fromLatin1(f.readAll()).replace(consumedPragma, QString());
        if (!set.text.endsWith('\n'))
            set.text += '\n';
    }
    return set;
}

// Parses the text line by line on one parser, as an editor or sennet would.
std::vector<QList<CodeEditParser::Stretch>> colourLines(const QStringList &lines)
{
    CodeEditCParser parser;
    std::vector<char16_t> buffer;
    std::vector<QList<CodeEditParser::Stretch>> result;
    result.reserve(lines.size());
    for (const QString &l : lines)
        result.push_back(CodeEditParser::stretches(parser.parseLine(QStringView(l), buffer)));
    return result;
}

// The compiler writes #define lines in its own spacing ("# define" as "#define", "(a, b)" as
// "(a,b)", "a##b" as "a ##b"), so blanks are left out of the comparison altogether.
QString withoutBlanks(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return QString(text).remove(blanks);
}

// Splits a text text at the marker lines: one piece per header.
QStringList perHeader(const QString &text)
{
    static const QRegularExpression marker(QStringLiteral("kestrun_header_\\d+(?=\\D)"));
    QStringList pieces = text.split(marker);
    for (QString &p : pieces)
        p = p.trimmed();
    return pieces;
}

QString firstDifference(const QString &a, const QString &b)
{
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    const qsizetype from = std::max<qsizetype>(0, i - 60);
    return QStringLiteral("\n  parser:   ...%1\n  compiler: ...%2").arg(a.mid(from, 120), b.mid(from, 120));
}

class NewlibColouring : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        if (newlibIncludeDir().isEmpty())
            KESTRUN_MISSING_TOOL() << "newlib's headers are not installed";
    }
};

TEST_P(NewlibColouring, TextWithoutCommentsIsTheCompilersText)
{
    const bool cplusplus = GetParam();
    const HeaderSet set = collectHeaders(cplusplus);
    ASSERT_GT(set.files.size(), 100);
    QTemporaryDir dir;
    const QString input = dir.filePath("headers.h");
    {
        QFile f(input);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(set.text.toLatin1());
    }
    QProcess gcc;
    gcc.start(QStringLiteral("arm-none-eabi-gcc"),
              {"-w", "-fpreprocessed", "-dD", "-E", "-P", "-x", cplusplus ? "c++" : "c", input});
    ASSERT_TRUE(gcc.waitForFinished(300000)) << "arm-none-eabi-gcc did not run";
    const QString compiled = QString::fromLatin1(gcc.readAllStandardOutput());
    ASSERT_FALSE(compiled.isEmpty());

    // The compiler leaves out a directive it rejects (a macro parameter list split by a backslash
    // that -fpreprocessed does not splice, an unknown directive); those lines are left out here too.
    QSet<int> rejected;
    static const QRegularExpression error(QStringLiteral("^[^:\\n]*headers\\.h:(\\d+):\\d+: error:"),
                                          QRegularExpression::MultilineOption);
    for (auto m = error.globalMatch(QString::fromLatin1(gcc.readAllStandardError())); m.hasNext();)
        rejected.insert(m.next().captured(1).toInt() - 1);

    QStringList lines = set.text.split('\n');
    const std::vector<QList<CodeEditParser::Stretch>> colours = colourLines(lines);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (rejected.contains(int(i))) {
            lines[i].clear();
            continue;
        }
        for (const CodeEditParser::Stretch &s : colours[size_t(i)])
            if (s.colourClass == 2)
                lines[i].replace(s.column, s.length, QString(s.length, QLatin1Char(' ')));
    }
    const QStringList ours = perHeader(withoutBlanks(lines.join('\n')));
    const QStringList theirs = perHeader(withoutBlanks(compiled));
    ASSERT_EQ(ours.size(), theirs.size());
    int differing = 0;
    for (qsizetype i = 1; i < ours.size(); ++i) {
        if (ours[i] == theirs[i])
            continue;
        ++differing;
        ADD_FAILURE() << set.files[i - 1].toStdString() << firstDifference(ours[i], theirs[i]).toStdString();
    }
    EXPECT_EQ(differing, 0) << "of " << set.files.size() << " headers";
}

// A literal's span on one line: (line, first column, length).
using Span = std::tuple<qsizetype, qsizetype, qsizetype>;

// The spans source-highlight's HTML marks as strings, with a style that colours only strings (and
// the escapes inside them). Text is read byte for byte; an include file name in angle brackets,
// which it counts as a string, is left out (no literal in C).
std::vector<Span> highlighterStrings(const QString &html)
{
    const qsizetype begin = html.indexOf("<pre><tt>");
    const qsizetype end = html.lastIndexOf("</tt></pre>");
    std::vector<Span> spans;
    if (begin < 0 || end < begin)
        return spans;
    qsizetype line = 0, column = 0;
    bool inString = false;
    qsizetype spanLine = 0, spanStart = 0;
    auto close = [&] {
        if (inString && column > spanStart)
            spans.emplace_back(spanLine, spanStart, column - spanStart);
    };
    QString first; // the first unit of the span being read, to drop angle brackets
    for (qsizetype i = begin + 9; i < end;) {
        if (html[i] == '<') {
            const qsizetype stop = html.indexOf('>', i);
            const QStringView tag = QStringView(html).mid(i, stop + 1 - i);
            if (tag.startsWith(u"<font")) {
                if (!inString) {
                    inString = true;
                    spanLine = line;
                    spanStart = column;
                }
            } else if (tag == u"</font>") {
                // Neighbouring fonts (a literal and its escapes) make one span.
                if (!QStringView(html).mid(stop + 1).startsWith(u"<font")) {
                    close();
                    inString = false;
                }
            }
            i = stop + 1;
            continue;
        }
        QChar c = html[i];
        qsizetype n = 1;
        if (c == '&') {
            const qsizetype semi = html.indexOf(';', i);
            const QString entity = html.mid(i, semi + 1 - i);
            c = entity == "&lt;" ? QChar('<') : entity == "&gt;" ? QChar('>') : entity == "&amp;" ? QChar('&')
                                                                               : QChar('"');
            n = semi + 1 - i;
        }
        if (c == '\n') {
            close();
            if (inString) {
                spanLine = line + 1;
                spanStart = 0;
            }
            ++line;
            column = 0;
        } else {
            ++column;
        }
        i += n;
    }
    return spans;
}

// newlib's C headers only: the C++ headers' digit separators (0x8000'0000) open character literals
// in C, which the parser ends with the line and source-highlight carries on over the lines after.
TEST_F(NewlibColouring, StringsAreTheSpansSourceHighlightMarks)
{
    const HeaderSet set = collectHeaders(false);
    QTemporaryDir dir;
    const QString input = dir.filePath("headers.h");
    const QString style = dir.filePath("strings.style");
    {
        QFile f(input);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // source-highlight reads "/**" as a documentation comment in which it finds strings and
        // apostrophes, and the empty comment "/**/" as the opening of one; the compiler (and the
        // test above) read plain comments there. Texts of the same length keep the columns.
        f.write(QString(set.text)
                    .replace(QStringLiteral("/**/"), QStringLiteral("    "))
                    .replace(QStringLiteral("/**"), QStringLiteral("/* "))
                    .toLatin1());
        QFile s(style);
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write("string red;\nspecialchar red;\n");
    }
    QProcess highlighter;
    highlighter.start(QStringLiteral("source-highlight"),
                      {"-s", "c", "-f", "html", "--no-doc", "--style-file=" + style, "-i", input, "-o", "STDOUT"});
    ASSERT_TRUE(highlighter.waitForFinished(300000)) << "source-highlight did not run";
    const QString html = QString::fromLatin1(highlighter.readAllStandardOutput());
    std::vector<Span> theirs = highlighterStrings(html);
    const QStringList lines = set.text.split('\n');
    theirs.erase(std::remove_if(theirs.begin(), theirs.end(),
                                [&](const Span &s) { return lines[std::get<0>(s)][std::get<1>(s)] == '<'; }),
                 theirs.end());
    ASSERT_GT(theirs.size(), 100u);

    // Ours: class 1 stretches that open with a quote (numbers are class 1 too).
    std::vector<Span> ours;
    const std::vector<QList<CodeEditParser::Stretch>> colours = colourLines(lines);
    for (qsizetype i = 0; i < lines.size(); ++i)
        for (const CodeEditParser::Stretch &s : colours[size_t(i)])
            if (s.colourClass == 1 && (lines[i][s.column] == '"' || lines[i][s.column] == '\''))
                ours.emplace_back(i, s.column, s.length);

    std::vector<Span> onlyOurs, onlyTheirs;
    std::set_difference(ours.begin(), ours.end(), theirs.begin(), theirs.end(), std::back_inserter(onlyOurs));
    std::set_difference(theirs.begin(), theirs.end(), ours.begin(), ours.end(), std::back_inserter(onlyTheirs));
    for (const auto &[list, who] : {std::pair{&onlyOurs, "parser only"}, std::pair{&onlyTheirs, "source-highlight only"}})
        for (size_t k = 0; k < std::min<size_t>(list->size(), 20); ++k) {
            const auto [line, column, length] = (*list)[k];
            ADD_FAILURE() << who << ": line " << line + 1 << " \""
                          << lines[line].mid(column, length).toStdString() << "\" in: " << lines[line].toStdString();
        }
    EXPECT_TRUE(onlyOurs.empty() && onlyTheirs.empty())
        << ours.size() << " literals; " << onlyOurs.size() << " only here, " << onlyTheirs.size() << " only there";
}

INSTANTIATE_TEST_SUITE_P(Headers, NewlibColouring, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "CPlusPlus" : "C"; });

} // namespace
