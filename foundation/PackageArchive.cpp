/*
 * Keeps a list of members, each a byte range in some source file, and turns it into an archive or
 * into extracted files. Reading an archive makes the archive itself the source of its members, and
 * adding a file only records its details, so bytes are first copied by write, memberData or
 * extractEntry. Extraction settles a permitted target path, loads the bytes and then writes the
 * file. The free functions at the end wrap a finished archive in a compressed package and unwrap
 * it again, replacing the destination only once all output is complete.
 */
#include "foundation/PackageArchive.h"

#include "foundation/ByteReader.h"
#include "foundation/FileUtil.h"
#include "foundation/Numbers.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <zlib.h>

namespace {

// Leads the compressed package file. The archive inside starts with its own, different magic.
const unsigned char kPackageMagic[8] = {0x7A, 0xF4, 0x31, 0xB2, 0x01, 0x00, 0x00, 0x00};
// Upper bound for the copy and inflate buffers, so large members are not held in memory while an
// archive is written or unpacked.
constexpr qint64 kCopyBlock = 65536;
// Deflate cannot expand data by more than about 1032:1; a stored length beyond that is a lie.
constexpr qint64 kMaxInflateRatio = 1032;

QString writeError(const QString &path)
{
    return QStringLiteral("FATAL: write error on %1.\n").arg(path);
}

QString readError(const QString &path)
{
    return QStringLiteral("FATAL: read error on %1.\n").arg(path);
}

// The offset is passed in because e.offset is the position in the member's source, not in the
// archive being written. The record starts zero-filled, which supplies the NUL padding after a
// short name.
QByteArray entryRecord(const PackageEntry &e, uint32_t offset)
{
    QByteArray record(kPackageEntrySize, '\0');
    std::copy(e.name.constBegin(), e.name.constBegin() + std::min<qsizetype>(e.name.size(), kPackageNameSize),
              record.begin());
    uint8_t *p = reinterpret_cast<uint8_t *>(record.data());
    putU32(p, 1024, offset, false);
    putU32(p, 1028, e.size, false);
    putU32(p, 1032, e.readOnly ? 1 : 0, false);
    putU32(p, 1036, e.modificationTime, false);
    return record;
}

// A short read counts as a failure, so callers never work on a partly filled buffer.
bool readExactly(QIODevice &in, char *data, qint64 size)
{
    return in.read(data, size) == size;
}

} // namespace

PackageArchive::PackageArchive() = default;

PackageArchive::~PackageArchive() = default;

// Returns false so that a caller can record the message and leave in one statement.
bool PackageArchive::fail(const QString &message)
{
    m_message = message;
    return false;
}

// Both whole names and padded table fields arrive here. The name is cut to the field size and then
// at its first NUL, so a 1024-byte field holding "a.txt" and padding becomes the five bytes
// "a.txt".
void PackageArchive::addEntry(const QString &sourcePath, const QByteArray &name, uint32_t offset, uint32_t size,
                              bool readOnly, uint32_t modificationTime)
{
    PackageEntry e;
    e.name = name.left(kPackageNameSize);
    const qsizetype nul = e.name.indexOf('\0');
    if (nul >= 0)
        e.name.truncate(nul);
    e.offset = offset;
    e.size = size;
    e.readOnly = readOnly;
    e.modificationTime = modificationTime;
    e.sourcePath = sourcePath;
    m_entries.push_back(std::move(e));
    ++m_count;
}

