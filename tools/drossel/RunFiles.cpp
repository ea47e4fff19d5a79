#include "tools/drossel/RunFiles.h"

#include <QFile>
#include <QStringList>
#include <QUrl>

#include <sys/stat.h>

int64_t fileTime(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool staysBelowRoot(const QString &name)
{
    if (name.isEmpty())
        return false;
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) ||
        (name.size() >= 2 && name[1] == QLatin1Char(':')))
        return false;
    // Some part between separators (either slash) must be there, and none may be "..".
    bool anyPart = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= name.size(); ++i) {
        if (i < name.size() && name[i] != QLatin1Char('/') && name[i] != QLatin1Char('\\'))
            continue;
        const qsizetype length = i - start;
        if (length == 2 && name[start] == QLatin1Char('.') && name[start + 1] == QLatin1Char('.'))
            return false;
        anyPart = anyPart || length > 0;
        start = i + 1;
    }
    return anyPart;
}

#include "foundation/FileUtil.h"

bool writeUnchangedOrNew(const QString &path, const QByteArray &data)
{
    QFile old(path);
    if (old.open(QIODevice::ReadOnly) && old.size() == data.size() && old.readAll() == data)
        return true;
    old.close();
    return writeFileAtomically(path, data);
}

bool isWebAddress(const QString &url)
{
    const QString scheme = QUrl(url).scheme();
    return !scheme.isEmpty() && scheme != QLatin1String("file") && scheme.size() > 1;
}
