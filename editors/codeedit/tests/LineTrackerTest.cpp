#include "editors/codeedit/LineTracker.h"

#include <gtest/gtest.h>

#include <vector>

TEST(LineTracker, TrackedLinesFollowInsertionsAndRemovals)
{
    struct Case
    {
        std::vector<LineTrackerDelta> changes;
        int expected;
    };
    const Case cases[] = {
        {{{5, 2}}, 12},         {{{5, 2}, {3, -1}}, 11}, {{{10, 1}}, 11},
        {{{10, -1}}, -1},       {{{11, -1}}, 10},        {{{8, -3}}, -1},
        {{{8, -3}, {1, 5}}, -1}, {{{11, 4}}, 10},        {{{7, -3}}, 7},
    };
    for (const Case &c : cases) {
        LineTracker t(Path("a.c"), false);
        t.track(10);
        for (const LineTrackerDelta &d : c.changes)
            t.changed(d.line, d.delta);
        EXPECT_EQ(t.currentLine(10), c.expected) << c.changes.front().line << "," << c.changes.front().delta;
    }
}

TEST(LineTracker, UntrackedLinesNeedTheHistory)
{
    LineTracker plain(Path("a.c"), false);
    plain.changed(5, 2);
    EXPECT_EQ(plain.currentLine(20), -1);

    LineTracker history(Path("a.c"), true);
    EXPECT_EQ(history.currentLine(20), 20);
    history.changed(5, 2);
    history.changed(8, -1);
    EXPECT_EQ(history.currentLine(20), 21);
    EXPECT_EQ(history.currentLine(6), -1);
    history.track(6);
    EXPECT_EQ(history.currentLine(6), 6);
    history.clear();
    EXPECT_EQ(history.currentLine(20), 20);
}

TEST(FileLineTracker, OneTrackerPerFileKeyAndUntrackedFilesIgnored)
{
    FileLineTracker files(false, nullptr, "output-log-file-line-tracker");
    EXPECT_EQ(files.objectName(), QStringLiteral("output-log-file-line-tracker"));
    files.changed(Path("/src/never.c"), 1, 5);
    EXPECT_EQ(files.trackerCount(), 0);

    files.track(Path("/src/b.c"), 3);
    files.track(Path("/src//b.c"), 7);
    files.track(Path("/src/a.c"), 3);
    files.track(Path("/src/c.c"), 3);
    EXPECT_EQ(files.trackerCount(), 3);
    files.changed(Path("/src/./b.c"), 1, 2);
    EXPECT_EQ(files.currentLine(Path("/src/b.c"), 3), 5);
    EXPECT_EQ(files.currentLine(Path("/src/b.c"), 7), 9);
    EXPECT_EQ(files.currentLine(Path("/src/a.c"), 3), 3);
    EXPECT_EQ(files.currentLine(Path("/src/B.c"), 3), -1);  // letter case counts on Linux
    EXPECT_EQ(files.currentLine(Path("/src/d.c"), 3), -1);
    files.clear();
    EXPECT_EQ(files.trackerCount(), 0);
    EXPECT_EQ(files.currentLine(Path("/src/b.c"), 3), -1);
}
