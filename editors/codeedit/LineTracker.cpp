#include "editors/codeedit/LineTracker.h"

#include <algorithm>

LineTracker::LineTracker(const Path &path, bool keepHistory, QObject *parent, const char *name)
    : QObject(parent), m_path(path), m_keepHistory(keepHistory)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

int LineTracker::shift(int p, int line, int delta)
{
    if (p == -1)
        return -1;
    if (delta >= 0)
        return p >= line ? p + delta : p;
    if (p >= line && p < line - delta)
        return -1;
    return p >= line - delta ? p + delta : p;
}

void LineTracker::clear()
{
    m_deltas.clear();
    m_lines.clear();
}

void LineTracker::track(int line)
{
    m_lines[line] = line;
}

void LineTracker::changed(int line, int delta)
{
    if (m_keepHistory)
        m_deltas.append(LineTrackerDelta(line, delta));
    for (auto it = m_lines.begin(); it != m_lines.end(); ++it)
        it.value() = shift(it.value(), line, delta);
}

int LineTracker::currentLine(int line) const
{
    const auto it = m_lines.constFind(line);
    if (it != m_lines.constEnd())
        return it.value();
    if (!m_keepHistory)
        return -1;
    int p = line;
    for (const LineTrackerDelta &d : m_deltas) {
        p = shift(p, d.line, d.delta);
        if (p == -1)
            break;
    }
    return p;
}

FileLineTracker::FileLineTracker(bool keepHistory, QObject *parent, const char *name)
    : QObject(parent), m_keepHistory(keepHistory)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

FileLineTracker::~FileLineTracker()
{
    clear();
}

int FileLineTracker::lowerBound(const Path &path) const
{
    const auto it = std::lower_bound(m_trackers.begin(), m_trackers.end(), path,
                                     [](const LineTracker *t, const Path &p) { return t->path() < p; });
    return int(it - m_trackers.begin());
}

LineTracker *FileLineTracker::find(const Path &path) const
{
    const int i = lowerBound(path);
    return i < m_trackers.size() && m_trackers[i]->path() == path ? m_trackers[i] : nullptr;
}

void FileLineTracker::clear()
{
    qDeleteAll(m_trackers);
    m_trackers.clear();
}

void FileLineTracker::track(const Path &path, int line)
{
    const int i = lowerBound(path);
    LineTracker *tracker = i < m_trackers.size() && m_trackers[i]->path() == path ? m_trackers[i] : nullptr;
    if (!tracker) {
        tracker = new LineTracker(path, m_keepHistory, this, "line-tracker");
        m_trackers.insert(i, tracker);
    }
    tracker->track(line);
}

void FileLineTracker::changed(const Path &path, int line, int delta)
{
    if (LineTracker *tracker = find(path))
        tracker->changed(line, delta);
}

int FileLineTracker::currentLine(const Path &path, int line) const
{
    const LineTracker *tracker = find(path);
    return tracker ? tracker->currentLine(line) : -1;
}
