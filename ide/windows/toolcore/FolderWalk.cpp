#include "ide/windows/toolcore/FolderWalk.h"

#include "ide/windows/toolcore/SearchControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FolderWalk::FolderWalk(const QStringList &nameFilters, bool recursive) : m_recursive(recursive)
{
    for (const QString &pattern : nameFilters) {
        if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*")) {
            m_matchAll = true;
            continue;
        }
        // Names hold no '/', so the path form of the conversion matches as a name filter would.
        m_filters.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)));
    }
    if (nameFilters.isEmpty())
        m_matchAll = true;
}

QStringList FolderWalk::nameFilters(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s;,]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

bool FolderWalk::matches(const QString &name) const
{
    if (m_matchAll)
        return true;
    for (const QRegularExpression &filter : m_filters) {
        if (filter.match(name).hasMatch())
            return true;
    }
    return false;
}

// What the walk calls with each file: one of the two is set.
struct FolderWalk::Visitor
{
    const FileVisitor *file = nullptr;
    const OpenFileVisitor *open = nullptr;
};

namespace {

// The buffer a folder's listing is read into, one for the whole walk.
constexpr std::size_t listingSize = 64 * 1024;

} // namespace

void FolderWalk::walk(const QString &folder, const FileVisitor &file, SearchControl *control) const
{
    std::vector<char> listing(listingSize);
    Visitor visit;
    visit.file = &file;
    walkFolder(QDir::cleanPath(QDir(folder).absolutePath()), visit, listing, control);
}

void FolderWalk::walkOpenFiles(const QString &folder, const OpenFileVisitor &file, SearchControl *control) const
{
    std::vector<char> listing(listingSize);
    Visitor visit;
    visit.open = &file;
    walkFolder(QDir::cleanPath(QDir(folder).absolutePath()), visit, listing, control);
}

namespace {

bool lessIgnoringCase(const QString &a, const QString &b)
{
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

// A folder's descriptor, closed when it goes.
struct FolderDescriptor
{
    explicit FolderDescriptor(int fd) : fd(fd) {}
    FolderDescriptor(const FolderDescriptor &) = delete;
    FolderDescriptor &operator=(const FolderDescriptor &) = delete;
    ~FolderDescriptor() { close(); }
    void close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    int fd;
};

} // namespace

// One listing per folder, read straight into a buffer: the entry types come with the names, so a
// status is read only where the file system does not give the type. A file is opened relative to
// its folder, so its path is not looked up again from the root.
bool FolderWalk::walkFolder(const QString &folder, const Visitor &visit, std::vector<char> &listing,
                            SearchControl *control) const
{
    const QByteArray path = QFile::encodeName(folder);
    FolderDescriptor dir(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0)
        return true;
    QStringList files;
    QStringList folders;
    for (;;) {
        const ssize_t n = ::getdents64(dir.fd, listing.data(), listing.size());
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto *entry = reinterpret_cast<const dirent64 *>(listing.data() + at);
            at += entry->d_reclen;
            const char *name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat st;
                if (::fstatat(dir.fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_LNK;
            }
            if (type == DT_REG) {
                const QString fileName = QFile::decodeName(name);
                // An opened file needs no test: opening it is one.
                if (matches(fileName) && (visit.open || ::faccessat(dir.fd, name, R_OK, 0) == 0))
                    files.append(fileName);
            } else if (type == DT_DIR && m_recursive) {
                if (::faccessat(dir.fd, name, R_OK | X_OK, 0) == 0)
                    folders.append(QFile::decodeName(name));
            }
        }
    }
    if (!visit.open)
        dir.close();
    std::sort(files.begin(), files.end(), lessIgnoringCase);
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    for (const QString &name : std::as_const(files)) {
        if (visit.open) {
            const int fd = ::openat(dir.fd, QFile::encodeName(name).constData(),
                                    O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
            if (fd >= 0) {
                (*visit.open)(QFileInfo(prefix + name), fd);
                ::close(fd);
            }
        } else {
            (*visit.file)(QFileInfo(prefix + name));
        }
        if (control && !control->checkpoint())
            return false;
    }
    dir.close();
    std::sort(folders.begin(), folders.end(), lessIgnoringCase);
    for (const QString &name : std::as_const(folders)) {
        if (!walkFolder(prefix + name, visit, listing, control))
            return false;
        if (control && !control->checkpoint())
            return false;
    }
    return true;
}
