#pragma once

#include "foundation/FileStatus.h"
#include "foundation/Path.h"

#include <QFile>
#include <QString>

// A file as it was when something was made of it: its path, its modification time to the
// nanosecond and a tag of the caller's (the load-file type of an image). An empty stamp matches
// nothing.
struct FileStamp
{
    Path path;
    struct timespec modified = {};
    QString text;

    static struct timespec modificationTime(const Path &file)
    {
        return FileStatus::of(QFile::encodeName(file.path()).constData()).mtim;
    }
    // The same file and tag, unchanged since set.
    bool matches(const Path &file, const QString &tag) const
    {
        if (path.isEmpty() || !(path == file) || text != tag)
            return false;
        const struct timespec now = modificationTime(file);
        return now.tv_sec == modified.tv_sec && now.tv_nsec == modified.tv_nsec;
    }
    void set(const Path &file, const QString &tag)
    {
        path = file;
        modified = modificationTime(file);
        text = tag;
    }
    void clear() { *this = FileStamp(); }
};
