// Feeds bytes to the package readers twice: as a package archive (header, table, member data,
// member names) and as a compressed package file that is inflated and then read.

#include "foundation/PackageArchive.h"
#include "fuzz/ScratchFolder.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

const QString &workDir()
{
    static const QString dir = QString::fromStdString(fuzzScratchFolder());
    return dir;
}

void readArchive(const QString &path)
{
    PackageArchive archive;
    archive.read(path);
    for (int i = 0; i < archive.entryCount(); ++i) {
        PackageArchive::checkMemberName(archive.entry(i).name);
        QByteArray data;
        if (archive.memberData(i, data) && data.size() != qsizetype(archive.entry(i).size))
            __builtin_trap();
    }
}

} // namespace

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
    return 0;
}