// Only the description is stored. The source must stay readable and at least as long as recorded
// until its bytes are fetched.
bool PackageArchive::addFile(const QString &sourcePath, const QByteArray &name)
{
    const QFileInfo fi(sourcePath);
    if (!fi.isFile() || !fi.isReadable())
        return fail(readError(sourcePath));
    if (fi.size() > qint64(UINT32_MAX))
        return fail(QStringLiteral("FATAL: %1 is too large for a package.\n").arg(sourcePath));
    const QFile::Permissions perms = fi.permissions();
    // Read-only means that the owner may read the file but not write it.
    const bool readOnly = (perms & QFile::ReadOwner) && !(perms & QFile::WriteOwner);
    const int64_t mtime = fileModificationTime(sourcePath);
    // The format has an unsigned 32-bit time, so values outside it are clamped: -1 becomes 0 and
    // 5000000000 becomes 4294967295.
    const uint32_t stamp = mtime < 0 ? 0 : mtime > int64_t(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(mtime);
    addEntry(sourcePath, name, 0, static_cast<uint32_t>(fi.size()), readOnly, stamp);
    return true;
}

int PackageArchive::read(std::unique_ptr<QFile> file, const QString &path)
{
    // The folders verified for extraction are forgotten too, so the next extraction resolves the
    // destination afresh.
    m_checkedDestination.clear();
    m_insideFolders.clear();
    m_path = path;
    m_count = 0;
    m_entries.clear();
    m_file = std::move(file);
    if (!m_file)
        return Ok;

    uint8_t header[kPackageHeaderSize];
    if (!m_file->seek(0) || !readExactly(*m_file, reinterpret_cast<char *>(header), sizeof header))
        return BadHeader;
    ByteReader headerReader(header, sizeof header, ByteOrder::Little);
    m_magic = headerReader.u32();
    const uint32_t n = headerReader.u32();
    // A count below 0x80000000 also fits the int that entryCount returns.
    if (!headerReader.ok() || m_magic != kPackageArchiveMagic || n >= 0x80000000u) {
        // Put back so that a later write does not store the foreign value just read.
        m_magic = kPackageArchiveMagic;
        return BadHeader;
    }

    // Only as many entries as the file can hold are read; the data must lie inside the file.
    const qint64 fileSize = m_file->size();
    // A 3000-byte file has room for (3000 - 8) / 1040 = 2 entries. If its header claims 5, two are
    // read and the result is BadTable, with those two still listed.
    const qint64 available = (fileSize - kPackageHeaderSize) / kPackageEntrySize;
    const qint64 toRead = std::min<qint64>(n, available);
    QByteArray record(kPackageEntrySize, Qt::Uninitialized);
    for (qint64 i = 0; i < toRead; ++i) {
        if (!readExactly(*m_file, record.data(), kPackageEntrySize))
            return BadTable;
        ByteReader r(record.constData(), size_t(record.size()), ByteOrder::Little);
        r.seek(kPackageNameSize);
        const uint32_t offset = r.u32();
        const uint32_t size = r.u32();
        const uint32_t readOnly = r.u32();
        const uint32_t mtime = r.u32();
        // Added in 64 bits because a 32-bit sum could wrap: offset 0xFFFFFFF0 plus size 0x20 would
        // come out as 0x10 and pass.
        if (!r.ok() || qint64(offset) + qint64(size) > fileSize)
            return BadTable;
        addEntry(path, record.left(kPackageNameSize), offset, size, readOnly != 0, mtime);
    }
    return toRead == qint64(n) ? Ok : BadTable;
}

int PackageArchive::read(const QString &path)
{
    // The path is still remembered, so a new archive can start from here and be filled with
    // addFile.
    if (!QFileInfo::exists(path))
        return read(nullptr, path);
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        m_message = readError(path);
        // Clears the entries of an archive read earlier. The message set just before survives,
        // since that overload does not touch it.
        read(nullptr, path);
        return BadHeader;
    }
    return read(std::move(file), path);
}

