#include "tools/tessick/FileQuestions.h"

#include "build/FileStatusCache.h"
#include "foundation/FileStatus.h"
#include "tools/common/RunRecord.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// What stat answered about a path, as much as its signature holds; absent when nothing was there.
struct Answer : FileStatus
{
    // The run read what the file holds (or a folder's entries), not only its status, outside the
    // build files that every build reads afresh (readBuildFile): the program may keep it.
    bool read = false;

    Answer() = default;
    explicit Answer(const struct stat &st) : FileStatus(st) {}
};

// The paths asked about, kept once each in large blocks, so that the log's keys can view them.
class PathStore
{
public:
    std::string_view keep(std::string_view path)
    {
        if (m_blocks.empty() || m_used + path.size() > m_room) {
            m_room = std::max(path.size(), size_t(64 * 1024));
            m_blocks.emplace_back(new char[m_room]);
            m_used = 0;
        }
        char *at = m_blocks.back().get() + m_used;
        memcpy(at, path.data(), path.size());
        m_used += path.size();
        return std::string_view(at, path.size());
    }

private:
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_used = 0;
    size_t m_room = 0;
};

int64_t nowNanoseconds()
{
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

using Answers = std::unordered_map<std::string_view, Answer>;
using AnswerOrder = std::vector<const std::pair<const std::string_view, Answer> *>;

// The change time of the file system on a device, as a probe made there after the build's last
// change read it (FileQuestions::startCheck).
struct DeviceClock
{
    dev_t dev;
    struct timespec past;
};

// Never destroyed: questions come until the process ends.
struct Log
{
    std::mutex mutex;
    PathStore paths;
    Answers answers{16384};
    AnswerOrder order;
    int64_t start = nowNanoseconds();
    bool spoiled = false;
    bool refused = false;   // spoiled by FileQuestions::spoil, which no check undoes
    bool stopped = false;
    int openedFd = -1;   // see keepOpened
    struct stat openedStat;

    size_t setUp = 0;   // the questions before the build began (beginBuild)
    // Set by startCheck: what the build before the check asked, and when it began.
    bool checking = false;
    Answers earlier;
    AnswerOrder earlierOrder;
    int64_t earlierStart = 0;
    struct rusage childrenBefore = {};
    std::vector<DeviceClock> clocks;
};

Log &theLog()
{
    static Log *log = [] {
        Log *made = new Log;
        // A child made by fork starts with the log free whichever thread held it.
        pthread_atfork([] { theLog().mutex.lock(); }, [] { theLog().mutex.unlock(); },
                       [] { theLog().mutex.unlock(); });
        return made;
    }();
    return *log;
}

// Set while noting, so that the calls made for it are not noted themselves.
thread_local bool t_noting = false;

// The status that noting an open took of the descriptor it returned, kept for the fstat a reader
// makes next (the build's reader and the toolkit's files ask at once): that call is answered from
// it instead of asking twice. Any other call noted here, in any thread, and every close forget it.
void keepOpened(int fd, const struct stat &st)
{
    Log &log = theLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    log.openedFd = fd;
    log.openedStat = st;
}

void forgetOpened()
{
    Log &log = theLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    log.openedFd = -1;
}

// True, with st filled, when fd is the descriptor of the last noted open.
bool takeOpened(int fd, struct stat *st)
{
    Log &log = theLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    if (fd < 0 || fd != log.openedFd)
        return false;
    *st = log.openedStat;
    log.openedFd = -1;
    return true;
}

template <typename F>
F realFunction(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
#define REAL(name) static const auto real = realFunction<decltype(&::name)>(#name)

// Paths of the kernel's own: they answer about this process, not about the build.
bool isKernelPath(const char *path)
{
    return strncmp(path, "/proc/", 6) == 0 || strncmp(path, "/sys/", 5) == 0 || strncmp(path, "/dev/", 5) == 0;
}

void spoilRun()
{
    forgetOpened();
    Log &log = theLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    log.spoiled = log.spoiled || !log.stopped;
}

// read: the question reads what the file holds (Answer::read).
void noteAnswer(const char *path, const struct stat *st, bool read = false)
{
    if (!path || !*path || isKernelPath(path))
        return;
    Answer answer = st ? Answer(*st) : Answer();
    answer.read = read && !readingBuildFile();
    const std::string_view asked(path);
    Log &log = theLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    if (log.stopped)
        return;
    const auto known = log.answers.find(asked);
    if (known != log.answers.end()) {
        if (!(known->second == answer))
            log.spoiled = true;
        known->second.read = known->second.read || answer.read;
        return;
    }
    log.order.push_back(&*log.answers.emplace(log.paths.keep(asked), answer).first);
}

int realStatOf(const char *path, struct stat *st)
{
    static const auto realStat = realFunction<int (*)(const char *, struct stat *)>("stat");
    return realStat ? realStat(path, st) : -1;
}

// What stat answers now about path (following links).
void notePath(const char *path, bool read = false)
{
    forgetOpened();
    if (!path || t_noting || isKernelPath(path))
        return;
    t_noting = true;
    struct stat st;
    noteAnswer(path, realStatOf(path, &st) == 0 ? &st : nullptr, read);
    t_noting = false;
}

// A question relative to folder handle dir: only the current folder's are known.
bool relativeToOpenFolder(int dir, const char *path)
{
    return dir != AT_FDCWD && path && path[0] != '/';
}

// A stat-like answer: result 0 with st filled, or failure.
void noteStat(int dir, const char *path, int flags, int result, const struct stat *st)
{
    forgetOpened();
    if (t_noting || !path)
        return;
    if (path[0] == '\0' && (flags & AT_EMPTY_PATH))
        return;   // about an open file: its path was noted when it was opened
    if (relativeToOpenFolder(dir, path)) {
        spoilRun();
        return;
    }
    if ((flags & AT_SYMLINK_NOFOLLOW) && result == 0 && S_ISLNK(st->st_mode)) {
        spoilRun();
        return;
    }
    if (result == 0 && !(flags & AT_SYMLINK_NOFOLLOW)) {
        t_noting = true;
        noteAnswer(path, st);
        t_noting = false;
    } else if (result != 0) {
        t_noting = true;
        noteAnswer(path, nullptr);   // stat of the front end fails there too
        t_noting = false;
    } else {
        notePath(path);
    }
}

bool writes(int flags)
{
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) != 0;
}

// keep: the descriptor is closed through close (not a stream's), so its status may be kept.
void noteOpen(int dir, const char *path, int flags, int fd, bool keep = false)
{
    // Also aside (FileQuestions::Aside): the descriptor may be the one kept before.
    forgetOpened();
    if (t_noting || !path)
        return;
    if (relativeToOpenFolder(dir, path)) {
        spoilRun();
        return;
    }
    if (isKernelPath(path))
        return;
    if (writes(flags)) {
        spoilRun();
        return;
    }
    static const auto realFstat = realFunction<int (*)(int, struct stat *)>("fstat");
    struct stat st;
    if (fd >= 0 && realFstat && realFstat(fd, &st) == 0) {
        t_noting = true;
        noteAnswer(path, &st, true);
        t_noting = false;
        if (keep)
            keepOpened(fd, st);
    } else {
        notePath(path, true);
    }
}

// A change to the file system or a child process: a run that makes one is no no-op.
template <typename R>
R changed(R result, bool succeeded)
{
    forgetOpened();
    if (succeeded && !t_noting)
        spoilRun();
    return result;
}

int notedOpen(int dir, const char *path, int flags, int fd)
{
    noteOpen(dir, path, flags, fd, true);
    return fd;
}

// The mode that open takes after the flags, with O_CREAT or O_TMPFILE.
#define OPEN_MODE(mode)                                                                            \
    mode_t mode = 0;                                                                               \
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {                                   \
        va_list ap;                                                                                \
        va_start(ap, flags);                                                                       \
        mode = mode_t(va_arg(ap, int));                                                            \
        va_end(ap);                                                                                \
    }

int loadedObject(struct dl_phdr_info *info, size_t, void *data)
{
    auto *paths = static_cast<std::vector<std::string> *>(data);
    if (info->dlpi_name && info->dlpi_name[0] == '/')
        paths->emplace_back(info->dlpi_name);
    return 0;
}

bool later(const struct timespec &a, const struct timespec &b)
{
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

// Children that ran and ended since before (their page faults and processor time).
bool ranChildren(const struct rusage &now, const struct rusage &before)
{
    return now.ru_minflt != before.ru_minflt || now.ru_majflt != before.ru_majflt
        || now.ru_utime.tv_sec != before.ru_utime.tv_sec || now.ru_utime.tv_usec != before.ru_utime.tv_usec;
}

// The file system's clock on the folder's device, read after every change made on it before the
// call: the change time of a file made in the folder, touched until that time moves on. A change
// after this call gets a later time than any file changed before it has, whatever the file
// system's tick (coarse, whole seconds, or the clock of a file server), so such a file can vouch
// for itself once this clock is past its change time. False when no file can be made there or
// the clock does not move within a twentieth of a second.
bool probeClock(const char *folder, DeviceClock &clock)
{
    int fd = ::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        // No unnamed files there: a named one, gone from the folder before its time is read, so
        // that the folder's own change time is no later than that time either.
        std::string name = std::string(folder) + "/.tessick-probe-XXXXXX";
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            return false;
        ::unlink(name.c_str());
    }
    bool moved = false;
    struct stat st;
    if (::fstat(fd, &st) == 0) {
        const struct timespec first = st.st_ctim;
        const int64_t deadline = nowNanoseconds() + 50000000;
        while (::futimens(fd, nullptr) == 0 && ::fstat(fd, &st) == 0) {
            moved = later(st.st_ctim, first);
            if (moved || nowNanoseconds() > deadline)
                break;
            const struct timespec pause = {0, 200000};
            nanosleep(&pause, nullptr);
        }
        clock = {st.st_dev, st.st_ctim};
    }
    ::close(fd);
    return moved;
}

// A file whose status the run took after start can vouch for it: no later change can leave that
// status. Where a probe read its device's clock before the question, the file's change time must
// lie before that clock; elsewhere a tick before the start (changedTooRecently).
bool vouches(const Answer &answer, int64_t start, const std::vector<DeviceClock> &clocks)
{
    for (const DeviceClock &c : clocks) {
        if (c.dev == answer.dev)
            return later(c.past, answer.ctim);
    }
    return !changedTooRecently(answer.ctim, answer.mtim, start);
}

} // namespace

