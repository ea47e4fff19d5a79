// The search of find in files, Find All and Bookmark All against grep over one tree of sources,
// texts and files without an extension, with a long line, CRLF line ends, UTF-8, Latin-1 and a
// binary file.

#include "ide/windows/tests/SearchTreeFixture.h"
#include "ide/windows/toolcore/FileTextSearch.h"
#include "ide/windows/toolcore/FolderWalk.h"
#include "ide/windows/toolcore/SearchControl.h"
#include "ide/windows/toolcore/TextSearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct GrepCase
{
    const char *text;
    bool regularExpression;
    bool matchCase;
    bool wholeWord;
    const char *types; // the dialog's file types; null for every file
};

// Every search of the table as grep runs it: -F for literals, -P for expressions, -i without match
// case, -w for whole words, --include for the file types.
QStringList grepArguments(const GrepCase &c)
{
    QStringList args{QStringLiteral("-rnI")};
    args << (c.regularExpression ? QStringLiteral("-P") : QStringLiteral("-F"));
    if (!c.matchCase)
        args << QStringLiteral("-i");
    if (c.wholeWord)
        args << QStringLiteral("-w");
    if (c.types) {
        for (const QString &pattern : FolderWalk::nameFilters(QString::fromLatin1(c.types)))
            args << QStringLiteral("--include=") + pattern;
    }
    args << QStringLiteral("-e") << QString::fromUtf8(c.text) << QStringLiteral(".");
    return args;
}

} // namespace

class FindInFilesSearch : public SearchTreeFixture
{
protected:
    // With opened, as find in files runs it: each file opened by the walk and searched through its
    // descriptor; else opened by the search from its name.
    MatchSet search(const GrepCase &c, bool recursive = true, bool opened = false)
    {
        const TextSearch text(QString::fromUtf8(c.text), c.regularExpression, c.matchCase, c.wholeWord);
        const FileTextSearch files(text);
        MatchSet found;
        const QStringList filters =
            FolderWalk::nameFilters(c.types ? QString::fromLatin1(c.types) : QStringLiteral("*.*"));
        const auto add = [&](const QFileInfo &info, const QList<FileMatch> &matches) {
            for (const FileMatch &m : matches)
                found.insert({QDir(root()).relativeFilePath(info.absoluteFilePath()), m.line});
        };
        if (opened) {
            FolderWalk(filters, recursive).walkOpenFiles(root(), [&](const QFileInfo &info, int descriptor) {
                QList<FileMatch> matches;
                files.searchFile(descriptor, matches);
                add(info, matches);
            });
            return found;
        }
        FolderWalk(filters, recursive).walk(root(), [&](const QFileInfo &info) {
            QList<FileMatch> matches;
            files.searchFile(info, matches);
            add(info, matches);
        });
        return found;
    }
};

TEST_F(FindInFilesSearch, LinesEqualGrepForEveryOptionAndFileType)
{
    const GrepCase cases[] = {
        {"count", false, false, false, nullptr},
        {"count", false, true, false, nullptr},
        {"count", false, false, true, nullptr},
        {"Count", false, true, true, "*.c *.h"},
        {"count", false, false, false, "*.txt"},
        {"a.b", false, true, false, nullptr},
        {"(x)", false, false, false, "*.*"},
        {"needle", false, false, false, nullptr},
        {"tail marker", false, true, false, nullptr},
        {"^\\s*#include", true, true, false, nullptr},
        {"count\\d+", true, false, false, nullptr},
        {"\\bcount\\b", true, true, false, "*.c;*.h"},
        {"[A-Z]{3,}", true, true, false, nullptr},
        {"c.unt", true, false, false, nullptr},
        {"o+", true, true, false, "*.txt"},
        {"Count|needle", true, true, false, nullptr},
        {"count(?=er)", true, true, false, nullptr},
        {"co?unt_[0-9]{1}", true, false, false, nullptr},
        {"a (count|x)+;", true, true, false, nullptr},
    };
    QList<QStringList> runs;
    for (const GrepCase &c : cases)
        runs << grepArguments(c);
    const QList<MatchSet> expected = grep(runs);
    ASSERT_EQ(expected.size(), runs.size());
    for (int i = 0; i < runs.size(); ++i) {
        const GrepCase &c = cases[i];
        SCOPED_TRACE(testing::Message() << c.text << (c.regularExpression ? " regexp" : "")
                                        << (c.matchCase ? " case" : "") << (c.wholeWord ? " word" : ""));
        EXPECT_EQ(search(c), expected[i]);
        EXPECT_EQ(search(c, true, true), expected[i]);
        EXPECT_FALSE(expected[i].empty());
    }
}

