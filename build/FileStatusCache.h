#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <cstdint>
#include <ctime>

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
// True while readBuildFile reads a file on this thread. What it reads, every build reads afresh
// (the store answers only for an unchanged status): no program keeps it from one build to the next.
bool readingBuildFile();

// The files readBuildFile reads, kept from one run of a program to the next in a file of its own:
// while the store is open, a file whose status (kind, size, both times to the nanosecond, identity
// and mode) is what it was when kept is answered from the store after a stat, without opening it.
// A file is kept only when its last change lay well before the run that read it
// (changedTooRecently), so that no later change can leave the same status.
namespace BuildFileStore {

// Reads the files kept in file (none when it is missing or damaged); start is when the run began,
// in nanoseconds since 1970.
void open(const QString &file, int64_t start);
// Writes the files this run read back to the file when any of them was read from the disk, and
// closes the store.
void close();

} // namespace BuildFileStore

// True when a file last changed at ctime (and modified at mtime) could change again within the
// same tick of the file system's clock without a later status telling, for a run started at start
// (nanoseconds since 1970): a tenth of a second, or two seconds where the times are whole seconds.
bool changedTooRecently(const struct timespec &ctime, const struct timespec &mtime, int64_t start);
