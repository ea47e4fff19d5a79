#include "editors/diff/Diff.h"
#include "tools/testsupport/MissingTool.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

void PrintTo(const DiffChange &c, std::ostream *os)
{
    static const char *const kinds[] = {"Inserted", "Deleted", "Changed"};
    *os << "{" << c.leftFirst << ", " << c.leftLast << ", " << c.rightFirst << ", " << c.rightLast << ", "
        << (c.kind >= 0 && c.kind <= 2 ? kinds[c.kind] : "?") << "}";
}

namespace {

using C = DiffChange;

QStringList chars(const char *text)
{
    QStringList out;
    for (const char *p = text; *p; ++p)
        out << QString(QLatin1Char(*p));
    return out;
}

struct Example
{
    const char *name;
    QStringList first;
    QStringList second;
    QList<DiffChange> changes;
};

TEST(DiffTest, ExamplesGiveTheirChanges)
{
    const QStringList abc = chars("abc");
    const Example examples[] = {
        {"equal", abc, abc, {}},
        {"both empty", {}, {}, {}},
        {"first empty", {}, abc, {{0, 0, 1, 3, C::Inserted}}},
        {"second empty", abc, {}, {{1, 3, 0, 0, C::Deleted}}},
        {"deleted", chars("ABC"), chars("AC"), {{2, 2, 1, 1, C::Deleted}}},
        {"inserted", chars("AC"), chars("ABC"), {{1, 1, 2, 2, C::Inserted}}},
        {"changed", chars("ABC"), chars("AXC"), {{2, 2, 2, 2, C::Changed}}},
        {"three blocks", chars("ABCDE"), chars("XBCYEF"),
         {{1, 1, 1, 1, C::Changed}, {4, 4, 4, 4, C::Changed}, {5, 5, 6, 6, C::Inserted}}},
        {"classic", chars("abcabba"), chars("cbabac"),
         {{1, 2, 0, 0, C::Deleted}, {3, 3, 2, 2, C::Inserted}, {6, 6, 4, 4, C::Deleted}, {7, 7, 6, 6, C::Inserted}}},
        {"trailing blank", {"x", "int a; ", "y"}, {"x", "int a;", "y"}, {{2, 2, 2, 2, C::Changed}}},
        {"letter case", {"x", "Int", "y"}, {"x", "int", "y"}, {{2, 2, 2, 2, C::Changed}}},
        {"inserted at start", chars("bc"), chars("abc"), {{0, 0, 1, 1, C::Inserted}}},
        {"deleted at end", chars("abc"), chars("ab"), {{3, 3, 2, 2, C::Deleted}}},
    };
    Diff engine;
    for (const Example &e : examples)
        EXPECT_EQ(engine.diff(e.first, e.second), e.changes) << e.name;
}

TEST(DiffTest, LineHashes)
{
    EXPECT_EQ(Diff::readHash(QString()), 1);
    EXPECT_EQ(Diff::readHash(QStringLiteral("a")), 98);
    EXPECT_EQ(Diff::readHash(QStringLiteral("ab")), 12642);
    EXPECT_EQ(Diff::readHash(QStringLiteral("abc")), -3718);
}

// "~" then U+03FF sums to 0x1FFFF, which folds to 0: such a line is compared like any other.
TEST(DiffTest, LineWhoseHashFoldsToZeroTakesPart)
{
    const QString zero = QStringLiteral("~") + QChar(0x03FF);
    EXPECT_NE(Diff::readHash(zero), 0);
    const Example examples[] = {
        {"after it", {"x", zero, "y"}, {"x", zero, "z"}, {{3, 3, 3, 3, C::Changed}}},
        {"itself", {"x", zero, "y"}, {"x", "w", "y"}, {{2, 2, 2, 2, C::Changed}}},
        {"kept between", {"a", zero, "b", "c"}, {"d", zero, "e", "c"},
         {{1, 1, 1, 1, C::Changed}, {3, 3, 3, 3, C::Changed}}},
        {"inserted", {"a", "b"}, {"a", zero, zero, "b"}, {{1, 1, 2, 3, C::Inserted}}},
    };
    Diff engine;
    for (const Example &e : examples)
        EXPECT_EQ(engine.diff(e.first, e.second), e.changes) << e.name;
}

// "a" then U+0001 and U+00E1 then U+0000 hash alike; the check of matched pairs turns the match into a change,
// also when the pair is the last line of the first list.
TEST(DiffTest, LinesWithEqualHashesAreNotEqual)
{
    const QString p = QStringLiteral("a") + QChar(1);
    const QString q = QString(QChar(0xE1)) + QChar(0);
    ASSERT_EQ(Diff::readHash(p), Diff::readHash(q));
    Diff engine;
    EXPECT_EQ(engine.diff({"x", p, "y"}, {"x", q, "y"}), (QList<DiffChange>{{2, 2, 2, 2, C::Changed}}));
    EXPECT_EQ(engine.diff({"x", "z", p}, {"x", q}), (QList<DiffChange>{{2, 3, 2, 2, C::Changed}}));
    // A second comparison reports only its own changes.
    EXPECT_EQ(engine.diff(chars("ABC"), chars("AC")), (QList<DiffChange>{{2, 2, 1, 1, C::Deleted}}));
}

TEST(DiffTest, BadInput)
{
    const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    const QString longLine(10 * 1024 * 1024, QLatin1Char('x'));
    QString longOther = longLine;
    longOther[5 * 1024 * 1024] = QLatin1Char('y');
    const Example examples[] = {
        {"NUL", {"x", nul, "y"}, {"x", QStringLiteral("ab"), "y"}, {{2, 2, 2, 2, C::Changed}}},
        {"NUL kept", {"x", nul}, {nul}, {{1, 1, 0, 0, C::Deleted}}},
        {"lone CR", {"a\rb", "c"}, {"a", "b", "c"}, {{1, 1, 1, 2, C::Changed}}},
        {"10 MB lines", {"a", longLine, "b"}, {"a", longOther, "b"}, {{2, 2, 2, 2, C::Changed}}},
        {"10 MB lines equal", {longLine, "a"}, {longLine, "b"}, {{2, 2, 2, 2, C::Changed}}},
    };
    Diff engine;
    for (const Example &e : examples)
        EXPECT_EQ(engine.diff(e.first, e.second), e.changes) << e.name;
}

// ---- against the system's diff programs

// Lines with their line ends, as the diff programs compare them (an unterminated last line differs
// from a terminated one).
QStringList linesWithEnds(const QByteArray &bytes)
{
    QStringList out;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        end = end < 0 ? bytes.size() : end + 1;
        out << QString::fromLatin1(bytes.mid(start, end - start));
        start = end;
    }
    return out;
}

