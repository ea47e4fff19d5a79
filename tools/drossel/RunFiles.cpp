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
    QString text = name;
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (text.startsWith(QLatin1Char('/')) || (text.size() >= 2 && text[1] == QLatin1Char(':')))
        return false;
    const QStringList parts = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    return !parts.contains(QStringLiteral(".."));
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
