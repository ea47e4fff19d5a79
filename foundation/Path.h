#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

class QFileInfo;

// A file or folder path. Keeps its cleaned text, derives the native form and the comparison key
// on demand and compares by key only. Copies share one body, so passing paths by value is cheap.
//
// On Linux the native form uses "/" and the key keeps letter case (the file system is
// case-sensitive); texts read from files may use "\" as separator as well. File-system access
// always goes through path(), never through key().
class Path
{
public:
    Path();
    Path(const QString &text);
    Path(const char *text);
    Path(const std::string &text);
    Path(const Path &other) = default;
    Path &operator=(const Path &other) = default;
    ~Path();

    void setPath(const QString &text);

    bool isEmpty() const;
    // Native form: "/" separators, no trailing separator (the root "/" stays "/").
    const QString &path() const;
    std::string ascii() const;
    // Comparison key: "/" separators, no trailing "/", letter case kept.
    const QString &key() const;
    std::string keyAscii() const;

    bool operator==(const Path &other) const;
    bool operator!=(const Path &other) const;
    bool operator<(const Path &other) const;

    // File queries through a QFileInfo built on first use.
    QString filePath() const;
    QStringList components(bool absolute) const;
    QString fileName() const;
    QString baseName() const;
    QString extension(bool complete) const;
    QString dirPath(bool absolute) const;
    bool exists() const;
    bool isWritable() const;
    bool isReadable() const;
    QDateTime created() const;
    QDateTime lastModified() const;
    void matchCaseOnDisk();

    // Copy-on-write: gives this handle a body of its own.
    void detach();

private:
    struct Data;
    QFileInfo &info() const;
    mutable std::shared_ptr<Data> d;
};

size_t qHash(const Path &path, size_t seed = 0);

namespace std {
template <> struct hash<Path>
{
    size_t operator()(const Path &p) const { return qHash(p); }
};
}

// Removes "." components and ".." components that follow a named component, and collapses runs
// of separators ("/" or "\"). Case, drive letters and one trailing separator stay.
void cleanPath(QString &text);
QString nativePath(const QString &text);
QString pathKey(const QString &text);
// Key form of the (optionally absolute) name; letter case is kept on Linux.
QString normalizedFilePath(const QString &name, bool absolute);

// Relative path from one folder to another, "" when equal, ".." for the parent. False when the
// two have no leading component in common (other roots), out is then null.
bool relativeDirPath(const QString &fromDir, const QString &toDir, QString &out);
bool relativeFilePath(const QString &baseDir, const QString &file, QString &out);
QString relativeOrAbsolutePath(const QString &baseDir, const QString &file);

// A path's parts as QFileInfo takes them, from the text alone: the text after the last "/", and
// the text before it ("." without one, "/" for the root).
QStringView pathFileName(QStringView path);
QString pathFolder(const QString &path);
// An absolute path without "." or ".." components and without "//": QFileInfo gives it back as
// its absolute path unchanged.
bool isCleanAbsolutePath(QStringView path);