namespace FileQuestions {

bool beginBuild()
{
    struct rusage children;
    const bool ranNone = getrusage(RUSAGE_CHILDREN, &children) == 0 && !ranChildren(children, {});
    Log &log = theLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    log.setUp = log.order.size();
    return ranNone && !log.spoiled && !log.refused && !log.stopped;
}

bool startCheck(const std::vector<std::string> &folders)
{
    std::vector<DeviceClock> clocks;
    {
        const Aside aside;
        for (const std::string &folder : folders) {
            struct stat st;
            if (realStatOf(folder.c_str(), &st) != 0)
                continue;
            const auto sameDevice = [&](const DeviceClock &c) { return c.dev == st.st_dev; };
            DeviceClock clock;
            if (std::none_of(clocks.begin(), clocks.end(), sameDevice) && probeClock(folder.c_str(), clock))
                clocks.push_back(clock);
        }
    }
    struct rusage children;
    if (getrusage(RUSAGE_CHILDREN, &children) != 0)
        return false;
    forgetOpened();
    Log &log = theLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    if (log.refused || log.stopped || log.checking)
        return false;
    log.checking = true;
    log.earlier.swap(log.answers);
    log.earlierOrder.swap(log.order);
    log.answers.reserve(log.earlier.size());
    log.earlierStart = log.start;
    log.start = nowNanoseconds();
    log.spoiled = false;
    log.childrenBefore = children;
    log.clocks = std::move(clocks);
    return true;
}

bool answers()
{
    // The program's own files: a new build of it, or of a library it loads, may decide otherwise;
    // and those the C library and the loader read without asking through these entry points.
    std::vector<std::string> own{"/etc/ld.so.cache", "/etc/ld.so.preload", "/etc/localtime"};
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return false;
    own.emplace_back(self, size_t(n));
    dl_iterate_phdr(loadedObject, &own);
    for (const std::string &path : own)
        notePath(path.c_str());

    // A child process (the toolkit starts them without the C library's fork) answers what no record
    // holds; any that ran and ended shows in the children's page faults.
    struct rusage children;
    const bool gotChildren = getrusage(RUSAGE_CHILDREN, &children) == 0;

    Log &log = theLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    log.stopped = true;
    if (log.spoiled || log.refused || !gotChildren || ranChildren(children, log.childrenBefore))
        return false;
    for (const auto *entry : log.order) {
        if (entry->second.present && !vouches(entry->second, log.start, log.clocks))
            return false;
    }
    if (!log.checking)
        return true;
    // What the run asked before the check. What it read may live on in the program, and so may
    // all it asked before the build began (the solution, the settings): those must answer as they
    // did then. The build keeps the status of a file for one build only, and the check reads the
    // build files afresh (it starts without the dependency lists kept before), so what the build
    // only asked the status of, or read through readBuildFile, the check decides from its own
    // questions.
    std::string path;
    for (size_t i = 0; i < log.earlierOrder.size(); ++i) {
        const auto *entry = log.earlierOrder[i];
        const Answer &before = entry->second;
        if (i >= log.setUp && !before.read)
            continue;
        const bool vouched = !before.present || !changedTooRecently(before.ctim, before.mtim, log.earlierStart);
        const auto again = log.answers.find(entry->first);
        if (again != log.answers.end()) {
            if (!vouched || !(again->second == before))
                return false;
            continue;
        }
        path.assign(entry->first);
        struct stat st;
        const Answer now = realStatOf(path.c_str(), &st) == 0 ? Answer(st) : Answer();
        if (!vouched || !(now == before))
            return false;
        log.order.push_back(&*log.answers.emplace(entry->first, before).first);
    }
    return true;
}

void forEachAnswer(const std::function<void(std::string_view path, const struct stat *st)> &each)
{
    Log &log = theLog();
    {
        std::lock_guard<std::mutex> lock(log.mutex);
        log.stopped = true;
    }
    // Stopped, the log changes no more: each may ask the file system what it likes.
    for (const auto *entry : log.order) {
        const struct stat st = entry->second.status();
        each(entry->first, entry->second.present ? &st : nullptr);
    }
}

int64_t started()
{
    return theLog().start;
}

Aside::Aside() : m_noting(t_noting)
{
    t_noting = true;
}

Aside::~Aside()
{
    t_noting = m_noting;
}

void stop()
{
    Log &log = theLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    log.stopped = true;
}

void spoil()
{
    spoilRun();
    Log &log = theLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    log.refused = log.refused || !log.stopped;
}

} // namespace FileQuestions