int PackageArchive::write(const QString &path)
{
    m_path = path;
    m_message.clear();
    // Two members of 100 and 50 bytes give a table end of 8 + 2 * 1040 = 2088 and a total of 2238,
    // so the members start at 2088 and 2188.
    const qint64 tableEnd = kPackageHeaderSize + qint64(m_entries.size()) * kPackageEntrySize;
    qint64 total = tableEnd;
    for (const PackageEntry &e : m_entries)
        total += e.size;
    // This check comes before the 32-bit offsets are computed, which therefore cannot wrap.
    if (total > qint64(UINT32_MAX) || m_entries.size() >= 0x80000000u) {
        m_message = QStringLiteral("FATAL: %1 would be too large for a package archive.\n").arg(path);
        return WriteFailed;
    }

    // Output goes to a temporary file, and each return before the commit discards it.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        m_message = writeError(path);
        return WriteFailed;
    }
    uint8_t header[kPackageHeaderSize];
    putU32(header, 0, m_magic, false);
    putU32(header, 4, static_cast<uint32_t>(m_entries.size()), false);
    if (out.write(reinterpret_cast<const char *>(header), sizeof header) != qint64(sizeof header)) {
        m_message = writeError(path);
        return WriteFailed;
    }

    // The table and the data below must go through the entries in the same order, since each
    // offset is the sum of the sizes before it.
    uint32_t running = static_cast<uint32_t>(tableEnd);
    for (const PackageEntry &e : m_entries) {
        const QByteArray record = entryRecord(e, running);
        running += e.size;
        if (out.write(record) != record.size()) {
            m_message = writeError(path);
            return WriteFailed;
        }
    }

    QByteArray block(kCopyBlock, Qt::Uninitialized);
    for (const PackageEntry &e : m_entries) {
        QFile in(e.sourcePath);
        // Each source gets its own handle, even when it is the archive open as m_file. A member of
        // size 0 still needs a source that can be opened.
        if (!in.open(QIODevice::ReadOnly) || !in.seek(e.offset)) {
            m_message = readError(e.sourcePath);
            return WriteFailed;
        }
        qint64 left = e.size;
        while (left > 0) {
            const qint64 n = std::min(left, kCopyBlock);
            if (!readExactly(in, block.data(), n)) {
                m_message = readError(e.sourcePath);
                return WriteFailed;
            }
            if (out.write(block.constData(), n) != n) {
                m_message = writeError(path);
                return WriteFailed;
            }
            left -= n;
        }
    }
    // The old archive may be open as m_file and may be a source; it is replaced only now.
    if (!commitSaveFile(out)) {
        m_message = writeError(path);
        return WriteFailed;
    }
    // By now the new archive is in place, so WriteFailed from here on means only that it could not
    // be reopened.
    m_file = std::make_unique<QFile>(path);
    if (!m_file->open(QIODevice::ReadOnly)) {
        m_file.reset();
        m_message = readError(path);
        return WriteFailed;
    }
    return Ok;
}

// The entries stay listed; memberData then opens their sources by path.
void PackageArchive::close()
{
    m_file.reset();
}

void PackageArchive::discard()
{
    // Closed first because some platforms do not delete a file that is open. Clearing the path
    // afterwards makes a second call harmless.
    close();
    if (!m_path.isEmpty())
        QFile::remove(m_path);
    m_path.clear();
}

bool PackageArchive::memberData(int index, QByteArray &data)
{
    if (index < 0 || index >= entryCount())
        return fail(QStringLiteral("FATAL: no package member %1.\n").arg(index));
    const PackageEntry &e = m_entries[static_cast<size_t>(index)];
    QFile own;
    QFile *in = nullptr;
    // Members of the open archive share its handle, which saves reopening the file for each one.
    // The match is by exact path text; otherwise the source is opened separately.
    if (m_file && m_file->isOpen() && e.sourcePath == m_file->fileName()) {
        in = m_file.get();
    } else {
        own.setFileName(e.sourcePath);
        if (!own.open(QIODevice::ReadOnly))
            return fail(readError(e.sourcePath));
        in = &own;
    }
    // The source may have changed since the entry was recorded. Testing the range before the
    // resize also means that no buffer is allocated for bytes the file does not have.
    if (qint64(e.offset) + qint64(e.size) > in->size() || !in->seek(e.offset))
        return fail(readError(e.sourcePath));
    data.resize(static_cast<qsizetype>(e.size));
    if (!readExactly(*in, data.data(), e.size))
        return fail(readError(e.sourcePath));
    return true;
}

