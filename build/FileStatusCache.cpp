#include "build/FileStatusCache.h"

#include "foundation/FileStatus.h"
#include "foundation/FileUtil.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <list>
#include <string_view>
#include <unordered_map>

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

bool changedTooRecently(const struct timespec &ctime, const struct timespec &mtime, int64_t start)
{
    const bool wholeSeconds = ctime.tv_nsec == 0 && mtime.tv_nsec == 0;
    const int64_t tick = wholeSeconds ? 2000000000 : 100000000;
    return int64_t(ctime.tv_sec) * 1000000000 + ctime.tv_nsec > start - tick;
}

namespace {

struct StoredFile
{
    FileStatus status;
    QByteArrayView bytes;   // in the store's text, or in a file read in this run
    bool used = false;      // read in this run: written back
};

const char storeMagic[] = "kestrun build files 2\n";

struct Store
{
    bool open = false;
    bool changed = false;
    int64_t start = 0;
    QString file;
    QByteArray text;                      // the store as read
    std::list<QByteArray> read;           // path and bytes of the files read from the disk
    std::unordered_map<std::string_view, StoredFile> files;
};

Store &store()
{
    static Store s;
    return s;
}

// The check of the store's text before its end line, in 16 hexadecimal digits: a mix of its
// 8-byte words in two lanes, which finds a torn or damaged store and costs little next to reading it.
QByteArray storeCheck(const char *text, qsizetype size)
{
    quint64 a = 0x9E3779B97F4A7C15ull ^ quint64(size), b = 0xC2B2AE3D27D4EB4Full;
    const auto mix = [](quint64 h, quint64 w) {
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        return h ^ (h >> 32);
    };
    qsizetype i = 0;
    for (; i + 16 <= size; i += 16) {
        quint64 w[2];
        memcpy(w, text + i, 16);
        a = mix(a, w[0]);
        b = mix(b, w[1]);
    }
    for (; i < size; ++i)
        a = mix(a, quint64(uchar(text[i])));
    return QByteArray::number(mix(a, b), 16).rightJustified(16, '0');
}

// Entries of the store's text: a line of ten numbers (path length, bytes length, the status) and
// the path and bytes after it; false when the text is damaged.
bool parseStore(const QByteArray &text, std::unordered_map<std::string_view, StoredFile> &files)
{
    const qsizetype magic = qsizetype(sizeof storeMagic - 1);
    if (!text.startsWith(QByteArrayView(storeMagic, magic)))
        return false;
    files.reserve(size_t(text.size() / 256) + 16);
    const char *p = text.constData() + magic;
    const char *end = text.constData() + text.size();
    while (p < end) {
        // The end names a check of all before it: a store torn by a crash is no store.
        if (end - p == 21 && memcmp(p, "end ", 4) == 0 && end[-1] == '\n')
            return QByteArray(p + 4, 16) == storeCheck(text.constData(), p - text.constData());
        quint64 n[10];
        for (quint64 &v : n) {
            if (p >= end || *p < '0' || *p > '9')
                return false;
            v = 0;
            while (p < end && *p >= '0' && *p <= '9') {
                if (v > (~quint64(0) - 9) / 10)
                    return false;
                v = v * 10 + quint64(*p++ - '0');
            }
            if (p >= end || (*p != ' ' && *p != '\n'))
                return false;
            ++p;
        }
        if (p[-1] != '\n' || n[0] == 0 || n[0] > quint64(end - p) || n[1] > quint64(end - p) - n[0])
            return false;
        StoredFile f;
        struct stat st = {};
        st.st_mode = mode_t(n[2]);
        st.st_size = off_t(n[3]);
        st.st_ino = ino_t(n[4]);
        st.st_dev = dev_t(n[5]);
        st.st_mtim = {time_t(n[6]), long(n[7])};
        st.st_ctim = {time_t(n[8]), long(n[9])};
        f.status = FileStatus(st);
        f.bytes = QByteArrayView(p + n[0], qsizetype(n[1]));
        files[std::string_view(p, size_t(n[0]))] = f;
        p += n[0] + n[1];
    }
    return false;
}

} // namespace

void BuildFileStore::open(const QString &file, int64_t start)
{
    Store &s = store();
    s = Store();
    s.start = start;
    s.file = file;
    readBuildFile(file, s.text);
    if (!parseStore(s.text, s.files))
        s.files.clear();
    s.open = true;
}

