#include "tools/drossel/RunFiles.h"

#include <QFile>
#include <QStringList>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Handles of the folders asked about last: a run asks about thousands of files in a few folders, and
// a name looked up from its folder's handle spares walking the folder's path each time. Only
// folders that exist are kept.
int folderHandle(QByteArrayView folder)
{
    struct Entry
    {
        QByteArray folder;
        int handle = -1;
    };
    static Entry entries[4];
    static int next = 0;
    for (const Entry &e : entries)
        if (e.handle >= 0 && e.folder == folder)
            return e.handle;
    const QByteArray name = folder.toByteArray();
    const int handle = ::open(name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return -1;
    Entry &e = entries[next];
    next = (next + 1) % 4;
    if (e.handle >= 0)
        ::close(e.handle);
    e.folder = name;
    e.handle = handle;
    return handle;
}

} // namespace

namespace {

// stat of a path, from its folder's handle when it has a folder part.
bool statPath(const QString &path, struct stat &st)
{
    // File names are UTF-8 here (Qt's local 8-bit encoding on Unix, without its converter's cost).
    const QByteArray name = path.toUtf8();
    const qsizetype slash = name.lastIndexOf('/');
    const int folder = slash > 0 && slash + 1 < name.size() ? folderHandle(QByteArrayView(name).first(slash)) : -1;
    return (folder >= 0 ? ::fstatat(folder, name.constData() + slash + 1, &st, 0) : ::stat(name.constData(), &st)) == 0;
}

int64_t modificationTime(const struct stat &st)
{
    return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

} // namespace

int64_t fileTime(const QString &path)
{
    struct stat st;
    return statPath(path, st) ? modificationTime(st) : -1;
}

const SourceFiles::Status &SourceFiles::status(const QString &path)
{
    auto known = m_files.find(path);
    if (known != m_files.end())
        return *known;
    Status s;
    struct stat st;
    if (statPath(path, st)) {
        s.time = modificationTime(st);
        s.regular = S_ISREG(st.st_mode);
    }
    return *m_files.insert(path, s);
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
    // A scheme ends at a ":"; a name without one is no address (and needs no parse).
    if (!url.contains(QLatin1Char(':')))
        return false;
    const QString scheme = QUrl(url).scheme();
    return !scheme.isEmpty() && scheme != QLatin1String("file") && scheme.size() > 1;
}