TEST_F(FindInFilesSearch, WithoutSubfoldersOnlyTheFolderItselfIsSearched)
{
    const GrepCase c{"count", false, false, false, nullptr};
    MatchSet top;
    for (const auto &m : grep(grepArguments(c)))
        if (!m.first.contains(QLatin1Char('/')))
            top.insert(m);
    EXPECT_EQ(search(c, false), top);
    EXPECT_EQ(search(c, false, true), top);
    EXPECT_FALSE(top.empty());
}

TEST_F(FindInFilesSearch, LongLinesCountAsOneLineAndCrlfEndsAreNotText)
{
    const TextSearch text(QStringLiteral("tail marker"), false, true, false);
    QList<FileMatch> matches;
    ASSERT_EQ(FileTextSearch(text).searchFile(path("long.txt"), matches), FileTextSearch::Searched);
    ASSERT_EQ(matches.size(), 1);
    EXPECT_EQ(matches[0].line, 3);
    EXPECT_EQ(matches[0].text.size(), 5000);

    const TextSearch end(QStringLiteral("windows$"), true, true, false);
    matches.clear();
    FileTextSearch(end).searchFile(path("crlf.txt"), matches);
    ASSERT_EQ(matches.size(), 1);
    EXPECT_EQ(matches[0].text, QStringLiteral("line ends windows"));
}

TEST_F(FindInFilesSearch, FilesReadAsUtf8ElseLatin1)
{
    const TextSearch text(QStringLiteral("caf\u00e9"), false, true, false);
    QList<FileMatch> utf8, latin1;
    FileTextSearch(text).searchFile(path("notes/utf8.txt"), utf8);
    FileTextSearch(text).searchFile(path("notes/latin1.txt"), latin1);
    ASSERT_EQ(utf8.size(), 1);
    ASSERT_EQ(latin1.size(), 1);
    EXPECT_EQ(utf8[0].text, QStringLiteral("un caf\u00e9 cr\u00e8me"));
    EXPECT_EQ(latin1[0].text, QStringLiteral("un caf\u00e9 noir"));
}

TEST_F(FindInFilesSearch, AStopEndsTheSearchAtTheNextLine)
{
    const TextSearch text(QStringLiteral("count"), true, false, false);
    int polls = 0;
    SearchControl control([&] { ++polls; }, 0);
    control.requestStop();
    QList<FileMatch> matches;
    EXPECT_EQ(FileTextSearch(text).searchFile(path("main.c"), matches, &control), FileTextSearch::Stopped);
    EXPECT_LE(matches.size(), 1);
    EXPECT_EQ(polls, 0);
}

TEST(SearchControlOfAWindow, GoesOnWhileTheWindowLivesAndStopsOnceAnEventHasDestroyedIt)
{
    auto *window = new QObject;
    SearchControl control(window);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() <= SearchControl::pollIntervalMs)
        QThread::msleep(5);
    EXPECT_TRUE(control.checkpoint());
    EXPECT_FALSE(control.stopRequested());
    // The event loop the next checkpoint runs destroys the window (as a close would).
    QMetaObject::invokeMethod(QCoreApplication::instance(), [window] { delete window; }, Qt::QueuedConnection);
    waited.restart();
    while (waited.elapsed() <= SearchControl::pollIntervalMs)
        QThread::msleep(5);
    EXPECT_FALSE(control.checkpoint());
    EXPECT_TRUE(control.stopRequested());
}

