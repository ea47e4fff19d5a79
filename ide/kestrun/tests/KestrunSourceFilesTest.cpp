// Finding the source files the debug information names, on a scratch tree: the file itself, the
// solution's files, the session's map and learned roots, the search paths, then the user.

#include "IdeSessionFixture.h"

#include "ide/mainwindow/DebugDialogs.h"
#include "ide/windows/base/SourceFileMap.h"
#include "ui/settings/EnvironmentPropertyValue.h"

#include <QCheckBox>

#include <gtest/gtest.h>

namespace {

// Parent folders are made first, since opening a file for writing does not create them. The text
// is on disk when the call returns, because the QFile closes as it goes out of scope. A failed
// ASSERT leaves only this helper, so the calling test still runs on and fails later at its own
// checks.
void touch(const QString &path, const QByteArray &text = "line one\nline two\n")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

} // namespace

// Stands in for the user: the file chooser is replaced by one that notes what it was asked and
// answers with a path the test sets beforehand.
class KestrunSourceFilesTest : public IdeSessionFixture
{
protected:
    void SetUp() override
    {
        IdeSessionFixture::SetUp();
        // The lambda holds this fixture, so it must be taken out again before the fixture dies.
        // Caption and name are joined into one string so that a single comparison checks both.
        setSourceFileChooser([this](const QString &caption, const QString &name) {
            chooserAsked << caption + QLatin1Char('|') + name;
            return chosen;
        });
    }
    void TearDown() override
    {
        // Cleared before the base class tears down, so that nothing can call into a fixture that
        // is going away.
        setSourceFileChooser({});
        IdeSessionFixture::TearDown();
    }
    QString root() { return workPath(QStringLiteral("tree")); }
    Path find(const QString &file) { return mainWindow().findDebugSourceFile(Path(file)); }

    QStringList chooserAsked;
    // Left empty, it plays a user who cancels the chooser.
    QString chosen;
};

TEST_F(KestrunSourceFilesTest, RulesInTheirOrder)
{
    VeskWindow &w = mainWindow();
    const QString solution = copySample();
    openSample(solution);
    const QString sampleMain = QFileInfo(solution).absolutePath() + QStringLiteral("/src/main.c");
    touch(root() + QStringLiteral("/here/exists.c"));
    touch(root() + QStringLiteral("/mapped/m.c"));
    touch(root() + QStringLiteral("/session/bare.c"));
    touch(root() + QStringLiteral("/session2/src/deep.c"));
    // A second bare.c in the later folder makes that case depend on the order of the search
    // folders: both would match, and session must win.
    touch(root() + QStringLiteral("/session2/bare.c"));
    touch(root() + QStringLiteral("/global/g.c"));
    w.debugSession()->mapSourceFile(Path(QStringLiteral("/build/x/m.c")), Path(root() + QStringLiteral("/mapped/m.c")), false);
    // An empty partner marks the file as ignored: the lookup gives an empty path.
    w.debugSession()->mapSourceFile(Path(QStringLiteral("/build/x/ignored.c")), Path(), false);
    w.setDebugSearchPath({root() + QStringLiteral("/session"), root() + QStringLiteral("/session2")});
    // g.c exists in this folder alone, so its case passes only if the search goes on from the
    // session folders to the global ones.
    settings().value(EnvironmentSetting::DebuggerSourcePath)->setValue(QStringList{root() + QStringLiteral("/global")});

    struct Case
    {
        QString named;
        QString expected;
    };
    const Case cases[] = {
        {root() + QStringLiteral("/here/exists.c"), root() + QStringLiteral("/here/exists.c")},
        // A file of the solution named in another letter case.
        {QFileInfo(sampleMain).absolutePath() + QStringLiteral("/MAIN.C"), sampleMain},
        {QStringLiteral("/build/x/m.c"), root() + QStringLiteral("/mapped/m.c")},
        // Ignored by the map: nobody is asked.
        {QStringLiteral("/build/x/ignored.c"), QString()},
        // The session path: the whole name in each folder before the bare name, so the first folder's
        // bare file wins over a later folder's whole relative path.
        {QStringLiteral("src/deep.c"), root() + QStringLiteral("/session2/src/deep.c")},
        {QStringLiteral("/elsewhere/bare.c"), root() + QStringLiteral("/session/bare.c")},
        {QStringLiteral("/elsewhere/g.c"), root() + QStringLiteral("/global/g.c")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.named.toStdString());
        EXPECT_EQ(find(c.named).path(), c.expected);
    }
    // Both lists stay empty only if every case, the ignored file included, was settled without the
    // user.
    EXPECT_TRUE(chooserAsked.isEmpty());
    EXPECT_TRUE(asked.isEmpty());
}

