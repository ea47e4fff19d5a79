#include "build/StagePackage.h"

#include "build/Builder.h"
#include "build/FileStatusCache.h"

#include "foundation/FileUtil.h"
#include "foundation/PackageArchive.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

void stagePackageMember(Builder *builder, const QString &packagePath, const QString &memberName,
                        const QString &filePath, bool quiet, bool replace)
{
    const QString archivePath = packagePath + QStringLiteral(".decompressed");
    const QByteArray member = memberName.toUtf8();
    uncompressPackageFile(packagePath, archivePath);
    PackageArchive old;
    old.read(archivePath);

    if (!replace) {
        const PackageEntry *found = nullptr;
        for (const PackageEntry &entry : old.entries()) {
            if (entry.name == member) {
                found = &entry;
                break;
            }
        }
        const QString label = packagePath + QLatin1Char('(') + memberName + QLatin1Char(')');
        if (found && found->modificationTime != 0) {
            if (fileModificationTime(filePath) > static_cast<int64_t>(found->modificationTime)) {
                if (!quiet)
                    builder->info(filePath + QStringLiteral(" is newer than ") + label
                                  + QLatin1Char('.'));
            } else {
                if (!quiet)
                    builder->message(QLatin1Char('\'') + label + QStringLiteral("' is up to date."));
                old.discard();
                return;
            }
        } else if (!quiet) {
            builder->info(label + QStringLiteral(" does not exist."));
        }
    }

    PackageArchive fresh;
    for (const PackageEntry &entry : old.entries()) {
        if (entry.name != member)
            fresh.addEntry(archivePath, entry.name, entry.offset, entry.size, entry.readOnly,
                           entry.modificationTime);
    }
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        old.discard();
        return;
    }
    const qint64 length = file.size();
    file.close();
    fresh.addEntry(filePath, member, 0, static_cast<uint32_t>(length), true,
                   static_cast<uint32_t>(fileModificationTime(filePath)));
    builder->info(QStringLiteral("adding ") + filePath + QStringLiteral(" to ") + packagePath
                  + QLatin1Char('(') + memberName + QStringLiteral(")."));

    // The new archive is written beside the package under a name nobody else can hold.
    QString temporary;
    {
        QTemporaryFile reserve(packagePath + QStringLiteral(".XXXXXX.staging"));
        reserve.setAutoRemove(false);
        if (reserve.open())
            temporary = reserve.fileName();
    }
    if (temporary.isEmpty()) {
        old.discard();
        return;
    }
    fresh.write(temporary);
    fresh.close();
    old.discard();
    compressPackageFile(temporary, packagePath);
    removeFile(temporary);
    FileStatusCache::forgetAll();
}