// The C library's entry points, taken by this program in place of the library's own (listed in
// tessick-full's dynamic symbols, so that the toolkit's calls come here too).
extern "C" {

int stat(const char *path, struct stat *st) noexcept
{
    REAL(stat);
    const int r = real(path, st);
    noteStat(AT_FDCWD, path, 0, r, st);
    return r;
}

int stat64(const char *path, struct stat64 *st) noexcept
{
    REAL(stat64);
    const int r = real(path, st);
    noteStat(AT_FDCWD, path, 0, r, reinterpret_cast<struct stat *>(st));
    return r;
}

int lstat(const char *path, struct stat *st) noexcept
{
    REAL(lstat);
    const int r = real(path, st);
    noteStat(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW, r, st);
    return r;
}

int lstat64(const char *path, struct stat64 *st) noexcept
{
    REAL(lstat64);
    const int r = real(path, st);
    noteStat(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW, r, reinterpret_cast<struct stat *>(st));
    return r;
}

int fstatat(int dir, const char *path, struct stat *st, int flags) noexcept
{
    REAL(fstatat);
    const int r = real(dir, path, st, flags);
    noteStat(dir, path, flags, r, st);
    return r;
}

int fstatat64(int dir, const char *path, struct stat64 *st, int flags) noexcept
{
    REAL(fstatat64);
    const int r = real(dir, path, st, flags);
    noteStat(dir, path, flags, r, reinterpret_cast<struct stat *>(st));
    return r;
}

int statx(int dir, const char *path, int flags, unsigned int mask, struct statx *st) noexcept
{
    REAL(statx);
    const int r = real(dir, path, flags, mask, st);
    if (!t_noting && !(path[0] == '\0' && (flags & AT_EMPTY_PATH))) {
        if (relativeToOpenFolder(dir, path))
            spoilRun();
        else if ((flags & AT_SYMLINK_NOFOLLOW) && r == 0 && S_ISLNK(st->stx_mode))
            spoilRun();
        else
            notePath(path);
    }
    return r;
}

int open(const char *path, int flags, ...)
{
    REAL(open);
    OPEN_MODE(mode);
    return notedOpen(AT_FDCWD, path, flags, real(path, flags, mode));
}

int open64(const char *path, int flags, ...)
{
    REAL(open64);
    OPEN_MODE(mode);
    return notedOpen(AT_FDCWD, path, flags, real(path, flags, mode));
}

int openat(int dir, const char *path, int flags, ...)
{
    REAL(openat);
    OPEN_MODE(mode);
    return notedOpen(dir, path, flags, real(dir, path, flags, mode));
}

int openat64(int dir, const char *path, int flags, ...)
{
    REAL(openat64);
    OPEN_MODE(mode);
    return notedOpen(dir, path, flags, real(dir, path, flags, mode));
}

int __open_2(const char *path, int flags);
int __open64_2(const char *path, int flags);

int __open_2(const char *path, int flags)
{
    static const auto real = realFunction<int (*)(const char *, int)>("__open_2");
    const int fd = real(path, flags);
    noteOpen(AT_FDCWD, path, flags, fd);
    return fd;
}

int __open64_2(const char *path, int flags)
{
    static const auto real = realFunction<int (*)(const char *, int)>("__open64_2");
    const int fd = real(path, flags);
    noteOpen(AT_FDCWD, path, flags, fd);
    return fd;
}

int fstat(int fd, struct stat *st) noexcept
{
    REAL(fstat);
    return takeOpened(fd, st) ? 0 : real(fd, st);
}

int fstat64(int fd, struct stat64 *st) noexcept
{
    REAL(fstat64);
    return takeOpened(fd, reinterpret_cast<struct stat *>(st)) ? 0 : real(fd, st);
}

int close(int fd)
{
    REAL(close);
    forgetOpened();
    return real(fd);
}

int creat(const char *path, mode_t mode)
{
    REAL(creat);
    return changed(real(path, mode), true);
}

int creat64(const char *path, mode_t mode)
{
    REAL(creat64);
    return changed(real(path, mode), true);
}

// The open mode of a stdio mode text.
int streamFlags(const char *mode)
{
    return mode && (strchr(mode, 'w') || strchr(mode, 'a') || strchr(mode, '+')) ? O_WRONLY : O_RDONLY;
}

FILE *fopen(const char *path, const char *mode)
{
    REAL(fopen);
    FILE *f = real(path, mode);
    noteOpen(AT_FDCWD, path, streamFlags(mode), f ? fileno(f) : -1);
    return f;
}

FILE *fopen64(const char *path, const char *mode)
{
    REAL(fopen64);
    FILE *f = real(path, mode);
    noteOpen(AT_FDCWD, path, streamFlags(mode), f ? fileno(f) : -1);
    return f;
}

FILE *freopen(const char *path, const char *mode, FILE *stream)
{
    REAL(freopen);
    FILE *f = real(path, mode, stream);
    if (path)
        noteOpen(AT_FDCWD, path, streamFlags(mode), f ? fileno(f) : -1);
    return f;
}

int access(const char *path, int how) noexcept
{
    REAL(access);
    const int r = real(path, how);
    notePath(path);
    return r;
}

int faccessat(int dir, const char *path, int how, int flags) noexcept
{
    REAL(faccessat);
    const int r = real(dir, path, how, flags);
    if (relativeToOpenFolder(dir, path) || (flags & AT_SYMLINK_NOFOLLOW))
        spoilRun();
    else
        notePath(path);
    return r;
}

int euidaccess(const char *path, int how) noexcept
{
    REAL(euidaccess);
    const int r = real(path, how);
    notePath(path);
    return r;
}

int eaccess(const char *path, int how) noexcept
{
    REAL(eaccess);
    const int r = real(path, how);
    notePath(path);
    return r;
}

DIR *opendir(const char *path)
{
    REAL(opendir);
    DIR *d = real(path);
    notePath(path, true);
    return d;
}

ssize_t readlink(const char *path, char *text, size_t size) noexcept
{
    REAL(readlink);
    const ssize_t r = real(path, text, size);
    // A link's own text is not what stat tells of it.
    if (r >= 0 && !isKernelPath(path) && !t_noting)
        spoilRun();
    else
        notePath(path);
    return r;
}

ssize_t readlinkat(int dir, const char *path, char *text, size_t size) noexcept
{
    REAL(readlinkat);
    const ssize_t r = real(dir, path, text, size);
    if (relativeToOpenFolder(dir, path) || (r >= 0 && !isKernelPath(path) && !t_noting))
        spoilRun();
    else
        notePath(path);
    return r;
}

char *realpath(const char *path, char *resolved) noexcept
{
    REAL(realpath);
    char *r = real(path, resolved);
    notePath(path, true);
    return r;
}

char *canonicalize_file_name(const char *path) noexcept
{
    REAL(canonicalize_file_name);
    char *r = real(path);
    notePath(path, true);
    return r;
}

int rename(const char *from, const char *to) noexcept
{
    REAL(rename);
    const int r = real(from, to);
    return changed(r, r == 0);
}

int renameat(int fromDir, const char *from, int toDir, const char *to) noexcept
{
    REAL(renameat);
    const int r = real(fromDir, from, toDir, to);
    return changed(r, r == 0);
}

int unlink(const char *path) noexcept
{
    REAL(unlink);
    const int r = real(path);
    return changed(r, r == 0);
}

int unlinkat(int dir, const char *path, int flags) noexcept
{
    REAL(unlinkat);
    const int r = real(dir, path, flags);
    return changed(r, r == 0);
}

int mkdir(const char *path, mode_t mode) noexcept
{
    REAL(mkdir);
    const int r = real(path, mode);
    return changed(r, r == 0);
}

int mkdirat(int dir, const char *path, mode_t mode) noexcept
{
    REAL(mkdirat);
    const int r = real(dir, path, mode);
    return changed(r, r == 0);
}

int rmdir(const char *path) noexcept
{
    REAL(rmdir);
    const int r = real(path);
    return changed(r, r == 0);
}

int link(const char *from, const char *to) noexcept
{
    REAL(link);
    const int r = real(from, to);
    return changed(r, r == 0);
}

int symlink(const char *from, const char *to) noexcept
{
    REAL(symlink);
    const int r = real(from, to);
    return changed(r, r == 0);
}

int truncate(const char *path, off_t length) noexcept
{
    REAL(truncate);
    const int r = real(path, length);
    return changed(r, r == 0);
}

int chmod(const char *path, mode_t mode) noexcept
{
    REAL(chmod);
    const int r = real(path, mode);
    return changed(r, r == 0);
}

int utimensat(int dir, const char *path, const struct timespec times[2], int flags) noexcept
{
    REAL(utimensat);
    const int r = real(dir, path, times, flags);
    return changed(r, r == 0);
}

int futimens(int fd, const struct timespec times[2]) noexcept
{
    REAL(futimens);
    const int r = real(fd, times);
    return changed(r, r == 0);
}

int utime(const char *path, const struct utimbuf *times) noexcept
{
    REAL(utime);
    const int r = real(path, times);
    return changed(r, r == 0);
}

// Relative questions after a change of folder would name other files than the record says. A
// child process changes its folder before it starts its program, perhaps sharing this one's memory:
// the library's functions are found before main, not there.
static const auto realChdir = realFunction<decltype(&::chdir)>("chdir");
static const auto realFchdir = realFunction<decltype(&::fchdir)>("fchdir");

int chdir(const char *path) noexcept
{
    const int r = realChdir(path);
    return changed(r, r == 0);
}

int fchdir(int fd) noexcept
{
    const int r = realFchdir(fd);
    return changed(r, r == 0);
}

} // extern "C"