void BuildFileStore::close()
{
    Store &s = store();
    if (!s.open)
        return;
    s.open = false;
    if (s.changed) {
        qsizetype room = qsizetype(sizeof storeMagic) + 8;
        for (const auto &[path, f] : s.files)
            room += f.used ? qsizetype(path.size()) + f.bytes.size() + 10 * 21 : 0;
        QByteArray text;
        text.reserve(room);
        text = storeMagic;
        char line[10 * 21];
        for (const auto &[path, f] : s.files) {
            if (!f.used)
                continue;
            const FileStatus &st = f.status;
            char *out = line;
            for (const quint64 n : {quint64(path.size()), quint64(f.bytes.size()), quint64(st.mode), quint64(st.size),
                                    quint64(st.ino), quint64(st.dev), quint64(st.mtim.tv_sec),
                                    quint64(st.mtim.tv_nsec), quint64(st.ctim.tv_sec), quint64(st.ctim.tv_nsec)}) {
                out = std::to_chars(out, line + sizeof line, n).ptr;
                *out++ = ' ';
            }
            out[-1] = '\n';
            text.append(line, out - line);
            text.append(path.data(), qsizetype(path.size()));
            text.append(f.bytes);
        }
        text += "end " + storeCheck(text.constData(), text.size()) + '\n';
        // Written under another name and renamed, so that no run reads half of it; not synced to
        // the disk, as a store lost in a crash only costs reading the files again.
        makeDirPath(QFileInfo(s.file).path());
        const QByteArray target = QFile::encodeName(s.file);
        QByteArray temporary = target + ".XXXXXX";
        const int fd = ::mkstemp(temporary.data());
        if (fd >= 0) {
            qsizetype done = 0;
            while (done < text.size()) {
                const ssize_t n = ::write(fd, text.constData() + done, size_t(text.size() - done));
                if (n <= 0)
                    break;
                done += n;
            }
            if (::close(fd) != 0 || done != text.size() || ::rename(temporary.constData(), target.constData()) != 0)
                ::unlink(temporary.constData());
        }
    }
    s = Store();
}

namespace {

thread_local bool t_readingBuildFile = false;

} // namespace

bool readingBuildFile()
{
    return t_readingBuildFile;
}

void readBuildFile(const QString &path, QByteArray &bytes)
{
    bytes.resize(0);
    const QByteArray name = QFile::encodeName(path);
    Store &s = store();
    StoredFile *kept = nullptr;
    if (s.open) {
        const auto it = s.files.find(std::string_view(name.constData(), size_t(name.size())));
        if (it != s.files.end()) {
            kept = &it->second;
            struct stat st;
            if (::stat(name.constData(), &st) == 0 && FileStatus(st) == kept->status) {
                kept->used = true;
                bytes.resize(kept->bytes.size());
                memcpy(bytes.data(), kept->bytes.data(), size_t(kept->bytes.size()));
                return;
            }
        }
    }
    t_readingBuildFile = true;
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    t_readingBuildFile = false;
    if (fd < 0) {
        if (kept) {
            kept->used = false;
            s.changed = true;
        }
        return;
    }
    struct stat st;
    const qint64 size = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? qint64(st.st_size) : -1;
    qint64 done = -1;
    if (size >= 0 && size < (qint64(1) << 30)) {
        // The size from the status saves the read that would only find the end.
        bytes.resize(size);
        done = 0;
        while (done < size) {
            const ssize_t n = ::read(fd, bytes.data() + done, size_t(size - done));
            if (n <= 0)
                break;
            done += n;
        }
        bytes.resize(done);
    }
    ::close(fd);
    if (!s.open)
        return;
    if (done == size && size >= 0 && !changedTooRecently(st.st_ctim, st.st_mtim, s.start)) {
        s.read.push_back(name + bytes);
        const QByteArray &held = s.read.back();
        StoredFile f;
        f.status = FileStatus(st);
        f.bytes = QByteArrayView(held.constData() + name.size(), bytes.size());
        f.used = true;
        s.files[std::string_view(held.constData(), size_t(name.size()))] = f;
        s.changed = true;
    } else if (kept) {
        kept->used = false;
        s.changed = true;
    }
}
