#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <cstdint>

// A file's modification time at the file system's full resolution: nanoseconds since 1970 UTC.
struct FileTime
{
    int64_t nanoseconds = 0;

    // The time to the millisecond, for the property change times it is compared with.
    QDateTime dateTime() const;
    friend bool operator<(FileTime a, FileTime b) { return a.nanoseconds < b.nanoseconds; }
    friend bool operator>(FileTime a, FileTime b) { return a.nanoseconds > b.nanoseconds; }
    friend bool operator==(FileTime a, FileTime b) { return a.nanoseconds == b.nanoseconds; }
};

// Existence and modification time of the files a build asks about. While a build runs (a Scope
// is open) each path is read from the disk once and kept; whatever the build writes, removes or
// runs forgets what it may have changed. Outside a build every question goes to the disk.
class FileStatusCache
{
public:
    struct Status
    {
        bool exists = false;
        FileTime time;
    };

    // The status of a path text as given (relative texts against the current folder).
    static Status status(const QString &path);
    static bool exists(const QString &path) { return status(path).exists; }

    // The build wrote or removed a file, or ran a command that may have written anything. A file
    // can be known under several path texts, so everything is read again.
    static void forgetAll();

    // Keeps statuses from construction to destruction; scopes nest, the outermost one owns the
    // statuses.
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        bool m_outermost;
    };

private:
    static Status read(const QString &path);
};

// The whole of a small file the build reads back (dependency file, command record) in one read;
// empty when it cannot be read. The second form reads into bytes, reusing its buffer.
QByteArray readBuildFile(const QString &path);
void readBuildFile(const QString &path, QByteArray &bytes);
