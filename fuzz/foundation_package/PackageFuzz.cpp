// Feeds bytes to the package readers three times: as a package archive (header, table, member
// data, member names and where each would be extracted), as a compressed package file that is
// inflated and then read, and as the archive inside a package file made of them here (the zlib
// stream of a package hides its archive from mutation).

#include "foundation/PackageArchive.h"
#include "fuzz/ScratchFolder.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

const QString &workDir()
{
    static const QString dir = QString::fromStdString(fuzzScratchFolder());
    return dir;
}

// The bytes as one zlib stream of stored blocks, after their big-endian length: what qCompress
// writes, without the compressor's own state of a quarter megabyte made and cleared per input.
QByteArray storedPackageBody(const std::uint8_t *data, std::size_t size)
{
    QByteArray out;
    out.reserve(qsizetype(size + size / 65535 * 5 + 16));
    const auto put = [&out](std::uint32_t value, int bytes, bool big) {
        for (int i = 0; i < bytes; ++i)
            out.append(char(value >> (8 * (big ? bytes - 1 - i : i))));
    };
    put(std::uint32_t(size), 4, true);
    out.append(char(0x78)).append(char(0x01));
    std::size_t at = 0;
    do {
        const std::size_t n = std::min<std::size_t>(size - at, 65535);
        out.append(char(at + n == size ? 1 : 0));
        put(std::uint32_t(n), 2, false);
        put(std::uint32_t(~n & 0xFFFF), 2, false);
        out.append(reinterpret_cast<const char *>(data + at), qsizetype(n));
        at += n;
    } while (at < size);
    std::uint32_t a = 1, b = 0;
    for (std::size_t i = 0; i < size; ++i) {
        a = (a + data[i]) % 65521;
        b = (b + a) % 65521;
    }
    put(b << 16 | a, 4, true);
    return out;
}

void readArchive(const QString &path)
{
    PackageArchive archive;
    archive.read(path);
    const QString destination = workDir() + QStringLiteral("/extract");
    for (int i = 0; i < archive.entryCount(); ++i) {
        PackageArchive::checkMemberName(archive.entry(i).name);
        QString target;
        if (archive.memberTarget(i, destination, false, target) && !target.startsWith(destination + QLatin1Char('/')))
            __builtin_trap();
        QByteArray data;
        if (archive.memberData(i, data) && data.size() != qsizetype(archive.entry(i).size))
            __builtin_trap();
    }
}

} // namespace

// Every input allocates the readers' buffers and records afresh and frees them: with freed memory
// held back for long and the first 4 KiB of every block filled, page faults cost most of an input.
// A small quarantine still catches a use soon after a free.
extern "C" const char *__asan_default_options()
{
    return "quarantine_size_mb=8:max_malloc_fill_size=0";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = workDir() + QStringLiteral("/input");
    const QString inflated = workDir() + QStringLiteral("/inflated");
    {
        QFile f(input);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    readArchive(input);
    isPackageFile(input);
    if (uncompressPackageFile(input, inflated)) {
        readArchive(inflated);
        QFile::remove(inflated);
    }
    {
        QFile f(input);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        static const char magic[8] = {char(0x7A), char(0xF4), char(0x31), char(0xB2), 1, 0, 0, 0};
        f.write(magic, 8);
        f.write(storedPackageBody(data, size));
    }
    if (uncompressPackageFile(input, inflated)) {
        readArchive(inflated);
        QFile::remove(inflated);
    }
    return 0;
}
