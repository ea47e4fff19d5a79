#pragma once

#include <QByteArray>
#include <QFile>
#include <QSet>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// Package archive: an 8-byte header (magic 0x4152C3C8, entry count; little-endian), a table of
// 1040-byte entries (1024-byte NUL-padded name, offset, size, read-only flag, modification time in
// seconds since 1970 UTC) and the members' bytes back to back.
//
// Package file (.vzq): the 8-byte package magic, then the archive in qCompress form (big-endian
// uncompressed length, one zlib stream).

constexpr uint32_t kPackageArchiveMagic = 0x4152C3C8;
constexpr int kPackageEntrySize = 1040;
constexpr int kPackageNameSize = 1024;
constexpr int kPackageHeaderSize = 8;

struct PackageEntry
{
    QByteArray name; // as recorded, at most 1024 bytes, no NUL
    uint32_t offset = 0;
    uint32_t size = 0;
    bool readOnly = false;
    uint32_t modificationTime = 0;
    QString sourcePath; // file the member's bytes are copied from, starting at offset
};

class PackageArchive
{
public:
    enum Result { Ok = 0, BadHeader = 1, BadTable = 2, WriteFailed = 3 };

    PackageArchive();
    ~PackageArchive();
    PackageArchive(const PackageArchive &) = delete;
    PackageArchive &operator=(const PackageArchive &) = delete;

    void addEntry(const QString &sourcePath, const QByteArray &name, uint32_t offset, uint32_t size, bool readOnly,
                  uint32_t modificationTime);
    // Adds a whole file under the given member name, with its size, read-only state and time.
    // False with the message set when the file cannot be read or is too large for the format.
    bool addFile(const QString &sourcePath, const QByteArray &name);

    int entryCount() const { return static_cast<int>(m_entries.size()); }
    const PackageEntry &entry(int index) const { return m_entries.at(static_cast<size_t>(index)); }
    const std::vector<PackageEntry> &entries() const { return m_entries; }

    // Reads the header and entry table of the archive at path from file (left open). No file
    // reads as an empty archive. A table that does not fit in the file, or a member whose bytes
    // lie outside it, is a bad table.
    int read(std::unique_ptr<QFile> file, const QString &path);
    // Opens the archive at path and reads it; a file that does not exist reads as empty.
    int read(const QString &path);
    // Writes all entries to a new archive at path (atomically: the old file, which may be a
    // source of members, stays intact until the whole write succeeded). The new archive is then
    // open for reading until close().
    int write(const QString &path);
    void close();
    // Closes and deletes the archive file.
    void discard();

    QString path() const { return m_path; }
    QString message() const { return m_message; }

    // The member's bytes from its source. False with the message set when they cannot be read.
    bool memberData(int index, QByteArray &data);
    // Writes the member below destDir with its recorded time and read-only flag. Refuses names
    // that are absolute or hold a ".." component. False with the message set on failure.
    bool extractEntry(int index, const QString &destDir, QString *writtenPath = nullptr);
    // Where the member goes below destDir, after the checks of extractEntry: its name, and every
    // existing folder or link on the way, must stay below destDir. With createFolders the member's
    // folder is made (and checked again once it exists). False with the message set when refused.
    bool memberTarget(int index, const QString &destDir, bool createFolders, QString &target);

    // Empty when the member name may become a path below a destination folder, else the reason.
    static QString checkMemberName(const QByteArray &name);

private:
    bool fail(const QString &message);

    std::vector<PackageEntry> m_entries;
    uint32_t m_magic = kPackageArchiveMagic;
    uint32_t m_count = 0;
    QString m_path;
    std::unique_ptr<QFile> m_file;
    QString m_message;
    // memberTarget's folders found below the destination (and the destination's real path).
    QString m_checkedDestination;
    QString m_checkedRoot;
    QSet<QString> m_insideFolders;
};

bool isPackageFile(const QString &path);
bool compressPackageFile(const QString &archivePath, const QString &packagePath);
// Inflates the package into the archive file. The stored length must match the inflated bytes
// and may not exceed what the compressed data can hold; damaged input gives false and leaves no
// archive behind.
bool uncompressPackageFile(const QString &packagePath, const QString &archivePath);
