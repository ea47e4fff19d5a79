#pragma once

#include "foundation/Path.h"

#include <QString>

// A position in a file that rows of the build log, bookmarks and find results carry.
struct FileLocation
{
    FileLocation() = default;
    FileLocation(const Path &path, int line, const QString &text, int flags)
        : path(path), line(line), text(text), flags(flags)
    {
    }
    FileLocation(const Path &path, int line, int column, const QString &text, int flags)
        : path(path), line(line), column(column), text(text), flags(flags)
    {
    }

    Path path;
    int line = -1;   // -1: none
    int column = -1; // -1: none
    QString text;
    int flags = 0;   // a kind number chosen by the record's user
};
