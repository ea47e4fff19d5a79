#include "build/FileStatusCache.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool g_active = false;
QHash<QString, FileStatusCache::Status> g_statuses;

} // namespace

QDateTime FileTime::dateTime() const
{
    // Floor division, so times before 1970 do not round up.
    int64_t ms = nanoseconds / 1000000;
    if (nanoseconds % 1000000 < 0)
        --ms;
    // In UTC as a time spec, which a date-time holds without a time zone object of its own.
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

FileStatusCache::Status FileStatusCache::read(const QString &path)
{
    Status s;
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.time.nanoseconds = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

FileStatusCache::Status FileStatusCache::status(const QString &path)
{
    if (!g_active)
        return read(path);
    auto it = g_statuses.constFind(path);
    if (it != g_statuses.constEnd())
        return it.value();
    const Status s = read(path);
    g_statuses.insert(path, s);
    return s;
}

void FileStatusCache::forgetAll()
{
    g_statuses.clear();
}

FileStatusCache::Scope::Scope() : m_outermost(!g_active)
{
    g_active = true;
}

FileStatusCache::Scope::~Scope()
{
    if (!m_outermost)
        return;
    g_active = false;
    g_statuses.clear();
}

QByteArray readBuildFile(const QString &path)
{
    QByteArray bytes;
    readBuildFile(path, bytes);
    return bytes;
}

void readBuildFile(const QString &path, QByteArray &bytes)
{
    bytes.resize(0);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st;
    const qint64 size = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? qint64(st.st_size) : -1;
    if (size >= 0 && size < (qint64(1) << 30)) {
        // The size from the status saves the read that would only find the end.
        bytes.resize(size);
        qint64 done = 0;
        while (done < size) {
            const ssize_t n = ::read(fd, bytes.data() + done, size_t(size - done));
            if (n <= 0)
                break;
            done += n;
        }
        bytes.resize(done);
    }
    ::close(fd);
}