// Works on the text alone and never looks at the disk; memberTarget adds the checks for links.
// Backslashes count as separators on every platform, so "a\..\b" is refused like "a/../b".
QString PackageArchive::checkMemberName(const QByteArray &name)
{
    const QString text = QFile::decodeName(name);
    if (text.isEmpty())
        return QStringLiteral("The package holds a member without a name.");
    QString slashed = text;
    slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A letter and a colon are enough, so "C:x" is refused even without a slash after it.
    const bool drive = slashed.size() >= 2 && slashed.at(1) == QLatin1Char(':') && slashed.at(0).isLetter();
    if (slashed.startsWith(QLatin1Char('/')) || drive)
        return QStringLiteral("The package member \"%1\" has an absolute path and is refused.").arg(text);
    const QStringList parts = slashed.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Whole components are compared, so "a..b" is an acceptable name.
    if (parts.contains(QStringLiteral("..")))
        return QStringLiteral("The package member \"%1\" leaves the destination folder (\"..\") and is refused.")
            .arg(text);
    // Names such as "." or "./." consist only of the current folder and would resolve to the
    // destination itself.
    bool named = false;
    for (const QString &part : parts)
        named = named || part != QLatin1String(".");
    if (!named)
        return QStringLiteral("The package member \"%1\" does not name a file and is refused.").arg(text);
    return QString();
}

// Target is filled in before the link checks have run, so callers may use it only when the result
// is true.
bool PackageArchive::memberTarget(int index, const QString &destDir, bool createFolders, QString &target)
{
    if (index < 0 || index >= entryCount())
        return fail(QStringLiteral("FATAL: no package member %1.\n").arg(index));
    const PackageEntry &e = m_entries[static_cast<size_t>(index)];
    const QString refusal = checkMemberName(e.name);
    if (!refusal.isEmpty())
        return fail(refusal);

    QString relative = QFile::decodeName(e.name);
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    target = QDir::cleanPath(destDir + QLatin1Char('/') + relative);
    const QString folder = QFileInfo(target).absolutePath();
    // Must precede the lookup of the real root below: canonicalFilePath gives an empty string for
    // a path that does not exist, and inside then refuses everything.
    if (createFolders && !makeDirPath(destDir))
        return fail(QStringLiteral("FATAL: cannot create directory %1.\n").arg(destDir));

    // Links already inside the destination may point elsewhere: whatever exists on the way to
    // the member, and the member itself, must resolve to a place below the destination. Folders
    // found inside once are not resolved again for the following members.
    if (m_checkedDestination != destDir) {
        m_checkedDestination = destDir;
        m_checkedRoot = QFileInfo(destDir).canonicalFilePath();
        m_insideFolders.clear();
    }
    const QString &root = m_checkedRoot;
    // The slash added to root matters: with root "/out", the path "/outside/x" begins with "/out"
    // but not with "/out/".
    auto inside = [&root](const QString &existing) {
        const QString real = QFileInfo(existing).canonicalFilePath();
        return !root.isEmpty() && !real.isEmpty() && (real == root || real.startsWith(root + QLatin1Char('/')));
    };
    const QString escaped =
        QStringLiteral("The package member \"%1\" leaves the destination folder and is refused.").arg(QFile::decodeName(e.name));
    if (!m_insideFolders.contains(folder)) {
        QString existing = folder;
        // Climbs to the nearest folder that exists. For "/out/a/b" with only "/out" present it
        // tries "/out/a/b" and "/out/a" and stops at "/out".
        while (!QFileInfo::exists(existing) && existing.contains(QLatin1Char('/')))
            existing = QFileInfo(existing).absolutePath();
        if (!m_insideFolders.contains(existing)) {
            if (!inside(existing))
                return fail(escaped);
            m_insideFolders.insert(existing);
        }
        // Without createFolders only the existing ancestor has been verified, so the member's own
        // folder is not cached unless it exists.
        if (createFolders) {
            if (!makeDirPath(folder))
                return fail(QStringLiteral("FATAL: cannot create directory %1.\n").arg(folder));
            if (!inside(folder))
                return fail(escaped);
            m_insideFolders.insert(folder);
        }
    }
    // Writing through a link would change the file it points to. A dangling link has no canonical
    // path and is refused as well.
    if (QFileInfo(target).isSymLink() && !inside(target))
        return fail(escaped);
    return true;
}

