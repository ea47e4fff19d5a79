#pragma once

#include "foundation/Path.h"

#include <QList>
#include <QMap>
#include <QObject>

// One reported change of a file's line count: |delta| lines inserted (positive) or removed
// (negative) starting at line.
struct LineTrackerDelta
{
    int line = -1;
    int delta = 0;

    LineTrackerDelta() = default;
    LineTrackerDelta(int l, int d) : line(l), delta(d) {}
};

// Keeps remembered line numbers of one file in step with the edits reported for it. Lines may be
// counted from 0 or 1 as long as the reports count the same way.
class LineTracker : public QObject
{
    Q_OBJECT

public:
    LineTracker(const Path &path, bool keepHistory, QObject *parent = nullptr, const char *name = nullptr);

    Path path() const { return m_path; }
    // The tracked line's current number, -1 when it was removed; an untracked line is mapped
    // through the recorded history, or gives -1 without one.
    int currentLine(int line) const;

    // The number p after the change (line, delta); -1 for a removed line.
    static int shift(int p, int line, int delta);

public slots:
    void clear();
    void track(int line);
    void changed(int line, int delta);

private:
    Path m_path;
    bool m_keepHistory;
    QList<LineTrackerDelta> m_deltas;
    QMap<int, int> m_lines;
};

// One LineTracker per file, found by the path's comparison key.
class FileLineTracker : public QObject
{
    Q_OBJECT

public:
    explicit FileLineTracker(bool keepHistory, QObject *parent = nullptr, const char *name = nullptr);
    ~FileLineTracker() override;

    int currentLine(const Path &path, int line) const;
    int trackerCount() const { return int(m_trackers.size()); }

public slots:
    void clear();
    void track(const Path &path, int line);
    void changed(const Path &path, int line, int delta);

private:
    int lowerBound(const Path &path) const;
    LineTracker *find(const Path &path) const;

    bool m_keepHistory;
    QList<LineTracker *> m_trackers;
};
