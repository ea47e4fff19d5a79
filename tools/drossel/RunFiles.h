#pragma once

#include <QString>

#include <cstdint>

// Modification time of a file in nanoseconds since 1970; -1 when it does not exist, so that a missing
// output counts as older than any source.
int64_t fileTime(const QString &path);

#include <QHash>

// Times and kinds of the source files, each asked of the file system once a run: the contents key,
// the word index and the page processing all ask about the same pages.
class SourceFiles
{
public:
    struct Status
    {
        int64_t time = -1;   // as fileTime gives it
        bool regular = false;
    };
    const Status &status(const QString &path);
    int64_t time(const QString &path) { return status(path).time; }

private:
    QHash<QString, Status> m_files;
};

// A file name taken from a contents file or a page, as a path below the documentation root: false
// for an absolute name or one with a ".." component, which would leave the root. Root names ("/"
// followed by the path below the root) are checked without their leading "/".
bool staysBelowRoot(const QString &name);

class QByteArray;
// Writes data to path through a temporary file, unless the file already holds exactly these bytes
// (its time then stays, so a run without changes leaves it alone). False when it cannot be written.
bool writeUnchangedOrNew(const QString &path, const QByteArray &data);

// A url with a scheme other than "file" (a web or mail address): nothing of the documentation root.
bool isWebAddress(const QString &url);
