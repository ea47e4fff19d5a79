#pragma once

// The main window beside a folder of its own, for the files a test opens and edits in it.

#include "ide/mainwindow/tests/VeskWindowFixture.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

class FolderWindowFixture : public VeskWindowFixture
{
protected:
    // The bytes written to a file of that name in the folder: its path, empty when that failed.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() ? path : QString();
    }

    QTemporaryDir dir;
};