// The walk's order and what it leaves out: a folder's files before its subfolders, each sorted
// ignoring case; hidden files in, links and non-matching names out, patterns compared with case.
TEST(FolderWalkOrder, FilesFirstSortedIgnoringCaseWithoutLinks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString top = dir.path();
    for (const char *name : {"b.c", "A.c", ".hidden.c", "Makefile", "sub/z.c", "Sub2/y.C", "sub/deeper/x.c"}) {
        const QString file = top + QLatin1Char('/') + QString::fromLatin1(name);
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(top + QStringLiteral("/b.c"), top + QStringLiteral("/link.c")));
    ASSERT_TRUE(QFile::link(top, top + QStringLiteral("/sub/loop")));

    const auto visit = [&](const char *types) {
        QStringList seen;
        FolderWalk(FolderWalk::nameFilters(QString::fromLatin1(types)), true).walk(top, [&](const QFileInfo &info) {
            seen << QDir(top).relativeFilePath(info.absoluteFilePath());
        });
        return seen.join(QLatin1Char(' '));
    };
    // The walk that opens the files visits the same ones in the same order, each descriptor open
    // on its file while the visitor runs and closed after.
    const auto visitOpened = [&](const char *types) {
        QStringList seen;
        QList<int> descriptors;
        FolderWalk(FolderWalk::nameFilters(QString::fromLatin1(types)), true)
            .walkOpenFiles(top, [&](const QFileInfo &info, int descriptor) {
                struct stat opened, named;
                EXPECT_EQ(::fstat(descriptor, &opened), 0);
                EXPECT_EQ(::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &named), 0);
                EXPECT_EQ(opened.st_ino, named.st_ino);
                EXPECT_TRUE(S_ISREG(opened.st_mode));
                descriptors << descriptor;
                seen << QDir(top).relativeFilePath(info.absoluteFilePath());
            });
        for (const int descriptor : std::as_const(descriptors))
            EXPECT_EQ(::fcntl(descriptor, F_GETFD), -1);
        return seen.join(QLatin1Char(' '));
    };
    for (const char *types : {"*.c", "*.*", "*.C; Make*"})
        EXPECT_EQ(visitOpened(types), visit(types)) << types;
    EXPECT_EQ(visit("*.c"), QStringLiteral(".hidden.c A.c b.c sub/z.c sub/deeper/x.c"));
    EXPECT_EQ(visit("*.*"), QStringLiteral(".hidden.c A.c b.c Makefile sub/z.c sub/deeper/x.c Sub2/y.C"));
    EXPECT_EQ(visit("*.C; Make*"), QStringLiteral("Makefile Sub2/y.C"));
    QStringList flat;
    FolderWalk({QStringLiteral("*")}, false).walk(top, [&](const QFileInfo &info) { flat << info.fileName(); });
    EXPECT_EQ(flat.join(QLatin1Char(' ')), QStringLiteral(".hidden.c A.c b.c Makefile"));
}

// The quick test for the needle against a plain search, with the needle at every start around the
// sixteen-byte steps and at the end, in either case, and with near misses that share its first and
// last bytes.
TEST(FindInFilesBytes, ContainsBytesAgreesWithAPlainSearch)
{
    const auto plain = [](const QByteArray &text, const QByteArray &needle, bool ignoreCase) {
        return (ignoreCase ? text.toLower() : text).contains(needle);
    };
    for (const QByteArray &needle : {QByteArray("m"), QByteArray("mx"), QByteArray("mutex"),
                                    QByteArray("mutex_lock_nested"), QByteArray("a_b")}) {
        for (const bool ignoreCase : {false, true}) {
            for (int size = 0; size <= 48; ++size) {
                for (int at = -1; at < size; ++at) {
                    QByteArray text(size, '.');
                    if (at >= 0 && at + needle.size() <= size)
                        text.replace(at, needle.size(), at % 2 ? needle.toUpper() : needle);
                    // A near miss at the other end: first and last bytes right, one between wrong.
                    if (needle.size() > 2 && size >= needle.size()) {
                        QByteArray miss = needle;
                        miss[1] = '#';
                        if (at < 0 || at >= needle.size())
                            text.replace(0, miss.size(), miss);
                    }
                    SCOPED_TRACE(std::string(text.constData()) + " / " + needle.constData());
                    EXPECT_EQ(TextSearch::containsBytes(text.constData(), text.size(), needle, ignoreCase),
                              plain(text, needle, ignoreCase));
                    for (const int from : {0, 1, 16, 17, size})
                        EXPECT_EQ(TextSearch::indexOfBytes(text.constData(), text.size(), from, needle, ignoreCase),
                                  (ignoreCase ? text.toLower() : text).indexOf(needle, from))
                            << "from " << from;
                }
            }
        }
    }
    // Bytes above 0x7F and the neighbours of the letters ('@' and '[', one bit off '`' and '{')
    // never fold.
    const QByteArray odd("\xC4@[ mUTEX");
    EXPECT_TRUE(TextSearch::containsBytes(odd.constData(), odd.size(), "mutex", true));
    EXPECT_FALSE(TextSearch::containsBytes(odd.constData(), odd.size(), "`{", true));
    EXPECT_FALSE(TextSearch::containsBytes(odd.constData(), odd.size(), "\xE4", true));
    EXPECT_TRUE(TextSearch::containsBytes(odd.constData(), odd.size(), "\xC4@[", true));
}