bool PackageArchive::extractEntry(int index, const QString &destDir, QString *writtenPath)
{
    QString target;
    // The target is settled before any bytes are loaded, so a refused name costs no read. The
    // helpers have already set the message when they return false.
    if (!memberTarget(index, destDir, true, target))
        return false;
    const PackageEntry &e = m_entries[static_cast<size_t>(index)];
    QByteArray data;
    if (!memberData(index, data))
        return false;
    if (!writeFileWithTime(target, data.size(), data.constData(), e.readOnly, e.modificationTime))
        return fail(writeError(target));
    if (writtenPath)
        *writtenPath = target;
    return true;
}

// Compares only the leading eight bytes; a match says nothing about whether the rest can be
// inflated. A missing or shorter file gives false.
bool isPackageFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    char magic[8];
    if (!readExactly(f, magic, 8))
        return false;
    return std::equal(magic, magic + 8, reinterpret_cast<const char *>(kPackageMagic));
}

bool compressPackageFile(const QString &archivePath, const QString &packagePath)
{
    QFile in(archivePath);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = in.size();
    // The package stores the uncompressed length in 32 bits, which sets the upper limit; an empty
    // archive is refused too.
    if (size <= 0 || size > qint64(UINT32_MAX))
        return false;
    const QByteArray data = in.readAll();
    if (data.size() != size)
        return false;
    // qCompress puts the four-byte big-endian length in front of the zlib data, so the compressed
    // stream starts at byte 12 of the package.
    const QByteArray compressed = qCompress(data);
    if (compressed.isEmpty())
        return false;

    QSaveFile out(packagePath);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(reinterpret_cast<const char *>(kPackageMagic), 8) != 8 ||
        out.write(compressed) != compressed.size())
        return false;
    return commitSaveFile(out);
}

bool uncompressPackageFile(const QString &packagePath, const QString &archivePath)
{
    QFile in(packagePath);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = in.size();
    char head[12];
    if (size < 12 || !readExactly(in, head, 12))
        return false;
    if (!std::equal(head, head + 8, reinterpret_cast<const char *>(kPackageMagic)))
        return false;
    const qint64 declared = getU32(head, 8, true);
    const qint64 compressedSize = size - 12;
    // Rejects an implausible length before any output is made: 100 compressed bytes may declare at
    // most 103200.
    if (declared == 0 || compressedSize == 0 || declared > compressedSize * kMaxInflateRatio)
        return false;

    QSaveFile out(archivePath);
    if (!out.open(QIODevice::WriteOnly))
        return false;

    z_stream zs = {};
    if (inflateInit(&zs) != Z_OK)
        return false;
    // Declared only after inflateInit succeeded, so every return from here on releases zlib's
    // state exactly once.
    struct Cleanup
    {
        z_stream &s;
        ~Cleanup() { inflateEnd(&s); }
    } cleanup{zs};

    // Buffers no larger than the package and the archive need.
    QByteArray inBuf(qsizetype(std::min(kCopyBlock, compressedSize)), Qt::Uninitialized);
    QByteArray outBuf(qsizetype(std::min(kCopyBlock, declared)), Qt::Uninitialized);
    qint64 produced = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        // Input is refilled only once zlib has used it all, because one input block may fill the
        // output buffer many times.
        if (zs.avail_in == 0) {
            const qint64 n = in.read(inBuf.data(), inBuf.size());
            if (n <= 0)
                return false; // stream cut short
            zs.next_in = reinterpret_cast<Bytef *>(inBuf.data());
            zs.avail_in = static_cast<uInt>(n);
        }
        zs.next_out = reinterpret_cast<Bytef *>(outBuf.data());
        zs.avail_out = static_cast<uInt>(outBuf.size());
        status = inflate(&zs, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            return false;
        const qint64 got = outBuf.size() - zs.avail_out;
        produced += got;
        // Tested before the write, so a stream that inflates past its declared length never puts
        // the surplus on disk.
        if (produced > declared)
            return false;
        if (got > 0 && out.write(outBuf.constData(), got) != got)
            return false;
    }
    // A stream that ends early is refused as well. Only an exact match reaches the commit, so an
    // existing archive survives failed input.
    if (produced != declared)
        return false;
    return commitSaveFile(out);
}
