#include "tools/drossel/RunFiles.h"

#include <QFile>
#include <QStringList>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <unordered_set>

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

// stat of a UTF-8 path followed by a NUL, from its folder's handle when it has a folder part.
bool statPath(QByteArrayView name, struct stat &st)
{
    const qsizetype slash = name.lastIndexOf('/');
    const int folder = slash > 0 && slash + 1 < name.size() ? folderHandle(name.first(slash)) : -1;
    return (folder >= 0 ? ::fstatat(folder, name.data() + slash + 1, &st, 0) : ::stat(name.data(), &st)) == 0;
}

int64_t modificationTime(const struct stat &st)
{
    return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

uint32_t pathHash(QByteArrayView path)
{
    uint32_t h = 2166136261u;
    for (char c : path)
        h = (h ^ uint8_t(c)) * 16777619u;
    return h;
}

} // namespace

namespace {

struct RunRecord
{
    std::unordered_set<std::string> seen;
    std::vector<std::string> inputs;
    bool wrote = false;
};

RunRecord &runRecord()
{
    static RunRecord record;
    return record;
}

} // namespace

void noteInput(QByteArrayView path)
{
    // Views of UTF-8 paths often carry their NUL.
    if (!path.isEmpty() && path.back() == '\0')
        path.chop(1);
    RunRecord &r = runRecord();
    std::string name(path.data(), size_t(path.size()));
    if (r.seen.insert(name).second)
        r.inputs.push_back(std::move(name));
}

void noteInput(const QString &path)
{
    noteInput(QByteArrayView(QFile::encodeName(path)));
}

const std::vector<std::string> &notedInputs()
{
    return runRecord().inputs;
}

void noteWrite()
{
    runRecord().wrote = true;
}

bool anythingWritten()
{
    return runRecord().wrote;
}

bool isRegularFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    noteInput(QByteArrayView(name));
    struct stat st;
    return ::stat(name.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

int64_t fileTime(QByteArrayView path)
{
    noteInput(path);
    struct stat st;
    return statPath(path, st) ? modificationTime(st) : -1;
}

int64_t fileTime(const QString &path)
{
    // File names are UTF-8 here (Qt's local 8-bit encoding on Unix, without its converter's cost).
    return fileTime(QByteArrayView(path.toUtf8()));
}

SourceFiles::SourceFiles() : m_table(1024, 0) {}

void SourceFiles::grow()
{
    m_table.assign(m_table.size() * 2, 0);
    const size_t mask = m_table.size() - 1;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry &e = m_entries[i];
        size_t slot = pathHash(QByteArrayView(m_paths.data() + e.offset, e.length)) & mask;
        while (m_table[slot])
            slot = (slot + 1) & mask;
        m_table[slot] = uint32_t(i + 1);
    }
}

SourceFiles::Status SourceFiles::status(QByteArrayView path)
{
    const size_t mask = m_table.size() - 1;
    size_t slot = pathHash(path) & mask;
    while (const uint32_t index = m_table[slot]) {
        const Entry &e = m_entries[index - 1];
        if (QByteArrayView(m_paths.data() + e.offset, e.length) == path)
            return e.status;
        slot = (slot + 1) & mask;
    }
    Entry e{uint32_t(m_paths.size()), uint32_t(path.size()), {}};
    noteInput(path);
    struct stat st;
    if (statPath(path, st)) {
        e.status.time = modificationTime(st);
        e.status.regular = S_ISREG(st.st_mode);
    }
    m_paths.append(path.data(), size_t(path.size()));
    m_entries.push_back(e);
    m_table[slot] = uint32_t(m_entries.size());
    if (m_entries.size() * 2 > m_table.size())
        grow();
    return m_entries.back().status;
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

namespace {

// The file holds exactly these bytes; read a piece at a time, so that no copy of it is made.
bool holds(const QString &path, const QByteArray &data)
{
    noteInput(path);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == data.size();
    char piece[16 * 1024];
    for (qsizetype done = 0; same && done < data.size();) {
        const ssize_t n = ::read(fd, piece, sizeof piece);
        if (n < 0 && errno == EINTR)
            continue;
        same = n > 0 && n <= data.size() - done && std::memcmp(piece, data.constData() + done, size_t(n)) == 0;
        done += n > 0 ? n : 0;
    }
    ::close(fd);
    return same;
}

} // namespace

bool writeUnchangedOrNew(const QString &path, const QByteArray &data)
{
    if (holds(path, data))
        return true;
    noteWrite();
    return writeFileAtomically(path, data);
}

bool writeRunFile(const QString &path, const QByteArray &data)
{
    noteWrite();
    const QByteArray name = QFile::encodeName(path);
    QByteArray temporary = name + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = true;
    for (qsizetype done = 0; ok && done < data.size();) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += n > 0 ? n : 0;
    }
    ok = ::fchmod(fd, 0644) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temporary.constData(), name.constData()) == 0)
        return true;
    ::unlink(temporary.constData());
    return false;
}

QByteArray readRunFile(const QString &path, qint64 limit)
{
    noteInput(path);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return QByteArray();
    struct stat st;
    QByteArray data;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= limit) {
        data.resize(qsizetype(st.st_size));
        qsizetype done = 0;
        while (done < data.size()) {
            const ssize_t n = ::read(fd, data.data() + done, size_t(data.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        data.truncate(done);
    }
    ::close(fd);
    return data;
}

bool isWebAddress(const QString &url)
{
    // A scheme ends at a ":"; a name without one is no address (and needs no parse).
    if (!url.contains(QLatin1Char(':')))
        return false;
    const QString scheme = QUrl(url).scheme();
    return !scheme.isEmpty() && scheme != QLatin1String("file") && scheme.size() > 1;
}
