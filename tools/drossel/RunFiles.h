#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>

// Modification time of a file in nanoseconds since 1970; -1 when it does not exist, so that a missing
// output counts as older than any source.
int64_t fileTime(const QString &path);
// The same for a UTF-8 path that is followed by a NUL.
int64_t fileTime(QByteArrayView path);

#include <string>
#include <vector>

// Times and kinds of the source files, each asked of the file system once a run: the contents key,
// the word index and the page processing all ask about the same pages. Paths are kept in UTF-8.
class SourceFiles
{
public:
    struct Status
    {
        int64_t time = -1;   // as fileTime gives it
        bool regular = false;
    };
    SourceFiles();
    // path: UTF-8 followed by a NUL.
    Status status(QByteArrayView path);
    Status status(const QString &path) { return status(QByteArrayView(path.toUtf8())); }
    int64_t time(QByteArrayView path) { return status(path).time; }
    int64_t time(const QString &path) { return status(path).time; }

private:
    struct Entry
    {
        uint32_t offset;   // in m_paths
        uint32_t length;
        Status status;
    };
    void grow();

    std::string m_paths;
    std::vector<Entry> m_entries;
    std::vector<uint32_t> m_table;   // index + 1 into m_entries, 0 free; a power of two long
};

// What a run asked of the file system and whether it wrote anything: a run that wrote nothing can be
// repeated from its replay record (Replay.h) while every path noted here answers the same.
void noteInput(QByteArrayView path);
void noteInput(const QString &path);
const std::vector<std::string> &notedInputs();
void noteWrite();
bool anythingWritten();
// A regular file is at path (noted).
bool isRegularFile(const QString &path);

// A file name taken from a contents file or a page, as a path below the documentation root: false
// for an absolute name or one with a ".." component, which would leave the root. Root names ("/"
// followed by the path below the root) are checked without their leading "/".
bool staysBelowRoot(const QString &name);

class QByteArray;
// Writes data to path through a temporary file, unless the file already holds exactly these bytes
// (its time then stays, so a run without changes leaves it alone). False when it cannot be written.
bool writeUnchangedOrNew(const QString &path, const QByteArray &data);
// The run's own record files in the output folder: written to a temporary file there that is renamed
// over the name, so that whatever stood under the name (a link, a pipe) is replaced and nothing it
// points at is written. False when it cannot be written.
bool writeRunFile(const QString &path, const QByteArray &data);
// A run file's bytes: only a regular file under the name itself (no link followed, a pipe never
// waited for) of at most limit bytes; empty otherwise.
QByteArray readRunFile(const QString &path, qint64 limit);

// A url with a scheme other than "file" (a web or mail address): nothing of the documentation root.
bool isWebAddress(const QString &url);