// The parts build on each other: pairs, roots and ignored files stay in the session's map from one
// to the next, and the question counts run on, so their order matters.
TEST_F(KestrunSourceFilesTest, AnswersAreRememberedAndRootsLearnedOnlyWhereTheyCoverTheFile)
{
    VeskWindow &w = mainWindow();
    touch(root() + QStringLiteral("/work/src/a.c"));
    touch(root() + QStringLiteral("/work/lib/b.c"));
    touch(root() + QStringLiteral("/deeper/inner/c.c"));
    // The user locates the first file: its pair and its root are remembered.
    chosen = root() + QStringLiteral("/work/src/a.c");
    EXPECT_EQ(find(QStringLiteral("c:/build/src/a.c")).path(), chosen);
    EXPECT_EQ(chooserAsked, QStringList{QStringLiteral("Locate c:/build/src/a.c|a.c")});
    ASSERT_EQ(w.debugSession()->sourceFileMap().rootPairs().size(), 1);
    // The tail both paths share, src/a.c, is dropped: c:/build/src/a.c leaves c: and build, which
    // now stand for the work folder.
    EXPECT_EQ(w.debugSession()->sourceFileMap().rootPairs()[0].first, (QStringList{QStringLiteral("c:"), QStringLiteral("build")}));
    // Its neighbour is found under the learned root without asking.
    chosen.clear();
    chooserAsked.clear();
    EXPECT_EQ(find(QStringLiteral("c:/build/lib/b.c")).path(), root() + QStringLiteral("/work/lib/b.c"));
    EXPECT_TRUE(chooserAsked.isEmpty());

    // A root maps a file only when all of its folders lead the file's path; the longest one wins.
    SourceFileMap roots = w.debugSession()->sourceFileMap();
    // The shorter root is listed first on purpose: taking the first match would turn
    // c:/build/inner/c.c into work/inner/c.c instead of deeper/inner/c.c. The folders are joined
    // with slashes, so root() can stand as one element.
    roots.setRootPairs({{{QStringLiteral("c:"), QStringLiteral("build")}, {root(), QStringLiteral("work")}},
                        {{QStringLiteral("c:"), QStringLiteral("build"), QStringLiteral("inner")},
                         {root(), QStringLiteral("deeper"), QStringLiteral("inner")}}});
    w.debugSession()->setSourceFileMap(roots);
    const SourceFileMap &map = w.debugSession()->sourceFileMap();
    EXPECT_EQ(map.mapByRootDirectory(Path(QStringLiteral("c:/build/inner/c.c"))), root() + QStringLiteral("/deeper/inner/c.c"));
    EXPECT_EQ(map.mapByRootDirectory(Path(QStringLiteral("c:/build/lib/b.c"))), root() + QStringLiteral("/work/lib/b.c"));
    // Roots are compared folder by folder, not as text: "builds" begins with "build" but is
    // another folder.
    EXPECT_TRUE(map.mapByRootDirectory(Path(QStringLiteral("c:/builds/lib/b.c"))).isNull());
    EXPECT_TRUE(map.mapByRootDirectory(Path(QStringLiteral("c:/other/lib/b.c"))).isNull());

    // Cancelled: No asks again the next time, Yes does not, Yes to All ignores every file after it.
    answerer = [](const WindowQuestion &) { return int(VeskMessageBox::No); };
    EXPECT_TRUE(find(QStringLiteral("/gone/one.c")).isEmpty());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, QStringLiteral("Ignore /gone/one.c in future?"));
    EXPECT_TRUE(find(QStringLiteral("/gone/one.c")).isEmpty());
    EXPECT_EQ(asked.size(), 2);
    answerer = [](const WindowQuestion &) { return int(VeskMessageBox::Yes); };
    find(QStringLiteral("/gone/one.c"));
    find(QStringLiteral("/gone/one.c"));
    // Two lookups but one more question: the first is answered Yes, which takes the count from 2
    // to 3, and the second finds the file already ignored.
    EXPECT_EQ(asked.size(), 3);
    answerer = [](const WindowQuestion &) { return int(VeskMessageBox::YesAll); };
    find(QStringLiteral("/gone/two.c"));
    // Looking up two.c went through the chooser, so its entry is dropped to let the check below
    // speak for three.c alone.
    chooserAsked.clear();
    EXPECT_TRUE(find(QStringLiteral("/gone/three.c")).isEmpty());
    EXPECT_EQ(asked.size(), 4);
    EXPECT_TRUE(chooserAsked.isEmpty());
    // The session keeps the map as pairs, the ignored files with empty partners.
    const QStringList stored = w.debugSearchFileMap();
    // three.c was never asked about, yet it is stored: after Yes to All, a file is added to the
    // map as it is met.
    EXPECT_TRUE(stored.contains(QStringLiteral("/gone/three.c")));
    EXPECT_EQ(stored.size() % 2, 0);
}