// The changes applied to the first list; checks on the way that unchanged lines are equal.
QStringList applied(const QList<DiffChange> &changes, const QStringList &a, const QStringList &b, int *kept)
{
    QStringList out;
    int i = 1;
    int j = 1;
    *kept = 0;
    auto copyUpTo = [&](int leftEnd, int rightEnd) {
        while (i <= leftEnd) {
            if (j > b.size() || a[i - 1] != b[j - 1])
                ADD_FAILURE() << "unchanged line " << i << " differs from line " << j;
            out << a[i - 1];
            ++i;
            ++j;
            ++*kept;
        }
        EXPECT_EQ(j, rightEnd + 1);
    };
    int lastLeft = 0;
    int lastRight = 0;
    for (const DiffChange &c : changes) {
        EXPECT_TRUE(c.leftFirst >= lastLeft && c.rightFirst >= lastRight) << "out of order";
        switch (c.kind) {
        case DiffChange::Inserted:
            copyUpTo(c.leftFirst, c.rightFirst - 1);
            for (; j <= c.rightLast; ++j)
                out << b[j - 1];
            break;
        case DiffChange::Deleted:
            copyUpTo(c.leftFirst - 1, c.rightFirst);
            i = c.leftLast + 1;
            break;
        default:
            copyUpTo(c.leftFirst - 1, c.rightFirst - 1);
            i = c.leftLast + 1;
            for (; j <= c.rightLast; ++j)
                out << b[j - 1];
            break;
        }
        lastLeft = c.leftLast;
        lastRight = c.rightLast;
    }
    copyUpTo(int(a.size()), int(b.size()));
    return out;
}

QByteArray run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        ADD_FAILURE() << program.toStdString() << " did not finish";
    return p.readAllStandardOutput();
}

