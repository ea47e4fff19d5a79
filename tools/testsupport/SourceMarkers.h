#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

// The line (from 1) of a test program's source that carries the marker comment "/* MARKER */",
// -1 when none does or the file cannot be read.
inline int markedLineIn(const QString &path, const char *marker)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray comment = QByteArray("/* ") + marker + " */";
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(comment))
            return i + 1;
    return -1;
}