// Lines count from 1. The checks use isNull, which tells a line that does not exist from one that
// is merely blank; the newline ending the file starts no third line.
TEST_F(KestrunSourceFilesTest, SourceLinesPastTheFileHaveNoText)
{
    VeskWindow &w = mainWindow();
    const QString file = root() + QStringLiteral("/lines.c");
    touch(file, "first\nsecond\n");
    EXPECT_EQ(w.sourceLine(Path(file), 1), QStringLiteral("first"));
    EXPECT_EQ(w.sourceLine(Path(file), 2), QStringLiteral("second"));
    EXPECT_TRUE(w.sourceLine(Path(file), 3).isNull());
    EXPECT_TRUE(w.sourceLine(Path(file), 0).isNull());
    EXPECT_TRUE(w.sourceLine(Path(file), -5).isNull());
}

TEST_F(KestrunSourceFilesTest, TheSearchPathsDialogEditsThePathsTheMapAndTheRootFlagOnlyWhenAccepted)
{
    VeskWindow &w = mainWindow();
    settings().value(EnvironmentSetting::DebuggerSourcePath)->setValue(QStringList{QStringLiteral("/g1")});
    w.setDebugSearchPath({QStringLiteral("/s1")});
    // The true lets this pair teach a root, which the assertion below relies on.
    w.debugSession()->mapSourceFile(Path(QStringLiteral("/build/a/x.c")), Path(QStringLiteral("/here/a/x.c")), true);
    w.debugSession()->mapSourceFile(Path(QStringLiteral("/build/b.c")), Path(), false);
    // Taken by value before the dialog runs, to compare with the map's roots at the end.
    const QList<SourceFileMap::RootPair> roots = w.debugSession()->sourceFileMap().rootPairs();
    ASSERT_FALSE(roots.isEmpty());

    // The refused run must come first: the accepted one starts from the same state, so an
    // identical list in seen shows that refusing wrote nothing, the global path included.
    for (int accepted : {0, 1}) {
        QStringList seen;
        setDebugDialogRunner([&](QDialog &dialog) {
            auto *paths = dynamic_cast<DebugSearchPathDialog *>(&dialog);
            // For any other dialog seen stays empty, and the comparison after the call fails.
            if (!paths)
                return 0;
            seen = paths->globalPath() + paths->sessionPath() + paths->fileMap().toStringList();
            seen << (paths->useMatchingRoots() ? QStringLiteral("roots") : QStringLiteral("no roots"));
            // List 0 is the global path and list 1 the session's. Removing entry 0 of the session
            // list drops /s1, so /s2 is left alone there, while the global list grows to /g1, /g2.
            paths->addFolder(0, QStringLiteral("/g2"));
            paths->removeFolder(1, 0);
            paths->addFolder(1, QStringLiteral("/s2"));
            paths->removeMapEntry(1); // "/build/b.c", the second in key order
            // Takes the first check box found in the dialog, which has to be the one for matching
            // roots; adding another could change which one this reaches.
            dialog.findChild<QCheckBox *>()->setChecked(false);
            return accepted;
        });
        w.debugEditSearchPaths();
        // Removed within the same pass, since the runner refers to locals of this loop body.
        setDebugDialogRunner({});
        SCOPED_TRACE(accepted);
        EXPECT_EQ(seen, (QStringList{QStringLiteral("/g1"), QStringLiteral("/s1"), QStringLiteral("/build/a/x.c"),
                                     QStringLiteral("/here/a/x.c"), QStringLiteral("/build/b.c"), QString(),
                                     QStringLiteral("roots")}));
        if (!accepted) {
            EXPECT_EQ(w.debugSearchPath(), QStringList{QStringLiteral("/s1")});
            EXPECT_EQ(w.debugSession()->sourceFileMap().size(), 2);
            EXPECT_TRUE(w.useMatchingRootDirectories());
        }
    }
    EXPECT_EQ(settings().value(EnvironmentSetting::DebuggerSourcePath)->stringListValue(),
              (QStringList{QStringLiteral("/g1"), QStringLiteral("/g2")}));
    EXPECT_EQ(w.debugSearchPath(), QStringList{QStringLiteral("/s2")});
    EXPECT_EQ(w.debugSession()->sourceFileMap().toStringList(),
              (QStringList{QStringLiteral("/build/a/x.c"), QStringLiteral("/here/a/x.c")}));
    // Removing a map entry and clearing the flag leave the learned roots in place: the flag is
    // stored apart from them.
    EXPECT_EQ(w.debugSession()->sourceFileMap().rootPairs(), roots);
    EXPECT_FALSE(w.useMatchingRootDirectories());
}