// The unified hunks "-a,b +c,d" of our changes, as a zero-context comparison writes them.
QStringList hunks(const QList<DiffChange> &changes)
{
    auto range = [](int first, int last, bool empty) {
        const int count = empty ? 0 : last - first + 1;
        return count == 1 ? QString::number(first) : QStringLiteral("%1,%2").arg(first).arg(count);
    };
    QStringList out;
    for (const DiffChange &c : changes)
        out << QStringLiteral("-%1 +%2")
                   .arg(range(c.leftFirst, c.leftLast, c.kind == DiffChange::Inserted),
                        range(c.rightFirst, c.rightLast, c.kind == DiffChange::Deleted));
    return out;
}

QStringList hunkHeaders(const QByteArray &unified)
{
    QStringList out;
    static const QRegularExpression header(QStringLiteral("^@@ (-\\S+ \\+\\S+) @@"), QRegularExpression::MultilineOption);
    for (auto it = header.globalMatch(QString::fromLatin1(unified)); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

struct Pair
{
    QString name;
    QByteArray first;
    QByteArray second;
};

QByteArray randomText(QRandomGenerator &rng, const char *eol, bool finalEnd)
{
    static const char *const alphabet[] = {"a", "b", "c", "d", ""};
    const int n = int(rng.bounded(25));
    QByteArray out;
    for (int i = 0; i < n; ++i) {
        out += alphabet[rng.bounded(5)];
        if (i + 1 < n || finalEnd)
            out += eol;
    }
    return out;
}

TEST(DiffTest, AgreesWithSystemDiff)
{
    const QString busybox = QStandardPaths::findExecutable(QStringLiteral("busybox"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString left = dir.filePath(QStringLiteral("left"));
    const QString right = dir.filePath(QStringLiteral("right"));

    QList<Pair> pairs = {
        {"empty files", "", ""},
        {"empty left", "", "a\nb\n"},
        {"empty right", "a\nb\n", ""},
        {"identical", "a\nb\nc\n", "a\nb\nc\n"},
        {"no final newline", "a\nb\nc", "a\nb\nc\n"},
        {"no final newline both", "a\nb", "a\nc"},
        {"CRLF beside LF", "a\r\nb\r\nc\r\n", "a\r\nb\nc\r\n"},
        {"CRLF", "a\r\nb\r\nc\r\n", "a\r\nx\r\nc\r\nd\r\n"},
    };
    QRandomGenerator rng(4711);
    for (int n = 0; n < 100; ++n) {
        const char *eol = n % 10 == 9 ? "\r\n" : "\n";
        const bool finalEnd = n % 7 != 3;
        pairs.append({QStringLiteral("random %1").arg(n), randomText(rng, eol, finalEnd), randomText(rng, eol, finalEnd)});
    }
    // Thousands of lines, many of them alike: long lists are sorted by hash in another way than short ones.
    QByteArray many;
    QByteArray manyEdited;
    for (int i = 0; i < 6000; ++i) {
        const QByteArray line = QByteArray::number(rng.bounded(700)) + '\n';
        many += line;
        manyEdited += i % 97 == 5 ? QByteArray("new\n") : i % 89 == 3 ? QByteArray() : line;
    }
    pairs.append({"thousands of lines", many, manyEdited});

    Diff engine;
    for (const Pair &p : pairs) {
        SCOPED_TRACE(p.name.toStdString());
        for (const auto &[name, bytes] : {std::pair{left, p.first}, std::pair{right, p.second}}) {
            QFile f(name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        const QStringList a = linesWithEnds(p.first);
        const QStringList b = linesWithEnds(p.second);
        const QList<DiffChange> changes = engine.diff(a, b);
        int kept = 0;
        EXPECT_EQ(applied(changes, a, b, &kept), b);
        const QByteArray minimal =
            run(QStringLiteral("diff"), {"--minimal", "--old-line-format=", "--new-line-format=",
                                        "--unchanged-line-format=u\n", left, right});
        EXPECT_EQ(kept, minimal.count('\n'));
        // The unterminated last line is told apart in the same way only by the comparison itself.
        if (!busybox.isEmpty() && p.first.endsWith('\n') == p.second.endsWith('\n')) {
            EXPECT_EQ(hunks(changes), hunkHeaders(run(busybox, {"diff", "-d", "-U0", left, right})));
        }
    }
    if (busybox.isEmpty())
        KESTRUN_MISSING_TOOL() << "busybox is not installed: hunks not compared";
}

} // namespace
