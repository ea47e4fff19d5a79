#pragma once

#include "foundation/Path.h"

#include <QString>

// One tool message as the diagnostic parser hands it to the build log and the windows that locate
// results. A line or column of -1 means "not given".
struct DiagnosticData
{
    enum Level { Plain = 0, Note = 2, Warning = 3, Error = 4 };

    DiagnosticData() = default;
    DiagnosticData(const Path &path, int line, const QString &text, int level)
        : path(path), line(line), text(text), level(level)
    {
    }
    DiagnosticData(const Path &path, int line, int column, const QString &text, int level)
        : path(path), line(line), column(column), text(text), level(level)
    {
    }

    Path path;
    int line = -1;
    int column = -1;
    QString text;
    int level = Plain;
};
