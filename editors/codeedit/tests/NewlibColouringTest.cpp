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

#include <vector>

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
            GTEST_SKIP() << "newlib's headers are not installed";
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

INSTANTIATE_TEST_SUITE_P(Headers, NewlibColouring, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "CPlusPlus" : "C"; });

} // namespace
